/*
 * Reads vector outlines from bit-packed records and draws them through cached tessellations.
 * Reading fills the style arrays, then follows a moving pen and cuts its edges into paths wherever
 * a style or the start point changes. Drawing turns the matrix scale into a curve tolerance, then
 * takes a cached mesh set close enough to it or builds one. The cache owns its mesh sets and is
 * mutable, so const drawing changes it; the search relies on descending tolerances, which every
 * drawing that adds a set restores by sorting.
 */
#include "swfrt/render/shapes/shape_character_def.h"

#include <algorithm>
#include <cmath>

#include "swfrt/base/cxform.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/character.h"
#include "swfrt/render/shapes/cache_reader.h"
#include "swfrt/render/shapes/mesh_set.h"
#include "swfrt/render/tessellation/tesselate.h"
#include "swfrt/render/tessellation/tesselate_new.h"

namespace swfrt
{

namespace
{

float s_curve_max_pixel_error = 1.0f;

const int k_shape_define_shape = 2;
const int k_shape_define_shape4 = 83;
const int k_min_fill_style_bytes = 1;
const int k_min_line_style_bytes = 5;

//! True once the reader has gone past the open tag's end (or the data's).
bool shape_read_past_tag(const stream* in)
{
	return in->is_at_end() || (in->get_open_tag_count() > 0 && in->get_position() > in->get_tag_end_position());
}

//! A style count no larger than what the rest of the open tag can hold.
int shape_bounded_count(stream* in, int count, int min_bytes, const char* kind)
{
	// Without an open tag there is no length to check against, so the count passes unchanged. With
	// 100 bytes left, 300 line styles are cut to 100 / 5 = 20.
	if (in->get_open_tag_count() == 0)
		return count;
	const int room = in->get_tag_bytes_left() / min_bytes;
	if (count <= room)
		return count;
	log_error("shape: %d %s styles do not fit the tag; reading %d\n", count, kind, room);
	return room;
}

//! The reading state of one SHAPE record.
struct shape_reader
{
	shape_character_def* m_shape;
	stream* m_in;
	bool m_with_style;
	path m_current;
	float m_x = 0;
	float m_y = 0;
	int m_fill_base = 0;
	int m_line_base = 0;
	int m_fill_bits = 0;
	int m_line_bits = 0;

	// Must run before the pen or a style changes, so that the edges gathered so far keep their old
	// values. The styles stay in m_current because a record names just those that change; the next
	// path starts at the pen.
	void finish_path()
	{
		if (m_current.is_empty())
			return;
		m_shape->m_paths.push_back(m_current);
		m_current.m_edges.resize(0);
		m_current.m_ax = m_x;
		m_current.m_ay = m_y;
	}

	//! An index of the file made absolute; one naming no style of this shape becomes none.
	int style_index(int value, int base, int count, const char* kind) const
	{
		// With base 3, file index 2 becomes 5. Values of 0 or less mean no style and must not be
		// shifted. A record read without styles has no arrays to check against, so its indices go
		// through untested.
		if (value <= 0)
			return value;
		value += base;
		if (m_with_style && value > count)
		{
			log_error("shape: %s style %d of %d does not exist; drawn as none\n", kind, value, count);
			return 0;
		}
		return value;
	}
};

} // namespace

void set_curve_max_pixel_error(float pixel_error)
{
	// fmin drops a NaN argument, so NaN is stored as 1000000.
	s_curve_max_pixel_error = std::fmax(0.000001f, std::fmin(1000000.0f, pixel_error));
}

float get_curve_max_pixel_error()
{
	return s_curve_max_pixel_error;
}

shape_character_def::shape_character_def() : m_uses_nonscaling_strokes(false), m_uses_scaling_strokes(false) {}

shape_character_def::~shape_character_def()
{
	clear_cache();
}

// Mesh sets already cached still show the target's former outline; call flush_cache to have them
// rebuilt from the copied paths.
shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
	if (this == &other)
		return *this;
	m_fill_styles = other.m_fill_styles;
	m_line_styles = other.m_line_styles;
	m_paths = other.m_paths;
	m_bound = other.m_bound;
	m_edge_bounds = other.m_edge_bounds;
	m_uses_nonscaling_strokes = other.m_uses_nonscaling_strokes;
	m_uses_scaling_strokes = other.m_uses_scaling_strokes;
	return *this;
}

