/*
 * Draws a texture inside a GUI element and stores its settings as named attributes. Each draw
 * picks one of three looks: the texture stretched over the element, the texture at its own size,
 * or a plain skin rectangle when there is no texture. Writing and reading use the same four names,
 * so a change to one side needs the same change on the other.
 */
#include "gui/CGUIImage.h"

#include "core/attributes/IAttributes.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
	: IGUIImage(environment, parent, id, rectangle), Color(255, 255, 255, 255), UseAlphaChannel(false),
	  ScaleImage(false)
{
}

void CGUIImage::draw()
{
	if (!IsVisible)
		return;
	video::IVideoDriver* driver = Environment->getVideoDriver();
	if (Texture)
	{
		const core::rect<s32> source(0, 0, static_cast<s32>(Texture->getWidth()),
									 static_cast<s32>(Texture->getHeight()));
		// A 64 by 32 texture in a 200 by 100 element fills all 200 by 100 when scaled; otherwise
		// it keeps 64 by 32 at the upper left corner.
		if (ScaleImage)
		{
			// The stretched draw takes an array of four colours; equal entries give an even tint.
			const video::SColor colors[4] = {Color, Color, Color, Color};
			video::C2DDriver::draw2DImage(driver, Texture, AbsoluteRect, source, &AbsoluteClippingRect, colors,
										  UseAlphaChannel);
		}
		else
			video::C2DDriver::draw2DImage(driver, Texture, AbsoluteRect.UpperLeftCorner, source, &AbsoluteClippingRect,
										  Color, UseAlphaChannel);
	}
	else if (IGUISkin* skin = Environment->getSkin())
		skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), AbsoluteRect, &AbsoluteClippingRect);
	// Reached with or without a texture; only an invisible element skips the base draw.
	IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIImage::serializeAttributes(out, options);
	out->addTexture("Texture", Texture);
	out->addBool("UseAlphaChannel", UseAlphaChannel);
	out->addColor("Color", Color);
	out->addBool("ScaleImage", ScaleImage);
}

void CGUIImage::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIImage::deserializeAttributes(in, options);
	// The values go through the same setters that callers use, so an override of a setter sees
	// loaded values too.
	setImage(in->getTexture("Texture"));
	setUseAlphaChannel(in->getBool("UseAlphaChannel"));
	setColor(in->getColor("Color"));
	setScaleImage(in->getBool("ScaleImage"));
}

} // namespace gui
} // namespace pelune
