/*
 * Fills the glyph texture caches ahead of drawing by asking them for the region of each glyph and
 * dropping the answer. Records become lists of codes, one list for each record, and a glyph goes
 * to the cache whose bitmap its image is. The filter values are worked out as for drawing, which
 * asks for filtered variants by the same numbers.
 */
#include "swfrt/render/text/glyph_preload.h"

#include <cmath>

#include "swfrt/base/effect.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/font.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"

namespace swfrt
{

namespace
{

uint8_t glyph_preload_byte(float v)
{
	if (!(v > 0))
		return 0;
	return static_cast<uint8_t>(static_cast<unsigned>(std::fmin(v, 4294967295.0f)) & 0xFF);
}

// A filter becomes either a glow or a pair of blurs, never both: a glow with blurs 3 and 5 is
// asked for as 5. No filter, or one of another type, leaves the default info.
glyph_texture_cache::filter_info glyph_preload_filter(const filter* fx)
{
	glyph_texture_cache::filter_info info;
	if (!fx)
		return info;
	if (fx->m_type == filter::GLOW)
		info.m_glow = glyph_preload_byte(std::fmax(fx->m_blur_x, fx->m_blur_y));
	else if (fx->m_type == filter::DROP_SHADOW || fx->m_type == filter::BLUR)
	{
		info.m_blur_x = glyph_preload_byte(fx->m_blur_x);
		info.m_blur_y = glyph_preload_byte(fx->m_blur_y);
	}
	return info;
}

} // namespace

int preload_glyph_codes(player_context* context, const uint16_t* codes, int count, font* f, int size,
	const filter* fx)
{
	if (!f || !codes)
		return count;
	const glyph_sources sources = get_glyph_sources(context);
	glyph_texture_cache* freetype = sources.m_freetype ? sources.m_freetype->get_texture_cache() : nullptr;
	bitmap_glyph_texture_cache* bitmaps = sources.m_bitmap ? sources.m_bitmap->get_texture_cache() : nullptr;
	const glyph_texture_cache::filter_info info = glyph_preload_filter(fx);
	for (int i = 0; i < count; ++i)
	{
		glyph g;
		g.m_font_size = static_cast<uint16_t>(size);
		if (!f->get_glyph(g, codes[i], size))
			continue;
		rect region;
		// The image tells which provider made the glyph, and with it the type behind m_entity, so
		// the cast depends on this test. Bitmap glyphs take no filter.
		if (freetype && g.m_image.get_ptr() && g.m_image.get_ptr() == freetype->get_bitmap())
			freetype->get_glyph_region(codes[i], static_cast<face_entity*>(g.m_entity), size, info, region);
		else if (bitmaps && g.m_image.get_ptr() && g.m_image.get_ptr() == bitmaps->get_bitmap())
			bitmaps->get_glyph_region(codes[i], static_cast<bitmap_font_entity*>(g.m_entity), size, region);
	}
	return count;
}

void preload_glyph_records(player_context* context, const array<text_glyph_record>& records, const filter* fx)
{
	array<uint16_t> codes;
	for (const text_glyph_record& r : records)
	{
		// Empty records have to be skipped, because &codes[0] below needs at least one code.
		if (!r.m_font || r.m_glyphs.size() == 0)
			continue;
		codes.resize(0);
		for (const glyph& g : r.m_glyphs)
			codes.push_back(g.m_code);
		// Twips become whole pixels: a height of 250 asks for size 12.
		preload_glyph_codes(context, &codes[0], codes.size(), r.m_font.get_ptr(), static_cast<int>(r.m_text_height / 20),
			fx);
	}
}

} // namespace swfrt
