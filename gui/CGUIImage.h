/*
 * Declares the image element, whose four settings are plain state: the setters only store, and
 * draw reads the values afresh each time. A change therefore shows at the next draw without any
 * update call.
 */
#ifndef PELUNE_GUI_CGUIIMAGE_H
#define PELUNE_GUI_CGUIIMAGE_H

#include "gui/IGUIImage.h"

namespace pelune
{
namespace gui
{

//! Without a texture it shows the skin's "3DDarkShadow" rectangle.
class CGUIImage : public IGUIImage
{
public:
	CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle);

	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	// Assigning shares ownership of the texture and releases the one held before; a null handle
	// brings back the plain rectangle.
	void setImage(const boost::intrusive_ptr<video::ITexture>& image) override { Texture = image; }
	void setColor(video::SColor color) override { Color = color; }
	void setScaleImage(bool scale) override { ScaleImage = scale; }
	void setUseAlphaChannel(bool use) override { UseAlphaChannel = use; }
	bool isImageScaled() const override { return ScaleImage; }
	bool isAlphaChannelUsed() const override { return UseAlphaChannel; }
	// The reference is to the member itself, so a later setImage changes what it refers to.
	const boost::intrusive_ptr<video::ITexture>& getImage() const { return Texture; }

private:
	video::SColor Color;
	boost::intrusive_ptr<video::ITexture> Texture;
	bool UseAlphaChannel;
	bool ScaleImage;
};

} // namespace gui
} // namespace pelune

#endif
