/*
 * Draws filtered characters into shared texture regions so that a later draw needs one rectangle.
 * A run collects them from the root's movie, asks for a region for those still without a picture,
 * draws each through the frame buffer, reads the pixels back into m_pixels and copies them into
 * the texture; display_cached then draws from that region. m_rendering marks the character being
 * drawn, so that its own picture is not used for it. The helpers prepare, apply_shadow and blend
 * are static and touch none of this state.
 */
#include "swfrt/render/filters/filter_texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "swfrt/base/cxform.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/player/display_list.h"
#include "swfrt/player/root.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/render/filters/sqrt_table.h"

namespace swfrt
{

filter_texture_cache* filter_texture_cache::s_instance = nullptr;

filter_texture_cache::filter_texture_cache() : texture_cache(k_size, k_size, 4, false) {}

void filter_texture_cache::create()
{
	if (!s_instance)
		s_instance = new (swf::MEMHINT_DEFAULT) filter_texture_cache();
}

// Texels still locked are unlocked before the texture goes away. Deleting null does nothing, so a
// second close has no effect, and create may follow.
void filter_texture_cache::close()
{
	if (s_instance && s_instance->get_locked_texels())
		s_instance->unlock_texels();
	delete s_instance;
	s_instance = nullptr;
}

// Bounds are in twips, 20 to a pixel: an extent of 2000 gives 100 pixels, which
// get_region_size_requirement rounds up to 112. The difference of two finite floats can still
// overflow to infinity, and fmin brings that down to 2^20 too.
void filter_texture_cache::region_size(const rect& bounds, int& width, int& height)
{
	// Sizes past any texture are kept finite so that they fit in an int and find no room.
	width = static_cast<int>(std::fmin((bounds.m_x_max - bounds.m_x_min) / 20, 1 << 20));
	height = static_cast<int>(std::fmin((bounds.m_y_max - bounds.m_y_min) / 20, 1 << 20));
	width = std::max(0, width);
	height = std::max(0, height);
	get_region_size_requirement(width, height);
}

// Equal edges pass, so a character of zero width still gets a region.
bool filter_texture_cache::has_area(const rect& bounds)
{
	return std::isfinite(bounds.m_x_min) && std::isfinite(bounds.m_x_max) && std::isfinite(bounds.m_y_min) &&
		std::isfinite(bounds.m_y_max) && bounds.m_x_max >= bounds.m_x_min && bounds.m_y_max >= bounds.m_y_min;
}

// Goes depth first and puts a clip ahead of its children; a filtered child inside a filtered clip
// is listed as well.
void filter_texture_cache::collect_filtered_characters(character* c, array<character*>& out)
{
	if (!c || !c->get_visible() || c->get_world_cxform().m_[3][0] == 0)
		return;
	if (c->get_effect().m_filters.size() > 0)
		out.push_back(c);
	if (sprite_instance* clip = cast_to<sprite_instance>(c))
	{
		const display_list& list = clip->get_display_list();
		for (int i = 0; i < list.size(); ++i)
			collect_filtered_characters(list.get_character(i), out);
	}
}

// The pointer leads into m_infos and holds only until an entry is added or removed. A null c would
// match an entry whose character is gone, so callers must rule null out.
filter_texture_cache::cache_infos* filter_texture_cache::find_entry(const character* c)
{
	for (int i = 0; i < m_infos.size(); ++i)
		if (m_infos[i].m_character.get_ptr() == c)
			return &m_infos[i];
	return nullptr;
}

const filter_texture_cache::cache_infos* filter_texture_cache::find(const character* c) const
{
	return const_cast<filter_texture_cache*>(this)->find_entry(c);
}

void filter_texture_cache::place_entries(array<character*>& filtered)
{
	// Entries of characters that are gone are dropped: a later object at the same address
	// must not take their picture.
	for (int i = m_infos.size() - 1; i >= 0; --i)
		if (!m_infos[i].m_character.get_ptr())
		{
			// The last entry fills the gap; since the walk starts at the end, that entry has been
			// checked already.
			m_infos[i] = m_infos.back();
			m_infos.pop_back();
		}
	bool missing = false;
	for (int i = 0; i < filtered.size(); ++i)
	{
		character* c = filtered[i];
		cache_infos* e = find_entry(c);
		if (e && !e->m_needs_render)
			continue;
		if (!e)
		{
			m_infos.push_back(cache_infos());
			e = &m_infos.back();
		}
		e->m_character = c;
		c->get_bound(&e->m_bounds);
		e->m_needs_render = true;
		// Without bounds (nothing drawn, or none known) there is no picture to cache.
		e->m_region = nullptr;
		if (!has_area(e->m_bounds))
			continue;
		int w, h;
		region_size(e->m_bounds, w, h);
		e->m_region = find_available_region(w, h);
		// A failure does not end the loop, because the second pass below also needs the bounds of
		// the remaining characters.
		missing = missing || !e->m_region;
	}
	if (!missing)
		return;
	reset();
	for (int i = 0; i < m_infos.size(); ++i)
	{
		if (!has_area(m_infos[i].m_bounds))
			continue;
		int w, h;
		region_size(m_infos[i].m_bounds, w, h);
		m_infos[i].m_region = find_available_region(w, h);
		if (!m_infos[i].m_region)
			log_error("filter texture cache allocation failed\n");
	}
}

// The character is drawn without its parent and with a default colour transform, because
// display_cached applies the world colour transform at draw time and it would otherwise count
// twice. The smart pointer keeps the parent alive while the character is detached.
void filter_texture_cache::render_entry(cache_infos& e, int display_height)
{
	character* c = e.m_character.get_ptr();
	s_render_handler->clear_frame_buffer();
	const smart_ptr<character> parent(c->get_parent());
	const cxform saved_cx = c->get_cxform();
	c->set_parent(nullptr);
	c->set_cxform(cxform());
	// While this is set, display_cached returns false for c, so its real content is drawn.
	m_rendering = c;
	const int x = get_region_x(e.m_region);
	const int y = get_region_y(e.m_region);
	const int w = static_cast<int>((e.m_bounds.m_x_max - e.m_bounds.m_x_min) / 20);
	const int h = static_cast<int>((e.m_bounds.m_y_max - e.m_bounds.m_y_min) / 20);
	s_render_handler->begin_display(rgba(255, 255, 255, 255), x, y, w, h, e.m_bounds.m_x_min, e.m_bounds.m_x_max,
		e.m_bounds.m_y_max, e.m_bounds.m_y_min);
	c->display();
	s_render_handler->end_display();
	c->set_cxform(saved_cx);
	c->set_parent(parent.get_ptr());
	// World values worked out while the character was detached no longer hold.
	c->set_world_cxform_dirty();
	m_rendering = nullptr;
	// The rectangle's rows are counted from the other end here: with a display height of 400, h 50
	// and y 32, reading starts at 318.
	read_frame_buffer(x, display_height - h - y, w, h);
	if (unsigned char* texels = lock_texels())
	{
		// Rows and columns past the texture's edge are cut off.
		for (int row = 0; row < h && y + row < k_size; ++row)
			std::memcpy(texels + ((y + row) * k_size + x) * 4, m_pixels.begin() + row * w * 4,
				static_cast<size_t>(std::min(w, k_size - x)) * 4);
		unlock_texels();
	}
	e.m_needs_render = false;
}

void filter_texture_cache::run(root* r)
{
	if (!r || !s_render_handler)
		return;
	array<character*> filtered;
	collect_filtered_characters(r->get_root_movie(), filtered);
	// Returns before place_entries, so entries of characters that are gone stay until a run finds
	// something filtered.
	if (filtered.size() == 0)
		return;
	place_entries(filtered);
	for (int i = 0; i < m_infos.size(); ++i)
		if (m_infos[i].m_region && m_infos[i].m_needs_render && m_infos[i].m_character.get_ptr())
			render_entry(m_infos[i], r->get_movie_height());
}

bool filter_texture_cache::display_cached(character* c)
{
	if (!c || c == m_rendering || !s_render_handler)
		return false;
	const cache_infos* e = find_entry(c);
	if (!e || !e->m_region || !get_bitmap())
		return false;
	const float w = e->m_bounds.m_x_max - e->m_bounds.m_x_min;
	const float h = e->m_bounds.m_y_max - e->m_bounds.m_y_min;
	// Region positions are in texels and w and h in twips: a region at x 32 with w 2000 spans u
	// from 32/256 to 132/256, leaving out the padding added by rounding.
	const float x = static_cast<float>(get_region_x(e->m_region));
	const float y = static_cast<float>(get_region_y(e->m_region));
	const rect uv(x / k_size, (x + w / 20) / k_size, y / k_size, (y + h / 20) / k_size);
	s_render_handler->draw_bitmap(c->get_world_matrix(), get_bitmap(), rect(0, w, 0, h), uv,
		c->get_world_cxform().transform(rgba(255, 255, 255, 255)));
	return true;
}

// All four bytes are scaled by 255 / sqrt_table[a], alpha included. For alpha 64 the table gives
// 127, so the factor is about 2.008: alpha becomes 128 and a colour byte of 50 becomes 100.
void filter_texture_cache::unpremultiply(uint8_t* pixels, int count)
{
	for (int i = 0; i < count; ++i)
	{
		uint8_t* p = pixels + i * 4;
		std::swap(p[0], p[2]);
		const int a = p[3];
		// Alpha 0 would divide by zero and 255 would scale by 1. The swap to RGBA comes first
		// because these pixels need it too.
		if (a == 0 || a == 255)
			continue;
		const float factor = 255.0f / sqrt_table[a];
		for (int k = 0; k < 4; ++k)
			p[k] = static_cast<uint8_t>(std::min(255.0f, p[k] * factor));
	}
}

void filter_texture_cache::read_frame_buffer(int x, int y, int width, int height)
{
	if (width <= 0 || height <= 0 || !s_render_handler)
		return;
	const int bytes = width * height * 4;
	// The buffer only grows, so it may be longer than the last picture read.
	if (m_pixels.size() < bytes && !m_pixels.resize(bytes))
		return;
	s_render_handler->read_frame_buffer(x, y, width, height, m_pixels.begin());
	unpremultiply(m_pixels.begin(), width * height);
}

// Only position and size are set; pixels and pitch stay the caller's. A 100 x 50 source with a
// shadow at distance 4, angle 0 and blur 5 both ways gives 109 x 55 at (2, -2): the offset moves
// and widens it, the blur widens it by its rounded size and moves it back by half.
void filter_texture_cache::prepare(filter_engine::params& p, const filter& f)
{
	filter_engine::raster& d = p.m_destination;
	d.m_x = 0;
	d.m_y = 0;
	d.m_width = p.m_source.m_width;
	d.m_height = p.m_source.m_height;
	if (f.m_type == filter::DROP_SHADOW)
	{
		const int dx = static_cast<int>(0.5f + f.m_distance * std::cos(f.m_angle));
		const int dy = static_cast<int>(0.5f + f.m_distance * std::sin(f.m_angle));
		d.m_x += dx;
		d.m_y += dy;
		d.m_width += std::abs(dx);
		d.m_height += std::abs(dy);
	}
	else if (f.m_type == filter::GLOW)
	{
		d.m_width += 2;
		d.m_height += 2;
	}
	d.m_width += static_cast<int>(f.m_blur_x + 0.5f);
	d.m_height += static_cast<int>(f.m_blur_y + 0.5f);
	d.m_x -= static_cast<int>(f.m_blur_x * 0.5f);
	d.m_y -= static_cast<int>(f.m_blur_y * 0.5f);
}

void filter_texture_cache::apply_shadow(filter_engine::params& p, const filter& f)
{
	const float fdx = f.m_distance * std::cos(f.m_angle);
	const float fdy = f.m_distance * std::sin(f.m_angle);
	// Converting a float outside the range of int is undefined, so such offsets end the call
	// before the casts, and nothing is drawn or blended.
	if (!std::isfinite(fdx) || !std::isfinite(fdy) || std::fabs(fdx) > 1e6f || std::fabs(fdy) > 1e6f)
		return;
	const int dx = static_cast<int>(fdx);
	const int dy = static_cast<int>(fdy);
	const filter_engine::raster& s = p.m_source;
	const filter_engine::raster& d = p.m_destination;
	for (int y = 0; y < s.m_height; ++y)
	{
		const int ty = y + dy;
		if (ty < 0 || ty >= d.m_height)
			continue;
		const uint8_t* row = s.first_pixel() + y * s.m_pitch;
		for (int x = 0; x < s.m_width; ++x)
		{
			const int tx = x + dx;
			const uint8_t a = row[x * 4 + 3];
			// A transparent source pixel leaves the destination as it was.
			if (a == 0 || tx < 0 || tx >= d.m_width)
				continue;
			uint8_t* out = d.m_pixels + ty * d.m_pitch + tx * 4;
			out[0] = f.m_color[0];
			out[1] = f.m_color[1];
			out[2] = f.m_color[2];
			out[3] = static_cast<uint8_t>(f.m_color[3] * a / 255);
		}
	}
	if (f.m_flags & 0x20)
		blend(s, d);
}

// Source rows are read from m_pixels as packed, width x 4 bytes apart. Nothing is clipped, so the
// destination must hold at least the source's width and height.
void filter_texture_cache::blend(const filter_engine::raster& source, const filter_engine::raster& destination)
{
	for (int y = 0; y < source.m_height; ++y)
	{
		const uint8_t* s = source.m_pixels + y * source.m_width * 4;
		uint8_t* d = destination.m_pixels + y * destination.m_pitch;
		for (int x = 0; x < source.m_width; ++x, s += 4, d += 4)
		{
			const int a = s[3];
			if (a == 0)
				continue;
			// With source 100, alpha 128 and destination 200 the result is 100 + 200 x 127 / 255 =
			// 199. The limit of 255 matters when a colour byte exceeds its alpha.
			for (int k = 0; k < 4; ++k)
				d[k] = static_cast<uint8_t>(std::min(255, s[k] + d[k] * (255 - a) / 255));
		}
	}
}

} // namespace swfrt
