#ifndef SWFRT_RENDER_SWFRT_TEXTURE_CACHE_H
#define SWFRT_RENDER_SWFRT_TEXTURE_CACHE_H

#include <cstdint>
#include <cstring>

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class bitmap_info;
class player_context;

//! Packs small images into one texture of 16 x 16 texel cells. A request is enlarged to whole
//! cells and served from the free regions (splitting a larger one); when none fits, the least
//! recently stamped region in use is taken back. Derived caches map their keys to regions,
//! stamp them, lock the bitmap and write the texels.
class texture_cache : public player_allocated
{
public:
	//! Size in cells; a region's position is the index of its record (row-major cells).
	struct region
	{
		uint64_t m_timestamp;
		int m_width;
		int m_height;
	};

	//! 16 bytes chosen by the derived cache, compared and hashed as a whole.
	struct key
	{
		uint8_t m_bytes[16];

		key() { std::memset(m_bytes, 0, sizeof(m_bytes)); }
		bool operator==(const key& other) const { return std::memcmp(m_bytes, other.m_bytes, sizeof(m_bytes)) == 0; }
	};

	//! The texture caches of a context: its FreeType glyph cache and its bitmap-font glyph
	//! cache (null when it has none).
	typedef void (*context_caches_function)(player_context* context, texture_cache** glyphs,
		texture_cache** bitmap_glyphs);

	static const int CELL = 16;

	//! A render target when asked; otherwise an alpha (1 byte a texel) or RGBA texture.
	texture_cache(int width, int height, int bytes_per_texel, bool render_target);
	virtual ~texture_cache();
	texture_cache(const texture_cache&) = delete;
	texture_cache& operator=(const texture_cache&) = delete;

	//! Both raised to the next multiple of 16, at least 16.
	static void get_region_size_requirement(int& width, int& height);
	//! A free region of at least that size (texels, already enlarged), or null.
	region* find_available_region(int width, int height);
	//! A region taken back from use (the least recently stamped that fits), or null.
	region* find_used_region(int width, int height);
	void subdivide_region(region* r, int width_cells, int height_cells);
	//! Forgets every region: the whole texture is one free region again.
	void reset();

	//! Unlocks the context's glyph caches so that written texels reach their textures.
	static void unlock_all(player_context* context);
	//! How a context's caches are found (registered by the code that makes them).
	static void register_context_caches(context_caches_function lookup);
	static void get_context_caches(player_context* context, texture_cache** glyphs, texture_cache** bitmap_glyphs);

	//! Texel position of a region.
	int get_region_x(const region* r) const { return static_cast<int>(r - &m_regions[0]) % m_width_cells * CELL; }
	int get_region_y(const region* r) const { return static_cast<int>(r - &m_regions[0]) / m_width_cells * CELL; }
	int get_region_index(const region* r) const { return static_cast<int>(r - &m_regions[0]); }

	uint64_t get_timestamp() const { return m_timestamp; }
	//! Stamps a region handed out and advances the counter.
	void stamp(region* r) { r->m_timestamp = m_timestamp++; }
	//! Changes whenever regions that were handed out may have moved.
	uint64_t get_eviction_timestamp() const { return m_eviction_timestamp; }
	bitmap_info* get_bitmap() const { return m_bitmap.get_ptr(); }
	int get_bytes_per_texel() const { return m_bpp; }
	int get_available_count() const { return m_available.size(); }
	const region* get_available(int i) const { return m_available[i]; }
	//! The texels while locked (lock_texels), null otherwise.
	unsigned char* get_locked_texels() const { return m_locked; }
	unsigned char* lock_texels();
	void unlock_texels();

	hash<key, region*>& get_used_regions() { return m_used; }

private:
	uint64_t m_timestamp;
	uint64_t m_eviction_timestamp;
	array<region> m_regions;
	array<region*> m_available;
	hash<key, region*> m_used;
	smart_ptr<bitmap_info> m_bitmap;
	int m_bpp;
	int m_width_cells;
	int m_height_cells;
	unsigned char* m_locked;
};

} // namespace swfrt

#endif
