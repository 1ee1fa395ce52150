#ifndef PELUNE_VIDEO_CVIDEOATTRIBUTEOBJECTS_H
#define PELUNE_VIDEO_CVIDEOATTRIBUTEOBJECTS_H

#include "core/attributes/IAttributeObjects.h"

//! Every program that links the video libraries pulls in the object that registers the
//! attribute objects through this symbol (see the build's link options for video_texture).
extern "C" const int pelune_video_attribute_objects;

namespace pelune
{
namespace video
{

//! Counts textures, lights and the driver for attribute code, and gives a texture's
//! reference text through the driver's texture manager.
class CVideoAttributeObjects : public io::IAttributeObjects
{
public:
	void grab(const ITexture* texture) const override;
	void drop(const ITexture* texture) const override;
	void grab(const CLight* light) const override;
	void drop(const CLight* light) const override;
	void grab(const IVideoDriver* driver) const override;
	void drop(const IVideoDriver* driver) const override;

	core::stringc toString(const boost::intrusive_ptr<ITexture>& texture, IVideoDriver* driver) const override;
	boost::intrusive_ptr<ITexture> fromString(const core::stringc& text, IVideoDriver* driver) const override;
};

} // namespace video
} // namespace pelune

#endif