void shape_character_def::read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition_sub* m)
{
	int count = in->read_u8();
	if (tag_type > k_shape_define_shape && count == 0xFF)
		count = in->read_u16();
	count = shape_bounded_count(in, count, k_min_fill_style_bytes, "fill");
	// New styles go behind the existing ones, because paths already read refer to those by
	// absolute index. If the tag ends early, the remaining entries stay as resize left them.
	const int first = styles->size();
	if (!styles->resize(first + count))
		return;
	for (int i = first; i < styles->size() && !shape_read_past_tag(in); ++i)
		(*styles)[i].read(in, tag_type, m);
}

void shape_character_def::read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition_sub* m)
{
	int count = in->read_u8();
	// Unlike fill counts, the 16-bit form is accepted here for every tag type.
	if (count == 0xFF)
		count = in->read_u16();
	count = shape_bounded_count(in, count, k_min_line_style_bytes, "line");
	const int first = styles->size();
	if (!styles->resize(first + count))
		return;
	for (int i = first; i < styles->size() && !shape_read_past_tag(in); ++i)
		(*styles)[i].read(in, tag_type, m);
}

void shape_character_def::read(stream* in, int tag_type, bool with_style, movie_definition_sub* m)
{
	if (with_style)
	{
		m_bound.read(in);
		if (tag_type == k_shape_define_shape4)
		{
			m_edge_bounds.read(in);
			const int flags = in->read_u8();
			m_uses_nonscaling_strokes = (flags & 0x02) != 0;
			m_uses_scaling_strokes = (flags & 0x01) != 0;
		}
		read_fill_styles(&m_fill_styles, in, tag_type, m);
		read_line_styles(&m_line_styles, in, tag_type, m);
	}
	read_records(in, with_style, m, tag_type);
}

void shape_character_def::read_records(stream* in, bool with_style, movie_definition_sub* m, int tag_type)
{
	shape_reader r;
	r.m_shape = this;
	r.m_in = in;
	r.m_with_style = with_style;
	// These widths apply to every style index up to the next style block, which brings its own
	// pair.
	r.m_fill_bits = static_cast<int>(in->read_uint(4));
	r.m_line_bits = static_cast<int>(in->read_uint(4));
	while (!shape_read_past_tag(in))
	{
		if (!in->read_bool())
		{
			// The flag bits say which fields follow, and the fields come in a fixed order: move,
			// fill 0, fill 1, line, new styles. Reading one out of turn would shift every bit
			// after it.
			const int flags = static_cast<int>(in->read_uint(5));
			if (flags == 0)
				break;
			if (flags & 0x01)
			{
				r.finish_path();
				const int bits = static_cast<int>(in->read_uint(5));
				r.m_x = static_cast<float>(in->read_sint(bits));
				r.m_y = static_cast<float>(in->read_sint(bits));
				r.m_current.m_ax = r.m_x;
				r.m_current.m_ay = r.m_y;
			}
			// With a width of zero there is no index to read, so the current style stays.
			if ((flags & 0x02) && r.m_fill_bits > 0)
			{
				r.finish_path();
				r.m_current.m_fill0 = r.style_index(static_cast<int>(in->read_uint(r.m_fill_bits)), r.m_fill_base,
					m_fill_styles.size(), "fill");
			}
			if ((flags & 0x04) && r.m_fill_bits > 0)
			{
				r.finish_path();
				r.m_current.m_fill1 = r.style_index(static_cast<int>(in->read_uint(r.m_fill_bits)), r.m_fill_base,
					m_fill_styles.size(), "fill");
			}
			if ((flags & 0x08) && r.m_line_bits > 0)
			{
				r.finish_path();
				r.m_current.m_line = r.style_index(static_cast<int>(in->read_uint(r.m_line_bits)), r.m_line_base,
					m_line_styles.size(), "line");
			}
			if (flags & 0x10)
			{
				// Edges gathered under the old styles are stored ahead of the marker, so they stay
				// in the earlier sub-shape.
				if (!r.m_current.is_empty())
				{
					m_paths.push_back(r.m_current);
					r.m_current.reset(r.m_x, r.m_y, -1, -1, -1);
				}
				path marker;
				marker.m_new_shape = true;
				m_paths.push_back(marker);
				// The bases are taken before the new styles are appended: with 3 fills present,
				// index 1 of the new block becomes 4, the first one added.
				r.m_fill_base = m_fill_styles.size();
				r.m_line_base = m_line_styles.size();
				read_fill_styles(&m_fill_styles, in, tag_type, m);
				read_line_styles(&m_line_styles, in, tag_type, m);
				r.m_fill_bits = static_cast<int>(in->read_uint(4));
				r.m_line_bits = static_cast<int>(in->read_uint(4));
			}
			continue;
		}
		const bool straight = in->read_bool();
		// The stored width is two less than the real one, so 0 to 15 stands for 2 to 17 bits.
		const int bits = static_cast<int>(in->read_uint(4)) + 2;
		if (straight)
		{
			float dx = 0, dy = 0;
			// The first bit announces both deltas. If it is clear, a second bit chooses between a
			// vertical and a horizontal line, and the other delta stays 0.
			if (in->read_bool())
			{
				dx = static_cast<float>(in->read_sint(bits));
				dy = static_cast<float>(in->read_sint(bits));
			}
			else if (in->read_bool())
				dy = static_cast<float>(in->read_sint(bits));
			else
				dx = static_cast<float>(in->read_sint(bits));
			r.m_x += dx;
			r.m_y += dy;
			// Putting the control point on the end point marks the edge as straight.
			r.m_current.m_edges.push_back(edge(r.m_x, r.m_y, r.m_x, r.m_y));
		}
		else
		{
			// The control point is relative to the pen, but the end point is relative to the
			// control point: from x 100, deltas 10 and 5 give 110 and 115.
			const float cx = r.m_x + static_cast<float>(in->read_sint(bits));
			const float cy = r.m_y + static_cast<float>(in->read_sint(bits));
			const float ax = cx + static_cast<float>(in->read_sint(bits));
			const float ay = cy + static_cast<float>(in->read_sint(bits));
			r.m_current.m_edges.push_back(edge(cx, cy, ax, ay));
			r.m_x = ax;
			r.m_y = ay;
		}
	}
	// The last path has no style change after it to store it, including when the tag ends without
	// an end record.
	if (!r.m_current.is_empty())
		m_paths.push_back(r.m_current);
}

