#ifndef PELUNE_VIDEO_INTERRUPTHANDLER_H
#define PELUNE_VIDEO_INTERRUPTHANDLER_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

class IBuffer;

// stand-in until context-loss recovery is built
class InterruptHandler
{
public:
	//! Registers a buffer under its id; an existing id keeps its buffer.
	void AddBOEntry(int id, IBuffer* buffer);
	//! Removes the entry of id when there is one.
	void RemoveBOEntry(int id);
	//! The buffer registered under id, or null.
	IBuffer* getBOEntry(int id) const;

	static InterruptHandler m_instance;
};

} // namespace video
} // namespace pelune

#endif
