#ifndef PELUNE_SCENE_TRESOURCEIMAGE_H
#define PELUNE_SCENE_TRESOURCEIMAGE_H

#include "scene/IResourceImage.h"

namespace pelune
{
namespace scene
{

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
