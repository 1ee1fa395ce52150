/*
 * Declares a text element that keeps wrapped lines beside the original text, so that drawing and
 * measuring need not split it each time. Colours, alignment and border are plain state, read when
 * drawing. Text, font and wrap changes also rebuild the lines, as does an update of the absolute
 * position.
 */
#ifndef PELUNE_GUI_CGUISTATICTEXT_H
#define PELUNE_GUI_CGUISTATICTEXT_H

#include <vector>

#include "gui/IGUIStaticText.h"

namespace pelune
{
namespace gui
{

class CGUIStaticText : public IGUIStaticText
{
public:
	CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
				   const core::rect<s32>& rectangle, bool background = false);
	~CGUIStaticText() override;

	void updateAbsolutePosition() override;
	void draw() override;
	void setText(const wchar_t* text) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setOverrideFont(IGUIFont* font = nullptr) override;
	IGUIFont* getOverrideFont() const override { return OverrideFont; }
	void setOverrideColor(video::SColor color) override;
	video::SColor getOverrideColor() const override { return OverrideColor; }
	void enableOverrideColor(bool enable) override { OverrideColorEnabled = enable; }
	bool isOverrideColorEnabled() const override { return OverrideColorEnabled; }
	void setBackgroundColor(video::SColor color) override;
	void setDrawBackground(bool draw) override { Background = draw; }
	void setDrawBorder(bool draw) override { Border = draw; }
	void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
	void setWordWrap(bool enable) override;
	bool isWordWrapEnabled() const override { return WordWrap; }
	s32 getTextHeight() const override;
	s32 getTextWidth() const override;

	video::SColor getBackgroundColor() const { return BGColor; }
	//! The lines of the last wrap.
	const std::vector<core::stringw>& getBrokenText() const { return BrokenText; }

private:
	IGUIFont* currentFont() const;
	s32 lineHeight(IGUIFont* font) const;
	void breakText();
	void drawWrapped(IGUIFont* font, core::rect<s32> frame, video::SColor color);

	// Filled by breakText alone, and out of date while WordWrap is off.
	std::vector<core::stringw> BrokenText;
	bool Border;
	EGUI_ALIGNMENT HAlign;
	EGUI_ALIGNMENT VAlign;
	// When off, draw takes the skin's text colour, the grey one for a disabled element.
	bool OverrideColorEnabled;
	bool WordWrap;
	bool Background;
	video::SColor OverrideColor;
	video::SColor BGColor;
	// May be null; a font held here is dropped in the destructor.
	IGUIFont* OverrideFont;
	// Only compared with the current font to notice a change. No reference is held, so it must not
	// be dereferenced.
	IGUIFont* LastBreakFont;
};

} // namespace gui
} // namespace pelune

#endif
