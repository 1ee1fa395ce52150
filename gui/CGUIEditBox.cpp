/*
 * Edits and draws a text box of one or more lines, keeping the content in a single string, Text,
 * which the cursor and the mark address by character index. From it breakText derives the
 * displayed lines in BrokenText and the index where each begins in BrokenTextPositions, so a
 * change of text, font or width calls for a new layout before these are read. setTextRect turns a
 * line number into a rectangle in the shared CurrentTextRect, and scrolling, hit testing and
 * drawing call it first and then read that field. Key and mouse events arrive through onEvent,
 * move the cursor and mark, and end in calculateScrollPos when they are taken. draw recomputes
 * FrameRect, which hit testing and scrolling go on using until the next draw.
 */
#include "gui/CGUIEditBox.h"

#include <algorithm>

#include "core/IOSOperator.h"
#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/GUIOverrideFont.h"
#include "gui/GUIUtf8.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
						 const core::rect<s32>& rectangle)
	: IGUIEditBox(environment, parent, id, rectangle), MouseMarking(false), Border(border),
	  OverrideColorEnabled(false), MarkBegin(0), MarkEnd(0), OverrideColor(101, 255, 255, 255), OverrideFont(nullptr),
	  LastBreakFont(nullptr), Operator(environment ? environment->getOSOperator() : nullptr), BlinkStartTime(0),
	  CursorPos(0), HScrollPos(0), VScrollPos(0), Max(0), WordWrap(false), MultiLine(false), AutoScroll(true),
	  PasswordBox(false), PasswordChar(L'*'), HAlign(EGA_UPPER_LEFT), VAlign(EGA_CENTER), CurrentTextRect(0, 0, 1, 1),
	  FrameRect(rectangle)
{
	Text = text ? text : L"";
	// The reference taken here is given back in the destructor. Without an environment Operator
	// stays null, and the clipboard functions do nothing.
	if (Operator)
		Operator->grab();
	setTabStop(true);
	assignTabOrder(-1);
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	if (Border && skin)
	{
		// The frame is the area left for text inside the border. With a skin distance of 2, each
		// side moves in by 3. draw repeats this sum from AbsoluteRect, so the two must stay alike.
		FrameRect.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
		FrameRect.UpperLeftCorner.Y += skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
		FrameRect.LowerRightCorner.X -= skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
		FrameRect.LowerRightCorner.Y -= skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
	}
	// Layout and scrolling come last because they read Text, and scrolling also measures against
	// the FrameRect just shrunk.
	breakText();
	calculateScrollPos();
}

CGUIEditBox::~CGUIEditBox()
{
	if (OverrideFont)
		OverrideFont->drop();
	if (Operator)
		Operator->drop();
}

IGUIFont* CGUIEditBox::currentFont() const { return overrideOrSkinFont(OverrideFont, Environment); }

// Gives the pixel width of a text in the current font, or 0 when there is no font.
s32 CGUIEditBox::width(const core::stringw& text) const
{
	IGUIFont* font = currentFont();
	return font ? font->getDimension(text.c_str()).Width : 0;
}

// Line breaks depend on measured widths, so a new font means a new layout.
void CGUIEditBox::setOverrideFont(IGUIFont* font)
{
	replaceOverrideFont(OverrideFont, font);
	breakText();
}

// Setting a colour also switches the override on. To store a colour without using it, the flag has
// to be cleared afterwards.
void CGUIEditBox::setOverrideColor(video::SColor color)
{
	OverrideColor = color;
	OverrideColorEnabled = true;
}

void CGUIEditBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
	HAlign = horizontal;
	VAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable)
{
	WordWrap = enable;
	breakText();
}

void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t passwordChar)
{
	PasswordBox = passwordBox;
	// Turning the mode off leaves the line settings as they are: a box that was multi-line before
	// it became a password box stays single-line.
	if (!PasswordBox)
		return;
	PasswordChar = passwordChar;
	setMultiLine(false);
	setWordWrap(false);
	// breakText leaves without clearing anything when the box is not split into lines, so the old
	// lines, which hold the readable text, are dropped here.
	BrokenText.clear();
}

