/*
 * Gives a dictionary bitmap its rectangle in twips, tests points against that rectangle and asks
 * the render handler to stretch the whole image over it.
 */
#include "swfrt/base/bitmap_character.h"

#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/render_handler.h"

namespace swfrt
{

bitmap_character::bitmap_character(bitmap_info* info, const rect* bounds) : m_bitmap_info(info)
{
	// Given bounds win over the bitmap's size. At 20 twips a pixel, a 10x5 bitmap gets 200 by 100.
	if (bounds)
		m_bounds = *bounds;
	else if (info)
		m_bounds = rect(0, info->get_width() * 20.0f, 0, info->get_height() * 20.0f);
}

bool bitmap_character::point_test_local(float x, float y) const
{
	return x >= m_bounds.m_x_min && x <= m_bounds.m_x_max && y >= m_bounds.m_y_min && y <= m_bounds.m_y_max;
}

void bitmap_character::draw(const matrix& world, const cxform& cx) const
{
	if (!s_render_handler)
		return;
	rect uv;
	uv.m_x_min = uv.m_y_min = 0;
	uv.m_x_max = uv.m_y_max = 1;
	s_render_handler->draw_bitmap(world, m_bitmap_info.get_ptr(), m_bounds, uv, cx.transform(rgba(255, 255, 255, 255)));
}

} // namespace swfrt
