// Glyph preloading, the render cache and text buffering of text fields drawn from FreeType.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/root.h"
#include "swfrt/render/filters/filter_texture_cache.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"
#include "swfrt/render/text/edit_text_layout_engine.h"
#include "swfrt/render/text/glyph_preload.h"
#include "swfrt/render/text/text_loaders.h"

namespace
{

//! Counts the bitmaps drawn and the render cache calls.
class CachingTextHandler : public fonttest::CpuRenderHandler
{
public:
	// Called once per glyph quad, so the tests read the count as letters times passes: two letters
	// with one glow give 4.
	void draw_bitmap(const swfrt::matrix&, swfrt::bitmap_info*, const swfrt::rect&, const swfrt::rect&,
		swfrt::rgba) override
	{
		++bitmaps;
	}
	// A non-null cache opens a recording and a null one closes it, which is why one call feeds two
	// counters.
	void set_render_cache(swfrt::render_cache* cache) override { (cache ? starts : stops)++; }
	void draw(swfrt::render_cache*) override { ++replays; }
	int bitmaps = 0;
	int starts = 0;
	int stops = 0;
	int replays = 0;
};

//! A player with a root, a FreeType source over Vera.ttf and a field of 40-pixel text.
class EditTextGlyphPreload : public ::testing::Test
{
protected:
	// Members are built in the order they are declared, whatever this list says, so Answer and Run
	// exist before the player and the provider.
	EditTextGlyphPreload() : Answer("Vera.ttf"), Provider(256, 256, false, 1.0f)
	{
		swfrt::register_text_loaders();
		Root = new (swf::MEMHINT_DEFAULT) swfrt::root(Fp.player.get_ptr(), 100, 100);
		Fp.player->set_root(Root.get_ptr());
		// Only the FreeType source is filled in; the provider stays owned by the fixture and the
		// context gets its address.
		swfrt::glyph_sources sources;
		sources.m_freetype = &Provider;
		swfrt::set_glyph_sources(Fp.context.get_ptr(), sources);
		Parent = Fp.player->create_generic_character(nullptr, nullptr, 1);
		Def = new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(200, 60);
		// Heights are in twips, twenty to a pixel, so 800 gives the 40-pixel text.
		Def->m_text_height = 800;
		Field = Fp.player->create_edit_text_character(Def.get_ptr(), Parent.get_ptr(), 0);
	}
	// Provider is declared after Fp and so destroyed before it. Handing the context an empty set
	// of sources first keeps it from holding the address of a dead provider.
	~EditTextGlyphPreload() override { swfrt::set_glyph_sources(Fp.context.get_ptr(), swfrt::glyph_sources()); }

	// Counts the glyph images held in the provider's texture. A letter takes one region for its
	// plain form and another for its filtered form, so this number shows what has been rasterised
	// so far.
	int usedRegions() { return Provider.get_texture_cache()->get_used_regions().size(); }

	swfrt::filter glow() const
	{
		swfrt::filter f;
		f.m_type = swfrt::filter::GLOW;
		// The two blurs differ on purpose of the key being tested: width 1 and height 3 must both
		// match between preloading and drawing, or display() would add regions.
		f.m_blur_x = 1;
		f.m_blur_y = 3;
		f.m_strength = 10;
		f.m_color[3] = 255;
		return f;
	}

	CachingTextHandler Handler;
	fonttest::FontFileAnswer Answer;
	fonttest::InRunFolder Run;
	fonttest::FontPlayer Fp;
	swfrt::glyph_provider Provider;
	swfrt::smart_ptr<swfrt::root> Root;
	swfrt::smart_ptr<swfrt::character> Parent;
	swfrt::smart_ptr<swfrt::edit_text_character_def> Def;
	swfrt::smart_ptr<swfrt::edit_text_character> Field;
};

} // namespace

TEST_F(EditTextGlyphPreload, PreloadingFillsThePlainAndTheFilteredRegionsBeforeDrawing)
{
	Field->set_member("text", swfrt::as_value("Hi"));
	ASSERT_EQ(usedRegions(), 0) << "laying out only measures";
	swfrt::effect fx;
	fx.m_filters.push_back(glow());
	// The effect has to be set before preload_glyphs(), because preloading reads the filters to
	// know which variants to rasterise.
	Field->set_effect(fx);
	Field->preload_glyphs();
	EXPECT_EQ(usedRegions(), 4) << "H and i, plain and with a 3-pixel glow";
	Field->display();
	// Two glow bitmaps and two plain ones. The equal region count afterwards shows that preloading
	// and drawing look glyphs up with the same code, size and filter values.
	EXPECT_EQ(Handler.bitmaps, 4);
	EXPECT_EQ(usedRegions(), 4) << "drawing asks for exactly the preloaded regions";
}

