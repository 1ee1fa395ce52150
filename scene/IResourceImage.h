#ifndef PELUNE_SCENE_IRESOURCEIMAGE_H
#define PELUNE_SCENE_IRESOURCEIMAGE_H

#include "core/COffsetSpace.h"

namespace pelune
{
namespace scene
{

//! What mesh buffers need of the model file whose records they read in place: its
//! references, followed through the file's offset space, and the run-time slots in which
//! the engine keeps what it made for a record (keyed by the slot field's address; a slot
//! holding a counted object holds one reference on it).
class IResourceImage
{
public:
	virtual ~IResourceImage() {}

	virtual const core::COffsetSpace& getSpace() const = 0;
	virtual void* getSlot(const void* field) const = 0;
	virtual void setSlot(const void* field, void* value) = 0;
};

} // namespace scene
} // namespace pelune

#endif
