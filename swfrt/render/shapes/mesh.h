#ifndef SWFRT_RENDER_MESH_H
#define SWFRT_RENDER_MESH_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"

namespace swfrt
{

class base_fill_style;
class cache_reader;
class kx_file;

//! The triangles of one fill style: a strip, and an indexed list in chunks of at most 65536
//! points (16-bit indices count from their chunk's first point).
class mesh : public player_allocated
{
public:
	//! Where one chunk of the list begins: its first point and its first index.
	struct list_chunk
	{
		int m_first_point;
		int m_first_index;
	};

	static constexpr int k_max_chunk_points = 65536;

	void display(const base_fill_style& style, float ratio) const;

	void set_tri_strip(const point pts[], int count);
	//! Appends one chunk; false (nothing added) when it holds more than k_max_chunk_points points.
	bool set_triangles(const float coords[], int coord_count, const unsigned short indices[], int index_count);
	void add_triangle(float x0, float y0, float x1, float y1, float x2, float y2);
	void reserve_triangles(int count);

	void output_cached_data(kx_file* out) const;
	//! A list read back has no indices and is not drawn.
	bool input_cached_data(cache_reader& in);

	array<float> m_triangle_strip;
	array<float> m_triangle_list;
	array<unsigned short> m_triangle_indices;
	array<list_chunk> m_list_chunks;
};

} // namespace swfrt

#endif