// Sets the greatest number of characters, where 0 means no limit, and cuts a longer text at once.
void CGUIEditBox::setMax(u32 max)
{
	Max = max;
	if (Max != 0 && Text.size() > Max)
		Text.resize(Max);
	// Cursor and marks are indexes into Text and must not point past its new end. With 10
	// characters cut to 4, a cursor at 7 moves to 4.
	const s32 n = textLength();
	CursorPos = std::min(CursorPos, n);
	MarkBegin = std::min(MarkBegin, n);
	MarkEnd = std::min(MarkEnd, n);
}

// Replaces the whole text; null counts as empty. Cursor and mark are reset before the layout
// because their old indexes belong to the old text.
void CGUIEditBox::setText(const wchar_t* text)
{
	Text = text ? text : L"";
	CursorPos = 0;
	HScrollPos = 0;
	clearMark();
	breakText();
}

// The width may have changed with the position, and word wrap depends on it, so the lines are
// broken again.
void CGUIEditBox::updateAbsolutePosition()
{
	IGUIElement::updateAbsolutePosition();
	breakText();
}

// Joins the rectangles of all lines into one and returns its size. As a side effect
// CurrentTextRect is left at the last line measured.
core::dimension2d<s32> CGUIEditBox::getTextDimension()
{
	setTextRect(0);
	core::rect<s32> all = CurrentTextRect;
	for (size_t i = 1; i < BrokenText.size(); ++i)
	{
		setTextRect(static_cast<s32>(i));
		core::rect<s32> r = CurrentTextRect;
		r.repair();
		all.addInternalPoint(r.UpperLeftCorner);
		all.addInternalPoint(r.LowerRightCorner);
	}
	return core::dimension2d<s32>(all.getWidth(), all.getHeight());
}

// Splits Text into displayed lines by collecting a word and the whitespace before it, and placing
// both once the word ends. Each line's start index is kept beside it, so that an index into Text
// can be turned into a line and column and back. Nothing is touched when the box has no lines to
// split or there is no skin.
void CGUIEditBox::breakText()
{
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	if (!lined() || !skin)
		return;
	BrokenText.clear();
	BrokenTextPositions.clear();
	IGUIFont* font = currentFont();
	if (!font)
		return;
	// Remembered so that draw can notice a different font and lay out again.
	LastBreakFont = font;

	const s32 available = RelativeRect.getWidth() - 6;
	core::stringw line, word, whitespace;
	s32 length = 0;
	s32 start = 0;
	size_t n = Text.size();
	for (size_t i = 0; i < n; ++i)
	{
		wchar_t c = Text[i];
		bool lineBreak = false;
		if (c == L'\r' || c == L'\n')
		{
			// A CR LF pair is reduced to its CR in Text itself, so that one break is one character
			// and one cursor step. The count n shrinks with it to keep the loop inside the text.
			if (c == L'\r' && i + 1 < n && Text[i + 1] == L'\n')
			{
				Text.erase(i + 1, 1);
				--n;
			}
			// The break is shown as a space, which keeps the displayed line as long as its part of
			// Text. In a multi-line box "ab\ncd" gives "ab " starting at 0 and "cd" starting at 3.
			// Outside multi-line mode the break is just a space.
			c = L' ';
			lineBreak = MultiLine;
		}
		// The last character falls through even when it belongs to a word, so that the pending
		// word gets placed. It then goes into whitespace and is appended after the loop.
		if (c != L' ' && c != 0 && i + 1 != n)
		{
			word += c;
			continue;
		}
		if (!word.empty())
		{
			const s32 ws = font->getDimension(whitespace.c_str()).Width;
			const s32 ww = font->getDimension(word.c_str()).Width;
			if (WordWrap && length + ww + ws > available)
			{
				// The word does not fit, so the line is closed and the word opens the next one.
				// The whitespace between them is dropped from the display but stays in Text: if
				// "ab  cd" wraps, the lines start at 0 and 4, and index 3 lies beyond the two
				// characters shown on the first line. Callers that turn an index into a column
				// therefore limit it to the line's length.
				BrokenText.push_back(line);
				BrokenTextPositions.push_back(start);
				start = static_cast<s32>(i - word.size());
				line = word;
				length = ww;
			}
			else
			{
				line += whitespace;
				line += word;
				length += ws + ww;
			}
			word.clear();
			whitespace.clear();
		}
		whitespace += c;
		if (lineBreak)
		{
			line += whitespace;
			line += word;
			BrokenText.push_back(line);
			BrokenTextPositions.push_back(start);
			start = static_cast<s32>(i + 1);
			line.clear();
			word.clear();
			whitespace.clear();
			length = 0;
		}
	}
	// What is still pending forms the last line. It is added even when empty, so an empty text, or
	// one ending in a break, still has a line for the cursor.
	line += whitespace;
	line += word;
	BrokenText.push_back(line);
	BrokenTextPositions.push_back(start);
	// Dropping the LF of a CR LF pair can shorten Text, which could leave the cursor past the end.
	CursorPos = std::min(CursorPos, textLength());
}

