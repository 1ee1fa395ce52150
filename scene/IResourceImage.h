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

//! The resource image of a model-file cache entry: any file class offering getData().Space,
//! getSlot and setSlot (the model library's resource file).
template <class File>
class TResourceImage : public IResourceImage
{
public:
	explicit TResourceImage(File& file) : ResFile(file) {}

	const core::COffsetSpace& getSpace() const override { return ResFile.getData().Space; }
	void* getSlot(const void* field) const override { return ResFile.getSlot(field); }
	void setSlot(const void* field, void* value) override { ResFile.setSlot(field, value); }

private:
	File& ResFile;
};

} // namespace scene
} // namespace pelune

#endif
