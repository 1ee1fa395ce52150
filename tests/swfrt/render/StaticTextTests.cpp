/*
 * Checks static text in two stages: how text tags become glyph records, and how such records are
 * drawn. StaticTextMovie loads text definitions next to a font and looks them up by id, while
 * staticBoxRecord makes records by hand for the drawing test. Drawing is observed through a
 * RecordingTextHandler that collects strips, and refusals through the captured log. The tests with
 * raw bytes or odd field widths check that reading stays within its tag.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShapeTestSupport.h"
#include "TextLayoutTestSupport.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/render/text/glyph_record_display.h"
#include "swfrt/render/text/text_character_def.h"
#include "swfrt/render/text/text_loaders.h"

using swfrt::smart_ptr;
using swfrt::text_character_def;
using swfrt::text_glyph_record;

namespace
{

// The layout font is held by pointer so that the constructor body can register the text loaders
// first and create it afterwards. A direct member would be constructed before the registration
// ran.
struct StaticTextMovie
{
	explicit StaticTextMovie(const std::string& texts)
	{
		swfrt::register_text_loaders();
		lf.reset(new texttest::LayoutFont(texts));
	}
	// Gives null when the movie holds no such definition, which the sprite test relies on. The
	// result belongs to the movie, so this object must stay alive while it is used.
	text_character_def* text(int id) const
	{
		return swfrt::cast_to<text_character_def>(lf->movie->get_character_def(id));
	}
	std::unique_ptr<texttest::LayoutFont> lf;
};

// A height of 1024 gives scale 1, so the advance moves the pen by exactly the number passed in.
// With no font and no glyph image, the drawing falls back to the empty box.
text_glyph_record staticBoxRecord(int glyphs, float advance)
{
	text_glyph_record r;
	r.m_has_font = false;
	r.m_text_height = 1024;
	r.m_color = swfrt::rgba(10, 20, 30, 255);
	for (int i = 0; i < glyphs; ++i)
	{
		swfrt::glyph g;
		g.m_advance = advance;
		r.m_glyphs.push_back(g);
	}
	return r;
}

} // namespace

TEST(StaticText, DefineTextColoursAreThreeBytesAndDefineText2Four)
{
	// The second record of each text leaves out its font and height, to show what is inherited.
	// Text 3 repeats the pattern with a four-byte colour whose alpha is 128.
	StaticTextMovie m("text id 2 type 1 rect 0,2000,0,400\nrecord font 1 height 240 color 255,0,0 x 10 y 300 glyphs 0:480,1:480\n"
					  "record color 0,255,0 glyphs 2:100\nendtext\n"
					  "text id 3 type 2 rect 0,2000,0,400\nrecord font 1 height 240 color 1,2,3,128 glyphs 0:480\n"
					  "record y 600 glyphs 1:50\nendtext\n");
	text_character_def* one = m.text(2);
	text_character_def* two = m.text(3);
	ASSERT_NE(one, nullptr);
	ASSERT_NE(two, nullptr);
	ASSERT_EQ(one->get_records().size(), 2);
	const text_glyph_record& a = one->get_records()[0];
	EXPECT_EQ(a.m_font_id, 1);
	EXPECT_EQ(a.m_text_height, 240);
	EXPECT_EQ(a.m_color.m_r, 255);
	// No alpha is stored in DefineText, so the colour comes out opaque.
	EXPECT_EQ(a.m_color.m_a, 255);
	EXPECT_TRUE(a.m_has_x_offset && a.m_has_y_offset);
	EXPECT_EQ(a.m_x_offset, 10);
	EXPECT_EQ(a.m_y_offset, 300);
	ASSERT_EQ(a.m_glyphs.size(), 2);
	EXPECT_EQ(a.m_glyphs[1].m_glyph_index, 1);
	EXPECT_EQ(a.m_glyphs[1].m_advance, 480);
	const text_glyph_record& b = one->get_records()[1];
	EXPECT_EQ(b.m_font_id, 1) << "font and height carry over";
	EXPECT_EQ(b.m_text_height, 240);
	EXPECT_EQ(b.m_color.m_g, 255);
	EXPECT_FALSE(b.m_has_x_offset || b.m_has_y_offset) << "offsets do not carry in the records";
	EXPECT_EQ(b.m_glyphs[0].m_glyph_index, 2);

	ASSERT_EQ(two->get_records().size(), 2);
	EXPECT_EQ(two->get_records()[0].m_color.m_b, 3);
	EXPECT_EQ(two->get_records()[0].m_color.m_a, 128) << "DefineText2 reads the alpha";
	EXPECT_EQ(two->get_records()[1].m_color.m_a, 128) << "the colour carries";
	EXPECT_TRUE(two->get_records()[1].m_has_y_offset);
	EXPECT_FALSE(two->get_records()[1].m_has_x_offset);
}

TEST(StaticText, AGlyphCountOfZeroEndsTheText)
{
	// The middle record sets a colour but has no glyphs, so its count is zero. Reading stops
	// there: the third record is dropped although it has a glyph, and one record remains.
	StaticTextMovie m("text id 2 type 2 rect 0,2000,0,400\nrecord font 1 height 240 glyphs 0:10\nrecord color 1,2,3,4\n"
					  "record glyphs 1:20\nendtext\n");
	ASSERT_NE(m.text(2), nullptr);
	EXPECT_EQ(m.text(2)->get_records().size(), 1);
}

TEST(StaticText, ThePenCarriesFromRecordToRecordAndOverridesReplaceTheColour)
{
	texttest::LayoutFont lf;
	texttest::RecordingTextHandler handler;
	smart_ptr<swfrt::character> instance(lf.fp.player->create_generic_character(nullptr, nullptr, 1));
	swfrt::array<text_glyph_record> records;
	// The first record sets both offsets, the second sets none and the third only y. That
	// separates a pen position carried over from one set by the record.
	records.push_back(staticBoxRecord(2, 50));
	records[0].m_has_x_offset = records[0].m_has_y_offset = true;
	records[0].m_x_offset = 100;
	records[0].m_y_offset = 200;
	records.push_back(staticBoxRecord(1, 50));
	records.push_back(staticBoxRecord(1, 50));
	records[2].m_has_y_offset = true;
	records[2].m_y_offset = 500;
	const swfrt::rgba over(200, 100, 0, 128);
	swfrt::display_glyph_records(nullptr, instance.get_ptr(), records, nullptr, &over, 0, 0, 0);
	ASSERT_EQ(handler.strips.size(), 4u) << "glyphs without image or outline draw the empty box";
	// Starting at 100, every glyph moves x on by 50, across record borders too: 100, 150, 200,
	// 250. The y of 200 holds until the third record sets 500, and x carries on there because that
	// record has no x offset.
	const float xs[] = {100, 150, 200, 250};
	const float ys[] = {200, 200, 200, 500};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(handler.strips[i].m.m_[0][2], xs[i]) << i;
		EXPECT_EQ(handler.strips[i].m.m_[1][2], ys[i]) << i;
		EXPECT_EQ(handler.strips[i].points.size(), 10u);
	}
	EXPECT_EQ(handler.strips[0].m.m_[0][0], 1.0f) << "a 1024 height is the font's own scale";
	// The override replaces the record's red of 10 instead of being mixed with it.
	EXPECT_EQ(handler.strips[0].color.m_r, 200);
	EXPECT_EQ(handler.strips[0].color.m_a, 128) << "255 x 128 / 255";
}

TEST(StaticText, AnUndefinedFontIsLoggedOnceAndItsRecordSkipped)
{
	StaticTextMovie m("text id 2 type 2 rect 0,2000,0,400\nrecord font 9 height 240 glyphs 0:10\nendtext\n");
	ASSERT_NE(m.text(2), nullptr);
	texttest::RecordingTextHandler handler;
	smart_ptr<swfrt::character> instance(m.lf->fp.player->create_generic_character(m.text(2), nullptr, 1));
	// Created after the movie is loaded, so only lines from the two display calls are counted.
	shapetest::LogLines log;
	instance->display();
	instance->display();
	int count = 0;
	for (const std::string& line : shapetest::LogLines::lines())
		count += line.find("text style with undefined font; font_id = 9") != std::string::npos;
	EXPECT_EQ(count, 1);
	EXPECT_TRUE(handler.strips.empty());
}

TEST(StaticText, ATruncatedOrMalformedTagStopsWithoutReadingPastIt)
{
	StaticTextMovie m("text id 2 type 2 rect 0,2000,0,400 glyphbits 40\nrecord font 1 height 240 glyphs 0:10\nendtext\n");
	// Both outcomes pass: no definition at all, or one without records. Glyph indices of 40 bits
	// do not fit a 32-bit integer, so no record may come out of them.
	if (text_character_def* t = m.text(2))
	{
		EXPECT_EQ(t->get_records().size(), 0);
	}
}

TEST(StaticText, RecordsEndWithTheirTag)
{
	// DefineText 2 (tag 11): an empty rect and matrix, 8-bit glyph indices and advances, then
	// records of font 1 at height 240 (88 0100 F000) with their glyph count and entries. The
	// next tag (type 100) holds bytes that read as two more such records.
	const char* const k_next = "tag 100 880100F000020110021088010000F000020310041000\n";
	// Glyph entries are two bytes, index then advance: 0110 is glyph 1 with advance 16. A record
	// is kept only if all its announced glyphs lie inside the tag. In the second case five are
	// announced and one is present, so that record goes and the first stays; in the third the only
	// record is cut short and none remain.
	const struct
	{
		const char* records;
		int kept;
	} cases[] = {
		{"880100F000" "02" "0110" "0210", 1},                      // no end record before the tag ends
		{"880100F000" "02" "0110" "0210" "880100F000" "05" "0310", 1}, // the second record's glyphs pass it
		{"880100F000" "05" "0110" "0210", 0},
		{"880100F000" "02" "0110" "0210" "88", 1},                   // a style cut by the end
	};
	for (const auto& c : cases)
	{
		shapetest::LogLines log;
		StaticTextMovie m(std::string("tag 11 0200" "00" "00" "08" "08") + c.records + "\n" + k_next);
		text_character_def* t = m.text(2);
		ASSERT_NE(t, nullptr) << c.records;
		EXPECT_EQ(t->get_records().size(), c.kept) << c.records;
		// Two glyphs in every kept record rules out a record that was shortened to fit or filled
		// up from the next tag.
		for (const text_glyph_record& r : t->get_records())
			EXPECT_EQ(r.m_glyphs.size(), 2) << c.records;
	}
}

TEST(StaticText, ATextInsideASpriteIsRefusedAndReleased)
{
	// The refusal is logged while the movie loads, so the capture has to be in place before it.
	shapetest::LogLines log;
	StaticTextMovie m("sprite id 5\ntext id 2 type 1 rect 0,2000,0,400\nrecord font 1 height 240 glyphs 0:10\nendtext\n"
					  "show\nendsprite\n");
	// The id was defined between sprite and endsprite, and the movie's own table must not contain
	// it.
	EXPECT_EQ(m.text(2), nullptr);
	EXPECT_TRUE(log.contains("add_character tag appears in sprite tags!\n"));
}
