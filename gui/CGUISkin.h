/*
 * Declares a skin that holds its look in fixed tables indexed by the IGUISkin enumerations and
 * draws widgets from them. Setters change single table entries, and later draw calls read the
 * tables afresh, so a change shows the next time a widget is drawn. The type is fixed at
 * construction and selects the drawing style, whereas the tables only supply its colours and
 * measures.
 */
#ifndef PELUNE_GUI_CGUISKIN_H
#define PELUNE_GUI_CGUISKIN_H

#include "core/String.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

// Owns a reference to each font and to the sprite bank it holds, but only borrows the driver,
// which must outlive any drawing done through the skin.
class CGUISkin : public IGUISkin
{
public:
	//! The driver is not reference counted; without one the draw operations do nothing.
	CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver);
	~CGUISkin() override;

	video::SColor getColor(EGUI_DEFAULT_COLOR color) const override;
	void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) override;
	s32 getSize(EGUI_DEFAULT_SIZE size) const override;
	// The pointer leads into the skin's own string, so copy the text if it has to survive a later
	// setDefaultText or the skin itself.
	const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const override;
	void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
	void setSize(EGUI_DEFAULT_SIZE which, s32 size) override;
	// The font is returned without an extra reference; grab it to keep it beyond the slot's next
	// change.
	IGUIFont* getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const override;
	void setFont(IGUIFont* font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) override;
	// Returned without an extra reference, and null until a bank has been set.
	IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
	void setSpriteBank(IGUISpriteBank* bank) override;
	u32 getIcon(EGUI_DEFAULT_ICON icon) const override;
	void setIcon(EGUI_DEFAULT_ICON icon, u32 index) override;
	void draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
								  const core::rect<s32>* clip = nullptr) override;
	void draw3DButtonPanePressed(IGUIElement* element, const core::rect<s32>& rect,
								 const core::rect<s32>* clip = nullptr) override;
	void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat, bool fillBackGround,
						  const core::rect<s32>& rect, const core::rect<s32>* clip = nullptr) override;
	// Returns the title bar area, also when drawTitleBar is false, so the call can be used to lay
	// out the bar's contents.
	core::rect<s32> draw3DWindowBackground(IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
										   const core::rect<s32>& rect, const core::rect<s32>* clip = nullptr) override;
	void draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect,
						const core::rect<s32>* clip = nullptr) override;
	void draw3DToolBar(IGUIElement* element, const core::rect<s32>& rect,
					   const core::rect<s32>* clip = nullptr) override;
	void draw3DTabButton(IGUIElement* element, bool active, const core::rect<s32>& rect,
						 const core::rect<s32>* clip = nullptr, EGUI_ALIGNMENT alignment = EGA_UPPER_LEFT) override;
	// A tabHeight of -1 means the skin's current button height.
	void draw3DTabBody(IGUIElement* element, bool border, bool background, const core::rect<s32>& rect,
					   const core::rect<s32>* clip = nullptr, s32 tabHeight = -1,
					   EGUI_ALIGNMENT alignment = EGA_UPPER_LEFT) override;
	void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::position2d<s32> position,
				  u32 starttime = 0, u32 currenttime = 0, bool loop = false,
				  const core::rect<s32>* clip = nullptr) override;
	void draw2DRectangle(IGUIElement* element, const video::SColor& color, const core::rect<s32>& pos,
						 const core::rect<s32>* clip = nullptr) override;
	EGUI_SKIN_TYPE getType() const override { return Type; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	// Both overloads need a driver; the public draw methods check for it first.
	void fill(video::SColor color, const core::rect<s32>& r, const core::rect<s32>* clip) const;
	void fill(EGUI_DEFAULT_COLOR color, const core::rect<s32>& r, const core::rect<s32>* clip) const;
	//! Left colour a, right colour b.
	void horizontalGradient(video::SColor a, video::SColor b, const core::rect<s32>& r,
							const core::rect<s32>* clip) const;
	//! Top colour a, bottom colour b.
	void verticalGradient(video::SColor a, video::SColor b, const core::rect<s32>& r,
						  const core::rect<s32>* clip) const;
	//! A face: "3DFace", or with gradients "3DFace" to right.
	void face(video::SColor right, const core::rect<s32>& r, const core::rect<s32>* clip) const;
	//! The frame shared by window backgrounds and menu panes.
	void drawRaisedFrame(const core::rect<s32>& r, const core::rect<s32>* clip) const;

	video::SColor Colors[EGDC_COUNT];
	s32 Sizes[EGDS_COUNT];
	// Sprite numbers for the bank. They mean nothing without the bank they were chosen for, so
	// replacing the bank may call for new numbers.
	u32 Icons[EGDI_COUNT];
	// Null marks an empty slot; each other entry holds one reference.
	IGUIFont* Fonts[EGDF_COUNT];
	IGUISpriteBank* SpriteBank;
	core::stringw Texts[EGDT_COUNT];
	video::IVideoDriver* Driver;
	// Set once from the type and not updated later. It is true for EGST_BURNING_SKIN too, so the
	// code tests Type as well where that skin differs from the metallic one.
	bool UseGradient;
	EGUI_SKIN_TYPE Type;
};

} // namespace gui
} // namespace pelune

#endif
