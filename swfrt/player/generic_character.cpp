#include "swfrt/player/generic_character.h"

#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/point.h"

namespace swfrt
{

void generic_character::display()
{
	if (m_def)
	{
		// The base library's bitmap cannot read an instance's transforms: it is handed them.
		const bitmap_character* bitmap = cast_to<bitmap_character>(m_def.get_ptr());
		if (bitmap)
			bitmap->draw(get_world_matrix(), get_world_cxform());
		else
			m_def->display(this);
	}
	do_display_callback();
}

void generic_character::get_bound(rect* bound)
{
	// Starts empty: a definition without a bound leaves it so, untransformed.
	character::get_bound(bound);
	if (!m_def)
		return;
	m_def->get_bound(bound);
	if (bound->m_x_min <= bound->m_x_max && bound->m_y_min <= bound->m_y_max)
		get_matrix().transform(bound);
}

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible() || !m_def)
		return nullptr;
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	return m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

} // namespace swfrt
