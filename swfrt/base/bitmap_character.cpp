#include "swfrt/base/bitmap_character.h"

#include "swfrt/base/bitmap_info.h"

namespace swfrt
{

bitmap_character::bitmap_character(bitmap_info* info, const rect* bounds) : m_bitmap_info(info)
{
	if (bounds)
		m_bounds = *bounds;
	else if (info)
		m_bounds = rect(0, info->get_width() * 20.0f, 0, info->get_height() * 20.0f);
}

bool bitmap_character::point_test_local(float x, float y) const
{
	return x >= m_bounds.m_x_min && x <= m_bounds.m_x_max && y >= m_bounds.m_y_min && y <= m_bounds.m_y_max;
}

} // namespace swfrt
