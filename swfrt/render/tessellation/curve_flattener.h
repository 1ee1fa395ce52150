#ifndef SWFRT_RENDER_CURVE_FLATTENER_H
#define SWFRT_RENDER_CURVE_FLATTENER_H

#include <cmath>

#include "swfrt/base/log.h"
#include "swfrt/base/point.h"

namespace swfrt
{

//! Flattens quadratic curves into straight segments for one shape at one tolerance: each curve
//! is halved until the midpoint of a piece's chord lies within the tolerance of the curve, at
//! most k_max_depth times, and the shape as a whole gets at most k_max_points points from its
//! curves. Past that budget its remaining curves are straight, so a tolerance far below the size
//! of many big curves (a large display scale) cannot run away.
class curve_flattener
{
public:
	//! Curves are halved at most this many times (2^16 segments).
	static const int k_max_depth = 16;
	static const int k_max_points = 1 << 16;

	explicit curve_flattener(float tolerance = 1.0f) : m_tolerance(1.0f), m_points(0) { reset(tolerance); }

	//! A new shape: the budget is full again. A tolerance that is not a positive finite number
	//! becomes 1.
	void reset(float tolerance)
	{
		const bool usable = tolerance > 0.0f && std::isfinite(tolerance);
		if (!usable && tolerance > 0.0f)
			log_error("tesselate: curve tolerance %f is not finite; using 1\n", static_cast<double>(tolerance));
		m_tolerance = usable ? tolerance : 1.0f;
		m_points = 0;
	}
	int get_points() const { return m_points; }

	//! Calls emit(point) for each segment end of the curve from p0 through control p1 to p2,
	//! p2 last.
	template <typename emit_t>
	void flatten(const point& p0, const point& p1, const point& p2, emit_t&& emit)
	{
		flatten_at(p0, p1, p2, 0, emit);
	}

private:
	template <typename emit_t>
	void flatten_at(const point& p0, const point& p1, const point& p2, int depth, emit_t& emit)
	{
		const point mid((p0.m_x + p2.m_x) * 0.5f, (p0.m_y + p2.m_y) * 0.5f);
		const point q((mid.m_x + p1.m_x) * 0.5f, (mid.m_y + p1.m_y) * 0.5f);
		const bool spent = m_points >= k_max_points;
		if (depth >= k_max_depth || spent || std::fabs(mid.m_x - q.m_x) + std::fabs(mid.m_y - q.m_y) < m_tolerance)
		{
			if (spent && m_points == k_max_points)
				log_error("more than %d curve points in one shape; its other curves are drawn straight\n", k_max_points);
			++m_points;
			emit(p2);
			return;
		}
		flatten_at(p0, point((p0.m_x + p1.m_x) * 0.5f, (p0.m_y + p1.m_y) * 0.5f), q, depth + 1, emit);
		flatten_at(q, point((p1.m_x + p2.m_x) * 0.5f, (p1.m_y + p2.m_y) * 0.5f), p2, depth + 1, emit);
	}

	float m_tolerance;
	int m_points;
};

} // namespace swfrt

#endif