TEST_F(EditTextGlyphPreload, TheRootsAutoLoadSwitchPreloadsAtEveryLayout)
{
	EXPECT_FALSE(Root->m_auto_load_glyphs) << "off at start";
	Root->m_auto_load_glyphs = true;
	// No display() is called in this test, so regions that appear can come only from the layout
	// that setting the text starts.
	Field->set_member("text", swfrt::as_value("Hi"));
	EXPECT_EQ(usedRegions(), 2);
	Field->set_member("text", swfrt::as_value("Hij"));
	// H and i are found again in the cache and j alone is added, so 2 becomes 3 and not 5.
	EXPECT_EQ(usedRegions(), 3);
}

TEST_F(EditTextGlyphPreload, CodesPreloadDirectlyForEachFilterKind)
{
	swfrt::smart_ptr<swfrt::font> f(new (swf::MEMHINT_DEFAULT) swfrt::font(Fp.player.get_ptr()));
	// The repeated A separates the two results: the return value counts codes handled, 3, while
	// the texture gains one region per distinct letter, 2.
	const uint16_t codes[3] = {'A', 'B', 'A'};
	EXPECT_EQ(swfrt::preload_glyph_codes(Fp.context.get_ptr(), codes, 3, f.get_ptr(), 20, nullptr), 3);
	EXPECT_EQ(usedRegions(), 2);
	swfrt::filter shadow = glow();
	shadow.m_type = swfrt::filter::DROP_SHADOW;
	// A drop shadow needs its own blurred images, so A and B add two regions to the two plain
	// ones.
	swfrt::preload_glyph_codes(Fp.context.get_ptr(), codes, 3, f.get_ptr(), 20, &shadow);
	EXPECT_EQ(usedRegions(), 4);
	swfrt::filter bevel = glow();
	bevel.m_type = swfrt::filter::BEVEL;
	swfrt::preload_glyph_codes(Fp.context.get_ptr(), codes, 3, f.get_ptr(), 20, &bevel);
	EXPECT_EQ(usedRegions(), 4) << "other filter kinds ask for the plain glyphs";
	// A null font is accepted too, and the codes are still counted.
	EXPECT_EQ(swfrt::preload_glyph_codes(Fp.context.get_ptr(), codes, 3, nullptr, 20, nullptr), 3);
}

TEST_F(EditTextGlyphPreload, WithRenderCachingAFieldReplaysItsDrawListUntilTheGlyphTextureIsReset)
{
	Field->set_member("text", swfrt::as_value("Hi"));
	Field->display();
	EXPECT_EQ(Handler.starts + Handler.replays, 0) << "render caching is off at start";
	EXPECT_EQ(Handler.bitmaps, 2);

	Fp.player->set_render_caching(true);
	// Only the bitmap count is zeroed; starts, stops and replays keep adding up through the rest
	// of the test.
	Handler.bitmaps = 0;
	Field->display();
	EXPECT_EQ(Handler.starts, 1);
	EXPECT_EQ(Handler.stops, 1);
	EXPECT_EQ(Handler.bitmaps, 2) << "recorded while drawn";
	Field->display();
	EXPECT_EQ(Handler.replays, 1);
	EXPECT_EQ(Handler.bitmaps, 2) << "replayed, not drawn again";

	// A recorded list refers to places in the glyph texture, so a reset must make the field record
	// again. That adds one start and two bitmaps, taking the totals to 2 and 4.
	Provider.get_texture_cache()->reset();
	Field->display();
	EXPECT_EQ(Handler.starts, 2) << "glyph regions may have moved";
	EXPECT_EQ(Handler.bitmaps, 4);
	Field->set_member("text", swfrt::as_value("Ho"));
	Field->display();
	EXPECT_EQ(Handler.starts, 3) << "a new layout records anew";
	Field->display();
	// The replay count was 1 before the reset; neither recording pass raised it, so this last
	// display makes it 2.
	EXPECT_EQ(Handler.replays, 2);
}

