/*
 * Decides whether a text field's recorded quads can be replayed, by comparing the eviction
 * timestamps of two glyph texture caches with the copies kept here. A test that finds a difference
 * stores the new stamps, so the false result comes once per change and the caller has to rebuild
 * the lists then.
 */
#include "swfrt/render/text/render_cache.h"

#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/handler/swfrt_texture_cache.h"

namespace swfrt
{

namespace
{

bool render_cache_restamp(const texture_cache* cache, uint32_t& low, uint32_t& high)
{
	if (!cache)
		return false;
	const uint64_t stamp = cache->get_eviction_timestamp();
	const uint32_t l = static_cast<uint32_t>(stamp), h = static_cast<uint32_t>(stamp >> 32);
	if (l == low && h == high)
		return false;
	low = l;
	high = h;
	return true;
}

} // namespace

render_cache::render_cache()
	: m_glyph_stamp_low(0xFFFFFFFFu), m_glyph_stamp_high(0xFFFFFFFFu), m_bitmap_glyph_stamp_low(0xFFFFFFFFu),
	  m_bitmap_glyph_stamp_high(0xFFFFFFFFu)
{
}

bool render_cache::is_valid(character* ch)
{
	player* p = ch ? ch->get_player() : nullptr;
	if (!p)
		return false;
	ch->get_world_cxform();
	ch->get_world_matrix();
	texture_cache* glyphs;
	texture_cache* bitmap_glyphs;
	texture_cache::get_context_caches(p->get_context(), &glyphs, &bitmap_glyphs);
	bool changed = render_cache_restamp(glyphs, m_glyph_stamp_low, m_glyph_stamp_high);
	// The call stands left of || so that it runs even when the first cache changed; skipped, it
	// would report its own change one test later.
	changed = render_cache_restamp(bitmap_glyphs, m_bitmap_glyph_stamp_low, m_bitmap_glyph_stamp_high) || changed;
	return !changed;
}

void render_cache::invalidate()
{
	m_glyph_stamp_low = m_glyph_stamp_high = 0xFFFFFFFFu;
	m_bitmap_glyph_stamp_low = m_bitmap_glyph_stamp_high = 0xFFFFFFFFu;
}

void render_cache::clear()
{
	// Only the lists are emptied. The stamps stay, so is_valid does not notice a clear.
	m_records.resize(0);
	m_positions.resize(0);
	m_uvs.resize(0);
	m_indices.resize(0);
}

} // namespace swfrt
