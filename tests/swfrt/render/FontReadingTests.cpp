#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/stream.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/glyph.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/shapes/shape_loaders.h"

using swfrt::font;
using swfrt::smart_ptr;

namespace
{

std::vector<uint8_t> fontHex(const std::string& hex)
{
	std::vector<uint8_t> bytes;
	for (size_t i = 0; i + 1 < hex.size(); i += 2)
		bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
	return bytes;
}

// Reads one tag body (after the font id) into f, as the tag loaders do, with the tag open so
// that its end bounds the reading; a trailing marker tag shows where the next tag starts.
bool fontReadTag(font& f, int tag_type, const std::string& body_hex, bool zones = false)
{
	const std::vector<uint8_t> body = fontHex(body_hex);
	// A long tag header: the type and length 0x3F, then the length in 32 bits.
	const int header = (tag_type << 6) | 0x3F;
	const int length = static_cast<int>(body.size());
	std::vector<uint8_t> bytes = {static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
	for (int i = 0; i < 4; ++i)
		bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
	bytes.insert(bytes.end(), body.begin(), body.end());
	// A marker tag of 8 bytes 0xAB that a reader running past the tag would take.
	const std::vector<uint8_t> marker = fontHex("08FFABABABABABABABAB");
	bytes.insert(bytes.end(), marker.begin(), marker.end());
	swfrt::kx_file file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
	swfrt::stream in(&file, false);
	in.open_tag();
	bool read = true;
	if (zones)
		f.read_font_alignzones(&in, tag_type);
	else if (tag_type == 13 || tag_type == 62)
		f.read_font_info(&in, tag_type);
	else
		read = f.read(&in, tag_type, nullptr);
	in.close_tag();
	return read;
}

// The movie read with the player's font-shapes setting, or another one.
smart_ptr<swfrt::movie_def_impl> fontMovie(swfrt::player* host, const std::string& name, const std::string& body,
	int create_font_shapes = 1)
{
	const std::string bytes =
		shapetest::writeMovie(name, "movie fws version 8 size 0,8000,0,6000 frames 1\n" + body + "\nshow\nend\n");
	swfrt::register_shape_loaders();
	swfrt::register_font_loaders();
	static std::string keep;
	keep = bytes;
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(keep.size()), const_cast<char*>(keep.data()));
	smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(host, 0, create_font_shapes);
	movie->read(file);
	return movie;
}

font* fontById(swfrt::movie_def_impl* movie, int id)
{
	swfrt::character_def* def = movie->get_font(id);
	return def && def->is(font::class_id) ? static_cast<font*>(def) : nullptr;
}

// A glyph outline (one fill bit, no line bits): a move with fill 1, then a square of four edges
// and the end record.
const char* k_square_glyph = "101441dac801b401936ce006d009c000";

int edgeCount(const swfrt::shape_character_def* shape)
{
	int edges = 0;
	for (const swfrt::path& p : shape->get_paths())
		edges += p.m_edges.size();
	return edges;
}

const char* k_three_glyphs = "glyph code 65 advance 600\nstyle fill1 1\nendglyph\n"
							 "glyph code 66 advance 700\nstyle fill1 1\nendglyph\n"
							 "glyph code 65 advance 800\nstyle fill1 1\nendglyph\n";

} // namespace

