/*
 * Holds the triangles of one fill as flat x, y arrays, draws them and stores their coordinates in
 * a cache. The strip is replaced as a whole, while the indexed list grows chunk by chunk. Drawing
 * applies the style before the strip and again before the list.
 */
#include "swfrt/render/shapes/mesh.h"

#include "swfrt/base/kx_file.h"
#include "swfrt/render/shapes/base_fill_style.h"
#include "swfrt/render/shapes/cache_reader.h"
#include "swfrt/base/render_handler.h"

namespace swfrt
{

namespace
{

void write_coord_array(kx_file* out, const array<float>& coords)
{
	// The count is in floats, two per point, which is why the reader refuses an odd one.
	write_cache_i32(out, coords.size());
	for (float v : coords)
		write_cache_f32(out, v);
}

bool read_coord_array(cache_reader& in, array<float>* coords)
{
	int n = 0;
	if (!in.read_count(4, &n) || (n & 1) || !coords->resize(n))
		return false;
	for (float& v : *coords)
		if (!in.read_f32(&v))
			return false;
	return true;
}

} // namespace

void mesh::display(const base_fill_style& style, float ratio) const
{
	render_handler* rh = s_render_handler;
	if (!m_triangle_strip.empty())
	{
		style.apply(0, ratio);
		if (rh)
			rh->draw_mesh_strip(m_triangle_strip.begin(), m_triangle_strip.size() / 2);
	}
	if (m_triangle_list.empty() || m_triangle_indices.empty())
		return;
	style.apply(0, ratio);
	if (!rh)
		return;
	for (int c = 0; c < m_list_chunks.size(); ++c)
	{
		const list_chunk& chunk = m_list_chunks[c];
		const bool last = c + 1 == m_list_chunks.size();
		// A chunk ends where the next begins, and the last at the end of the arrays. With 70000
		// points and chunks starting at 0 and 65536, the calls get 65536 and 4464 points.
		const int end_point = last ? m_triangle_list.size() / 2 : m_list_chunks[c + 1].m_first_point;
		const int end_index = last ? m_triangle_indices.size() : m_list_chunks[c + 1].m_first_index;
		// The point pointer is moved to the chunk's start, so its indices are used just as they
		// were given.
		rh->draw_triangle_list(m_triangle_list.begin() + 2 * chunk.m_first_point, end_point - chunk.m_first_point,
			m_triangle_indices.begin() + chunk.m_first_index, end_index - chunk.m_first_index);
	}
}

void mesh::set_tri_strip(const point pts[], int count)
{
	m_triangle_strip.resize(count * 2);
	for (int i = 0; i < count; ++i)
	{
		m_triangle_strip[2 * i] = pts[i].m_x;
		m_triangle_strip[2 * i + 1] = pts[i].m_y;
	}
}

bool mesh::set_triangles(const float coords[], int coord_count, const unsigned short indices[], int index_count)
{
	// Exactly 65536 points still fit, as the highest 16-bit index is 65535.
	if (coord_count / 2 > k_max_chunk_points)
		return false;
	list_chunk chunk;
	// The starts must be taken before the arrays grow, since display works out the chunk ranges
	// from them.
	chunk.m_first_point = m_triangle_list.size() / 2;
	chunk.m_first_index = m_triangle_indices.size();
	m_list_chunks.push_back(chunk);
	for (int i = 0; i < coord_count; ++i)
		m_triangle_list.push_back(coords[i]);
	for (int i = 0; i < index_count; ++i)
		m_triangle_indices.push_back(indices[i]);
	return true;
}

void mesh::add_triangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
	const float v[6] = {x0, y0, x1, y1, x2, y2};
	for (float f : v)
		m_triangle_list.push_back(f);
}

void mesh::reserve_triangles(int count)
{
	// Three points of two floats make 6 per triangle.
	m_triangle_list.reserve(6 * count);
}

void mesh::output_cached_data(kx_file* out) const
{
	// input_cached_data reads in this same order, strip first; a change here needs the same change
	// there.
	write_coord_array(out, m_triangle_strip);
	write_coord_array(out, m_triangle_list);
}

bool mesh::input_cached_data(cache_reader& in)
{
	return read_coord_array(in, &m_triangle_strip) && read_coord_array(in, &m_triangle_list);
}

} // namespace swfrt
