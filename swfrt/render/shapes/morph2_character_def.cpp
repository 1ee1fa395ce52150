/*
 * Reads a morph as a start and an end shape, and draws the blend of the two at an instance's
 * ratio. Styles come in pairs, one half for either shape, followed by the two outlines.
 * prepare_targets then sizes this object's own styles and paths after the start shape, and
 * interpolate fills them in. display tessellates the result into a cached mesh set, which it
 * rebuilds when the ratio changes.
 */
#include "swfrt/render/shapes/morph2_character_def.h"

#include <cmath>

#include "swfrt/base/cxform.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/character.h"
#include "swfrt/render/shapes/mesh_set.h"

namespace swfrt
{

namespace
{

const int k_define_morph_shape2 = 84;
const int k_morph_miter_join = 2;
// Least sizes of a pair: a fill has at least its type byte, a line its two 16-bit widths, and a
// stop two ratio bytes and two RGBA colours, 2 * (1 + 4) = 10.
const int k_min_morph_fill_bytes = 1;
const int k_min_morph_line_bytes = 4;
const int k_morph_stop_bytes = 10;

int morph_bounded_count(stream* in, int count, int min_bytes, const char* kind)
{
	// Without an open tag there is no length to check against, so the count is taken as it is.
	if (in->get_open_tag_count() == 0)
		return count;
	// With 500 bytes left and 10 per record there is room for 50, so a count of 200 is cut to 50.
	// This bounds the arrays sized from the count.
	const int room = in->get_tag_bytes_left() / min_bytes;
	if (count <= room)
		return count;
	log_error("morph: %d %s records do not fit the tag; reading %d\n", count, kind, room);
	return room;
}

int morph_count(stream* in)
{
	const int count = in->read_u8();
	// 0xFF is an escape: the real count follows in 16 bits.
	return count == 0xFF ? in->read_u16() : count;
}

float morph_lerp(float a, float b, float t)
{
	return a + t * (b - a);
}

int morph_edge_count(const shape_character_def& s)
{
	int n = 0;
	for (const path& p : s.m_paths)
		n += p.m_edges.size();
	return n;
}

} // namespace

morph2_character_def::morph2_character_def()
	: m_end_edges_offset(0), m_fill_style_count(0), m_line_style_count(0),
	  m_start_shape(new (swf::MEMHINT_DEFAULT) shape_character_def()),
	  m_end_shape(new (swf::MEMHINT_DEFAULT) shape_character_def()), m_cached_ratio(-1.0f), m_cached_mesh(nullptr),
	  m_tesselation_count(0)
{
}

morph2_character_def::~morph2_character_def()
{
	delete m_end_shape;
	delete m_start_shape;
	delete m_cached_mesh;
}

void morph2_character_def::read_fill_pair(stream* in, int tag_type, movie_definition_sub* m, fill_style* start,
	fill_style* end)
{
	// The type is stored once for both halves, so a morph cannot change from one kind of fill to
	// another.
	const int type = in->read_u8();
	start->m_type = end->m_type = type;
	if (type == fill_style::SOLID)
	{
		start->m_color.read_rgba(in);
		end->m_color.read_rgba(in);
	}
	else if (type == fill_style::LINEAR_GRADIENT || type == fill_style::RADIAL_GRADIENT)
	{
		matrix start_matrix, end_matrix;
		start_matrix.read(in);
		end_matrix.read(in);
		start->m_gradient_matrix = fill_style::gradient_texel_mapping(type, start_matrix);
		end->m_gradient_matrix = fill_style::gradient_texel_mapping(type, end_matrix);
		in->align();
		const int n = morph_bounded_count(in, in->read_u8(), k_morph_stop_bytes, "gradient stop");
		start->m_gradients.resize(n);
		end->m_gradients.resize(n);
		for (int i = 0; i < n; ++i)
		{
			// Stops are interleaved, start then end for each index, so both arrays have the same
			// length.
			start->m_gradients[i].read(in, tag_type);
			end->m_gradients[i].read(in, tag_type);
		}
		if (n > 0)
		{
			start->m_color = start->m_gradients[0].m_color;
			end->m_color = end->m_gradients[0].m_color;
		}
	}
	else if (type >= fill_style::REPEATING_BITMAP && type <= fill_style::CLIPPED_BITMAP_HARD)
	{
		const int id = in->read_u16();
		// Both halves share the bitmap; what differs between them is the matrix.
		start->m_bitmap_character = end->m_bitmap_character = m ? m->get_bitmap_character(id) : nullptr;
		matrix start_matrix, end_matrix;
		start_matrix.read(in);
		end_matrix.read(in);
		start->m_bitmap_matrix.set_inverse(start_matrix);
		end->m_bitmap_matrix.set_inverse(end_matrix);
	}
}

void morph2_character_def::read_line_pair(stream* in, int tag_type, movie_definition_sub* m)
{
	line_style start, end;
	start.m_width = in->read_u16();
	end.m_width = in->read_u16();
	bool has_fill = false;
	if (tag_type == k_define_morph_shape2)
	{
		// The bits read here are 2 + 2 + 1 + 11 = 16, two whole bytes. Only the join and the fill
		// flag matter, as they decide what follows.
		in->read_uint(2);
		const int join = static_cast<int>(in->read_uint(2));
		has_fill = in->read_bool();
		in->read_uint(11);
		if (join == k_morph_miter_join)
			in->read_u16();
	}
	if (has_fill)
	{
		// Read to move the stream past the fills; the stroke itself keeps its default colours,
		// since the record has none in this case.
		fill_style dropped_start, dropped_end;
		read_fill_pair(in, tag_type, m, &dropped_start, &dropped_end);
	}
	else
	{
		start.m_color.read_rgba(in);
		end.m_color.read_rgba(in);
	}
	// Pushed together, so that equal indices in the two shapes belong to the same stroke.
	m_start_shape->m_line_styles.push_back(start);
	m_end_shape->m_line_styles.push_back(end);
}

void morph2_character_def::read(stream* in, int tag_type, bool, movie_definition_sub* m)
{
	m_start_shape->m_bound.read(in);
	m_end_shape->m_bound.read(in);
	if (tag_type == k_define_morph_shape2)
	{
		// Two more rectangles stand before the flags and must be read to reach them. The 6 bits
		// and two flags after them make one byte.
		rect ignored;
		ignored.read(in);
		ignored.read(in);
		in->read_uint(6);
		m_uses_nonscaling_strokes = in->read_bool();
		m_uses_scaling_strokes = in->read_bool();
	}
	m_end_edges_offset = in->read_u32();
	m_fill_style_count = morph_bounded_count(in, morph_count(in), k_min_morph_fill_bytes, "fill style");
	for (int i = 0; i < m_fill_style_count; ++i)
	{
		fill_style start, end;
		read_fill_pair(in, tag_type, m, &start, &end);
		m_start_shape->m_fill_styles.push_back(start);
		m_end_shape->m_fill_styles.push_back(end);
	}
	m_line_style_count = morph_bounded_count(in, morph_count(in), k_min_morph_line_bytes, "line style");
	for (int i = 0; i < m_line_style_count; ++i)
		read_line_pair(in, tag_type, m);
	// The style arrays were filled above, so the shapes are read with false as the third argument.
	m_start_shape->read(in, tag_type, false, m);
	// Outlines are packed in bits, and the end shape starts on a byte boundary.
	in->align();
	m_end_shape->read(in, tag_type, false, m);
	const int start_edges = morph_edge_count(*m_start_shape);
	const int end_edges = morph_edge_count(*m_end_shape);
	if (end_edges < start_edges)
		log_error("morph: the end shape has %d edges for %d start edges; the rest stay as they start\n", end_edges,
			start_edges);
	// Has to wait until both shapes are read, as the sizes come from the start shape's styles,
	// paths and edges.
	prepare_targets();
}

void morph2_character_def::prepare_targets()
{
	// interpolate writes within these sizes and does not grow them; without the stop arrays,
	// fill_style::set_lerp would cut the gradients to none.
	m_fill_styles.resize(m_start_shape->m_fill_styles.size());
	for (int i = 0; i < m_fill_styles.size(); ++i)
		m_fill_styles[i].m_gradients.resize(m_start_shape->m_fill_styles[i].m_gradients.size());
	m_line_styles.resize(m_start_shape->m_line_styles.size());
	m_paths.resize(m_start_shape->m_paths.size());
	for (int i = 0; i < m_paths.size(); ++i)
		m_paths[i].m_edges.resize(m_start_shape->m_paths[i].m_edges.size());
}

void morph2_character_def::interpolate(float t)
{
	m_bound.set_lerp(m_start_shape->m_bound, m_end_shape->m_bound, t);
	const array<fill_style>& start_fills = m_start_shape->m_fill_styles;
	const array<fill_style>& end_fills = m_end_shape->m_fill_styles;
	// Bounded by the shorter array, as the two shapes may differ in their number of styles.
	for (int i = 0; i < m_fill_styles.size() && i < start_fills.size() && i < end_fills.size(); ++i)
		m_fill_styles[i].set_lerp(start_fills[i], end_fills[i], t);
	const array<line_style>& start_lines = m_start_shape->m_line_styles;
	const array<line_style>& end_lines = m_end_shape->m_line_styles;
	for (int i = 0; i < m_line_styles.size() && i < start_lines.size() && i < end_lines.size(); ++i)
	{
		// The 0.5 rounds to the nearest width: 20 to 41 at t = 0.5 is 30.5 and is stored as 31.
		const float w = start_lines[i].m_width + t * (end_lines[i].m_width - start_lines[i].m_width) + 0.5f;
		m_line_styles[i].m_width = static_cast<uint16_t>(w);
		m_line_styles[i].m_color.set_lerp(start_lines[i].m_color, end_lines[i].m_color, t);
	}
	interpolate_paths(t);
}

//! Start and end edges pair by their order across the whole shape; an end shape that runs out
//! of edges leaves the remaining ones where they start.
void morph2_character_def::interpolate_paths(float t)
{
	const array<path>& start_paths = m_start_shape->m_paths;
	const array<path>& end_paths = m_end_shape->m_paths;
	// Cursor into the end shape: path p, edge e. It runs on across start paths, so start paths of
	// 3 and 2 edges can share one end path of 5.
	int p = 0, e = 0;
	// Paths without edges are skipped here and below, so while p is in range, edge e exists.
	while (p < end_paths.size() && end_paths[p].m_edges.empty())
		++p;
	for (int l = 0; l < m_paths.size() && l < start_paths.size(); ++l)
	{
		const path& from = start_paths[l];
		path& to = m_paths[l];
		to.m_fill0 = from.m_fill1;
		to.m_fill1 = from.m_fill0;
		to.m_line = from.m_line;
		to.m_new_shape = false;
		// Once the end paths have run out, the start path is its own target and the blend leaves
		// its point in place.
		const path* end_path = p < end_paths.size() ? &end_paths[p] : &from;
		to.m_ax = morph_lerp(from.m_ax, end_path->m_ax, t);
		to.m_ay = morph_lerp(from.m_ay, end_path->m_ay, t);
		for (int k = 0; k < to.m_edges.size() && k < from.m_edges.size(); ++k)
		{
			const edge& a = from.m_edges[k];
			// The same fallback for an edge: blending a with itself gives a at whatever t.
			const edge& b = p < end_paths.size() ? end_paths[p].m_edges[e] : a;
			to.m_edges[k] = edge(morph_lerp(a.m_cx, b.m_cx, t), morph_lerp(a.m_cy, b.m_cy, t),
				morph_lerp(a.m_ax, b.m_ax, t), morph_lerp(a.m_ay, b.m_ay, t));
			// The order of the tests matters: with p past the end, e is not advanced and no path
			// is indexed.
			if (p >= end_paths.size() || ++e < end_paths[p].m_edges.size())
				continue;
			e = 0;
			++p;
			while (p < end_paths.size() && end_paths[p].m_edges.empty())
				++p;
		}
	}
}

void morph2_character_def::display(const matrix& world, const cxform& cx, float pixel_scale, float ratio)
{
	// The larger of the two row lengths is taken as the scale. A nearly flat matrix draws nothing,
	// which also keeps the division below away from zero; the negated comparisons turn away NaN as
	// well.
	const float row0 = world.m_[0][0] * world.m_[0][0] + world.m_[0][1] * world.m_[0][1];
	const float row1 = world.m_[1][0] * world.m_[1][0] + world.m_[1][1] * world.m_[1][1];
	const float max_scale = std::sqrt(std::fmax(row0, row1));
	if (!(max_scale >= 0.000001f) || !(pixel_scale > 0.0f))
		return;
	// The interpolated styles keep their gradient images while the ratio stays.
	if (m_cached_ratio != ratio || !m_cached_mesh)
	{
		// Must come before the mesh set is made, whose constructor tessellates this object's
		// interpolated paths.
		interpolate(ratio);
		delete m_cached_mesh;
		m_cached_ratio = ratio;
		// The tolerance is three quarters of a pixel, at 20 twips to the pixel: 15 twips at scale
		// 1 and 7.5 at scale 2. If the allocation fails, the null pointer makes the next call try
		// again.
		m_cached_mesh = new (swf::MEMHINT_DEFAULT) mesh_set(this, 20.0f / max_scale / pixel_scale * 0.75f);
		++m_tesselation_count;
	}
	if (m_cached_mesh)
		m_cached_mesh->display(world, cx, m_fill_styles, m_line_styles);
}

void morph2_character_def::display(character* instance)
{
	if (!instance)
		return;
	const character* parent = instance->get_parent();
	// An instance without a parent is drawn at a pixel scale of 1.
	const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
	display(instance->get_world_matrix(), instance->get_world_cxform(), pixel_scale, instance->get_ratio());
}

} // namespace swfrt
