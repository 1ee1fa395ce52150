/*
 * Types key sequences into an edit box and checks the text, the caret and the marked range, then
 * the clipboard, saving and scrolling. Small helpers build keys and join them into sequences, and
 * the fixture sends each one as input to the focused box. Every new box therefore takes the focus
 * when it is made. The marks keep their direction: the begin is where the selection started and
 * the end follows the caret.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUIEditBox.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

//! One key of a sequence: a code with its character and modifiers.
struct SEditKey
{
	EKEY_CODE Code;
	wchar_t Char;
	bool Shift;
	bool Control;
};

// Each character gets the same key code, so the text typed depends on Char alone.
SEditKey editChar(wchar_t c) { return SEditKey{static_cast<EKEY_CODE>(0x41), c, false, false}; }
SEditKey editKey(EKEY_CODE code) { return SEditKey{code, 0, false, false}; }
SEditKey editShift(EKEY_CODE code) { return SEditKey{code, 0, true, false}; }
SEditKey editControl(EKEY_CODE code, bool shift = false) { return SEditKey{code, 0, shift, true}; }

std::vector<SEditKey> editText(const wchar_t* t)
{
	std::vector<SEditKey> keys;
	for (; *t; ++t)
		keys.push_back(editChar(*t));
	return keys;
}

// Takes the left side by value and appends to that copy, so sequences can be chained without
// changing the ones they are built from.
std::vector<SEditKey> operator+(std::vector<SEditKey> a, const std::vector<SEditKey>& b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

class EditBox : public test::WidgetFixture
{
protected:
	CGUIEditBox* box(const wchar_t* initial = L"", s32 width = 200)
	{
		CGUIEditBox* b = static_cast<CGUIEditBox*>(
			Environment->addEditBox(initial, core::rect<s32>(10, 10, 10 + width, 40), true, Parent));
		// Without the focus, the typed keys would not reach this box.
		Environment->setFocus(b);
		return b;
	}
	void keys(const std::vector<SEditKey>& sequence)
	{
		for (const SEditKey& k : sequence)
			type(k.Code, k.Char, k.Shift, k.Control);
	}
};

} // namespace

TEST_F(EditBox, SingleLineKeySequencesGiveTextCaretAndMarks)
{
	const struct
	{
		const char* Name;
		std::vector<SEditKey> Keys;
		std::wstring Text;
		// Marks of 0 and 0 stand for no selection. In "shift left" the caret goes from 3 to 1, so
		// the marks are 3 and 1, with the begin larger than the end.
		s32 Caret, Begin, End;
	} cases[] = {
		{"typing", editText(L"abc"), L"abc", 3, 0, 0},
		{"back", editText(L"abc") + std::vector<SEditKey>{editKey(KEY_LEFT), editKey(KEY_LEFT), editKey(KEY_BACK)}, L"bc", 0, 0, 0},
		{"back at the start", editText(L"ab") + std::vector<SEditKey>{editKey(KEY_HOME), editKey(KEY_BACK)}, L"ab", 0, 0, 0},
		{"delete", editText(L"abc") + std::vector<SEditKey>{editKey(KEY_HOME), editKey(KEY_DELETE)}, L"bc", 0, 0, 0},
		{"delete at the end", editText(L"abc") + std::vector<SEditKey>{editKey(KEY_DELETE)}, L"abc", 3, 0, 0},
		{"shift left", editText(L"abc") + std::vector<SEditKey>{editShift(KEY_LEFT), editShift(KEY_LEFT)}, L"abc", 1, 3, 1},
		{"shift end", editText(L"abc") + std::vector<SEditKey>{editKey(KEY_HOME), editShift(KEY_END)}, L"abc", 3, 0, 3},
		{"select all and type", editText(L"abc") + std::vector<SEditKey>{editControl(KEY_KEY_A), editChar(L'x')}, L"x", 1, 0, 0},
		{"selection and back",
		 editText(L"abcd") + std::vector<SEditKey>{editShift(KEY_LEFT), editShift(KEY_LEFT), editKey(KEY_BACK)}, L"ab", 2, 0, 0},
		{"control shift end", editText(L"abc") + std::vector<SEditKey>{editControl(KEY_HOME), editControl(KEY_END, true)}, L"abc", 3, 0, 3},
		{"return", editText(L"ab") + std::vector<SEditKey>{editKey(KEY_RETURN)}, L"ab", 2, 0, 0},
		{"escape and function keys", editText(L"a") + std::vector<SEditKey>{editKey(KEY_ESCAPE), editKey(KEY_F1)}, L"a", 1, 0, 0},
		{"right past the end", editText(L"a") + std::vector<SEditKey>{editKey(KEY_RIGHT), editKey(KEY_RIGHT)}, L"a", 1, 0, 0},
	};
	for (const auto& c : cases)
	{
		// A new box for each case, so no text, caret or marks carry over.
		CGUIEditBox* b = box();
		keys(c.Keys);
		EXPECT_EQ(c.Text, std::wstring(b->getText())) << c.Name;
		EXPECT_EQ(c.Caret, b->getCursorPosition()) << c.Name;
		EXPECT_EQ(c.Begin, b->getMarkBegin()) << c.Name;
		EXPECT_EQ(c.End, b->getMarkEnd()) << c.Name;
		b->remove();
	}
}

TEST_F(EditBox, ReturnInASingleLineBoxReportsEnterAndInAMultiLineBoxBreaksTheLine)
{
	CGUIEditBox* single = box(L"ab");
	type(KEY_RETURN);
	EXPECT_EQ(1, Parent->count(EGEK_EDITBOX_ENTER));
	single->remove();

	CGUIEditBox* multi = box();
	multi->setMultiLine(true);
	keys(editText(L"ab") + std::vector<SEditKey>{editKey(KEY_RETURN)} + editText(L"cd"));
	EXPECT_STREQ(L"ab\ncd", multi->getText());
	ASSERT_EQ(2u, multi->getBrokenText().size());
	// The line break shows as a space in the broken text, so this line is 3 long and the next one
	// starts at position 3.
	EXPECT_STREQ(L"ab ", multi->getBrokenText()[0].c_str());
	EXPECT_EQ(3, multi->getBrokenTextPositions()[1]);
	// Up keeps the column; End stops before the line break; Down on the last line stays.
	type(KEY_UP);
	// The caret was at 5, which is column 2 of the line starting at 3, and so lands on 0 + 2.
	EXPECT_EQ(2, multi->getCursorPosition());
	type(KEY_HOME);
	EXPECT_EQ(0, multi->getCursorPosition());
	type(KEY_END);
	EXPECT_EQ(2, multi->getCursorPosition());
	// The first Down goes from 2 to 3 + 2 = 5; the second has no line below and leaves the caret
	// there.
	type(KEY_DOWN);
	type(KEY_DOWN);
	EXPECT_EQ(5, multi->getCursorPosition());
	// Still the one event of the single-line box: Return in the multi-line box broke the line and
	// reported nothing.
	EXPECT_EQ(1, Parent->count(EGEK_EDITBOX_ENTER));
}

TEST_F(EditBox, UpIntoAnEmptyLineLeavesTheCaretAtItsStart)
{
	// A first word wider than the box leaves the first broken line empty.
	CGUIEditBox* b = box(L"abcdefghijkl xy", 40);
	b->setWordWrap(true);
	// The three lines are the empty one, the long word and "xy".
	ASSERT_EQ(3u, b->getBrokenText().size());
	EXPECT_STREQ(L"", b->getBrokenText()[0].c_str());
	keys({editKey(KEY_HOME), editKey(KEY_RIGHT), editKey(KEY_RIGHT), editKey(KEY_RIGHT), editKey(KEY_RIGHT), editKey(KEY_RIGHT)});
	ASSERT_EQ(5, b->getCursorPosition());
	type(KEY_UP);
	// The caret was in column 5 of the long word, but the empty line has only its start. Back then
	// has nothing before it to remove, so the text stays whole.
	EXPECT_EQ(0, b->getCursorPosition());
	type(KEY_BACK);
	EXPECT_STREQ(L"abcdefghijkl xy", b->getText());
}

TEST_F(EditBox, AFullBoxIgnoresTypingAndAShorterMaximumKeepsCaretAndMarksInside)
{
	CGUIEditBox* b = box();
	b->setMax(3);
	keys(editText(L"abcd"));
	EXPECT_STREQ(L"abc", b->getText());
	// The box is full, so the key is refused even though it would replace the marked character;
	// the marks 3 and 2 remain.
	keys({editShift(KEY_LEFT), editChar(L'z')});
	EXPECT_STREQ(L"abc", b->getText());
	EXPECT_EQ(3, b->getMarkBegin());
	EXPECT_EQ(2, b->getMarkEnd());

	// Zero lifts the limit, which lets "def" in after "abc".
	b->setMax(0);
	keys(std::vector<SEditKey>{editKey(KEY_END)} + editText(L"def") + std::vector<SEditKey>{editShift(KEY_LEFT), editShift(KEY_LEFT)});
	// The text was "abcdef" with the caret at 4 and marks at 6 and 4. Cutting it to 3 pulls all of
	// these back to 3.
	b->setMax(3);
	EXPECT_STREQ(L"abc", b->getText());
	EXPECT_EQ(3, b->getCursorPosition());
	EXPECT_EQ(3, b->getMarkBegin());
	EXPECT_EQ(3, b->getMarkEnd());
	// Equal marks select nothing, so Delete at the end does nothing and Back takes only the "c".
	keys({editKey(KEY_DELETE), editKey(KEY_BACK)});
	EXPECT_STREQ(L"ab", b->getText());
}

TEST_F(EditBox, TheClipboardCarriesUtf8BothWays)
{
	CGUIEditBox* b = box(L"");
	keys(editText(L"h\u00e9\u20ac\U0001F600") + std::vector<SEditKey>{editControl(KEY_KEY_A), editControl(KEY_KEY_C)});
	// The four characters take 1, 2, 3 and 4 bytes in UTF-8.
	EXPECT_EQ(std::string("h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), Operator->Text);

	Operator->setClipboardText("\xC3\xBC\xE2\x82\xAC!");
	keys({editKey(KEY_END), editControl(KEY_KEY_V)});
	EXPECT_STREQ(L"h\u00e9\u20ac\U0001F600\u00fc\u20ac!", b->getText());
	// Four characters were there and three were pasted. This counts U+1F600 as one wchar_t, which
	// needs a 32-bit type as on Linux.
	EXPECT_EQ(7, b->getCursorPosition());

	keys({editShift(KEY_LEFT), editControl(KEY_KEY_X)});
	EXPECT_EQ(std::string("!"), Operator->Text);
	EXPECT_STREQ(L"h\u00e9\u20ac\U0001F600\u00fc\u20ac", b->getText());
}

TEST_F(EditBox, APasswordIsNeitherCopiedNorSaved)
{
	CGUIEditBox* b = box(L"");
	b->setPasswordBox(true);
	keys(editText(L"secret") + std::vector<SEditKey>{editControl(KEY_KEY_A), editControl(KEY_KEY_C), editControl(KEY_KEY_X)});
	// Neither copy nor cut reaches the clipboard, and the refused cut must not delete the text
	// either.
	EXPECT_TRUE(Operator->Empty);
	EXPECT_STREQ(L"secret", b->getText());
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	b->serializeAttributes(attributes);
	EXPECT_STREQ(L"", attributes->getStringW("Caption").c_str());
	EXPECT_TRUE(attributes->getBool("PasswordBox"));
	attributes->drop();
}

TEST_F(EditBox, TypingPastTheRightEdgeScrollsTheCaretIntoView)
{
	CGUIEditBox* b = box(L"", 60);
	keys(editText(L"abcdefghijkl"));
	// 72 pixels of text and 12 of "_ " in a frame of 60 less 2 x 3 for the border.
	EXPECT_EQ(72 + 12 - 54, b->getHorizontalScroll());
	type(KEY_HOME);
	EXPECT_EQ(0, b->getHorizontalScroll());
}
