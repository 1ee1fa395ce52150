/*
 * Reads a fill record and turns it into renderer state. A gradient's stops are sampled into a
 * small image, so the renderer sees gradients as bitmaps with a shape-to-texel matrix. That image
 * is made while reading when a movie definition asks for it, or else by the first apply that finds
 * none. Interpolating two fills drops the image, because its pixels belong to the former stops.
 */
#include "swfrt/render/shapes/fill_style.h"

#include <cmath>

#include "swfrt/base/finite.h"
#include "swfrt/base/image.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/render.h"
#include "swfrt/base/render_handler.h"

namespace swfrt
{

namespace
{

// One texel for each ratio 0 to 255. The scales and offsets in gradient_texel_mapping are worked
// out for these two sizes, so they have to change together.
const int k_linear_texels = 256;
const int k_radial_texels = 64;
// A focal point on the circle itself would put the gradient's whole range into one texel.
const float k_max_focal_point = 0.99f;

int fill_style_ratio_of_distance(float d)
{
	// The centre gives 0 and the circle 255, while 0.5 gives floor(127.75) = 127. Corner texels
	// lie outside the circle: 1.414 gives 361, which is clamped to 255.
	const int r = static_cast<int>(std::floor(d * 255.5f));
	return r > 255 ? 255 : (r < 0 ? 0 : r);
}

} // namespace

//! The gradient square (-16384..16384 twips) lands on texels 0..256 of the linear image and
//! 0..64 of the radial one.
matrix fill_style::gradient_texel_mapping(int type, const matrix& gradient_matrix)
{
	matrix inverse;
	inverse.set_inverse(gradient_matrix);
	const bool linear = type == LINEAR_GRADIENT;
	// Linear: 16384 / 128 + 128 = 256 and -16384 / 128 + 128 = 0. Radial and focal: 16384 / 512 +
	// 32 = 64. The offset is in texels, so it is added after the inverse's own translation has
	// been scaled.
	const float scale = linear ? 1.0f / 128.0f : 1.0f / 512.0f;
	const float tx = linear ? 128.0f : 32.0f;
	const float ty = linear ? 0.0f : 32.0f;
	matrix out;
	for (int col = 0; col < 3; ++col)
	{
		out.m_[0][col] = finite_or_zero(inverse.m_[0][col] * scale);
		out.m_[1][col] = finite_or_zero(inverse.m_[1][col] * scale);
	}
	out.m_[0][2] = finite_or_zero(out.m_[0][2] + tx);
	out.m_[1][2] = finite_or_zero(out.m_[1][2] + ty);
	return out;
}

fill_style::fill_style() : m_type(SOLID), m_focal_point(0.0f) {}

bool fill_style::is_gradient() const
{
	return m_type == LINEAR_GRADIENT || m_type == RADIAL_GRADIENT || m_type == FOCAL_GRADIENT;
}

void fill_style::read(stream* in, int tag_type, movie_definition_sub* m)
{
	// The type byte decides what follows in the stream; a type outside the three groups reads
	// nothing more.
	m_type = in->read_u8();
	if (m_type == SOLID)
		m_color.read(in, tag_type);
	else if (is_gradient())
		read_gradient(in, tag_type, m);
	else if (m_type >= REPEATING_BITMAP && m_type <= CLIPPED_BITMAP_HARD)
		read_bitmap(in, m);
}

void fill_style::read_gradient(stream* in, int tag_type, movie_definition_sub* m)
{
	matrix file_matrix;
	file_matrix.read(in);
	m_gradient_matrix = gradient_texel_mapping(m_type, file_matrix);
	// The matrix is packed in bits, so the stop count starts at the next byte boundary.
	in->align();
	// Just the low four bits are the count, at most 15: a byte of 0x43 means 3 stops.
	const int count = in->read_u8() & 0x0F;
	m_gradients.resize(count);
	// Focal gradients only exist in DefineShape4, whose colours always carry alpha.
	const int stop_tag_type = m_type == FOCAL_GRADIENT ? 83 : tag_type;
	for (gradient_record& stop : m_gradients)
		stop.read(in, stop_tag_type);
	if (m_type == FOCAL_GRADIENT)
	{
		// The value is 8.8 fixed point: 128 gives 0.5, and 256 gives 1.0, which is then limited to
		// 0.99.
		const float focal = static_cast<float>(in->read_s16()) / 256.0f;
		m_focal_point = std::fmax(-k_max_focal_point, std::fmin(k_max_focal_point, focal));
	}
	if (count > 0)
		m_color = m_gradients[0].m_color;
	// Without a definition the image is left to the first apply.
	if (!m)
		return;
	if (m->get_create_bitmaps() == 0)
		m_gradient_bitmap = create_gradient_bitmap();
	else
		m_gradient_bitmap = render::create_bitmap_info_empty();
	if (m_gradient_bitmap)
		m->add_bitmap_info(m_gradient_bitmap.get_ptr());
}

void fill_style::read_bitmap(stream* in, movie_definition_sub* m)
{
	const int id = in->read_u16();
	m_bitmap_character = m ? m->get_bitmap_character(id) : nullptr;
	matrix file_matrix;
	file_matrix.read(in);
	// The file maps bitmap to shape; the renderer is given the way back, as with gradients.
	m_bitmap_matrix.set_inverse(file_matrix);
}

rgba fill_style::sample_gradient(int r) const
{
	const int n = m_gradients.size();
	if (n == 0)
		return rgba(0, 0, 0, 0);
	if (m_gradients[0].m_ratio > r)
		return m_gradients[0].m_color;
	for (int i = 1; i < n; ++i)
	{
		// Stops before i were passed because they lie below r, or, for the first, not above it. So
		// lo is at or before r and hi at or after it, and t stays within 0 to 1. Stops at 0 and
		// 200 with r = 50 give t = 0.25. Equal ratios would divide by zero and take lo's colour
		// instead.
		const gradient_record& lo = m_gradients[i - 1];
		const gradient_record& hi = m_gradients[i];
		if (hi.m_ratio < r)
			continue;
		const float t = hi.m_ratio == lo.m_ratio
			? 0.0f
			: static_cast<float>(r - lo.m_ratio) / static_cast<float>(hi.m_ratio - lo.m_ratio);
		rgba out;
		out.set_lerp(lo.m_color, hi.m_color, t);
		return out;
	}
	return m_gradients[n - 1].m_color;
}

//! The ratio of radial texel (x, y): its distance from the centre, or for a focal gradient from
//! the focal point, as a fraction of the way to the circle.
int fill_style::radial_ratio(int x, int y) const
{
	// c is 31.5, so texels 0 and 63 map to -1 and 1, the edges of the unit circle.
	const float c = (k_radial_texels - 1) * 0.5f;
	const float px = (x - c) / c;
	const float py = (y - c) / c;
	if (m_type != FOCAL_GRADIENT)
		return fill_style_ratio_of_distance(std::sqrt(px * px + py * py));
	const float dx = px - m_focal_point;
	const float dy = py;
	const float len = std::sqrt(dx * dx + dy * dy);
	if (len == 0.0f)
		return 0;
	// Distance from the focal point to the unit circle in the texel's direction, the positive root
	// of a quadratic. With the focal point at 0.5, a texel straight to the right has along = 0.5
	// and reach = 0.5; one straight to the left has along = -0.5 and reach = 1.5. A focal point
	// inside the circle keeps reach above 0.
	const float along = m_focal_point * dx / len;
	const float reach = -along + std::sqrt(along * along - m_focal_point * m_focal_point + 1.0f);
	return fill_style_ratio_of_distance(len / reach);
}

bitmap_info* fill_style::create_gradient_bitmap() const
{
	if (!is_gradient())
		return nullptr;
	const bool linear = m_type == LINEAR_GRADIENT;
	const int width = linear ? k_linear_texels : k_radial_texels;
	const int height = linear ? 1 : k_radial_texels;
	// This method owns the image and deletes it on each way out from here.
	image_rgba* image = create_rgba(width, height);
	if (!image)
		return nullptr;
	if (!image->is_valid())
	{
		delete image;
		return nullptr;
	}
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			// In the linear image the column is itself the ratio.
			const rgba c = sample_gradient(linear ? x : radial_ratio(x, y));
			image->set_pixel(x, y, c.m_r, c.m_g, c.m_b, c.m_a);
		}
	bitmap_info* bi = render::create_bitmap_info_rgba(image);
	delete image;
	return bi;
}

