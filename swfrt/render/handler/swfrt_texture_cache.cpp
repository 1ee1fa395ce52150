/*
 * Hands out rectangles of one bitmap, measured in 16-texel cells. A request is rounded up by
 * get_region_size_requirement, tried with find_available_region and, if that gives null, with
 * find_used_region. Neither lookup enters the region in the used map or stamps it, so that falls
 * to the caller. Regions are pointers into one array of records, which must not be resized while
 * the free list or used map holds them. Split regions stay split until reset.
 */
#include "swfrt/render/handler/swfrt_texture_cache.h"

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/render.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/base/bogus_bi.h"

namespace swfrt
{

namespace
{

texture_cache::context_caches_function s_texture_cache_lookup = nullptr;

bitmap_info* texture_cache_make_bitmap(int width, int height, int bytes_per_texel, bool render_target)
{
	if (bytes_per_texel == 1)
		return render::create_bitmap_info_alpha(width, height, nullptr);
	if (render_target)
		return s_render_handler ? s_render_handler->create_bitmap_info_target(width, height)
								: new (swf::MEMHINT_DEFAULT) render::bogus_bi();
	// The image only carries zeroed texels into the new bitmap; it remains owned here and is
	// deleted afterwards.
	image_rgba* image = new (swf::MEMHINT_DEFAULT) image_rgba(width, height);
	if (image && image->is_valid())
		std::memset(image->m_data, 0, static_cast<std::size_t>(image->m_pitch) * height);
	bitmap_info* bitmap = render::create_bitmap_info_rgba(image);
	delete image;
	return bitmap;
}

} // namespace

texture_cache::texture_cache(int width, int height, int bytes_per_texel, bool render_target)
	: m_timestamp(0), m_eviction_timestamp(0), m_bpp(bytes_per_texel), m_width_cells(0), m_height_cells(0),
	  m_locked(nullptr)
{
	// The texture itself is rounded to whole cells, so no strip is left over at its right or
	// bottom: 100 x 40 becomes 112 x 48.
	get_region_size_requirement(width, height);
	m_bitmap = texture_cache_make_bitmap(width, height, bytes_per_texel, render_target);
	if (m_bitmap)
		m_bitmap->set_writable();
	reset();
}

texture_cache::~texture_cache()
{
	// Runs while m_bitmap is still held, since unlocking goes through it.
	unlock_texels();
}

void texture_cache::get_region_size_requirement(int& width, int& height)
{
	width = width <= CELL ? CELL : (width + CELL - 1) / CELL * CELL;
	height = height <= CELL ? CELL : (height + CELL - 1) / CELL * CELL;
}

void texture_cache::reset()
{
	// Both lists point into m_regions, so they are emptied before that array is resized.
	m_used.clear();
	m_available.resize(0);
	++m_timestamp;
	m_eviction_timestamp = m_timestamp;
	const int width = m_bitmap ? m_bitmap->get_width() : 0;
	const int height = m_bitmap ? m_bitmap->get_height() : 0;
	m_width_cells = width / CELL;
	m_height_cells = height / CELL;
	// Only locked texels can be cleared here; the size assumes rows without padding.
	if (m_locked)
		std::memset(m_locked, 0, static_cast<std::size_t>(m_bpp) * width * height);
	const int old = m_regions.size();
	if (!m_regions.resize(m_width_cells * m_height_cells))
		return;
	for (int i = old; i < m_regions.size(); ++i)
		m_regions[i] = region{0, 0, 0};
	if (m_regions.size() == 0)
		return;
	// Record 0 covers the whole grid. Without a bitmap the grid is empty and the lookups return
	// null.
	m_regions[0] = region{0, m_width_cells, m_height_cells};
	m_available.push_back(&m_regions[0]);
}

texture_cache::region* texture_cache::find_available_region(int width, int height)
{
	// The division rounds down, so sizes must already be whole cells: 20 x 40 enlarged to 32 x 48
	// gives 2 x 3, but a raw 20 would give 1.
	const int cw = width / CELL, ch = height / CELL;
	int choice = -1;
	for (int i = 0; i < m_available.size(); ++i)
	{
		const region* r = m_available[i];
		if (r->m_width < cw || r->m_height < ch)
			continue;
		// A later fit replaces the choice when it is smaller in either dimension, not necessarily
		// in area.
		if (choice < 0 || r->m_width < m_available[choice]->m_width || r->m_height < m_available[choice]->m_height)
			choice = i;
	}
	if (choice < 0)
		return nullptr;
	region* r = m_available[choice];
	for (int i = choice + 1; i < m_available.size(); ++i)
		m_available[i - 1] = m_available[i];
	m_available.resize(m_available.size() - 1);
	if (r->m_width > cw || r->m_height > ch)
		subdivide_region(r, cw, ch);
	return r;
}

texture_cache::region* texture_cache::find_used_region(int width, int height)
{
	const int cw = width / CELL, ch = height / CELL;
	const key* chosen_key = nullptr;
	region* chosen = nullptr;
	for (hash<key, region*>::const_iterator it = m_used.begin(); it != m_used.end(); ++it)
	{
		region* r = it->second;
		if (r->m_width < cw || r->m_height < ch)
			continue;
		if (!chosen || r->m_timestamp < chosen->m_timestamp)
		{
			chosen = r;
			chosen_key = &it->first;
		}
	}
	if (!chosen)
		return nullptr;
	// Copied because chosen_key points into the map entry that remove is about to destroy.
	const key k = *chosen_key;
	m_used.remove(k);
	if (chosen->m_width > cw || chosen->m_height > ch)
		subdivide_region(chosen, cw, ch);
	// Stamps are taken before the counter advances, so those given so far are below this value.
	m_eviction_timestamp = m_timestamp;
	return chosen;
}

// Keeps the top left corner and frees the rest as two rectangles. With a grid 64 cells wide,
// cutting 2 x 3 from a 64 x 64 region at index 0 frees 62 x 3 at index 2 and 64 x 61 at index 192.
void texture_cache::subdivide_region(region* r, int width_cells, int height_cells)
{
	const int i = get_region_index(r);
	const int w = r->m_width, h = r->m_height;
	if (w > width_cells)
	{
		region* right = &m_regions[i + width_cells];
		*right = region{0, w - width_cells, height_cells};
		m_available.push_back(right);
	}
	if (h > height_cells)
	{
		region* below = &m_regions[i + height_cells * m_width_cells];
		*below = region{0, w, h - height_cells};
		m_available.push_back(below);
	}
	r->m_width = width_cells;
	r->m_height = height_cells;
}

unsigned char* texture_cache::lock_texels()
{
	// Repeated calls share one lock, which a single unlock_texels ends.
	if (!m_locked && m_bitmap)
		m_locked = m_bitmap->lock();
	return m_locked;
}

void texture_cache::unlock_texels()
{
	if (!m_locked)
		return;
	m_bitmap->unlock();
	m_locked = nullptr;
}

void texture_cache::register_context_caches(context_caches_function lookup)
{
	s_texture_cache_lookup = lookup;
}

void texture_cache::get_context_caches(player_context* context, texture_cache** glyphs, texture_cache** bitmap_glyphs)
{
	*glyphs = nullptr;
	*bitmap_glyphs = nullptr;
	if (context && s_texture_cache_lookup)
		s_texture_cache_lookup(context, glyphs, bitmap_glyphs);
}

void texture_cache::unlock_all(player_context* context)
{
	texture_cache* glyphs;
	texture_cache* bitmap_glyphs;
	get_context_caches(context, &glyphs, &bitmap_glyphs);
	if (glyphs)
		glyphs->unlock_texels();
	if (bitmap_glyphs)
		bitmap_glyphs->unlock_texels();
}

} // namespace swfrt