TEST(FontReading, DefineFont2LayoutGivesAdvancesIndicesAndTheLaterKerning)
{
	fonttest::FontPlayer fp;
	smart_ptr<swfrt::movie_def_impl> movie = fontMovie(fp.player.get_ptr(), "font2_layout",
		std::string("font id 1 type 2 name \"Kv\" bold layout ascent 900 descent 200 leading 10\n") + k_three_glyphs
			+ "kerning 65 66 -40\nkerning 65 66 -55\nendfont");
	font* f = fontById(movie.get_ptr(), 1);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(std::string(f->get_name().c_str()), "Kv");
	EXPECT_TRUE(f->is_bold());
	EXPECT_EQ(f->get_glyph_count(), 3);
	EXPECT_EQ(f->get_ascent(), 900);
	EXPECT_EQ(f->get_descent(), 200);
	EXPECT_EQ(f->get_leading(), 10);
	EXPECT_EQ(f->get_owning_movie(), movie.get_ptr());
	swfrt::glyph g;
	ASSERT_TRUE(f->get_glyph(g, 66, 12));
	EXPECT_EQ(g.m_glyph_index, 1);
	EXPECT_EQ(g.m_advance, 700);
	ASSERT_TRUE(f->get_glyph(g, 65, 12)) << "a repeated code maps to the later glyph";
	EXPECT_EQ(g.m_glyph_index, 2);
	EXPECT_EQ(g.m_advance, 800);
	EXPECT_FALSE(f->get_glyph(g, 67, 12));
	EXPECT_EQ(g.m_glyph_index, -1);
	EXPECT_EQ(f->get_kerning_adjustment(65, 66), -55);
	EXPECT_EQ(f->get_kerning_adjustment(66, 65), 0);
	EXPECT_EQ(f->get_kerning_adjustment(65 + 0x10000, 66), -55) << "codes are taken as 16 bits";
	EXPECT_EQ(f->get_glyph_by_index(-1), nullptr);
	EXPECT_EQ(f->get_glyph_by_index(3), nullptr);
	EXPECT_NE(f->get_glyph_by_index(0), nullptr) << "the player's movies keep outlines";
}

TEST(FontReading, FontInfoAndFontInfo2GiveTheCodesOfADefineFont)
{
	for (const char* info : {"fontinfo id 1 name \"Info\" italic codes 97,98", "fontinfo id 1 version 2 name \"Info\" italic language 1 codes 97,98"})
	{
		fonttest::FontPlayer fp;
		smart_ptr<swfrt::movie_def_impl> movie = fontMovie(fp.player.get_ptr(), "font1_info",
			std::string("font id 1\nglyph\nstyle move 0,0 fill1 1\nedge 20,0\nendglyph\nglyph\nstyle fill1 1\nendglyph\nendfont\n")
				+ info);
		font* f = fontById(movie.get_ptr(), 1);
		ASSERT_NE(f, nullptr) << info;
		EXPECT_EQ(std::string(f->get_name().c_str()), "Info") << info;
		EXPECT_TRUE(f->is_italic()) << info;
		swfrt::glyph g;
		ASSERT_TRUE(f->get_glyph(g, 98, 10)) << info;
		EXPECT_EQ(g.m_glyph_index, 1) << info;
		EXPECT_EQ(g.m_advance, 512) << "no layout: the default advance";
	}
}

TEST(FontReading, DefineFontWithAFirstOffsetOfZeroOrOneHasNoGlyphs)
{
	for (const char* body : {"0000", "0100"})
	{
		font f(nullptr);
		fontReadTag(f, 10, body);
		EXPECT_EQ(f.get_glyph_count(), 0) << body;
	}
	font two(nullptr);
	fontReadTag(two, 10, "04000600" "101200" "101200");
	EXPECT_EQ(two.get_glyph_count(), 2);
}

TEST(FontReading, AlignZonesMakeDeviceAdvancesTwentyTimesFinerOnlyForFontsWithGlyphs)
{
	// DefineFont2: no flags, one glyph of code 'a' whose outline is skipped.
	font f(nullptr);
	fontReadTag(f, 48, "00" "00" "01" "4E" "0100" "0400" "0700" "101200" "61");
	ASSERT_EQ(f.get_glyph_count(), 1);
	swfrt::glyph g;
	ASSERT_TRUE(f.get_glyph(g, 'a', 12));
	EXPECT_EQ(g.m_advance, 512);
	// Hint 1, one record: two zone values of SWF half floats (bias 16: 0x3C00 is 0.5, 0x4000
	// is 1), both masks.
	fontReadTag(f, 73, "40" "02" "003C0040" "003C0040" "03", true);
	ASSERT_TRUE(f.has_align_zones());
	EXPECT_EQ(f.get_csm_table_hint(), 1);
	EXPECT_EQ(f.get_zone_table()[0].m_zone_data.size(), 2);
	EXPECT_FLOAT_EQ(f.get_zone_table()[0].m_zone_data[0].m_alignment_coordinate, 0.5f);
	EXPECT_FLOAT_EQ(f.get_zone_table()[0].m_zone_data[0].m_range, 1.0f);
	EXPECT_TRUE(f.get_zone_table()[0].m_x_mask);
	EXPECT_TRUE(f.get_zone_table()[0].m_y_mask);
	ASSERT_TRUE(f.get_glyph(g, 'a', 12));
	EXPECT_EQ(g.m_advance, 10240);

	font empty(nullptr);
	fontReadTag(empty, 48, "00" "00" "01" "4E" "0000" "0200");
	fontReadTag(empty, 73, "40", true);
	EXPECT_FALSE(empty.has_align_zones());
}

