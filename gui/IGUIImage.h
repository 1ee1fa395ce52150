/*
 * Declares the picture widget: tree, placement and flags come from IGUIElement, while an
 * implementing class supplies the texture, tint, scaling and alpha settings.
 */
#ifndef PELUNE_GUI_IGUIIMAGE_H
#define PELUNE_GUI_IGUIIMAGE_H

#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "gui/IGUIElement.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace gui
{

//! One texture in a rectangle, natural size or stretched, tinted.
class IGUIImage : public IGUIElement
{
public:
	// The type is fixed here, so getType answers EGUIET_IMAGE for implementing classes without
	// their passing it.
	IGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_IMAGE, environment, parent, id, rectangle)
	{
	}

	virtual void setImage(const boost::intrusive_ptr<video::ITexture>& image) = 0;
	virtual void setColor(video::SColor color) = 0;
	virtual void setScaleImage(bool scale) = 0;
	virtual void setUseAlphaChannel(bool use) = 0;
	virtual bool isImageScaled() const = 0;
	virtual bool isAlphaChannelUsed() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
