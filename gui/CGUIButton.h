/*
 * Declares a button whose setters store what draw later reads, so a change shows at the next draw.
 * Input arrives at onEvent and ends in the same Pressed flag that setPressed sets from code, but
 * only input reports a click to the parent. The font and the sprite bank are held by reference
 * count.
 */
#ifndef PELUNE_GUI_CGUIBUTTON_H
#define PELUNE_GUI_CGUIBUTTON_H

#include "gui/IGUIButton.h"

namespace pelune
{
namespace gui
{

class CGUIButton : public IGUIButton
{
public:
	CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
			   bool noclip = false);
	~CGUIButton() override;

	bool onEvent(const SEvent& event) override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setOverrideFont(IGUIFont* font = nullptr) override;
	void setImage(const TexturePtr& image) override;
	void setImage(const TexturePtr& image, const core::rect<s32>& pos) override;
	void setPressedImage(const TexturePtr& image) override;
	void setPressedImage(const TexturePtr& image, const core::rect<s32>& pos) override;
	void setSpriteBank(IGUISpriteBank* bank) override;
	void setSprite(EGUI_BUTTON_STATE state, s32 index, video::SColor color = video::SColor(255, 255, 255, 255),
				   bool loop = false) override;
	// Leaves Pressed as it is, so a button that is down stays down until something releases it.
	void setIsPushButton(bool isPushButton) override { PushButton = isPushButton; }
	void setPressed(bool pressed) override;
	bool isPressed() const override { return Pressed; }
	void setUseAlphaChannel(bool useAlphaChannel) override { UseAlphaChannel = useAlphaChannel; }
	bool isAlphaChannelUsed() const override { return UseAlphaChannel; }
	bool isPushButton() const override { return PushButton; }
	void setDrawBorder(bool border) override { DrawBorder = border; }
	bool isDrawingBorder() const override { return DrawBorder; }

private:
	struct ButtonSprite
	{
		// -1 means no sprite for the state; drawSprite tests for it before the cast to unsigned.
		s32 Index;
		video::SColor Color;
		bool Loop;
	};

	bool onKey(const SEvent& event);
	bool onMouse(const SEvent& event);
	bool passOn(const SEvent& event);
	void sendClick();
	// source is the part of the texture to draw; sink is added to the centred position.
	void drawImage(const TexturePtr& image, const core::rect<s32>& source, core::position2d<s32> centre,
				   core::position2d<s32> sink);
	void drawSprite(EGUI_BUTTON_STATE state, core::position2d<s32> centre);

	bool Pressed;
	bool PushButton;
	bool UseAlphaChannel;
	bool DrawBorder;
	// Time of the last real change made through setPressed; the sprite animation counts from it.
	u32 ClickTime;
	IGUISpriteBank* SpriteBank;
	IGUIFont* OverrideFont;
	ButtonSprite ButtonSprites[EGBS_COUNT];
	TexturePtr Image;
	TexturePtr PressedImage;
	// The part of Image to draw; when setImage gets a texture without a rectangle, this covers the
	// whole texture.
	core::rect<s32> ImageRect;
	core::rect<s32> PressedImageRect;
};

} // namespace gui
} // namespace pelune

#endif
