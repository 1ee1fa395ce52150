/*
 * Checks how a static text breaks into lines, measures itself and chooses its colours. Labels are
 * created with word wrap on, and the tests compare the broken lines and the sizes derived from
 * them, then switch wrapping off to see the text measured as one line. Colours are read from the
 * rectangles recorded while the environment draws.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/CGUIStaticText.h"
#include "gui/IGUIFont.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class StaticText : public test::WidgetFixture
{
protected:
	CGUIStaticText* label(const wchar_t* text, s32 width)
	{
		return static_cast<CGUIStaticText*>(
			Environment->addStaticText(text, core::rect<s32>(0, 0, width, 40), false, true, Parent));
	}
};

} // namespace

// The built-in font is fixed-width, 6 pixels a character; a line may grow while it stays
// narrower than the width less 6.
TEST_F(StaticText, WrapsAtSpacesLineBreaksAndHyphens)
{
	// At width 40 the limit is 34: "one" takes 18, but "one two" would take 42, so it breaks. At
	// width 30 "abcdefgh" fits no line; it is kept whole and leaves an empty line before it. A
	// line break turns into a trailing space, and a hyphen stays on the line it ends.
	const struct
	{
		const wchar_t* Text;
		s32 Width;
		std::vector<std::wstring> Lines;
	} cases[] = {
		{L"abc\ndef", 200, {L"abc ", L"def"}},
		{L"abcdefgh xy", 30, {L"", L"abcdefgh", L"xy"}},
		{L"well-known", 50, {L"well-", L"known"}},
		{L"one two three", 200, {L"one two three"}},
		{L"one two three", 40, {L"one", L"two", L"three"}},
		{L"", 50, {L""}},
	};
	for (const auto& c : cases)
	{
		CGUIStaticText* text = label(c.Text, c.Width);
		// A reference into the element, so it is used only before remove().
		const std::vector<core::stringw>& broken = text->getBrokenText();
		ASSERT_EQ(c.Lines.size(), broken.size()) << std::string(c.Text, c.Text + std::wcslen(c.Text));
		for (size_t i = 0; i < broken.size(); ++i)
			EXPECT_EQ(c.Lines[i], std::wstring(broken[i].c_str())) << i;
		text->remove();
	}
}

TEST_F(StaticText, CarriageReturnLineFeedLosesItsLineFeedOnceWrapped)
{
	CGUIStaticText* text = label(L"ab\r\ncd", 200);
	// Wrapping changes the stored text itself, not just the broken lines.
	EXPECT_STREQ(L"ab\rcd", text->getText());
	ASSERT_EQ(2u, text->getBrokenText().size());
	EXPECT_STREQ(L"ab ", text->getBrokenText()[0].c_str());
}

TEST_F(StaticText, HeightCountsTheWrappedLinesAndWidthTheWidestOne)
{
	CGUIStaticText* text = label(L"one two three", 40);
	const s32 line = Environment->getBuiltInFont()->getDimension(L"A").Height;
	EXPECT_EQ(3 * line, text->getTextHeight());
	// The widest line is "three", 5 characters of 6 pixels; unwrapped, all 13 characters count.
	EXPECT_EQ(30, text->getTextWidth());
	text->setWordWrap(false);
	EXPECT_EQ(line, text->getTextHeight());
	EXPECT_EQ(13 * 6, text->getTextWidth());
}

TEST_F(StaticText, BackgroundAndTextColoursFollowTheStateAndTheOverride)
{
	CGUIStaticText* text = label(L"ab", 200);
	text->setBackgroundColor(video::SColor(255, 1, 2, 3));
	text->setEnabled(false);
	Driver->Rectangles.clear();
	Environment->drawAll();
	// One rectangle for the background and one for each of the two letters.
	ASSERT_GE(Driver->Rectangles.size(), 3u);
	EXPECT_EQ(video::SColor(255, 1, 2, 3), Driver->Rectangles[0].UpperLeft);
	EXPECT_EQ(Environment->getSkin()->getColor(EGDC_GRAY_TEXT), Driver->Rectangles[1].UpperLeft);
	text->setOverrideColor(video::SColor(255, 9, 8, 7));
	Driver->Rectangles.clear();
	Environment->drawAll();
	ASSERT_GE(Driver->Rectangles.size(), 3u);
	// The override wins although the label is still disabled; the second letter is checked this
	// time.
	EXPECT_EQ(video::SColor(255, 9, 8, 7), Driver->Rectangles[2].LowerRight);
}