TEST(FontReading, CountsThatTheTagCannotHoldStopAtItsEnd)
{
	struct Case
	{
		int Tag;
		const char* Body;
		int MostGlyphs;
	};
	const Case cases[] = {
		// DefineFont whose first offset claims 32767 glyphs in a 6-byte body.
		{10, "FEFF01000200", 3},
		// DefineFont2 claiming 65535 glyphs with wide offsets.
		{48, "08" "00" "01" "4E" "FFFF" "00000000", 1},
		// DefineFont2 with a layout block whose kerning count is 65535.
		{48, "80" "00" "01" "4E" "0100" "0400" "0500" "61" "0000" "0000" "0000" "0000" "00" "FFFF" "616200", 1},
	};
	for (const Case& c : cases)
	{
		font f(nullptr);
		fontReadTag(f, c.Tag, c.Body);
		EXPECT_LE(f.get_glyph_count(), c.MostGlyphs) << c.Body;
		EXPECT_EQ(f.get_kerning_adjustment(0xAB, 0xAB), 0) << "nothing is read from the next tag: " << c.Body;
		EXPECT_EQ(f.get_kerning_adjustment(0xABAB, 0xABAB), 0) << c.Body;
	}
}

TEST(FontReading, CopyFromTakesNameFlagsAndMetricsButNoTables)
{
	fonttest::FontPlayer fp;
	smart_ptr<swfrt::movie_def_impl> movie = fontMovie(fp.player.get_ptr(), "font_copy",
		std::string("font id 2 type 3 name \"Src\" italic bold layout ascent 10 descent 20 leading 30\n") + k_three_glyphs
			+ "endfont");
	font* src = fontById(movie.get_ptr(), 2);
	ASSERT_NE(src, nullptr);
	font copy(nullptr);
	copy.copy_from(*src);
	EXPECT_EQ(std::string(copy.get_name().c_str()), "Src");
	EXPECT_TRUE(copy.is_bold());
	EXPECT_TRUE(copy.is_italic());
	EXPECT_TRUE(copy.has_wide_codes());
	EXPECT_EQ(copy.get_descent(), 20);
	EXPECT_EQ(copy.get_glyph_count(), 0);
	swfrt::glyph g;
	EXPECT_FALSE(copy.get_glyph(g, 65, 10));
	font fresh(nullptr);
	EXPECT_EQ(std::string(fresh.get_name().c_str()), "Times New Roman");
	EXPECT_TRUE(fresh.is_ansi());
	EXPECT_EQ(fresh.get_height(), 0);
	EXPECT_EQ(fresh.get_units_per_em(), 1);
	EXPECT_TRUE(fresh.is(19) && fresh.is(10));
}

TEST(FontReading, DefineFontNameRenamesAnEarlierFontAndLogsAnUnknownId)
{
	fonttest::FontPlayer fp;
	// Tag 88: font id 2, "Menu\0", "(c)\0"; then the same for id 9, which no font has.
	shapetest::LogLines log;
	smart_ptr<swfrt::movie_def_impl> movie = fontMovie(fp.player.get_ptr(), "font_name",
		std::string("font id 2 type 3 name \"Src\"\n") + k_three_glyphs + "endfont\n"
			+ "tag 88 0200" "4D656E7500" "28632900\n" + "tag 88 0900" "4D656E7500" "28632900");
	font* f = fontById(movie.get_ptr(), 2);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(std::string(f->get_name().c_str()), "Menu");
	EXPECT_TRUE(log.contains("define_font_name: can't find font w/ id 9\n"));
}

