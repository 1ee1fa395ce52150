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

//! Cells on each axis for item_count items over the box: about sqrt(n) * scale a side, in the
//! box's proportions, from 1 to 256.
inline void grid_index_pick_good_grid_size(int* x_cells, int* y_cells, const grid_box& box, int item_count, float scale)
{
	*x_cells = *y_cells = 1;
	if (item_count <= 0)
		return;
	const float w = box.m_max_x - box.m_min_x;
	const float h = box.m_max_y - box.m_min_y;
	const float area = w * h;
	if (area > 0)
	{
		const float side = scale * std::sqrt(static_cast<float>(item_count));
		*x_cells = static_cast<int>(w * w / area * side);
		*y_cells = static_cast<int>(h * h / area * side);
	}
	else if (w > 0)
		*x_cells = static_cast<int>(scale * scale * item_count);
	else
		*y_cells = static_cast<int>(scale * scale * item_count);
	*x_cells = *x_cells < 1 ? 1 : (*x_cells > 256 ? 256 : *x_cells);
	*y_cells = *y_cells < 1 ? 1 : (*y_cells > 256 ? 256 : *y_cells);
}

//! The cell of a coordinate on one axis, clamped into the grid; a zero-extent axis has cell 0.
inline int grid_index_cell_clamped(float v, float lo, float hi, int cells)
{
	if (!(hi > lo))
		return 0;
	const float f = (v - lo) * static_cast<float>(cells) / (hi - lo);
	const int c = f < 0 ? 0 : (f >= static_cast<float>(cells) ? cells - 1 : static_cast<int>(f));
	return c < 0 ? 0 : (c > cells - 1 ? cells - 1 : c);
}

} // namespace swfrt

#endif
