#ifndef PELUNE_VIDEO_C2DDRIVER_H
#define PELUNE_VIDEO_C2DDRIVER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace video
{

// stand-in until the 2D driver is built
class C2DDriver : public IReferenceCounted
{
public:
	//! Releases the textures the 2D drawing holds.
	void freeTextures() {}
};

} // namespace video
} // namespace pelune

#endif
