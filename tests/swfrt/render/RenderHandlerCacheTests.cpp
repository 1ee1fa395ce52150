// Render caches know whether the glyph textures they recorded from moved.

#include <gtest/gtest.h>

#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/handler/swfrt_texture_cache.h"
#include "swfrt/render/text/render_cache.h"
#include "tests/support/RenderHandlerStub.h"

namespace
{
namespace renderhandlercache {


// The registered callback is a plain function without user data, so the test passes its caches
// through these two globals.
swfrt::texture_cache* s_rc_glyphs = nullptr;
swfrt::texture_cache* s_rc_bitmap_glyphs = nullptr;

void contextCaches(swfrt::player_context*, swfrt::texture_cache** glyphs, swfrt::texture_cache** bitmap_glyphs)
{
	*glyphs = s_rc_glyphs;
	*bitmap_glyphs = s_rc_bitmap_glyphs;
}



// is_valid both compares and records: a call that finds a changed stamp returns false and stores
// the new one, so the next call returns true until a cache is reset again.
TEST(RenderHandlerCache, ValidUntilEitherGlyphCacheIsReset)
{
	swfrttest::RenderHandlerStub renderer;
	swfrt::texture_cache glyphs(64, 64, 1, false), bitmap_glyphs(64, 64, 1, false);
	s_rc_glyphs = &glyphs;
	s_rc_bitmap_glyphs = &bitmap_glyphs;
	swfrt::texture_cache::register_context_caches(contextCaches);
	swfrt::smart_ptr<swfrt::player_context> context = new (swf::MEMHINT_DEFAULT) swfrt::player_context();
	swfrt::smart_ptr<swfrt::player> p = new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr());
	swfrt::smart_ptr<swfrt::character> ch = new (swf::MEMHINT_DEFAULT) swfrt::character(p.get_ptr());
	swfrt::render_cache cache;
	EXPECT_FALSE(cache.is_valid(ch.get_ptr()));
	EXPECT_EQ(1u, cache.m_glyph_stamp_low);
	EXPECT_EQ(0u, cache.m_glyph_stamp_high);
	EXPECT_TRUE(cache.is_valid(ch.get_ptr()));
	EXPECT_TRUE(cache.is_valid(ch.get_ptr()));
	bitmap_glyphs.reset();
	EXPECT_FALSE(cache.is_valid(ch.get_ptr()));
	EXPECT_TRUE(cache.is_valid(ch.get_ptr()));
	glyphs.reset();
	bitmap_glyphs.reset();
	EXPECT_FALSE(cache.is_valid(ch.get_ptr()));
	// Stamps start at 1. The glyph cache was reset once, giving 2, and the bitmap glyph cache
	// twice, giving 3.
	EXPECT_EQ(2u, cache.m_glyph_stamp_low);
	EXPECT_EQ(3u, cache.m_bitmap_glyph_stamp_low);
	// Without caches nothing is compared: a cache with no glyph textures behind it stays valid.
	s_rc_glyphs = s_rc_bitmap_glyphs = nullptr;
	EXPECT_TRUE(cache.is_valid(ch.get_ptr()));
	// Unregistered before the local caches go out of scope, so the callback is not left in place
	// for later tests.
	swfrt::texture_cache::register_context_caches(nullptr);
	EXPECT_FALSE(cache.is_valid(nullptr));
}

} // namespace renderhandlercache
} // namespace
