/*
 * Applies the tag's colour but keeps the target's current background alpha, rounded to a byte (0.5
 * gives 128).
 */
#include "swfrt/base/set_background_color.h"

#include "swfrt/base/display_target.h"

namespace swfrt
{

void set_background_color::execute(display_target* target)
{
	m_color.m_a = static_cast<uint8_t>(static_cast<int>(0.5f + 255.0f * target->get_background_alpha()));
	target->set_background_color(m_color);
}

} // namespace swfrt