void fill_style::apply(int fill_side, float) const
{
	render_handler* rh = s_render_handler;
	if (!rh)
		return;
	if (m_type == SOLID)
	{
		rh->fill_style_color(fill_side, m_color);
		return;
	}
	if (is_gradient())
	{
		// Kept in the mutable member, so later calls reuse it until set_lerp clears it.
		if (!m_gradient_bitmap)
			m_gradient_bitmap = create_gradient_bitmap();
		if (m_gradient_bitmap)
			rh->fill_style_bitmap(fill_side, m_gradient_bitmap.get_ptr(), m_gradient_matrix, render_handler::WRAP_CLAMP);
		else
			rh->fill_style_disable(fill_side);
		return;
	}
	// Without a bitmap there is no paint: the fill draws nothing rather than the last one set.
	bitmap_info* bi = m_bitmap_character ? m_bitmap_character->get_bitmap_info() : nullptr;
	if (!bi)
	{
		rh->fill_style_disable(fill_side);
		return;
	}
	const render_handler::bitmap_wrap_mode wrap =
		m_type == REPEATING_BITMAP_HARD ? render_handler::WRAP_REPEAT : render_handler::WRAP_CLAMP;
	rh->fill_style_bitmap(fill_side, bi, m_bitmap_matrix, wrap);
	// The two HARD types are drawn without smoothing.
	rh->fill_style_smoothing(fill_side, m_type == REPEATING_BITMAP || m_type == CLIPPED_BITMAP);
}

void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t)
{
	m_type = a.m_type;
	m_color.set_lerp(a.m_color, b.m_color, t);
	m_gradient_matrix.set_lerp(a.m_gradient_matrix, b.m_gradient_matrix, t);
	int n = m_gradients.size();
	// The target's own stop count limits the result too, so it must be sized beforehand: a target
	// with no stops stays without them. morph2_character_def::prepare_targets does this for
	// morphs.
	n = a.m_gradients.size() < n ? a.m_gradients.size() : n;
	n = b.m_gradients.size() < n ? b.m_gradients.size() : n;
	m_gradients.resize(n);
	for (int i = 0; i < n; ++i)
	{
		const gradient_record& sa = a.m_gradients[i];
		const gradient_record& sb = b.m_gradients[i];
		// Adding 0.5 rounds to the nearest: 10 to 20 at t = 0.25 is 12.5 and is stored as 13.
		m_gradients[i].m_ratio = static_cast<uint8_t>(sa.m_ratio + t * (sb.m_ratio - sa.m_ratio) + 0.5f);
		m_gradients[i].m_color.set_lerp(sa.m_color, sb.m_color, t);
	}
	m_focal_point = a.m_focal_point + t * (b.m_focal_point - a.m_focal_point);
	// The stops have changed, so the next apply has to sample a new image.
	m_gradient_bitmap = nullptr;
	m_bitmap_character = a.m_bitmap_character;
	m_bitmap_matrix.set_lerp(a.m_bitmap_matrix, b.m_bitmap_matrix, t);
}

} // namespace swfrt
