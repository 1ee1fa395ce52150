#ifndef SWFRT_RENDER_FILTER_TEXTURE_CACHE_H
#define SWFRT_RENDER_FILTER_TEXTURE_CACHE_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/character.h"
#include "swfrt/render/filters/filter_engine.h"
#include "swfrt/render/handler/swfrt_texture_cache.h"

namespace swfrt
{

class root;

//! The off-screen filter engine: renders each filtered display object once into a region of a
//! 256 x 256 RGBA texture so that it can be drawn as one textured rectangle, and holds the
//! pixel routines of drop shadows and premultiplied blending. It exists only between
//! create and close.
class filter_texture_cache : public texture_cache
{
public:
	static const int k_size = 256;

	//! The cached picture of one character.
	struct cache_infos
	{
		weak_ptr<character> m_character;
		rect m_bounds;
		region* m_region = nullptr;
		bool m_needs_render = true;
	};

	//! The engine, null when it does not exist.
	static filter_texture_cache* s_instance;
	static void create();
	static void close();

	//! Collects the filtered characters under the root's movie, places and renders new ones.
	void run(root* r);
	//! Appends c and its subtree's characters that have filters; a hidden or fully
	//! transparent character is skipped with everything below it.
	static void collect_filtered_characters(character* c, array<character*>& out);
	//! Draws c's cached picture; false when c is being rendered or has none.
	bool display_cached(character* c);
	//! Reads a screen rectangle back into the pixel buffer as straight RGBA.
	void read_frame_buffer(int x, int y, int width, int height);
	const array<uint8_t>& get_pixels() const { return m_pixels; }
	int get_entry_count() const { return m_infos.size(); }
	const cache_infos* find(const character* c) const;

	//! Texels a region needs for bounds in twips: whole pixels, a multiple of 16, at least 16.
	static void region_size(const rect& bounds, int& width, int& height);
	//! Whether bounds are finite and not inverted (an empty character's are neither).
	static bool has_area(const rect& bounds);
	//! Undoes the premultiplication (by the square-root table) of w x h BGRA pixels, in place.
	static void unpremultiply(uint8_t* pixels, int count);
	//! Sizes and places the destination raster of a filter around its source.
	static void prepare(filter_engine::params& p, const filter& f);
	//! The source's shape in the filter's colour, moved by its distance and angle; pixels that
	//! would land outside the destination are dropped.
	static void apply_shadow(filter_engine::params& p, const filter& f);
	//! Premultiplied source-over of source onto destination (the source's size).
	static void blend(const filter_engine::raster& source, const filter_engine::raster& destination);

private:
	filter_texture_cache();
	cache_infos* find_entry(const character* c);
	void place_entries(array<character*>& filtered);
	void render_entry(cache_infos& e, int display_height);

	array<cache_infos> m_infos;
	array<uint8_t> m_pixels;
	character* m_rendering = nullptr;
};

} // namespace swfrt

#endif