s32 CGUIEditBox::getLineFromPos(s32 pos) const
{
	if (!lined() || BrokenTextPositions.empty())
		return 0;
	for (size_t i = 0; i < BrokenTextPositions.size(); ++i)
		if (BrokenTextPositions[i] > pos)
			return static_cast<s32>(i) - 1 < 0 ? 0 : static_cast<s32>(i) - 1;
	return static_cast<s32>(BrokenTextPositions.size()) - 1;
}

void CGUIEditBox::setTextRect(s32 line)
{
	IGUIFont* font = currentFont();
	if (!font)
		return;
	s32 lineCount = 1;
	core::dimension2d<s32> d;
	if (lined() && line >= 0 && static_cast<size_t>(line) < BrokenText.size())
	{
		lineCount = static_cast<s32>(BrokenText.size());
		d = font->getDimension(BrokenText[static_cast<size_t>(line)].c_str());
	}
	else
	{
		line = 0;
		d.Width = font->getDimension(Text.c_str()).Width;
		// An unsplit text takes the full height of the box as its line height.
		d.Height = AbsoluteRect.getHeight();
	}
	d.Height += font->getKerningHeight();

	const s32 fw = FrameRect.getWidth();
	const s32 fh = FrameRect.getHeight();
	s32 x1 = 0, x2 = d.Width, y1 = d.Height * line;
	if (HAlign == EGA_LOWER_RIGHT)
	{
		x1 = fw - d.Width;
		x2 = fw;
	}
	else if (HAlign == EGA_CENTER)
	{
		x1 = fw / 2 - d.Width / 2;
		x2 = fw / 2 + d.Width / 2;
	}
	// All lines are aligned as one block. With a frame 100 high and two lines of 20, centring puts
	// them at 50 - 20 = 30 and 50, and lower alignment at 60 and 80.
	if (VAlign == EGA_LOWER_RIGHT)
		y1 = fh - d.Height * (lineCount - line);
	else if (VAlign == EGA_CENTER)
		y1 = fh / 2 + d.Height * line - (d.Height * lineCount) / 2;

	const core::position2d<s32> origin(FrameRect.UpperLeftCorner.X - HScrollPos,
									   FrameRect.UpperLeftCorner.Y - VScrollPos);
	CurrentTextRect = core::rect<s32>(origin.X + x1, origin.Y + y1, origin.X + x2, origin.Y + y1 + d.Height);
}

// Turns a point on screen into an index into Text by finding the line at y and then the character
// at x. Points above the first or below the last line are moved onto that line, so a drag beyond
// the text still selects.
s32 CGUIEditBox::getCursorPos(s32 x, s32 y)
{
	IGUIFont* font = currentFont();
	if (!font)
		return 0;
	const bool lines = lined() && !BrokenText.empty();
	const s32 lineCount = lines ? static_cast<s32>(BrokenText.size()) : 1;
	for (s32 i = 0; i < lineCount; ++i)
	{
		setTextRect(i);
		if (i == 0 && y < CurrentTextRect.UpperLeftCorner.Y)
			y = CurrentTextRect.UpperLeftCorner.Y;
		if (i == lineCount - 1 && y > CurrentTextRect.LowerRightCorner.Y)
			y = CurrentTextRect.LowerRightCorner.Y;
		if (y < CurrentTextRect.UpperLeftCorner.Y || y > CurrentTextRect.LowerRightCorner.Y)
			continue;
		const core::stringw& text = lines ? BrokenText[static_cast<size_t>(i)] : Text;
		const s32 start = lines ? lineStart(i) : 0;
		const s32 offset = x + 3 < CurrentTextRect.UpperLeftCorner.X ? 0 : x + 3 - CurrentTextRect.UpperLeftCorner.X;
		const s32 k = font->getCharacterFromPos(text.c_str(), offset);
		// The font reports -1 for a point past the last character, which is taken as the end of
		// the line.
		return start + (k == -1 ? static_cast<s32>(text.size()) : k);
	}
	return 0;
}

