// Text fields whose glyphs come from FreeType through the glyph texture cache.
#include <gtest/gtest.h>

#include <string>

#include "FontTestSupport.h"
#include "TextLayoutTestSupport.h"
#include "swfrt/base/effect.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"
#include "swfrt/render/text/edit_text_layout_engine.h"
#include "swfrt/render/text/text_loaders.h"

namespace
{

//! A CPU render handler that also keeps the bitmaps drawn.
class FreeTypeTextHandler : public fonttest::CpuRenderHandler
{
public:
	struct Bitmap
	{
		swfrt::bitmap_info* image;
		swfrt::rect coords;
		swfrt::rect uv;
		swfrt::rgba color;
	};
	// Records the quad in place of drawing it. The matrix is dropped, so the stored coords are
	// those from before any transform.
	void draw_bitmap(const swfrt::matrix&, swfrt::bitmap_info* bi, const swfrt::rect& coords, const swfrt::rect& uv,
		swfrt::rgba c) override
	{
		bitmaps.push_back({bi, coords, uv, c});
	}
	// Grows over successive displays until a test clears it.
	std::vector<Bitmap> bitmaps;
};

} // namespace

TEST(EditTextFreeType, GlyphsOfAFieldAreRegionsOfTheSharedGlyphTexture)
{
	swfrt::register_text_loaders();
	FreeTypeTextHandler handler;
	fonttest::FontFileAnswer answer("Vera.ttf");
	fonttest::InRunFolder run;
	fonttest::FontPlayer fp;
	swfrt::glyph_provider provider(256, 256, false, 1.0f);
	ASSERT_NE(provider.get_texture_cache(), nullptr);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	// The context now refers to a provider that is a local declared after fp and so destroyed
	// before it. The last line of the test therefore sets empty sources again.
	swfrt::set_glyph_sources(fp.context.get_ptr(), sources);

	swfrt::smart_ptr<swfrt::character> parent(fp.player->create_generic_character(nullptr, nullptr, 1));
	swfrt::smart_ptr<swfrt::edit_text_character_def> def(new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(200, 40));
	// In twips, 20 to a pixel: letters of 20 pixels.
	def->m_text_height = 400;
	swfrt::smart_ptr<swfrt::edit_text_character> field(fp.player->create_edit_text_character(def.get_ptr(), parent.get_ptr(), 0));
	// The font tag splits the text into three runs, "He", a red "l" and "lo". Five glyphs are
	// drawn, and the one at index 2 is the red one.
	field->set_member("htmlText", swfrt::as_value("He<font color=\"#FF0000\">l</font>lo"));
	field->display();
	ASSERT_EQ(handler.bitmaps.size(), 5u);
	for (const auto& b : handler.bitmaps)
	{
		EXPECT_EQ(b.image, provider.get_texture_cache()->get_bitmap()) << "one shared texture";
		EXPECT_GT(b.coords.m_x_max - b.coords.m_x_min, 0);
		EXPECT_GT(b.uv.m_x_max, b.uv.m_x_min);
		EXPECT_LE(b.uv.m_x_max, 1.0f);
	}
	EXPECT_EQ(handler.bitmaps[2].color.m_r, 255);
	EXPECT_EQ(handler.bitmaps[1].color.m_r, 0);
	const auto* engine = static_cast<swfrt::edit_text_layout_engine*>(field->get_engine());
	const swfrt::rect extent = engine->get_text_bounds();
	// The bounds are in twips as well, so the text must be between 20 and 200 pixels wide, loose
	// enough not to depend on exact glyph widths.
	EXPECT_GT(extent.m_x_max - extent.m_x_min, 400) << "five letters of 20 pixels";
	EXPECT_LT(extent.m_x_max - extent.m_x_min, 4000);

	// Without this the five quads of the first display would be counted again below.
	handler.bitmaps.clear();
	swfrt::effect fx;
	swfrt::filter glow;
	glow.m_type = swfrt::filter::GLOW;
	glow.m_blur_x = glow.m_blur_y = 2;
	glow.m_strength = 10;
	glow.m_color[3] = 255;
	fx.m_filters.push_back(glow);
	field->set_effect(fx);
	field->display();
	// Quads 0 to 4 are the glow and 5 to 9 the plain letters, so indices 0 and 5 compare the same
	// letter, "H".
	ASSERT_EQ(handler.bitmaps.size(), 10u) << "the glow, then the plain text";
	const auto& glowUv = handler.bitmaps[0].uv;
	const auto& plainUv = handler.bitmaps[5].uv;
	// A difference in either coordinate is enough, as two regions of the texture may share a row
	// or a column.
	EXPECT_TRUE(glowUv.m_x_min != plainUv.m_x_min || glowUv.m_y_min != plainUv.m_y_min)
		<< "the glow has regions of its own";
	EXPECT_GT(handler.bitmaps[0].coords.m_x_max - handler.bitmaps[0].coords.m_x_min,
		handler.bitmaps[5].coords.m_x_max - handler.bitmaps[5].coords.m_x_min) << "with its margins";
	swfrt::set_glyph_sources(fp.context.get_ptr(), swfrt::glyph_sources());
}