TEST_F(EditTextGlyphPreload, ABufferingRootDrawsItsTextsWhenItFlushesThem)
{
	EXPECT_FALSE(Root->m_text_buffering) << "off at start";
	Field->set_member("text", swfrt::as_value("Hi"));
	Root->m_text_buffering = true;
	Field->display();
	EXPECT_EQ(Handler.bitmaps, 0);
	// The buffer holds one entry for the whole field, not one per letter; the two bitmaps appear
	// at the flush, which also empties the list.
	ASSERT_EQ(Root->m_buffered_texts.size(), 1);
	Root->flush_buffered_text();
	EXPECT_EQ(Handler.bitmaps, 2);
	EXPECT_EQ(Root->m_buffered_texts.size(), 0);
}

TEST_F(EditTextGlyphPreload, WithTheOffscreenFilterEngineAFieldDrawsOnlyItsPlainText)
{
	Field->set_member("text", swfrt::as_value("Hi"));
	swfrt::effect fx;
	fx.m_filters.push_back(glow());
	// The glow sits on the parent, so the first count of 4 also shows that a field draws with
	// filters inherited from its ancestors.
	Parent->set_effect(fx);
	Field->display();
	EXPECT_EQ(Handler.bitmaps, 4) << "the ancestor's glow, then the plain text";
	// The existence of the cache is what switches the field to plain drawing; nothing is set on
	// the field itself. It is closed before the check so that later tests start without it.
	swfrt::filter_texture_cache::create();
	Handler.bitmaps = 0;
	Field->display();
	swfrt::filter_texture_cache::close();
	EXPECT_EQ(Handler.bitmaps, 2);
}

namespace
{

std::vector<std::string>& editTextAskedPictures()
{
	// The list lives as long as the process, so a test has to clear it before it counts requests.
	static std::vector<std::string> asked;
	return asked;
}

//! The host's loader of the test: knows "portrait" only. The stub handler never looks into the
//! texture, so any address stands for one.
pelune::video::ITexture* editTextPictureLoader(const char* name, int width, int height)
{
	static int texture;
	// The request is noted before the name is judged, so refused names are listed as well.
	editTextAskedPictures().push_back(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
	return std::string(name) == "portrait" ? reinterpret_cast<pelune::video::ITexture*>(&texture) : nullptr;
}

int editTextPictureCount(const swfrt::edit_text_character& field)
{
	int pictures = 0;
	// The cast is unchecked: it relies on the field's engine being an edit_text_layout_engine.
	const auto* engine = static_cast<const swfrt::edit_text_layout_engine*>(field.get_engine());
	for (const swfrt::text_glyph_record& r : engine->get_layout().m_records)
		for (const swfrt::glyph& g : r.m_glyphs)
			if (g.m_kind == swfrt::glyph::k_picture)
			{
				++pictures;
				// The tag's 10 by 12 pixels become 200 by 240 twips. These bounds are checked for
				// every picture counted, so they fit only markup with that size.
				EXPECT_EQ(g.m_bounds.m_x_max, 200);
				EXPECT_EQ(g.m_bounds.m_y_max, 240);
			}
	return pictures;
}

} // namespace

TEST_F(EditTextGlyphPreload, AnImgThatNoBitmapExportsComesFromTheHostsTextureLoader)
{
	Field->set_member("htmlText", swfrt::as_value("<img src=\"portrait\" width=\"10\" height=\"12\">"));
	EXPECT_EQ(editTextPictureCount(*Field), 0) << "no loader: nothing is placed";
	swfrt::register_texture_loader_callback(&editTextPictureLoader);
	editTextAskedPictures().clear();
	Field->set_member("htmlText", swfrt::as_value("a<img src=\"portrait\" width=\"10\" height=\"12\">b"));
	EXPECT_EQ(editTextPictureCount(*Field), 1);
	Field->set_member("htmlText", swfrt::as_value("a<img src=\"unknown\" width=\"10\" height=\"12\">b"));
	EXPECT_EQ(editTextPictureCount(*Field), 0) << "a name the loader does not know places nothing";
	// The callback is global, and ASSERT_EQ leaves the test at once when it fails, so it is
	// removed before the first assertion.
	swfrt::register_texture_loader_callback(nullptr);
	// One request per layout that had a loader: "portrait", then "unknown". The layout made before
	// registration left no entry.
	ASSERT_EQ(editTextAskedPictures().size(), 2u);
	EXPECT_EQ(editTextAskedPictures()[0], "portrait 10x12");
}