// Scrolls just far enough to bring the cursor into the frame, and goes back to 0 on an axis where
// the unscrolled position already fits. It reads the broken lines, so after a change of text
// breakText has to run first.
void CGUIEditBox::calculateScrollPos()
{
	if (!AutoScroll)
		return;
	IGUIFont* font = currentFont();
	if (!font)
		return;
	const s32 line = getLineFromPos(CursorPos);
	setTextRect(line);
	if (!WordWrap)
	{
		const bool lines = MultiLine && !BrokenText.empty();
		const core::stringw& text = lines ? BrokenText[static_cast<size_t>(line)] : Text;
		const s32 caret = std::min(lines ? CursorPos - lineStart(line) : CursorPos, static_cast<s32>(text.size()));
		// CurrentTextRect already has the scroll subtracted, so it is added back to get the
		// unscrolled position. With a frame from 0 to 100, a cursor at 120 and "_ " 10 wide, cEnd
		// is 130 and the scroll becomes 30.
		const s32 cStart = CurrentTextRect.UpperLeftCorner.X + HScrollPos + width(text.substr(0, caret));
		const s32 cEnd = cStart + width(L"_ ");
		if (cEnd > FrameRect.LowerRightCorner.X)
			HScrollPos = cEnd - FrameRect.LowerRightCorner.X;
		else if (cStart < FrameRect.UpperLeftCorner.X)
			HScrollPos = cStart - FrameRect.UpperLeftCorner.X;
		else
			HScrollPos = 0;
	}
	const s32 top = VScrollPos + CurrentTextRect.UpperLeftCorner.Y;
	const s32 bottom = VScrollPos + CurrentTextRect.LowerRightCorner.Y;
	if (bottom > FrameRect.LowerRightCorner.Y)
		VScrollPos = bottom - FrameRect.LowerRightCorner.Y;
	else if (top < FrameRect.UpperLeftCorner.Y)
		VScrollPos = top - FrameRect.UpperLeftCorner.Y;
	else
		VScrollPos = 0;
}

void CGUIEditBox::restartBlink() { BlinkStartTime = os::Timer::getTime(); }

// Inserts a character at the cursor or puts it in place of the marked text. A zero character, as
// keys without a printable sign may send, changes nothing.
void CGUIEditBox::inputChar(wchar_t c)
{
	if (!isEnabled())
		return;
	if (c != 0 && (Max == 0 || Text.size() < Max))
	{
		if (hasMark())
		{
			const s32 lower = markLower();
			Text.replace(static_cast<size_t>(lower), static_cast<size_t>(markUpper() - lower), 1, c);
			CursorPos = lower + 1;
		}
		else
		{
			Text.insert(static_cast<size_t>(CursorPos), 1, c);
			++CursorPos;
		}
		restartBlink();
		clearMark();
	}
	breakText();
}

bool CGUIEditBox::onEvent(const SEvent& event)
{
	if (isEnabled())
	{
		if (event.EventType == EET_MOUSE_INPUT_EVENT && processMouse(event))
			return true;
		if (event.EventType == EET_KEY_INPUT_EVENT && processKey(event))
			return true;
		if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGEK_FOCUS_LOST &&
			event.GUIEvent.Caller == this)
		{
			// Losing the focus ends a drag in progress and removes the mark. The event still goes
			// on to the parent.
			MouseMarking = false;
			clearMark();
		}
	}
	return passToParent(this, event);
}

