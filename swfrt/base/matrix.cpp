/*
 * Loads, inverts, combines and applies 2D affine transforms. The left two columns hold scale and
 * rotation, the third the translation. read builds a matrix from a bit stream, concatenate and
 * set_inverse derive new ones, and the transform overloads map points and rectangles. Where the
 * target may also be an input, the old values are copied first. get_rotation and get_x_scale both
 * depend on does_flip, which goes by the sign of the determinant.
 */
#include "swfrt/base/matrix.h"

#include <cmath>

#include "swfrt/base/finite.h"
#include "swfrt/base/log.h"
#include "swfrt/base/point.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

const matrix matrix::identity;

matrix::matrix()
{
	set_identity();
}

void matrix::set_identity()
{
	m_[0][0] = 1;
	m_[0][1] = 0;
	m_[0][2] = 0;
	m_[1][0] = 0;
	m_[1][1] = 1;
	m_[1][2] = 0;
}

void matrix::read(stream* in)
{
	in->align();
	// Scale and rotation are optional in the stream, so an absent part keeps its identity value.
	set_identity();
	if (in->read_bool())
	{
		const int bits = static_cast<int>(in->read_uint(5));
		// The values are 16.16 fixed point: a raw 98304 gives 98304 / 65536 = 1.5.
		m_[0][0] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
		m_[1][1] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
	}
	if (in->read_bool())
	{
		const int bits = static_cast<int>(in->read_uint(5));
		m_[1][0] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
		m_[0][1] = finite_or_zero(static_cast<float>(in->read_sint(bits)) / 65536.0f);
	}
	const int bits = static_cast<int>(in->read_uint(5));
	if (bits > 0)
	{
		m_[0][2] = static_cast<float>(in->read_sint(bits));
		m_[1][2] = static_cast<float>(in->read_sint(bits));
	}
}

void matrix::set_inverse(const matrix& m)
{
	const float det = m.m_[0][0] * m.m_[1][1] - m.m_[0][1] * m.m_[1][0];
	// A singular matrix has no inverse, so only its translation is undone.
	if (det == 0.0f)
	{
		set_identity();
		m_[0][2] = finite_or_zero(-m.m_[0][2]);
		m_[1][2] = finite_or_zero(-m.m_[1][2]);
		return;
	}
	const float inv = 1.0f / det;
	const matrix src = m; // m may be this
	m_[0][0] = finite_or_zero(src.m_[1][1] * inv);
	m_[1][1] = finite_or_zero(src.m_[0][0] * inv);
	m_[0][1] = finite_or_zero(-src.m_[0][1] * inv);
	m_[1][0] = finite_or_zero(-src.m_[1][0] * inv);
	// The translation uses the inverted entries just stored, so it must come last. Scale 2 with x
	// translation 100 gives 0.5 and -(0.5 * 100) = -50, which takes 120 back to 10.
	m_[0][2] = finite_or_zero(-(m_[0][1] * src.m_[1][2] + m_[0][0] * src.m_[0][2]));
	m_[1][2] = finite_or_zero(-(m_[1][1] * src.m_[1][2] + m_[1][0] * src.m_[0][2]));
}

void matrix::transform(point* result, const point& p) const
{
	// result may be p itself, as in the rect overload, so both coordinates are read before either
	// is written.
	const point in = p;
	result->m_x = m_[0][0] * in.m_x + m_[0][1] * in.m_y + m_[0][2];
	result->m_y = m_[1][0] * in.m_x + m_[1][1] * in.m_y + m_[1][2];
}

void matrix::transform_by_inverse(point* result, const point& p) const
{
	matrix inverse;
	inverse.set_inverse(*this);
	inverse.transform(result, p);
}

void matrix::transform(rect* r) const
{
	point corners[4] = {point(r->m_x_min, r->m_y_min), point(r->m_x_max, r->m_y_min), point(r->m_x_max, r->m_y_max),
		point(r->m_x_min, r->m_y_max)};
	for (point& c : corners)
		transform(&c, c);
	r->m_x_min = r->m_x_max = corners[0].m_x;
	r->m_y_min = r->m_y_max = corners[0].m_y;
	for (const point& c : corners)
	{
		// fmin and fmax pass over a NaN operand, so one NaN corner does not spoil the box.
		r->m_x_min = std::fmin(r->m_x_min, c.m_x);
		r->m_x_max = std::fmax(r->m_x_max, c.m_x);
		r->m_y_min = std::fmin(r->m_y_min, c.m_y);
		r->m_y_max = std::fmax(r->m_y_max, c.m_y);
	}
}

// Blends entry by entry, and t is not clamped. Halfway between no rotation and half a turn the
// diagonal entries reach 0.
void matrix::set_lerp(const matrix& a, const matrix& b, float t)
{
	for (int row = 0; row < 2; ++row)
		for (int col = 0; col < 3; ++col)
			m_[row][col] = finite_or_zero(a.m_[row][col] + t * (b.m_[row][col] - a.m_[row][col]));
}

// The angle is in radians; the translation stays as it was.
void matrix::set_scale_rotation(float x_scale, float y_scale, float angle)
{
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	m_[0][0] = finite_or_zero(x_scale * c);
	m_[0][1] = finite_or_zero(-y_scale * s);
	m_[1][0] = finite_or_zero(x_scale * s);
	m_[1][1] = finite_or_zero(y_scale * c);
}

float matrix::get_rotation() const
{
	return does_flip() ? std::atan2(m_[1][0], -m_[0][0]) : std::atan2(m_[1][0], m_[0][0]);
}

bool matrix::does_flip() const
{
	return m_[0][0] * m_[1][1] - m_[0][1] * m_[1][0] < 0;
}

// A flip shows up as a negative x scale even when the mirroring was vertical; get_y_scale is never
// negative.
float matrix::get_x_scale() const
{
	const float scale = std::sqrt(m_[0][0] * m_[0][0] + m_[0][1] * m_[0][1]);
	return does_flip() ? -scale : scale;
}

float matrix::get_y_scale() const
{
	return std::sqrt(m_[1][1] * m_[1][1] + m_[1][0] * m_[1][0]);
}

void matrix::concatenate(const matrix& m)
{
	matrix t;
	for (int row = 0; row < 2; ++row)
	{
		t.m_[row][0] = finite_or_zero(m_[row][0] * m.m_[0][0] + m_[row][1] * m.m_[1][0]);
		t.m_[row][1] = finite_or_zero(m_[row][0] * m.m_[0][1] + m_[row][1] * m.m_[1][1]);
		t.m_[row][2] = finite_or_zero(m_[row][0] * m.m_[0][2] + m_[row][1] * m.m_[1][2] + m_[row][2]);
	}
	*this = t;
}

// The offset passes through the linear part first: with x scale 2, a tx of 10 moves the
// translation by 20.
void matrix::concatenate_translation(float tx, float ty)
{
	m_[0][2] = finite_or_zero(m_[0][2] + m_[0][0] * tx + m_[0][1] * ty);
	m_[1][2] = finite_or_zero(m_[1][2] + m_[1][0] * tx + m_[1][1] * ty);
}

void matrix::print() const
{
	log_msg("| %4.4f %4.4f %4.4f |\n", m_[0][0], m_[0][1], m_[0][2] / 20.0);
	log_msg("| %4.4f %4.4f %4.4f |\n", m_[1][0], m_[1][1], m_[1][2] / 20.0);
}

} // namespace swfrt