TEST(FontReading, EachGlyphOutlineEndsWhereTheNextBegins)
{
	// DefineFont2 (tag 48, font id 1): glyph 0 holds only its bit counts, glyph 1 the square,
	// then the code table "AB". Read on, glyph 0 would take glyph 1's records.
	fonttest::FontPlayer fp;
	const std::string two = std::string("0100" "00" "00" "01" "4E" "0200" "0600" "0700" "1700" "10") + k_square_glyph + "4142";
	// A thousand glyphs at the one offset of the square: each but the last is empty.
	std::string thousand = "0100" "00" "00" "01" "4E" "E803";
	for (int i = 0; i < 1000; ++i)
		thousand += "D207";
	thousand += "E207" + std::string(k_square_glyph);
	for (int i = 0; i < 1000; ++i)
	{
		char code[3];
		std::snprintf(code, sizeof code, "%02X", i & 0xFF);
		thousand += code;
	}
	const struct
	{
		const char* name;
		std::string tag;
		std::vector<int> edges;
		int total;
	} cases[] = {
		{"two", two, {0, 4}, 4},
		{"thousand", thousand, {0, 0}, 4},
	};
	for (const auto& c : cases)
	{
		// The setting under which a reader that ignored it read outlines when loading.
		smart_ptr<swfrt::movie_def_impl> movie =
			fontMovie(fp.player.get_ptr(), std::string("font_spans_") + c.name, "tag 48 " + c.tag, 0);
		font* f = fontById(movie.get_ptr(), 1);
		ASSERT_NE(f, nullptr) << c.name;
		int total = 0;
		for (int i = 0; i < f->get_glyph_count(); ++i)
		{
			const swfrt::shape_character_def* outline = f->get_glyph_by_index(i);
			ASSERT_NE(outline, nullptr) << c.name << " glyph " << i;
			total += edgeCount(outline);
		}
		for (int i = 0; i < static_cast<int>(c.edges.size()); ++i)
			EXPECT_EQ(c.edges[i], edgeCount(f->get_glyph_by_index(i))) << c.name << " glyph " << i;
		EXPECT_EQ(c.total, total) << c.name;
		swfrt::glyph g;
		ASSERT_TRUE(f->get_glyph(g, 'B', 12)) << c.name;
		EXPECT_EQ(c.name == std::string("two") ? 1 : 834, g.m_glyph_index) << "the code table is read after the glyphs";
	}
}

TEST(FontReading, OffsetsThatFallOrLeaveTheirRangeRefuseTheFont)
{
	const struct
	{
		int tag;
		const char* body;
		bool read;
	} cases[] = {
		{10, "0600" "0800" "0700" "10101010", false}, // falls
		{10, "0600" "0200" "0700" "1010", false},     // points into the offset table
		{10, "0400" "0900" "1010", false},            // passes the end of the tag
		{48, "00" "00" "01" "4E" "0100" "0600" "0500" "10" "61" "10", false}, // passes the code table
		{48, "00" "00" "01" "4E" "0100" "0400" "0900" "10" "61", false},      // a code table past the tag
		{48, "00" "00" "01" "4E" "0100" "0400" "0500" "10" "61", true},
		{10, "0400" "0500" "1010", true},
	};
	for (const auto& c : cases)
	{
		font f(nullptr);
		EXPECT_EQ(c.read, fontReadTag(f, c.tag, c.body)) << c.body;
		EXPECT_EQ(c.read ? (c.tag == 10 ? 2 : 1) : 0, f.get_glyph_count()) << c.body;
	}
	// In a movie the refused font is not defined, and the log says why.
	fonttest::FontPlayer fp;
	shapetest::LogLines log;
	smart_ptr<swfrt::movie_def_impl> movie =
		fontMovie(fp.player.get_ptr(), "font_falling", "tag 10 0100" "0600" "0800" "0700" "10101010");
	EXPECT_EQ(nullptr, movie->get_font(1));
	EXPECT_TRUE(log.contains("define_font: glyph offsets fall or pass the code table; the font is skipped\n"));
}

TEST(FontReading, AFontInsideASpriteIsSkippedUnread)
{
	fonttest::FontPlayer fp;
	shapetest::LogLines log;
	// Its offsets fall too: reading it would log that as well.
	smart_ptr<swfrt::movie_def_impl> movie = fontMovie(fp.player.get_ptr(), "font_in_sprite",
		"sprite id 5\ntag 10 0100" "0600" "0800" "0700" "10101010\nshow\nendsprite");
	EXPECT_EQ(nullptr, movie->get_font(1));
	int font_lines = 0;
	for (const std::string& line : shapetest::LogLines::lines())
		font_lines += line.find("font") != std::string::npos;
	EXPECT_EQ(1, font_lines);
	EXPECT_TRUE(log.contains("define_font: font 1 inside a sprite is skipped\n"));
}
