/*
 * Draws glyphs and looks up font faces through glyph_provider, with a FontFileAnswer supplying the
 * font file, and compares the results with FreeType's own metrics. A request names a font and its
 * style; the provider asks for the file, opens a face and returns an image with bounds and an
 * advance. Constructor arguments choose between one bitmap per glyph and a shared texture cache,
 * and between opening faces by path and from memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontTestSupport.h"
#include "ShapeTestSupport.h"
#include "swfrt/base/image_alpha.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"

using swfrt::glyph_provider;

namespace
{

const char* const k_dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

TEST(GlyphProvider, WithoutATextureCacheEachGlyphGetsAPowerOfTwoBitmapOfItsOwn)
{
	// The values number the pixels, so a value gives its place: row 4, column 2 is 4 * 3 + 2 + 1 =
	// 15.
	unsigned char rows[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
	FT_Bitmap bitmap = {};
	bitmap.rows = 5;
	bitmap.width = 3;
	bitmap.pitch = 3;
	bitmap.buffer = rows;
	swfrt::image_alpha* image = glyph_provider::draw_bitmap(bitmap);
	ASSERT_NE(image, nullptr);
	// Three columns grow to 4 and five rows to 8. The last source pixel must keep its row and
	// column under the new pitch, and the added space must read 0.
	EXPECT_EQ(image->m_width, 4);
	EXPECT_EQ(image->m_height, 8);
	EXPECT_EQ(image->m_data[image->m_pitch * 4 + 2], 15);
	EXPECT_EQ(image->m_data[3], 0);
	EXPECT_EQ(image->m_data[image->m_pitch * 5], 0);
	delete image;

	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::InRunFolder run;
	glyph_provider provider(0, 0, false, 1.0f);
	swfrt::rect bounds;
	float advance = 0;
	swfrt::bitmap_info* own = provider.get_char_image('A', "Arial", false, false, 20, bounds, advance);
	ASSERT_NE(own, nullptr);
	const int w = own->get_width(), h = own->get_height();
	EXPECT_EQ(w & (w - 1), 0) << w;
	EXPECT_EQ(h & (h - 1), 0) << h;
	EXPECT_GT(bounds.m_x_max, 0);
	EXPECT_LE(bounds.m_x_max, 1);
	EXPECT_GT(bounds.m_y_max, 0);
	EXPECT_LE(bounds.m_y_max, 1);
	EXPECT_EQ(provider.get_texture_cache(), nullptr);
}

TEST(GlyphProvider, AdvancesAreIn1024thsOfAnEmAsFreeTypeMeasuresThem)
{
	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::InRunFolder run;
	glyph_provider provider(256, 256, false, 1.0f);
	FT_Library library;
	FT_Face face;
	ASSERT_EQ(FT_Init_FreeType(&library), 0);
	// The expected metrics come from DejaVu Sans while the provider opens Vera.ttf, so the
	// comparison needs both files to give 'W' the same metrics.
	ASSERT_EQ(FT_New_Face(library, k_dejavu, 0, &face), 0);
	for (int size : {12, 32, 57})
	{
		FT_Set_Pixel_Sizes(face, 0, size);
		ASSERT_EQ(FT_Load_Char(face, 'W', 0), 0);
		swfrt::rect bounds;
		float advance = 0;
		ASSERT_NE(provider.get_char_image('W', "Menu", false, false, size, bounds, advance), nullptr);
		// horiAdvance counts 64ths of a pixel, so 1024 / 64 leaves the factor 16. An advance of 12
		// pixels at size 12 is 768 * 16 / 12 = 1024, a full em.
		EXPECT_FLOAT_EQ(advance, face->glyph->metrics.horiAdvance * 16.0f / size) << size;
		// The linear advance is unhinted 16.16 pixels, so hinting may part the two by up to a
		// pixel, which is 1024 / size units.
		EXPECT_NEAR(advance, 1024.0 * face->glyph->linearHoriAdvance / 65536.0 / size, 1024.0 / size) << size;
		const int w = static_cast<int>(face->glyph->metrics.width / 64);
		// The cached region is the width plus one, rounded up to a multiple of 16. A width of 11
		// gives 11 / 16, while 16 needs 32 and gives 0.5.
		EXPECT_FLOAT_EQ(bounds.m_x_max, static_cast<float>(w) / ((w + 1 + 15) / 16 * 16)) << size;
	}
	// The face goes first because closing the library also frees its remaining faces.
	FT_Done_Face(face);
	FT_Done_FreeType(library);
}

TEST(GlyphProvider, FacesAreSharedInMemoryModeButOpenedPerKeyByPath)
{
	fonttest::CpuRenderHandler handler;
	{
		fonttest::FontFileAnswer answer("Vera.ttf");
		fonttest::InRunFolder run;
		glyph_provider byPath(0, 0, false, 1.0f);
		swfrt::face_entity* plain = byPath.get_face_entity("Menu", false, false);
		swfrt::face_entity* bold = byPath.get_face_entity("Menu", true, false);
		ASSERT_NE(plain, nullptr);
		ASSERT_NE(bold, nullptr);
		// The style flags are part of the key, so one file is opened twice.
		EXPECT_NE(plain, bold);
		EXPECT_EQ(std::string(plain->get_file_name().c_str()), "app/native/data/Vera.ttf");
		EXPECT_EQ(byPath.get_face_entity("Menu", false, false), plain);
		EXPECT_EQ(plain->get_units_per_em(), 2048);
	}
	fonttest::FontFileAnswer answer(k_dejavu);
	glyph_provider inMemory(0, 0, true, 1.0f);
	swfrt::face_entity* plain = inMemory.get_face_entity("Menu", false, false);
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(inMemory.get_face_entity("Menu", true, true), plain);
	EXPECT_EQ(inMemory.get_face_entity("Other", false, false), plain);
	EXPECT_EQ(answer.questions(), 3);
}

TEST(GlyphProvider, AnUnknownFontIsLoggedOnceAndAFileThatDoesNotOpenIsTriedAgain)
{
	shapetest::LogLines log;
	{
		fonttest::FontFileAnswer answer("");
		glyph_provider provider(0, 0, false, 1.0f);
		EXPECT_EQ(provider.get_face_entity("Ghost", false, true), nullptr);
		EXPECT_EQ(provider.get_face_entity("Ghost", false, true), nullptr);
		// An empty answer is remembered for the key, so the second request neither asks nor logs
		// again.
		EXPECT_EQ(answer.questions(), 1);
	}
	int unknown = 0;
	for (const std::string& line : shapetest::LogLines::lines())
		unknown += line == "can't find font file 'Ghost'\n";
	EXPECT_EQ(unknown, 1);

	fonttest::FontFileAnswer answer("missing.ttf");
	glyph_provider provider(0, 0, false, 1.0f);
	EXPECT_EQ(provider.get_face_entity("Menu", false, false), nullptr);
	EXPECT_EQ(provider.get_face_entity("Menu", false, false), nullptr);
	// A file that fails to open leaves nothing remembered, so the second request asks again.
	EXPECT_EQ(answer.questions(), 2);
	EXPECT_TRUE(log.contains("some error opening font 'app/native/data/missing.ttf'\n"));
}

TEST(GlyphProvider, AFontSizeOfZeroGivesNoImage)
{
	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::InRunFolder run;
	for (int cache : {0, 256})
	{
		glyph_provider provider(cache, cache, false, 1.0f);
		// Odd starting values show that a refused request leaves both outputs untouched; the
		// second rect argument is m_x_max.
		swfrt::rect bounds(1, 2, 3, 4);
		float advance = 7;
		EXPECT_EQ(provider.get_char_image('A', "Menu", false, false, 0, bounds, advance), nullptr) << cache;
		EXPECT_EQ(advance, 7) << cache;
		EXPECT_EQ(bounds.m_x_max, 2) << cache;
		EXPECT_TRUE(std::isfinite(advance));
	}
}

TEST(GlyphProvider, FontsAskTheBitmapSourceThenFreeTypeThenTheirCodeTable)
{
	fonttest::CpuRenderHandler handler;
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::InRunFolder run;
	fonttest::FontPlayer fp;
	glyph_provider provider(256, 256, false, 1.0f);
	swfrt::font f(fp.player.get_ptr());
	f.set_name("Menu");
	swfrt::glyph g;
	EXPECT_FALSE(f.get_glyph(g, 'A', 20)) << "no sources: only the empty code table";
	EXPECT_EQ(f.get_units_per_em(), 1);

	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	swfrt::set_glyph_sources(fp.context.get_ptr(), sources);
	ASSERT_TRUE(f.get_glyph(g, 'A', 20));
	EXPECT_EQ(g.m_image.get_ptr(), provider.get_texture_cache()->get_bitmap());
	EXPECT_EQ(g.m_entity, provider.get_face_entity("Menu", false, false));
	EXPECT_EQ(g.m_glyph_index, -1);
	const float plain = g.m_advance;
	EXPECT_GT(plain, 0);
	EXPECT_EQ(f.get_units_per_em(), 2048);
	EXPECT_EQ(f.get_height(), 1901 + 483);
	// The provider is declared after fp and is destroyed before it, so the context must drop the
	// pointer here.
	swfrt::set_glyph_sources(fp.context.get_ptr(), swfrt::glyph_sources());
}

TEST(GlyphProvider, EachLanguagesFontFileGivesItsScriptsGlyphsFromTheAssetFolder)
{
	struct Case
	{
		const char* File;
		uint16_t Code;
	};
	// 'A', HIRAGANA A, HANGUL GA, CJK "middle".
	const Case cases[] = {{"Vera.ttf", 'A'}, {"japanese.TTF", 0x3042}, {"NanumGothic.TTF", 0xAC00}, {"chinese.ttf", 0x4E2D}};
	fonttest::CpuRenderHandler handler;
	fonttest::InRunFolder run;
	for (const Case& c : cases)
	{
		fonttest::FontFileAnswer answer(c.File);
		glyph_provider provider(256, 256, false, 1.0f);
		swfrt::rect bounds;
		float advance = 0;
		ASSERT_NE(provider.get_char_image(c.Code, "Menu", false, false, 24, bounds, advance), nullptr) << c.File;
		EXPECT_GT(bounds.m_x_max, 0) << c.File;
		EXPECT_GT(advance, 0) << c.File;
		// The region starts at -1 so that a failed lookup shows. The lookup needs the same code,
		// face and size as the drawing, and 16 is the smallest width the rounding gives.
		swfrt::rect region(-1, -1, -1, -1);
		provider.get_texture_cache()->get_glyph_region(c.Code, provider.get_face_entity("Menu", false, false), 24, {},
			region);
		EXPECT_GE(region.m_x_max, 16) << c.File;
	}
}