// Puts the marked text on the clipboard as UTF-8. A password box copies nothing, so its content
// cannot leave through the clipboard.
void CGUIEditBox::copyMarked()
{
	if (PasswordBox || !Operator || !hasMark())
		return;
	const s32 lower = markLower();
	const core::stringc bytes = wideToUtf8(Text.c_str() + lower, static_cast<u32>(markUpper() - lower));
	Operator->setClipboardText(bytes.c_str());
}

// Erases the marked text and moves the cursor to where it began. The mark itself stays, so the
// caller has to clear it, and the lines need a new layout.
void CGUIEditBox::removeMarked()
{
	const s32 lower = markLower();
	Text.erase(static_cast<size_t>(lower), static_cast<size_t>(markUpper() - lower));
	CursorPos = lower;
}

// Replaces the mark with the clipboard text, or inserts it at the cursor. The caller must have
// checked that Operator is not null.
void CGUIEditBox::paste()
{
	const char* clipboard = Operator->getClipboardText();
	if (clipboard)
	{
		const core::stringw pasted = utf8ToWide(clipboard);
		core::stringw candidate = Text;
		const s32 at = hasMark() ? markLower() : CursorPos;
		if (hasMark())
			candidate.replace(static_cast<size_t>(at), static_cast<size_t>(markUpper() - at), pasted);
		else
			candidate.insert(static_cast<size_t>(at), pasted);
		// The result is built in a copy first, so a paste that would exceed Max is refused as a
		// whole instead of being cut. With Max 10 and 8 characters, pasting 3 leaves the text as
		// it was.
		if (Max == 0 || candidate.size() <= Max)
		{
			Text = candidate;
			CursorPos = at + static_cast<s32>(pasted.size());
		}
	}
	clearMark();
}

// Handles keys pressed with Control. It returns true when the key is used up, even if there was
// nothing to do, and sets changed when the caller has to lay out the text again.
bool CGUIEditBox::processControlKey(const SEvent& event, bool& changed)
{
	const bool shift = event.KeyInput.Shift;
	switch (event.KeyInput.Key)
	{
	case KEY_KEY_A:
		setMark(0, textLength());
		return true;
	case KEY_KEY_C:
		copyMarked();
		return true;
	case KEY_KEY_X:
		// The same conditions as in copyMarked: without them, text that could not be copied would
		// still be erased.
		if (PasswordBox || !Operator || !hasMark())
			return true;
		copyMarked();
		removeMarked();
		clearMark();
		changed = true;
		return true;
	case KEY_KEY_V:
		if (!Operator)
			return true;
		paste();
		changed = true;
		return true;
	case KEY_HOME:
		// The mark is set before the cursor moves because it needs the old position as its other
		// end.
		if (shift)
			setMark(0, CursorPos);
		else
			clearMark();
		CursorPos = 0;
		return true;
	case KEY_END:
		if (shift)
			setMark(CursorPos, textLength());
		else
			clearMark();
		CursorPos = textLength();
		return true;
	default:
		return false;
	}
}

// Moves the cursor to target. With shift the mark keeps its beginning and its end follows, so it
// may run backwards: from 5 to 0, MarkBegin is 5 and MarkEnd is 0.
void CGUIEditBox::shiftMove(bool shift, s32 target)
{
	if (shift)
	{
		if (!hasMark())
			MarkBegin = CursorPos;
		MarkEnd = target;
	}
	else
		clearMark();
	CursorPos = target;
	restartBlink();
}

// Moves the cursor one line up or down in the same column. On the first or last line it stays
// where it is, though the mark is still set or cleared.
void CGUIEditBox::moveVertically(bool up, bool shift)
{
	const s32 line = getLineFromPos(CursorPos);
	// The fixed end of the mark is read before the cursor moves, since without a mark it is the
	// old cursor position.
	const s32 anchor = !hasMark() ? CursorPos : (up ? markUpper() : markLower());
	const s32 target = up ? line - 1 : line + 1;
	if (target >= 0 && target < static_cast<s32>(BrokenText.size()))
	{
		const s32 column = CursorPos - lineStart(line);
		const s32 length = lineLength(target);
		// An empty line takes the caret at its start, never before it.
		if (column > length)
			CursorPos = lineStart(target) + (length > 0 ? length - 1 : 0);
		else
			CursorPos = lineStart(target) + column;
	}
	if (shift)
		setMark(anchor, CursorPos);
	else
		clearMark();
}

