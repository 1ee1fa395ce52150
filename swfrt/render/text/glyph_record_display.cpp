/*
 * Draws runs of glyphs with a pen that moves along x by each glyph's advance. For each record the
 * font is resolved, a scale from 1024-unit glyph space to the record's height is worked out and a
 * colour is prepared; its glyphs then go out as pictures, cached images, font outlines or empty
 * boxes. Cached images are looked up again at draw time, so preloading saves work but is not a
 * condition. A font found by id is written back into its record, so the records can change while
 * they are drawn.
 */
#include "swfrt/render/text/glyph_record_display.h"

#include <cmath>

#include "swfrt/base/cxform.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/render/fonts/bitmap_glyph_provider.h"
#include "swfrt/render/fonts/bitmap_glyph_texture_cache.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"
#include "swfrt/render/shapes/fill_style.h"
#include "swfrt/render/shapes/line_style.h"
#include "swfrt/render/shapes/shape_character_def.h"

namespace swfrt
{

namespace
{

//! What one drawing call needs from the instance and the context.
struct glyph_draw_state
{
	// With both caches null, an image is taken as a bitmap of its own rather than as part of a
	// shared texture.
	glyph_texture_cache* freetype_cache = nullptr;
	bitmap_glyph_texture_cache* bitmap_cache = nullptr;
	// The FreeType provider's scale: text heights are divided by it and filter margins multiplied
	// by it.
	float k = 1.0f;
	matrix base;
	cxform cx;
	float pixel_scale = 1.0f;
	uint8_t glow = 0;
	uint8_t blur_x = 0;
	uint8_t blur_y = 0;
};

//! base x translation(x, y) x uniform scale s.
matrix glyph_matrix(const matrix& base, float x, float y, float s)
{
	matrix m = base;
	m.concatenate_translation(x, y);
	// Only the 2 x 2 part is scaled, so x and y stay in the units of the base matrix. A product
	// that is not finite becomes 0 and does not reach the render handler.
	for (int r = 0; r < 2; ++r)
		for (int c = 0; c < 2; ++c)
		{
			const float v = m.m_[r][c] * s;
			m.m_[r][c] = std::isfinite(v) ? v : 0.0f;
		}
	return m;
}

// The corners are in 1024-unit glyph space: at height 240 and scale 1, the width of 448 comes out
// as 105 twips.
void glyph_draw_empty_box(const matrix& m, const rgba& c)
{
	static const float box[10] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
	s_render_handler->set_matrix(m);
	s_render_handler->line_style_color(c);
	s_render_handler->draw_line_strip(box, 5);
}

void glyph_draw_underline(const matrix& m, const rgba& c, float length)
{
	const float line[4] = {0, 60, length, 60};
	s_render_handler->set_matrix(m);
	s_render_handler->line_style_color(c);
	s_render_handler->draw_line_strip(line, 2);
}

void glyph_draw_image(const glyph_draw_state& st, const glyph& g, const matrix& m, const rgba& c, bool zones)
{
	// The size is a divisor just below.
	if (g.m_font_size == 0)
		return;
	bitmap_info* image = g.m_image.get_ptr();
	const rect& b = g.m_bounds;
	float x0 = -b.m_x_min, x1 = b.m_x_max - b.m_x_min, y0 = -b.m_y_min, y1 = b.m_y_max - b.m_y_min;
	// Turns pixels into glyph units, while the bounds are fractions of the glyph's region. At font
	// size 16, e is 64, so a region 16 pixels wide with m_x_min 0 and m_x_max 0.5 is drawn 512
	// units wide and reads 8 pixels of the texture.
	const float e = 1024.0f / g.m_font_size;
	rect uv(0, b.m_x_max, 0, b.m_y_max);
	float fx = e * image->get_width();
	float fy = e * image->get_height();
	if (st.freetype_cache || st.bitmap_cache)
	{
		// Comparing the image with the cache's bitmap decides what m_entity points to; the cast to
		// face_entity depends on it.
		const bool freetype = st.freetype_cache && image == st.freetype_cache->get_bitmap();
		rect region;
		if (freetype)
			st.freetype_cache->get_glyph_region(g.m_code, static_cast<face_entity*>(g.m_entity), g.m_font_size,
				glyph_texture_cache::filter_info(), region);
		else if (st.bitmap_cache)
			st.bitmap_cache->get_glyph_region(g.m_code, static_cast<bitmap_font_entity*>(g.m_entity), g.m_font_size,
				region);
		const float w = region.m_x_max - region.m_x_min;
		const float h = region.m_y_max - region.m_y_min;
		uv = rect(region.m_x_min, region.m_x_min + b.m_x_max * w, region.m_y_min, region.m_y_min + b.m_y_max * h);
		if (freetype && (st.blur_x || st.blur_y || st.glow))
		{
			// The plain region has given w and h; the filtered one has a margin on top. With blur
			// 3, k 1 and w 16, mx is 6 and x1 grows by 6 / 16, which times the region's width is 6
			// pixels again. A blur takes precedence over a glow.
			glyph_texture_cache::filter_info filter;
			float mx, my;
			if (st.blur_x || st.blur_y)
			{
				filter.m_blur_x = st.blur_x;
				filter.m_blur_y = st.blur_y;
				mx = 2.0f * st.blur_x * st.k;
				my = 2.0f * st.blur_y * st.k;
			}
			else
			{
				filter.m_glow = st.glow;
				mx = my = 2.0f * st.glow * st.k;
			}
			rect filtered;
			st.freetype_cache->get_glyph_region(g.m_code, static_cast<face_entity*>(g.m_entity), g.m_font_size,
				filter, filtered);
			uv = rect(filtered.m_x_min, filtered.m_x_min + b.m_x_max * w + mx, filtered.m_y_min,
				filtered.m_y_min + b.m_y_max * h + my);
			// An empty region has no width or height to divide by.
			if (w > 0)
				x1 += mx / w;
			if (h > 0)
				y1 += my / h;
		}
		// Cache regions are in pixels of the whole texture, but draw_bitmap is given fractions of
		// it.
		if (image->get_width() > 0 && image->get_height() > 0)
		{
			uv.m_x_min /= image->get_width();
			uv.m_x_max /= image->get_width();
			uv.m_y_min /= image->get_height();
			uv.m_y_max /= image->get_height();
		}
		fx = e * w;
		fy = e * h;
	}
	// Undoes the division of s by 20 that the caller makes for fonts with align zones, so images
	// keep their size.
	if (zones)
	{
		fx *= 20;
		fy *= 20;
	}
	s_render_handler->draw_bitmap(m, image, rect(x0 * fx, x1 * fx, y0 * fy, y1 * fy), uv, c);
}

//! The record's font, resolved from the movie once; null (logged once) when the movie has none.
font* glyph_record_font(text_glyph_record& r, movie_definition_sub* m)
{
	// A record that names no font answers null without a log entry, and its pictures can still be
	// drawn.
	if (r.m_font || !r.m_has_font)
		return r.m_font.get_ptr();
	character_def* def = m ? m->get_font(r.m_font_id) : nullptr;
	r.m_font = cast_to<font>(def);
	if (!r.m_font && !r.m_missing_font_logged)
	{
		r.m_missing_font_logged = true;
		log_error("error: text style with undefined font; font_id = %d\n", r.m_font_id);
	}
	return r.m_font.get_ptr();
}

} // namespace

void display_glyph_records(const matrix* given, character* instance, array<text_glyph_record>& records,
	movie_definition_sub* m, const rgba* override_color, uint8_t glow, uint8_t blur_x, uint8_t blur_y)
{
	if (!s_render_handler || !instance)
		return;
	glyph_draw_state st;
	const player* p = instance->get_player();
	const glyph_sources sources = get_glyph_sources(p ? p->get_context() : nullptr);
	if (sources.m_freetype)
	{
		st.freetype_cache = sources.m_freetype->get_texture_cache();
		st.k = sources.m_freetype->get_scale();
	}
	if (sources.m_bitmap)
		st.bitmap_cache = sources.m_bitmap->get_texture_cache();
	st.glow = glow;
	st.blur_x = blur_x;
	st.blur_y = blur_y;
	array<fill_style> fills;
	fills.resize(1);
	const array<line_style> lines;
	st.base = instance->get_world_matrix();
	if (given)
		st.base.concatenate(*given);
	st.cx = instance->get_world_cxform();
	st.pixel_scale = instance->get_pixel_scale();
	// The pen carries on from one record to the next, except where a record brings its own offset.
	float x = 0, y = 0;
	for (int ri = 0; ri < records.size(); ++ri)
	{
		text_glyph_record& r = records[ri];
		font* f = glyph_record_font(r, m);
		if (!f && r.m_has_font)
			continue;
		const bool zones = f && f->has_align_zones();
		// At height 240 and scale 1, s is 240 / 1024, about 0.234 for each glyph unit.
		float s = r.m_text_height / (st.k * 1024.0f);
		if (zones)
			s /= 20.0f;
		if (r.m_has_x_offset)
			x = r.m_x_offset;
		if (r.m_has_y_offset)
			y = r.m_y_offset;
		// Stays untransformed because the outline's display is given st.cx as well; c below
		// already has the transform applied, for images and lines.
		fills[0].m_color = r.m_color;
		rgba c = st.cx.transform(r.m_color);
		// Alpha is scaled, not replaced: 128 under an override of 128 gives 128 * 128 / 255 = 64.
		if (override_color)
			c = rgba(override_color->m_r, override_color->m_g, override_color->m_b,
				static_cast<uint8_t>(c.m_a * override_color->m_a / 255));
		for (int gi = 0; gi < r.m_glyphs.size(); ++gi)
		{
			const glyph& g = r.m_glyphs[gi];
			const matrix gm = glyph_matrix(st.base, x, y, s);
			if (g.m_image || g.m_glyph_index != -1)
			{
				// The matrix scales by s, so the length is divided by s to span exactly the
				// advance; a zero s has to be kept out of that division.
				if (r.m_underline && s != 0)
					glyph_draw_underline(gm, c, g.m_advance / s);
				// A picture's bounds are used directly as lengths, not as fractions: it stands on
				// the baseline and shows its whole bitmap.
				if (g.m_image && g.m_kind == glyph::k_picture)
					s_render_handler->draw_bitmap(gm, g.m_image.get_ptr(), rect(0, g.m_bounds.m_x_max, -g.m_bounds.m_y_max, 0),
						rect(0, 1, 0, 1), c);
				else if (g.m_image && g.m_bounds.m_x_max > 0 && g.m_bounds.m_y_max > 0)
					glyph_draw_image(st, g, gm, c, zones);
				else if (!g.m_image && f)
				{
					if (shape_character_def* outline = f->get_glyph_by_index(g.m_glyph_index))
						outline->display(gm, st.cx, st.pixel_scale, fills, lines);
				}
			}
			else
				glyph_draw_empty_box(gm, c);
			// The pen also moves for a glyph that drew nothing, such as one with empty bounds, so
			// the spacing holds.
			x += g.m_advance;
		}
	}
}

} // namespace swfrt
