/*
 * Checks bitmap fonts from the file on disk up to the glyph a font hands out. Fixture files come
 * either from a script that packs real glyphs or from a few bytes laid out by hand. A provider
 * finds or creates the entity for a path, the entity decodes glyphs and their metrics, and the
 * provider's texture cache packs them into one texture. An entity is given a pointer to its
 * provider, so the provider is declared first and destroyed last. Tests that give the provider a
 * texture size also set up a CPU render handler before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/fonts/bitmap_glyph_data.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/default_bitmap_font_entity.h"
#include "swfrt/render/fonts/default_bitmap_glyph_provider.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"

using swfrt::bitmap_glyph_data;
using swfrt::bitmap_glyph_metrics;
using swfrt::default_bitmap_font_entity;
using swfrt::default_bitmap_glyph_provider;

namespace
{

// A ".fnt" file written by the fixture writer from DejaVu glyphs, under this process's folder.
std::string bitmapFontFile(const std::string& name, const std::string& options = "")
{
	// The writer also leaves the unpacked pictures beside the font, under the same path with
	// ".cells" added. An empty result means that the script failed.
	const std::string path = fonttest::fontFixtureDir() + "/" + name + ".fnt";
	if (!fonttest::fontRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/fnt_writer.py " + path + " " + options))
		return "";
	return path;
}

void bitmapPutBig(std::vector<uint8_t>& out, uint32_t v)
{
	// Highest byte first: 0x01020304 is stored as 1, 2, 3, 4.
	for (int shift = 24; shift >= 0; shift -= 8)
		out.push_back(static_cast<uint8_t>(v >> shift));
}

// A one-glyph font of the given header values and glyph record, written byte by byte.
std::string bitmapTinyFont(const std::string& name, uint32_t width, uint32_t height, uint32_t first_code,
	uint32_t extra, const std::vector<uint8_t>& record)
{
	// Ten header numbers of 4 bytes and two offsets make 48 bytes, so the glyph record starts at
	// 48. The second offset marks its end: a record of 18 bytes ends at 66. Changing the number of
	// header fields means changing both offsets.
	std::vector<uint8_t> bytes;
	for (uint32_t v : {0u, 0u, 0u, 1u, width, height, 3u, 16u, extra, first_code})
		bitmapPutBig(bytes, v);
	bitmapPutBig(bytes, 48);
	bitmapPutBig(bytes, 48 + static_cast<uint32_t>(record.size()));
	bytes.insert(bytes.end(), record.begin(), record.end());
	const std::string path = fonttest::fontFixtureDir() + "/" + name + ".fnt";
	// The stream is a temporary that closes at the end of this statement, so the file is complete
	// before a caller opens it.
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
	return path;
}

} // namespace

TEST(BitmapFont, DecodedGlyphsEqualThePicturesTheWriterPacked)
{
	const std::string path = bitmapFontFile("dejavu");
	ASSERT_FALSE(path.empty());
	const std::string cells = fonttest::fontReadFile(path + ".cells");
	std::istringstream columns(fonttest::fontReadFile(path + ".columns"));
	// Both settings of the provider's first argument must decode to the same pixels.
	for (bool keep : {true, false})
	{
		default_bitmap_glyph_provider source(keep, 0, 0);
		swfrt::smart_ptr<default_bitmap_font_entity> entity = new (swf::MEMHINT_DEFAULT) default_bitmap_font_entity(&source, path.c_str());
		ASSERT_TRUE(entity->is_loaded());
		EXPECT_FLOAT_EQ(entity->get_height(), 51.2f);
		for (int i = 0; i < 26; ++i)
		{
			bitmap_glyph_data data;
			ASSERT_TRUE(entity->get_char_image(&data, static_cast<uint16_t>('A' + i), 16, nullptr)) << i;
			ASSERT_EQ(data.m_width, 20);
			ASSERT_EQ(data.m_height, 24);
			// The pictures lie one after another, 20 x 24 pixels of 4 bytes, or 1920 bytes each.
			// The one for 'C', with i = 2, starts at byte 3840.
			ASSERT_EQ(std::memcmp(data.m_pixels, cells.data() + i * 20 * 24 * 4, 20 * 24 * 4), 0) << char('A' + i);
		}
	}
	default_bitmap_glyph_provider source(true, 0, 0);
	default_bitmap_font_entity entity(&source, path.c_str());
	bitmap_glyph_data data;
	// The font covers 26 codes from 'A'. The codes just outside either end must be refused rather
	// than read from a neighbouring glyph.
	EXPECT_FALSE(entity.get_char_image(&data, 'A' - 1, 16, nullptr));
	EXPECT_FALSE(entity.get_char_image(&data, 'A' + 26, 16, nullptr));
	EXPECT_FALSE(entity.get_char_image(&data, 'A', 0, nullptr)) << "size 0";
}

TEST(BitmapFont, PacketsRepeatOnePixelOrCopyLiteralOnes)
{
	// 3 x 2 cell: 0x83 repeats one pixel 4 times; 0x01 copies the next two.
	const std::vector<uint8_t> record = {0, 0, 0, 2, 0x83, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12};
	const std::string path = bitmapTinyFont("packets", 3, 2, 'x', 0, record);
	default_bitmap_glyph_provider source(true, 0, 0);
	default_bitmap_font_entity entity(&source, path.c_str());
	bitmap_glyph_data data;
	ASSERT_TRUE(entity.get_char_image(&data, 'x', 16, nullptr));
	const std::vector<uint8_t> expected = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	EXPECT_EQ(std::vector<uint8_t>(data.m_pixels, data.m_pixels + 24), expected);
}

TEST(BitmapFont, AdvanceAndBoxFollowTheColumnsAndTheRegion)
{
	// First column 2, last column 9, extra advance 1, a 20 x 30 cell.
	std::vector<uint8_t> record = {0, 2, 0, 9, 0x80 | 127, 0, 0, 0, 0};
	for (int i = 0; i < 3; ++i)
		record.insert(record.end(), {0x80 | 127, 0, 0, 0, 0});
	const std::string path = bitmapTinyFont("advance", 20, 30, 'q', 1, record);
	// Declared before the provider, so it still exists when the provider and its texture are
	// destroyed.
	fonttest::CpuRenderHandler handler;
	default_bitmap_glyph_provider source(true, 64, 64);
	default_bitmap_font_entity entity(&source, path.c_str());
	bitmap_glyph_metrics metrics;
	// Metrics can be asked for alone, with no place given for the pixels.
	ASSERT_TRUE(entity.get_char_image(nullptr, 'q', 16, &metrics));
	EXPECT_EQ(metrics.m_advance, 28);
	EXPECT_EQ(metrics.m_origin_column, 2);
	EXPECT_EQ(metrics.m_baseline_row, 3);
	swfrt::rect box;
	float advance = 0;
	ASSERT_NE(entity.get_char_image('q', 16, box, advance), nullptr);
	// The advance of 28 from the metrics comes back 20 times as large here.
	EXPECT_EQ(advance, 560);
	// The box is measured in parts of the 32 x 32 region that holds the 20 x 30 cell. Its right
	// edge is 20 / 32 = 0.625 and its bottom 30 / 32 = 0.9375. The minimum is the glyph's origin:
	// column 2 gives 2 / 32 = 0.0625 and baseline row 3 gives 3 / 32 = 0.09375.
	EXPECT_FLOAT_EQ(box.m_x_max, 20.0f / 32);
	EXPECT_FLOAT_EQ(box.m_y_max, 30.0f / 32);
	EXPECT_FLOAT_EQ(box.m_x_min, 20.0f / 32 * 2 / 20);
	EXPECT_FLOAT_EQ(box.m_y_min, 3.0f / 30 * (30.0f / 32));
}

TEST(BitmapFont, HeadersAndOffsetsTheFileCannotHoldGiveNoGlyphs)
{
	struct Case
	{
		const char* Name;
		const char* Options;
		// False when the header alone rules the file out; true when the font loads but has to do
		// without some of its glyphs.
		bool Loads;
	};
	// The claimed sizes go beyond 32 bits: 1073741823 offsets of 4 bytes take 4294967292 bytes,
	// and adding a 40-byte header would wrap to 36. A cell of 100000 x 100000 overflows as well.
	// Cutting the file at 30 bytes ends it inside the header, while 2000 bytes leave the header
	// whole.
	const Case cases[] = {
		{"claims", "--claim-count 1073741823", false},
		{"nominal0", "--nominal 0", false},
		{"cell", "--claim-cell 100000x100000", false},
		{"short", "--truncate 30", false},
		{"cut", "--truncate 2000", true},
		{"swapped", "--swap-offsets 3", true},
		{"empty", "--empty 2", true},
	};
	for (const Case& c : cases)
	{
		const std::string path = bitmapFontFile(c.Name, c.Options);
		ASSERT_FALSE(path.empty()) << c.Name;
		for (bool keep : {true, false})
		{
			default_bitmap_glyph_provider source(keep, 0, 0);
			default_bitmap_font_entity entity(&source, path.c_str());
			EXPECT_EQ(entity.is_loaded(), c.Loads) << c.Name;
			// Counts the glyphs that decode. For a font that loads, the test asks only that at
			// least one is missing, not how many.
			int glyphs = 0;
			for (int i = 0; i < 26; ++i)
			{
				bitmap_glyph_data data;
				bitmap_glyph_metrics metrics;
				glyphs += entity.get_char_image(&data, static_cast<uint16_t>('A' + i), 16, &metrics);
			}
			if (!c.Loads)
			{
				EXPECT_EQ(glyphs, 0) << c.Name;
				// A font that failed to load still reports a height of 1 rather than 0.
				EXPECT_EQ(entity.get_height(), 1) << c.Name;
			}
			else
				EXPECT_LT(glyphs, 26) << c.Name;
		}
	}
}

TEST(BitmapFont, TheSourceSharesOneEntityPerPathWhateverTheLetterCase)
{
	const std::string path = bitmapFontFile("shared");
	fonttest::FontFileAnswer answer(path);
	default_bitmap_glyph_provider source(true, 0, 0);
	swfrt::bitmap_font_entity* plain = source.get_font_entity("Menu", false, false);
	ASSERT_NE(plain, nullptr);
	// Names that differ only in case share one key, so the provider answers from memory and the
	// question count stays at 1.
	EXPECT_EQ(source.get_font_entity("MENU", false, false), plain);
	EXPECT_EQ(answer.questions(), 1);
	// Other flags make another key, and the file is asked for again. The answer is the same path,
	// so the entity already made for it is returned.
	EXPECT_EQ(source.get_font_entity("Menu", true, true), plain) << "same path, one entity";
	EXPECT_EQ(answer.questions(), 2);

	fonttest::FontFileAnswer ttf("Vera.ttf");
	// A fresh provider, because the first one already remembers an entity for "Menu".
	default_bitmap_glyph_provider other(true, 0, 0);
	EXPECT_EQ(other.get_font_entity("Menu", false, false), nullptr);
	EXPECT_EQ(other.get_font_entity("menu", false, false), nullptr);
	EXPECT_EQ(ttf.questions(), 1) << "a key without a bitmap font is remembered";
}

TEST(BitmapFont, GlyphTextureRegionsAreKeyedOnTheFullSizeAndRefilledWhenFull)
{
	const std::string path = bitmapFontFile("packed");
	fonttest::CpuRenderHandler handler;
	default_bitmap_glyph_provider source(true, 64, 64);
	default_bitmap_font_entity entity(&source, path.c_str());
	swfrt::bitmap_glyph_texture_cache* cache = source.get_texture_cache();
	ASSERT_NE(cache, nullptr);
	fonttest::CpuBitmap* texture = static_cast<fonttest::CpuBitmap*>(cache->get_bitmap());
	// The value -1 marks a rectangle that has not been filled in.
	swfrt::rect a16(-1, -1, -1, -1), a272(-1, -1, -1, -1);
	cache->get_glyph_region('A', &entity, 16, a16);
	EXPECT_EQ(texture->pixels[64 * 64 * 4 - 1], 0) << "the first glyph clears the texture";
	EXPECT_EQ(a16.m_x_min, 0);
	// The 20 x 24 cell gets a region of 32 x 32.
	EXPECT_EQ(a16.m_x_max, 32);
	EXPECT_EQ(a16.m_y_max, 32);
	const std::string cells = fonttest::fontReadFile(path + ".cells");
	// Compares row 5 of the glyph. A texture row is 64 pixels wide and a packed cell row only 20,
	// so the two offsets differ for the same row.
	EXPECT_EQ(std::memcmp(texture->pixels.data() + 64 * 4 * 5, cells.data() + 20 * 4 * 5, 20 * 4), 0);
	// 272 is 256 + 16, so a key that kept only the low byte of the size would mix this glyph up
	// with the first one.
	cache->get_glyph_region('A', &entity, 272, a272);
	EXPECT_NE(a272.m_x_min, a16.m_x_min) << "sizes 256 apart are different glyphs";
	swfrt::rect r;
	// Four regions of 32 x 32 fill the texture: 'A' at both sizes, 'B' and 'C'. 'D' finds no room
	// and empties it, then 'E' joins 'D', which leaves two regions in use.
	for (int i = 0; i < 4; ++i)
		cache->get_glyph_region(static_cast<uint16_t>('B' + i), &entity, 16, r);
	EXPECT_EQ(handler.flushes, 1) << "the fifth 32 x 32 glyph empties a 64 x 64 texture";
	EXPECT_EQ(cache->get_used_regions().size(), 2);
	const uint64_t eviction = cache->get_eviction_timestamp();
	swfrt::rect untouched(-1, -1, -1, -1);
	// Looking up a code the font lacks must cost nothing: the rectangle stays as it was and no
	// packed glyph is lost.
	cache->get_glyph_region('~', &entity, 16, untouched);
	EXPECT_EQ(untouched.m_x_max, -1) << "a code the font lacks";
	EXPECT_EQ(cache->get_eviction_timestamp(), eviction) << "and it does not empty the texture";
}

TEST(BitmapFont, FontsTakeBitmapGlyphsBeforeFreeTypeOnes)
{
	const std::string path = bitmapFontFile("first");
	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer(path);
	fonttest::FontPlayer fp;
	default_bitmap_glyph_provider source(true, 256, 256);
	swfrt::glyph_provider freetype(256, 256, false, 1.0f);
	swfrt::glyph_sources sources;
	// Both sources are offered, so the glyph's image below shows which one was asked first.
	sources.m_bitmap = &source;
	sources.m_freetype = &freetype;
	swfrt::set_glyph_sources(fp.context.get_ptr(), sources);
	swfrt::font f(fp.player.get_ptr());
	f.set_name("Menu");
	swfrt::glyph g;
	ASSERT_TRUE(f.get_glyph(g, 'B', 16));
	// The image is the bitmap cache's own texture, which proves that the glyph did not come from
	// FreeType.
	EXPECT_EQ(g.m_image.get_ptr(), source.get_texture_cache()->get_bitmap());
	EXPECT_EQ(g.m_entity, source.get_font_entity("Menu", false, false));
	EXPECT_EQ(f.get_units_per_em(), 1024);
	EXPECT_FLOAT_EQ(f.get_height(), 1024);
	const float advance = g.m_advance;
	EXPECT_GT(advance, 0);
	// The context belongs to fp, which outlives both providers, so it must not be left with
	// pointers to them.
	swfrt::set_glyph_sources(fp.context.get_ptr(), swfrt::glyph_sources());
}