bool CGUIEditBox::processPlainKey(const SEvent& event, bool& changed)
{
	const bool shift = event.KeyInput.Shift;
	const EKEY_CODE key = event.KeyInput.Key;
	switch (key)
	{
	case KEY_BACK:
	case KEY_DELETE:
		// The key counts as used even in an empty box, so it does not reach the parent.
		if (Text.empty())
			return true;
		if (hasMark())
			removeMarked();
		else if (key == KEY_BACK && CursorPos > 0)
		{
			Text.erase(static_cast<size_t>(CursorPos - 1), 1);
			--CursorPos;
		}
		else if (key == KEY_DELETE && CursorPos < textLength())
			Text.erase(static_cast<size_t>(CursorPos), 1);
		CursorPos = std::min(CursorPos, textLength());
		restartBlink();
		clearMark();
		changed = true;
		return true;
	case KEY_RETURN:
		if (MultiLine)
			inputChar(L'\n');
		else
			reportToParent(this, EGEK_EDITBOX_ENTER);
		return true;
	case KEY_LEFT:
		if (shift && CursorPos > 0)
		{
			if (!hasMark())
				MarkBegin = CursorPos;
			MarkEnd = CursorPos - 1;
		}
		else if (!shift)
			clearMark();
		if (CursorPos > 0)
			--CursorPos;
		restartBlink();
		return true;
	case KEY_RIGHT:
		if (shift && CursorPos < textLength())
		{
			if (!hasMark())
				MarkBegin = CursorPos;
			MarkEnd = CursorPos + 1;
		}
		else if (!shift)
			clearMark();
		if (CursorPos < textLength())
			++CursorPos;
		restartBlink();
		return true;
	case KEY_HOME:
		shiftMove(shift, lined() && !BrokenText.empty() ? lineStart(getLineFromPos(CursorPos)) : 0);
		return true;
	case KEY_END:
	{
		s32 p = textLength();
		if (lined() && !BrokenText.empty())
		{
			const s32 line = getLineFromPos(CursorPos);
			p = lineStart(line) + lineLength(line);
			// A line's length includes the character that breaks it, so End steps back over it. In
			// "ab\ncd" the first line ends at 3, which is already the start of the second, and the
			// cursor goes to 2.
			if (p > 0 && (Text[static_cast<size_t>(p - 1)] == L'\r' || Text[static_cast<size_t>(p - 1)] == L'\n'))
				--p;
		}
		shiftMove(shift, p);
		return true;
	}
	case KEY_UP:
	case KEY_DOWN:
		// With a single line there is nowhere to go, so the arrow keys are left to the parent.
		if (!MultiLine && !(WordWrap && BrokenText.size() > 1))
			return false;
		moveVertically(key == KEY_UP, shift);
		return true;
	// These keys, like the function keys below, are left to the parent.
	case KEY_TAB:
	case KEY_SHIFT:
	case KEY_ESCAPE:
		return false;
	default:
		if (key >= KEY_F1 && key <= KEY_F24)
			return false;
		inputChar(event.KeyInput.Char);
		return true;
	}
}

// Releases are not handled here and go on to the parent. After a key is taken the lines are
// rebuilt first, because the scroll position is worked out from them.
bool CGUIEditBox::processKey(const SEvent& event)
{
	if (!event.KeyInput.PressedDown)
		return false;
	bool changed = false;
	const bool taken =
		event.KeyInput.Control ? processControlKey(event, changed) : processPlainKey(event, changed);
	if (!taken)
		return false;
	if (changed)
		breakText();
	calculateScrollPos();
	return true;
}

