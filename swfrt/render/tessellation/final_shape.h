#ifndef SWFRT_RENDER_FINAL_SHAPE_H
#define SWFRT_RENDER_FINAL_SHAPE_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/point.h"
#include "swfrt/render/tessellation/curve_flattener.h"

namespace swfrt
{

class mesh_set;
class tesselator_accepter;

//! The outline of one style on its way to GLU: runs of points; a run whose first point equals
//! its last is a closed contour.
class final_shape : public player_allocated
{
public:
	struct segment
	{
		array<point> m_points;
	};

	//! The curves of every style of a shape share one flattener, and so its budget of points.
	final_shape(bool is_line, int style, curve_flattener* curves);

	//! The run of the current path begins at p.
	void begin_run(const point& p);
	void add_point(const point& p);
	//! Flattens the quadratic curve from start into the current run.
	void add_curve(const point& start, const point& control, const point& end);
	//! Moves the current run into the contours, joining a fill run to one it meets.
	void end_run();
	//! Hands the contours to GLU and stores the result in the set's last layer.
	void flush(mesh_set* set, tesselator_accepter* accepter);

	bool m_is_line;
	int m_style;
	curve_flattener& m_curves;
	array<segment> m_contours;
	array<point> m_current;
	point m_last;

private:
	bool join_fill_run();
	int submission_size() const;
	void store_result(mesh_set* set, tesselator_accepter* accepter) const;
};

} // namespace swfrt

#endif
