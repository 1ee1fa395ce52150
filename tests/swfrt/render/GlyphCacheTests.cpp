/*
 * Drives the glyph texture cache with real font faces and checks where glyphs land, what their
 * texels hold and when regions are reused, reclaimed or left alone. Most tests go through a rig
 * that sets up the render handler, the font answer and the run folder before the provider, then
 * ask for regions by character, size and filter. Expected texels come from FreeType directly, with
 * the glow worked out on top of them. Rectangles start at -1, so a request that places nothing can
 * be recognised.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontTestSupport.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"

using swfrt::glyph_provider;
using swfrt::glyph_texture_cache;

namespace
{

// A provider over DejaVu (as the game's Vera.ttf) with a texture cache of the given size.
struct GlyphCacheRig
{
	explicit GlyphCacheRig(int size, const std::string& file = "Vera.ttf")
		: answer(file), provider(size, size, false, 1.0f)
	{
		// The callback gives the same file for every font name and style, so the name asked for
		// here does not matter.
		face = provider.get_face_entity("Menu", false, false);
		cache = provider.get_texture_cache();
	}

	// Returns the rectangle still at -1 when the cache does not write it, which the tests read as
	// a glyph that was not placed.
	swfrt::rect region(uint16_t code, int size, glyph_texture_cache::filter_info filter = {})
	{
		swfrt::rect r(-1, -1, -1, -1);
		cache->get_glyph_region(code, face, size, filter, r);
		return r;
	}
	// The cast relies on the rig's handler, which makes its alpha bitmaps as CpuBitmap.
	std::vector<uint8_t>& texels() { return static_cast<fonttest::CpuBitmap*>(cache->get_bitmap())->pixels; }
	uint8_t texel(int x, int y) { return texels()[static_cast<size_t>(y) * cache->get_bitmap()->get_width() + x]; }

	// Members are built in this order and destroyed in reverse, so the handler, the font answer
	// and the run folder are in place before the provider is built and outlive it. Moving the
	// provider up would break that.
	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer;
	fonttest::InRunFolder run;
	glyph_provider provider;
	swfrt::face_entity* face = nullptr;
	glyph_texture_cache* cache = nullptr;
};

bool sameRect(const swfrt::rect& a, const swfrt::rect& b)
{
	return a.m_x_min == b.m_x_min && a.m_x_max == b.m_x_max && a.m_y_min == b.m_y_min && a.m_y_max == b.m_y_max;
}

// FreeType's own rendering of a glyph, rows packed.
std::vector<uint8_t> freetypeGlyph(uint16_t code, int size, int* width, int* rows)
{
	FT_Library library;
	FT_Face face;
	std::vector<uint8_t> out;
	// A failure at any step returns this empty vector and leaves width and rows as the caller set
	// them.
	if (FT_Init_FreeType(&library) != 0)
		return out;
	if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0)
	{
		FT_Set_Pixel_Sizes(face, 0, size);
		if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0)
		{
			*width = static_cast<int>(face->glyph->bitmap.width);
			*rows = static_cast<int>(face->glyph->bitmap.rows);
			// Source rows are pitch bytes apart, which can be more than the width; the copy drops
			// the padding, so callers index it with y * width + x.
			for (int y = 0; y < *rows; ++y)
				for (int x = 0; x < *width; ++x)
					out.push_back(face->glyph->bitmap.buffer[y * face->glyph->bitmap.pitch + x]);
		}
		FT_Done_Face(face);
	}
	FT_Done_FreeType(library);
	return out;
}

} // namespace

TEST(GlyphCache, PlainGlyphsLandAtTheirRegionsTopLeftAsFreeTypeRendersThem)
{
	GlyphCacheRig rig(256);
	ASSERT_NE(rig.face, nullptr);
	const swfrt::rect first = rig.region('g', 30);
	EXPECT_EQ(first.m_x_min, 0);
	EXPECT_EQ(first.m_y_min, 0);
	// Regions are made of 16-texel blocks, so the right edge is a multiple of 16 whatever the
	// glyph's real width.
	EXPECT_EQ(static_cast<int>(first.m_x_max) % 16, 0);
	int w = 0, h = 0;
	const std::vector<uint8_t> expected = freetypeGlyph('g', 30, &w, &h);
	ASSERT_FALSE(expected.empty());
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			ASSERT_EQ(rig.texel(x, y), expected[y * w + x]) << x << "," << y;
	// A CpuBitmap starts out filled with 0xEE, so the zeros here and in the far corner show that
	// the texture was really cleared.
	EXPECT_EQ(rig.texel(0, h), 0) << "the row under the glyph stays clear";
	EXPECT_EQ(rig.texel(255, 255), 0) << "the first glyph clears the whole texture";
	const swfrt::rect second = rig.region('h', 30);
	EXPECT_FALSE(sameRect(first, second));
	EXPECT_TRUE(sameRect(rig.region('g', 30), first)) << "a hit returns the same region";
}

TEST(GlyphCache, FontSizesThatDifferBy256KeepRegionsOfTheirOwn)
{
	GlyphCacheRig rig(1024);
	const swfrt::rect small = rig.region('A', 20);
	// 276 is 20 + 256, so both sizes have the same low byte. A cache key that kept only eight bits
	// of the size would return the small region for both.
	const swfrt::rect large = rig.region('A', 276);
	EXPECT_FALSE(sameRect(small, large));
	EXPECT_GT(large.m_x_max - large.m_x_min, small.m_x_max - small.m_x_min);
}

TEST(GlyphCache, AFullTextureFlushesAndReclaimsTheLeastRecentlyPlacedRegion)
{
	// 64 x 64 texels hold 16 one-block glyphs.
	GlyphCacheRig rig(64);
	std::vector<swfrt::rect> placed;
	// 'a' to 'p' take one 16-texel block each, and 64 / 16 = 4 blocks a side makes 16, so the
	// texture is exactly full and nothing has been reclaimed yet.
	for (int i = 0; i < 16; ++i)
		placed.push_back(rig.region(static_cast<uint16_t>('a' + i), 10));
	EXPECT_EQ(rig.handler.flushes, 0);
	const uint64_t eviction = rig.cache->get_eviction_timestamp();
	const swfrt::rect next = rig.region('z', 10);
	EXPECT_EQ(rig.handler.flushes, 1);
	EXPECT_TRUE(sameRect(next, placed[0])) << "'a' was stamped first";
	// The stamp has to change when a region is reclaimed, since 'a' no longer owns the rectangle
	// handed out for it earlier.
	EXPECT_NE(rig.cache->get_eviction_timestamp(), eviction);
	// 'b' was not touched by its hits; asking for 'a' again takes the next oldest, 'b'.
	rig.region('b', 10);
	// 'a' lost its region to 'z', so this request is a miss and costs a second flush.
	EXPECT_TRUE(sameRect(rig.region('a', 10), placed[1]));
	EXPECT_EQ(rig.handler.flushes, 2);
}

TEST(GlyphCache, AGlyphLargerThanTheTextureResetsItAndLeavesTheRectangle)
{
	GlyphCacheRig rig(32);
	rig.region('a', 10);
	ASSERT_EQ(rig.cache->get_used_regions().size(), 1);
	// A 'W' of size 200 cannot fit 32 x 32 texels even when they are empty, so the region of 'a'
	// is given up as well and r keeps its -1 values.
	const swfrt::rect r = rig.region('W', 200);
	EXPECT_EQ(r.m_x_min, -1);
	EXPECT_EQ(r.m_x_max, -1);
	EXPECT_EQ(rig.cache->get_used_regions().size(), 0);
	EXPECT_EQ(rig.handler.flushes, 1);
}

TEST(GlyphCache, AGlyphFreeTypeCannotRenderNeitherFlushesNorEmptiesTheTexture)
{
	const std::string broken = fonttest::fontFixtureDir() + "/broken.ttf";
	ASSERT_TRUE(fonttest::fontRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/font_broken_glyphs.py "
								  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " + broken));
	GlyphCacheRig rig(64);
	const swfrt::rect good = rig.region('a', 10);
	// The name is shared, so from here on the callback gives the broken file. The rig took its
	// face earlier, while the name was still its own.
	fonttest::FontFileAnswer answer(broken);
	// This provider only opens the broken face; the requests below go to the rig's cache, which
	// already holds a good glyph.
	glyph_provider brokenProvider(0, 0, true, 1.0f);
	swfrt::face_entity* face = brokenProvider.get_face_entity("Broken", false, false);
	ASSERT_NE(face, nullptr);
	// Repeated failures must not pile up: after three of them the good glyph is still the one used
	// region, and asking for it again finds it in its old place.
	for (int i = 0; i < 3; ++i)
	{
		swfrt::rect r(-1, -1, -1, -1);
		rig.cache->get_glyph_region('a', face, 10, {}, r);
		EXPECT_EQ(r.m_x_max, -1);
	}
	EXPECT_EQ(rig.handler.flushes, 0);
	EXPECT_EQ(rig.cache->get_used_regions().size(), 1);
	EXPECT_TRUE(sameRect(rig.region('a', 10), good));
}

TEST(GlyphCache, AGlowOfOneSpreadsTheGlyphWithFactorsOneAnd213Of255)
{
	// The arguments are the radius and the x and y offsets. At radius 1 the centre counts in full,
	// the four direct neighbours 213/255, and diagonals or anything farther nothing.
	EXPECT_EQ(glyph_texture_cache::glow_factor(1, 0, 0), 1.0f);
	EXPECT_EQ(glyph_texture_cache::glow_factor(1, 1, 0), 213.0f / 255);
	EXPECT_EQ(glyph_texture_cache::glow_factor(1, 0, -1), 213.0f / 255);
	EXPECT_EQ(glyph_texture_cache::glow_factor(1, 1, 1), 0.0f);
	EXPECT_EQ(glyph_texture_cache::glow_factor(1, 2, 0), 0.0f);

	GlyphCacheRig rig(256);
	int w = 0, h = 0;
	const std::vector<uint8_t> plain = freetypeGlyph('o', 24, &w, &h);
	glyph_texture_cache::filter_info glow;
	glow.m_glow = 1;
	const swfrt::rect r = rig.region('o', 24, glow);
	// A kernel four texels wide spreads w columns over w + 3.
	ASSERT_GE(r.m_x_max - r.m_x_min, w + 3);
	const int x0 = static_cast<int>(r.m_x_min), y0 = static_cast<int>(r.m_y_min);
	// Positions outside the glyph count as no ink, so the kernel may hang over its edges.
	auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : plain[y * w + x]; };
	for (int y = 0; y < h + 2; ++y)
		for (int x = 0; x < w + 2; ++x)
		{
			// The expected texel is the largest weighted neighbour, not a sum, cut down to an
			// integer: a neighbour of 200 gives 200 * 213 / 255 = 167. The full weight falls at r
			// = c = 1, so the glyph sits one texel in from the region's corner.
			int expected = 0;
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
				{
					const int v = static_cast<int>(at(x - c, y - r) * glyph_texture_cache::glow_factor(1, c - 1, r - 1));
					expected = v > expected ? v : expected;
				}
			ASSERT_EQ(rig.texel(x0 + x, y0 + y), expected) << x << "," << y;
		}
}

TEST(GlyphCache, ABlurredGlyphSpreadsFromItsOffsetWithinItsRegion)
{
	GlyphCacheRig rig(256);
	glyph_texture_cache::filter_info blur;
	blur.m_blur_x = 3;
	blur.m_blur_y = 3;
	const swfrt::rect plain = rig.region('I', 24);
	const swfrt::rect blurred = rig.region('I', 24, blur);
	// Character, face and size are the same in both requests, so only the filter keeps the two
	// entries apart.
	ASSERT_FALSE(sameRect(plain, blurred));
	int w = 0, h = 0;
	const std::vector<uint8_t> glyph = freetypeGlyph('I', 24, &w, &h);
	const int x0 = static_cast<int>(blurred.m_x_min), y0 = static_cast<int>(blurred.m_y_min);
	// Half the glyph's height below a margin of 3, this row crosses the stem, so ink in column 1
	// comes from sideways spread.
	EXPECT_GT(rig.texel(x0 + 1, y0 + 3 + h / 2), 0) << "ink reaches left of the glyph's own offset";
	long plainSum = 0, blurSum = 0;
	for (int v : glyph)
		plainSum += v;
	for (int y = 0; y < static_cast<int>(blurred.m_y_max - blurred.m_y_min); ++y)
		for (int x = 0; x < static_cast<int>(blurred.m_x_max - blurred.m_x_min); ++x)
			blurSum += rig.texel(x0 + x, y0 + y);
	// Blurring moves ink but keeps its total, so the sums should agree; the tenth leaves room for
	// rounding. A region too small for the spread would cut ink off and lower the sum.
	EXPECT_NEAR(static_cast<double>(blurSum), static_cast<double>(plainSum), plainSum * 0.1);
}

TEST(GlyphCache, JapaneseAndKoreanFacesShareOneTextureThatDumpsToAPng)
{
	fonttest::CpuRenderHandler handler;
	fonttest::InRunFolder run;
	fonttest::FontFileAnswer answer("japanese.TTF");
	glyph_provider provider(256, 256, false, 1.0f);
	swfrt::face_entity* japanese = provider.get_face_entity("ja", false, false);
	// The callback ignores the font name it is asked for, so the file has to be switched between
	// the two face requests.
	answer.name() = "NanumGothic.TTF";
	swfrt::face_entity* korean = provider.get_face_entity("ko", false, false);
	ASSERT_NE(japanese, nullptr);
	ASSERT_NE(korean, nullptr);
	ASSERT_NE(japanese, korean);
	glyph_texture_cache* cache = provider.get_texture_cache();
	// This is a reference to the live texels, so it shows the glyphs that are drawn later in the
	// loop.
	std::vector<uint8_t>& texels = static_cast<fonttest::CpuBitmap*>(cache->get_bitmap())->pixels;
	const struct
	{
		swfrt::face_entity* Face;
		std::vector<uint16_t> Codes;
	} lines[] = {{japanese, {0x3053, 0x3093, 0x306B, 0x3061, 0x306F}}, {korean, {0xC548, 0xB155, 0xD558, 0xC138, 0xC694}}};
	for (const auto& line : lines)
		for (uint16_t code : line.Codes)
		{
			swfrt::rect r(-1, -1, -1, -1);
			cache->get_glyph_region(code, line.Face, 28, {}, r);
			// A placed region is at least one 16-texel block wide, while an untouched rectangle
			// would still hold -1.
			ASSERT_GE(r.m_x_max, 16) << code;
			int ink = 0;
			for (int y = static_cast<int>(r.m_y_min); y < static_cast<int>(r.m_y_max); ++y)
				for (int x = static_cast<int>(r.m_x_min); x < static_cast<int>(r.m_x_max); ++x)
					ink = texels[y * 256 + x] > ink ? texels[y * 256 + x] : ink;
			// The brightest texel must be close to full ink, so a region that was reserved but
			// left blank fails.
			EXPECT_GT(ink, 200) << code;
		}
	// Two lines of five different characters give ten entries, so none was merged with another or
	// reclaimed.
	EXPECT_EQ(cache->get_used_regions().size(), 10);
	const std::string raw = fonttest::fontFixtureDir() + "/cjk_glyph_texture.gray";
	// One byte per texel gives 256 * 256 = 65536 bytes, matching the size and depth passed to
	// convert. The temporary stream closes at the end of this statement, so the file is complete
	// before the command reads it.
	std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(texels.data()), texels.size());
	EXPECT_TRUE(fonttest::fontRun("convert -size 256x256 -depth 8 gray:" + raw + " " + fonttest::fontFixtureDir()
		+ "/cjk_glyph_texture.png"));
}