// Selects by dragging: a press sets the start of the mark, moves carry its end along while
// MouseMarking is set, and the release fixes it.
bool CGUIEditBox::processMouse(const SEvent& event)
{
	const s32 x = event.MouseInput.X;
	const s32 y = event.MouseInput.Y;
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_LEFT_UP:
		if (!Environment->hasFocus(this))
			return false;
		CursorPos = getCursorPos(x, y);
		if (MouseMarking)
			MarkEnd = CursorPos;
		MouseMarking = false;
		break;
	case EMIE_MOUSE_MOVED:
		if (!MouseMarking)
			return false;
		CursorPos = getCursorPos(x, y);
		MarkEnd = CursorPos;
		break;
	case EMIE_LMOUSE_PRESSED_DOWN:
		// The press that arrives while the focus is still elsewhere starts a fresh, empty mark at
		// the pointer.
		if (!Environment->hasFocus(this))
		{
			restartBlink();
			MouseMarking = true;
			CursorPos = getCursorPos(x, y);
			setMark(CursorPos, CursorPos);
			break;
		}
		if (!isPointInside(core::position2d<s32>(x, y)))
			return false;
		CursorPos = getCursorPos(x, y);
		if (!MouseMarking)
			MarkBegin = CursorPos;
		MouseMarking = true;
		MarkEnd = CursorPos;
		break;
	default:
		return false;
	}
	calculateScrollPos();
	return true;
}

video::SColor CGUIEditBox::textColor() const
{
	return OverrideColorEnabled ? OverrideColor : Environment->getSkin()->getColor(EGDC_BUTTON_TEXT);
}

// Draws each line, then paints the marked part over it with a highlighted background and its own
// text colour.
void CGUIEditBox::drawLines(IGUIFont* font, const core::rect<s32>& localClip, bool focus)
{
	IGUISkin* skin = Environment->getSkin();
	const bool lines = !PasswordBox && lined() && !BrokenText.empty();
	const s32 first = lines ? getLineFromPos(markLower()) : 0;
	const s32 highlighted = lines ? getLineFromPos(markUpper()) - first + 1 : 1;
	const s32 lineCount = lines ? static_cast<s32>(BrokenText.size()) : 1;

	// A disabled box borrows the override colour to get grey text from textColor. Both fields are
	// put back after the loop, so the loop must not return early.
	const bool savedEnabled = OverrideColorEnabled;
	const video::SColor savedColor = OverrideColor;
	if (!IsEnabled && !OverrideColorEnabled)
	{
		OverrideColorEnabled = true;
		OverrideColor = skin->getColor(EGDC_GRAY_TEXT);
	}
	for (s32 i = 0; i < lineCount; ++i)
	{
		setTextRect(i);
		core::stringw masked;
		if (PasswordBox)
			masked.assign(Text.size(), PasswordChar);
		const core::stringw& text = PasswordBox ? masked : (lines ? BrokenText[static_cast<size_t>(i)] : Text);
		const s32 start = lines ? lineStart(i) : 0;
		font->draw(text.c_str(), CurrentTextRect, textColor(), false, true, &localClip);

		if (!focus || !hasMark() || i < first || i >= first + highlighted)
			continue;
		const s32 length = static_cast<s32>(text.size());
		// b and e are the marked columns of this line, mb and me the same in pixels. For a line
		// starting at 10 and a mark from 12 to 15, they are 2 and 5. Lines in the middle of the
		// mark are covered from 0 to their full length.
		const s32 b = i == first ? std::min(std::max(markLower() - start, 0), length) : 0;
		s32 e = length, me = width(text);
		if (i == first + highlighted - 1)
		{
			e = std::min(std::max(markUpper() - start, 0), length);
			me = width(text.substr(0, static_cast<size_t>(e)));
		}
		const s32 mb = i == first ? width(text.substr(0, static_cast<size_t>(b))) : 0;
		core::rect<s32> r = CurrentTextRect;
		const s32 left = r.UpperLeftCorner.X;
		r.UpperLeftCorner.X = left + mb;
		r.LowerRightCorner.X = left + me;
		skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), r, &localClip);
		if (e > b)
			font->draw(text.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)).c_str(), r,
					   OverrideColorEnabled ? OverrideColor : skin->getColor(EGDC_HIGH_LIGHT_TEXT), false, true,
					   &localClip);
	}
	OverrideColorEnabled = savedEnabled;
	OverrideColor = savedColor;
}