void shape_character_def::display(const matrix& mat, const cxform& cx, float pixel_scale,
	const array<fill_style>& fills, const array<line_style>& lines) const
{
	// The longer matrix row serves as the scale, so under uneven scaling the more enlarged axis
	// sets the tolerance.
	const float row0 = mat.m_[0][0] * mat.m_[0][0] + mat.m_[0][1] * mat.m_[0][1];
	const float row1 = mat.m_[1][0] * mat.m_[1][0] + mat.m_[1][1] * mat.m_[1][1];
	const float max_scale = std::sqrt(std::fmax(row0, row1));
	// The negated comparisons also turn away NaN, which would pass a plain less-than test.
	if (!(std::fabs(max_scale) >= 0.000001f) || !(pixel_scale > 0.0f))
		return;
	// The tolerance is in shape units and shrinks as the drawing grows: with pixel scale 1 and the
	// default setting, scale 1 gives 20 and scale 2 gives 10.
	const float err = 20.0f / max_scale / pixel_scale * s_curve_max_pixel_error;
	if (!std::isfinite(err) || !(err > 0.0f))
		return;
	// A set is reused if its tolerance is below err but at least a third of it. Coarser sets are
	// skipped; at the first one finer than a third the search ends, as those behind it are finer
	// still.
	for (const mesh_set* m : m_cached_meshes)
	{
		const float t = m->get_error_tolerance();
		if (t * 3.0f < err)
			break;
		if (err > t)
		{
			m->display(mat, cx, fills, lines);
			return;
		}
	}
	// Building at three quarters of err leaves room for zooming: for err 20 the set gets 15 and
	// then serves values above 15 up to 45 without a new tessellation.
	mesh_set* m = new (swf::MEMHINT_DEFAULT) mesh_set(this, err * 0.75f);
	if (!m)
		return;
	add_to_cache(m);
	m->display(mat, cx, fills, lines);
	// Adding may append the set or put it in an evicted one's slot, so the order has to be
	// restored before the next search.
	sort_and_clean_meshes();
}

void shape_character_def::display(character* instance)
{
	if (!instance)
		return;
	const character* parent = instance->get_parent();
	const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
	display(instance->get_world_matrix(), instance->get_world_cxform(), pixel_scale, m_fill_styles, m_line_styles);
}

void shape_character_def::add_to_cache(mesh_set* m) const
{
	if (m_cached_meshes.size() >= k_max_cached_meshes)
	{
		// Tolerances are compared by ratio: the set farthest from the new one goes.
		int farthest = 0;
		// Starting below zero makes the first set a candidate even at distance 0. By ratio, a new
		// tolerance of 10 evicts 1 (factor 10) rather than 40 (factor 4).
		float worst = -1.0f;
		for (int i = 0; i < m_cached_meshes.size(); ++i)
		{
			const float d = std::fabs(std::log(m_cached_meshes[i]->get_error_tolerance() / m->get_error_tolerance()));
			if (!(d <= worst))
			{
				worst = d;
				farthest = i;
			}
		}
		delete m_cached_meshes[farthest];
		m_cached_meshes[farthest] = m;
		return;
	}
	m_cached_meshes.push_back(m);
}

