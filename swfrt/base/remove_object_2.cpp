/*
 * Takes the object at one depth off the display target, and for reverse play re-runs the tag that
 * last placed or replaced something there.
 */
#include "swfrt/base/remove_object_2.h"

#include "swfrt/base/display_target.h"
#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

void remove_object_2::read(stream* in, int tag_type)
{
	// Only tag type 5 stores a character id before the depth; otherwise m_id keeps its -1.
	if (tag_type == 5)
		m_id = in->read_u16();
	m_depth = in->read_u16();
}

void remove_object_2::execute(display_target* target)
{
	target->remove_display_object(m_depth, m_id);
}

void remove_object_2::execute_state_reverse(display_target* target, int frame)
{
	if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, m_id))
		previous->execute_state(target);
	else
		log_error("reverse REMOVE can't find previous replace or add tag(%d, %d)\n", frame, m_depth);
}

} // namespace swfrt