// Draws the cursor as an underscore behind the text that precedes it on its line. In a password
// box the masking characters are measured, to match what drawLines shows.
void CGUIEditBox::drawCaret(IGUIFont* font, const core::rect<s32>& localClip)
{
	const bool lines = lined() && !BrokenText.empty();
	const s32 line = lines ? getLineFromPos(CursorPos) : 0;
	const s32 start = lines ? lineStart(line) : 0;
	core::stringw text;
	if (lines)
		text = BrokenText[static_cast<size_t>(line)];
	else if (PasswordBox)
		text.assign(Text.size(), PasswordChar);
	else
		text = Text;
	const s32 cx = width(text.substr(0, static_cast<size_t>(std::min(std::max(CursorPos - start, 0),
																	  static_cast<s32>(text.size())))));
	// The cursor shows for the first 350 of every 700 timer units. restartBlink sets the start to
	// the present time, so it is visible right after an edit.
	if ((os::Timer::getTime() - BlinkStartTime) % 700 >= 350)
		return;
	setTextRect(line);
	core::rect<s32> r = CurrentTextRect;
	r.UpperLeftCorner.X += cx;
	font->draw(L"_", r, textColor(), false, true, &localClip);
}

void CGUIEditBox::draw()
{
	if (!IsVisible)
		return;
	const bool focus = Environment->hasFocus(this);
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	FrameRect = AbsoluteRect;
	if (Border)
	{
		skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, FrameRect, &AbsoluteClippingRect);
		FrameRect.UpperLeftCorner.X += skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
		FrameRect.UpperLeftCorner.Y += skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
		FrameRect.LowerRightCorner.X -= skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
		FrameRect.LowerRightCorner.Y -= skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
	}
	core::rect<s32> localClip = FrameRect;
	localClip.clipAgainst(AbsoluteClippingRect);
	IGUIFont* font = currentFont();
	if (font)
	{
		// The skin's font can change without a call to this box, so the layout is renewed before
		// the lines are drawn.
		if (font != LastBreakFont)
			breakText();
		if (!Text.empty())
			drawLines(font, localClip, focus);
		if (focus)
			drawCaret(font, localClip);
	}
	IGUIElement::draw();
}

void CGUIEditBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	out->addBool("OverrideColorEnabled", OverrideColorEnabled);
	out->addColor("OverrideColor", OverrideColor);
	out->addInt("MaxChars", static_cast<s32>(Max));
	out->addBool("WordWrap", WordWrap);
	out->addBool("MultiLine", MultiLine);
	out->addBool("AutoScroll", AutoScroll);
	out->addBool("PasswordBox", PasswordBox);
	// The terminating zero turns the single character into a string that can be stored.
	const wchar_t passwordChar[2] = {PasswordChar, 0};
	out->addString("PasswordChar", passwordChar);
	out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
	out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
	// Runs before the caption is blanked below, so that the blank value is the one that remains.
	IGUIEditBox::serializeAttributes(out, options);
	// A password never reaches a file.
	if (PasswordBox)
		out->setAttribute("Caption", L"");
}

void CGUIEditBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIEditBox::deserializeAttributes(in, options);
	// setOverrideColor switches the override on, so the stored flag has to be applied after it.
	setOverrideColor(in->getColor("OverrideColor"));
	enableOverrideColor(in->getBool("OverrideColorEnabled"));
	setMax(static_cast<u32>(in->getInt("MaxChars")));
	setWordWrap(in->getBool("WordWrap"));
	setMultiLine(in->getBool("MultiLine"));
	setAutoScroll(in->getBool("AutoScroll"));
	const core::stringw passwordChar = in->getStringW("PasswordChar");
	// Comes after word wrap and multi-line because a password box switches both off; in the other
	// order the stored values could turn them on again. An empty stored character falls back to an
	// asterisk.
	setPasswordBox(in->getBool("PasswordBox"), passwordChar.empty() ? L'*' : passwordChar[0]);
	setTextAlignment(readAlignmentAttribute(in, "HTextAlign"), readAlignmentAttribute(in, "VTextAlign"));
}

} // namespace gui
} // namespace pelune