void shape_character_def::clear_cache() const
{
	for (mesh_set* m : m_cached_meshes)
		delete m;
	m_cached_meshes.resize(0);
}

void shape_character_def::flush_cache()
{
	clear_cache();
}

void shape_character_def::sort_and_clean_meshes() const
{
	std::sort(m_cached_meshes.begin(), m_cached_meshes.end(),
		[](const mesh_set* a, const mesh_set* b) { return a->get_error_tolerance() > b->get_error_tolerance(); });
}

bool shape_character_def::point_test_local(float x, float y) const
{
	// The stored bound rejects most misses cheaply. Paths are then tested one by one, so
	// overlapping paths do not cancel each other, and markers never match because they have no
	// edges.
	if (x < m_bound.m_x_min || x > m_bound.m_x_max || y < m_bound.m_y_min || y > m_bound.m_y_max)
		return false;
	for (const path& p : m_paths)
		if (p.point_test(x, y))
			return true;
	return false;
}

void shape_character_def::compute_bound(rect* bound) const
{
	// The rectangle starts inside out so that the first point sets all four sides; a shape without
	// paths leaves it that way.
	bound->m_x_min = bound->m_y_min = 10000000000.0f;
	bound->m_x_max = bound->m_y_max = -10000000000.0f;
	auto widen = [bound](float x, float y) {
		bound->m_x_min = std::fmin(bound->m_x_min, x);
		bound->m_x_max = std::fmax(bound->m_x_max, x);
		bound->m_y_min = std::fmin(bound->m_y_min, y);
		bound->m_y_max = std::fmax(bound->m_y_max, y);
	};
	for (const path& p : m_paths)
	{
		widen(p.m_ax, p.m_ay);
		for (const edge& e : p.m_edges)
			widen(e.m_ax, e.m_ay);
	}
}

void shape_character_def::tesselate(float error_tolerance, swfrt::tesselate::trapezoid_accepter* accepter) const
{
	swfrt::tesselate::begin_shape(accepter, error_tolerance);
	for (const path& p : m_paths)
	{
		if (p.m_new_shape)
		{
			// A marker closes the current part. end_shape lets go of the accepter, so the next
			// part is given it again.
			swfrt::tesselate::end_shape();
			swfrt::tesselate::begin_next_part(accepter);
		}
		else
			p.tesselate();
	}
	swfrt::tesselate::end_shape();
}

void shape_character_def::tesselate_new(float error_tolerance, swfrt::tesselate_new::mesh_accepter* accepter) const
{
	// Zero, negative and NaN tolerances all fail this test and become 1.
	const float tolerance = error_tolerance > 0.0f ? error_tolerance : 1.0f;
	swfrt::tesselate_new::begin_shape(accepter, tolerance);
	for (const path& p : m_paths)
	{
		if (p.m_new_shape)
		{
			swfrt::tesselate_new::end_shape();
			swfrt::tesselate_new::begin_next_part(accepter);
		}
		else
			p.tesselate_new();
	}
	swfrt::tesselate_new::end_shape();
}

void shape_character_def::output_cached_data(kx_file* out, const cache_options&)
{
	write_cache_i32(out, m_cached_meshes.size());
	for (const mesh_set* m : m_cached_meshes)
		m->output_cached_data(out);
}

void shape_character_def::input_cached_data(kx_file* in)
{
	cache_reader reader(in);
	int count = 0;
	// A set record takes at least its tolerance and its layer count.
	if (!reader.read_count(8, &count))
	{
		log_error("shape cache: bad mesh set count\n");
		return;
	}
	// A file may hold more sets than the cache does; add_to_cache then evicts as it would while
	// drawing. A set that fails to read is not yet owned by the cache and is deleted here, while
	// those before it stay.
	for (int i = 0; i < count; ++i)
	{
		mesh_set* m = new (swf::MEMHINT_DEFAULT) mesh_set();
		if (!m)
			return;
		if (!m->input_cached_data(reader))
		{
			log_error("shape cache: mesh set %d of %d is cut short or does not fit; dropped\n", i, count);
			delete m;
			return;
		}
		add_to_cache(m);
	}
	sort_and_clean_meshes();
}

} // namespace swfrt
