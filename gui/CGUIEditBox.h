/*
 * Declares a text edit element that keeps caret, marking and scroll state next to its text cut
 * into lines. The line helpers index two parallel vectors, so both must be filled before lineStart
 * or lineLength is called. The marking is a pair of ends that may stand in either order, and
 * markLower and markUpper sort them. Several setters only store a value inline, so they take
 * effect when later code reads it.
 */
#ifndef PELUNE_GUI_CGUIEDITBOX_H
#define PELUNE_GUI_CGUIEDITBOX_H

#include <vector>

#include "gui/IGUIEditBox.h"

namespace pelune
{
class IOSOperator;
namespace gui
{

//! Lays its text out itself: lines broken at spaces (and at line breaks when multi-line),
//! placed by the two alignments and the scroll offsets. The clipboard goes through the
//! environment's OS operator in UTF-8.
class CGUIEditBox : public IGUIEditBox
{
public:
	CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
				const core::rect<s32>& rectangle);
	~CGUIEditBox() override;

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void draw() override;
	void setText(const wchar_t* text) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setOverrideFont(IGUIFont* font = nullptr) override;
	void setOverrideColor(video::SColor color) override;
	// OverrideColor keeps its value while the flag is off.
	void enableOverrideColor(bool enable) override { OverrideColorEnabled = enable; }
	void setDrawBorder(bool border) override { Border = border; }
	void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
	void setWordWrap(bool enable) override;
	bool isWordWrapEnabled() const override { return WordWrap; }
	void setMultiLine(bool enable) override { MultiLine = enable; }
	bool isMultiLineEnabled() const override { return MultiLine; }
	void setAutoScroll(bool enable) override { AutoScroll = enable; }
	bool isAutoScrollEnabled() const override { return AutoScroll; }
	void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') override;
	bool isPasswordBox() const override { return PasswordBox; }
	core::dimension2d<s32> getTextDimension() override;
	void setMax(u32 max) override;
	u32 getMax() const override { return Max; }

	s32 getCursorPosition() const { return CursorPos; }
	s32 getMarkBegin() const { return MarkBegin; }
	s32 getMarkEnd() const { return MarkEnd; }
	s32 getHorizontalScroll() const { return HScrollPos; }
	s32 getVerticalScroll() const { return VScrollPos; }
	const std::vector<core::stringw>& getBrokenText() const { return BrokenText; }
	const std::vector<s32>& getBrokenTextPositions() const { return BrokenTextPositions; }

private:
	IGUIFont* currentFont() const;
	// Single-line layout needs both flags off; either one alone makes this true.
	bool lined() const { return WordWrap || MultiLine; }
	// The cast to s32 lets the length be compared with CursorPos and the mark ends, which are
	// signed, without mixing in unsigned values.
	s32 textLength() const { return static_cast<s32>(Text.size()); }
	s32 width(const core::stringw& text) const;
	void breakText();
	void setTextRect(s32 line);
	s32 getCursorPos(s32 x, s32 y);
	s32 getLineFromPos(s32 pos) const;
	void calculateScrollPos();
	bool processKey(const SEvent& event);
	bool processControlKey(const SEvent& event, bool& changed);
	bool processPlainKey(const SEvent& event, bool& changed);
	bool processMouse(const SEvent& event);
	void inputChar(wchar_t c);
	// Stores the ends as given, neither sorted nor checked against the text length, so a caller
	// has to pass positions that are valid for Text.
	void setMark(s32 begin, s32 end) { MarkBegin = begin; MarkEnd = end; }
	void clearMark() { setMark(0, 0); }
	// Equal ends mean that nothing is marked: 5 and 5 is as empty as the 0 and 0 that clearMark
	// stores.
	bool hasMark() const { return MarkBegin != MarkEnd; }
	// With MarkBegin 7 and MarkEnd 3 the marking runs from 3 to 7.
	s32 markLower() const { return MarkBegin < MarkEnd ? MarkBegin : MarkEnd; }
	s32 markUpper() const { return MarkBegin < MarkEnd ? MarkEnd : MarkBegin; }
	void copyMarked();
	void paste();
	void removeMarked();
	void moveVertically(bool up, bool shift);
	void shiftMove(bool shift, s32 target);
	void restartBlink();
	// The index is not checked: line must be at least 0 and below the number of lines, and a
	// negative one would turn into a huge size_t.
	s32 lineStart(s32 line) const { return BrokenTextPositions[static_cast<size_t>(line)]; }
	// Counts characters, not pixels.
	s32 lineLength(s32 line) const { return static_cast<s32>(BrokenText[static_cast<size_t>(line)].size()); }
	void drawLines(IGUIFont* font, const core::rect<s32>& localClip, bool focus);
	void drawCaret(IGUIFont* font, const core::rect<s32>& localClip);
	video::SColor textColor() const;

	bool MouseMarking;
	bool Border;
	bool OverrideColorEnabled;
	s32 MarkBegin;
	s32 MarkEnd;
	video::SColor OverrideColor;
	IGUIFont* OverrideFont;
	IGUIFont* LastBreakFont;
	IOSOperator* Operator;
	u32 BlinkStartTime;
	s32 CursorPos;
	s32 HScrollPos;
	s32 VScrollPos;
	u32 Max;
	bool WordWrap;
	bool MultiLine;
	bool AutoScroll;
	bool PasswordBox;
	wchar_t PasswordChar;
	EGUI_ALIGNMENT HAlign;
	EGUI_ALIGNMENT VAlign;
	std::vector<core::stringw> BrokenText;
	// Entry n goes with BrokenText[n], so the two vectors must be cleared and grown together.
	std::vector<s32> BrokenTextPositions;
	core::rect<s32> CurrentTextRect;
	core::rect<s32> FrameRect;
};

} // namespace gui
} // namespace pelune

#endif
