#ifndef SWFRT_RENDER_GRID_INDEX_SIZE_H
#define SWFRT_RENDER_GRID_INDEX_SIZE_H

#include <cmath>

namespace swfrt
{

//! An axis-aligned box of a uniform grid.
struct grid_box
{
	float m_min_x;
	float m_min_y;
	float m_max_x;
	float m_max_y;
};

//! A cell count clamped to 1 ... 256 (NaN gives 1).
inline int grid_index_clamp_cells(double v)
{
	return v >= 256 ? 256 : (v >= 1 ? static_cast<int>(v) : 1);
}

//! Cells on each axis for item_count items over the box: about sqrt(n) * scale a side, in the
//! box's proportions, from 1 to 256. Worked in double, so that a box as wide as floats go still
//! gets a size.
inline void grid_index_pick_good_grid_size(int* x_cells, int* y_cells, const grid_box& box, int item_count, float scale)
{
	*x_cells = *y_cells = 1;
	if (item_count <= 0)
		return;
	const double w = static_cast<double>(box.m_max_x) - box.m_min_x;
	const double h = static_cast<double>(box.m_max_y) - box.m_min_y;
	const double area = w * h;
	if (area > 0)
	{
		const double side = scale * std::sqrt(static_cast<double>(item_count));
		*x_cells = grid_index_clamp_cells(w * w / area * side);
		*y_cells = grid_index_clamp_cells(h * h / area * side);
	}
	else if (w > 0)
		*x_cells = grid_index_clamp_cells(static_cast<double>(scale) * scale * item_count);
	else
		*y_cells = grid_index_clamp_cells(static_cast<double>(scale) * scale * item_count);
}

//! The cell of a coordinate on one axis, clamped into the grid; a zero-extent axis (or a value
//! that is not a number) has cell 0.
inline int grid_index_cell_clamped(float v, float lo, float hi, int cells)
{
	if (!(hi > lo))
		return 0;
	const double f = (static_cast<double>(v) - lo) * cells / (static_cast<double>(hi) - lo);
	return f >= cells ? cells - 1 : (f >= 0 ? static_cast<int>(f) : 0);
}

} // namespace swfrt

#endif
