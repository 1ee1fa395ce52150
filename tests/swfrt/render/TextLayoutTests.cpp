/*
 * Lays short texts out in boxes of known width and checks the resulting records: their offsets,
 * glyphs and advances, the pen and the caret. Each test builds a LayoutFont, whose round advances
 * let every expected position be worked out by hand, then a text_layout from layoutBox, and feeds
 * it runs. append_text and append_image place things at once, so some tests look at the records
 * without calling finish; alignment and the centring of a single line are checked after finish.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextLayoutTestSupport.h"
#include "swfrt/render/text/text_layout.h"
#include "tests/support/RenderHandlerStub.h"

using swfrt::text_layout;

namespace
{

// Size 1024 twips makes the scale 1: advances in twips are the font's units.
swfrt::text_attributes layoutStyle(swfrt::font* f)
{
	swfrt::text_attributes a;
	a.m_font = f;
	a.m_size = 1024;
	a.m_color = swfrt::rgba(1, 2, 3, 255);
	return a;
}

text_layout layoutBox(float width, int alignment = 0)
{
	// Tests that need another line mode, caret or margin set it on the returned layout before the
	// first append.
	text_layout layout;
	layout.m_box = swfrt::rect(0, width, 0, 4000);
	layout.m_multiline = true;
	layout.m_format.m_alignment = alignment;
	layout.reset();
	return layout;
}

// The false argument keeps the text plain: markup entities are not decoded.
void layoutPlain(text_layout& layout, swfrt::font* f, const std::string& text)
{
	layout.append_text(text.c_str(), layoutStyle(f), false, 0);
	layout.finish();
}

} // namespace

TEST(TextLayout, CarriageReturnAndLineFeedMakeTheLinesOfTheTable)
{
	texttest::LayoutFont lf;
	ASSERT_NE(lf.get(), nullptr);
	// Line height is the size (the font has no height); the first baseline 1024 - 200.
	struct Case
	{
		// CR LF is one break, but LF CR is two: "a\n\rb" gives a, an empty line and b, whose
		// baseline is 824 + 2 * 1024 = 2872.
		const char* text;
		int records;
		float last_y;
	} cases[] = {
		{"a\r\nb", 2, 824 + 1024},
		{"a\n\rb", 3, 824 + 2048},
		{"a\rb", 2, 824 + 1024},
		{"a\nb", 2, 824 + 1024},
		{"a\r\n\r\nb", 3, 824 + 2048},
		{"b", 1, 824},
	};
	for (const Case& c : cases)
	{
		text_layout layout = layoutBox(8000);
		layoutPlain(layout, lf.get(), c.text);
		ASSERT_EQ(layout.m_records.size(), c.records) << c.text;
		EXPECT_EQ(layout.m_records[0].m_y_offset, 824) << c.text;
		EXPECT_EQ(layout.m_records.back().m_y_offset, c.last_y) << c.text;
		EXPECT_EQ(layout.m_records.back().m_glyphs.size(), 1) << c.text;
		EXPECT_EQ(layout.m_records.back().m_x_offset, 0) << c.text;
	}
}

TEST(TextLayout, ABoxOf2000TwipsBreaksWhenThePenReaches1920EvenWithoutWordWrap)
{
	texttest::LayoutFont lf;
	// The limit lies 80 below the box width. Four advances of 480 make 1920, which meets the limit
	// of a 2000 box and breaks, but stays under the 1921 of a 2001 box.
	for (float width : {2000.0f, 2001.0f})
	{
		text_layout layout = layoutBox(width);
		layoutPlain(layout, lf.get(), "aaaa");
		if (width == 2000)
		{
			ASSERT_EQ(layout.m_records.size(), 2) << "the fourth glyph ends at 1920";
			EXPECT_EQ(layout.m_records[0].m_glyphs.size(), 3);
			EXPECT_EQ(layout.m_records[1].m_glyphs.size(), 1);
			EXPECT_EQ(layout.m_records[1].m_y_offset, 824 + 1024);
			EXPECT_EQ(layout.m_layout_x, 480) << "the moved glyph starts the new line";
		}
		else
			EXPECT_EQ(layout.m_records.size(), 1) << "1920 is below the limit of 1921";
	}
}

TEST(TextLayout, AWordCrossingTheLimitMovesWithItsLettersAndDropsTheSpace)
{
	texttest::LayoutFont lf;
	// aaa ends at 1440, the space at 1640, the first b at 2120, the second at 2600 = the limit.
	text_layout layout = layoutBox(2680, 1);
	layoutPlain(layout, lf.get(), "aaa bbb");
	// The break comes at the second b, when the first already stands on line one. That b is moved
	// down, the space is dropped, and the third b follows on the new line, so each record holds
	// three glyphs. The sum below takes the space's 200 and the two b's 960 off again.
	ASSERT_EQ(layout.m_records.size(), 2);
	const swfrt::text_glyph_record& first = layout.m_records[0];
	const swfrt::text_glyph_record& second = layout.m_records[1];
	ASSERT_EQ(first.m_glyphs.size(), 3);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(first.m_glyphs[i].m_code, 'a');
	ASSERT_EQ(second.m_glyphs.size(), 3);
	EXPECT_EQ(second.m_glyphs[0].m_code, 'b');
	// Right alignment: the first line ends at 2600 - 200 - 960 = 1440, moved by 2600 - 1440.
	EXPECT_EQ(first.m_x_offset, 1160);
	EXPECT_EQ(second.m_x_offset, 1160) << "the second line also ends at 1440";
}

TEST(TextLayout, RightAndCentreAlignmentMoveALineEndingAt1500)
{
	texttest::LayoutFont lf;
	struct Case
	{
		// Three c's end at 1500 and the limit is 1920, which leaves 420: alignment 1 shifts by all
		// of it, 2 by half. The other values leave the line at 0.
		int alignment;
		float x;
	} cases[] = {{0, 0}, {1, 420}, {2, 210}, {3, 0}, {7, 0}};
	for (const Case& c : cases)
	{
		text_layout layout = layoutBox(2000, c.alignment);
		layoutPlain(layout, lf.get(), "ccc");
		ASSERT_EQ(layout.m_records.size(), 1);
		EXPECT_EQ(layout.m_records[0].m_x_offset, c.x) << c.alignment;
	}
}

TEST(TextLayout, TheCaretCountsBytesOfTheTextLikeTheCursor)
{
	texttest::LayoutFont lf;
	// "\xC3\xA9" is two bytes; byte 2 is between it and the a.
	struct Case
	{
		// The accented letter is one glyph 480 wide made of two bytes, so a cursor inside it (1)
		// and one after it (2) give the same x.
		int cursor;
		float x;
	} cases[] = {{0, 0}, {1, 480}, {2, 480}, {3, 960}};
	for (const Case& c : cases)
	{
		text_layout layout = layoutBox(8000);
		layout.m_cursor = c.cursor;
		// The literal is split because a is a hex digit and would be read as part of the escape.
		layoutPlain(layout, lf.get(), "\xC3\xA9" "a");
		EXPECT_EQ(layout.m_xcursor, c.x) << c.cursor;
		EXPECT_EQ(layout.m_ycursor, 0) << "the top of the caret line";
	}
}

TEST(TextLayout, BackspaceCodeAndZeroWidthBreakAndNoBreakSpace)
{
	texttest::LayoutFont lf;
	text_layout layout = layoutBox(8000);
	layoutPlain(layout, lf.get(), "ab\bc");
	// The b stays as a glyph of no width, so the record still has three and the pen ends at 480 +
	// 0 + 500 = 980.
	ASSERT_EQ(layout.m_records[0].m_glyphs.size(), 3);
	EXPECT_EQ(layout.m_records[0].m_glyphs[1].m_advance, 0) << "backspace takes back the b";
	EXPECT_EQ(layout.m_layout_x, 980);

	text_layout breaks = layoutBox(8000);
	// Split again, or b would join the hex escape. The control byte becomes a space glyph of width
	// 0 that still counts as a place to break, at glyph index 1.
	breaks.append_text("a\x11" "b", layoutStyle(lf.get()), false, 0);
	EXPECT_EQ(breaks.m_records[0].m_glyphs[1].m_code, 32);
	EXPECT_EQ(breaks.m_records[0].m_glyphs[1].m_advance, 0);
	EXPECT_EQ(breaks.m_last_space_glyph, 1);

	text_layout entities = layoutBox(8000);
	// The true argument turns entity decoding on; the same text with false below keeps 1 + 6 + 1
	// glyphs.
	entities.append_text("a&nbsp;b", layoutStyle(lf.get()), true, 0);
	ASSERT_EQ(entities.m_records[0].m_glyphs.size(), 3);
	EXPECT_EQ(entities.m_records[0].m_glyphs[1].m_code, 32);
	EXPECT_EQ(entities.m_last_space_glyph, -1) << "a no-break space is no break opportunity";
	text_layout plain = layoutBox(8000);
	plain.append_text("a&nbsp;b", layoutStyle(lf.get()), false, 0);
	EXPECT_EQ(plain.m_records[0].m_glyphs.size(), 8) << "plain text keeps the six characters";
}

TEST(TextLayout, ASingleLineOfTwoRunsIsCentredOnItsFirstRecord)
{
	texttest::LayoutFont lf;
	text_layout layout = layoutBox(8000);
	layout.m_multiline = false;
	layout.append_text("a", layoutStyle(lf.get()), false, 0);
	layout.append_text("b", layoutStyle(lf.get()), false, 1);
	layout.finish();
	ASSERT_EQ(layout.m_records.size(), 2);
	// d = 824 - 1024 / 2 - 824 / 2 = -100.
	EXPECT_EQ(layout.m_records[0].m_y_offset, 724);
	EXPECT_EQ(layout.m_records[1].m_y_offset, 724);
	EXPECT_EQ(layout.m_records[1].m_x_offset, 480) << "the second run continues at the pen";

	text_layout one = layoutBox(8000);
	one.m_multiline = false;
	layoutPlain(one, lf.get(), "ab");
	EXPECT_EQ(one.m_records[0].m_y_offset, 824) << "one record is not moved";
}

TEST(TextLayout, MarginsIndentAndATallerRunMoveTheLine)
{
	texttest::LayoutFont lf;
	text_layout layout = layoutBox(8000);
	// The margin and indent add up to 100 - 300 = -200, which is raised to 0.
	layout.m_format.m_left_margin = 100;
	layout.m_format.m_indent = -300;
	layoutPlain(layout, lf.get(), "a\nb");
	EXPECT_EQ(layout.m_records[0].m_x_offset, 0) << "a negative indent past the margin starts at 0";

	text_layout runs = layoutBox(8000);
	runs.append_text("a", layoutStyle(lf.get()), false, 0);
	swfrt::text_attributes big = layoutStyle(lf.get());
	// Twice the size doubles the font's units: the descent becomes 400, so the baseline is 2048 -
	// 400 = 1648, and b advances 960. The first run, placed at 824, has to follow.
	big.m_size = 2048;
	runs.append_text("b", big, false, 1);
	ASSERT_EQ(runs.m_records.size(), 2);
	EXPECT_EQ(runs.m_records[0].m_y_offset, 2048 - 400) << "the line moves down to the taller baseline";
	EXPECT_EQ(runs.m_records[1].m_y_offset, 2048 - 400);
	EXPECT_EQ(runs.m_records[1].m_glyphs[0].m_advance, 960);
}

TEST(TextLayout, AnEmptyTextLeavesOneRecordWithoutGlyphsAndNoExtent)
{
	texttest::LayoutFont lf;
	text_layout layout = layoutBox(8000);
	// Even without text there is a record, so records[0] may be read after finish.
	layoutPlain(layout, lf.get(), "");
	ASSERT_EQ(layout.m_records.size(), 1);
	EXPECT_EQ(layout.m_records[0].m_glyphs.size(), 0);
	EXPECT_EQ(layout.m_text_bounding_box.m_x_max - layout.m_text_bounding_box.m_x_min, 0);
}

TEST(TextLayout, AnInlinePictureStandsOnTheBaselineAndPushesATallerLineDown)
{
	texttest::LayoutFont lf;
	text_layout layout = layoutBox(8000);
	layout.append_text("a", layoutStyle(lf.get()), false, 0);
	swfrt::smart_ptr<swfrt::bitmap_info> picture(new (swf::MEMHINT_DEFAULT) swfrttest::StubBitmap(swfrttest::StubBitmap::RGBA, 10, 60));
	// A size of 0 by 0 means the picture's own: 10 by 60 pixels at 20 twips are 200 by 1200. Its
	// 1200 exceeds the text baseline of 824, so the line moves down, and the pen goes from 480 to
	// 680.
	layout.append_image(picture.get_ptr(), 0, 0);
	layout.append_image(nullptr, 5, 5);
	ASSERT_EQ(layout.m_records.size(), 2) << "a missing picture places nothing";
	const swfrt::text_glyph_record& r = layout.m_records[1];
	EXPECT_FALSE(r.m_has_font);
	EXPECT_EQ(r.m_x_offset, 480);
	EXPECT_EQ(r.m_y_offset, 1200) << "the picture's own 60 pixels";
	EXPECT_EQ(layout.m_records[0].m_y_offset, 1200) << "the line moves down to the picture's bottom";
	ASSERT_EQ(r.m_glyphs.size(), 1);
	EXPECT_EQ(r.m_glyphs[0].m_kind, swfrt::glyph::k_picture);
	EXPECT_EQ(r.m_glyphs[0].m_bounds.m_x_max, 200);
	EXPECT_EQ(r.m_glyphs[0].m_bounds.m_y_max, 1200);
	EXPECT_EQ(layout.m_layout_x, 680);
}
