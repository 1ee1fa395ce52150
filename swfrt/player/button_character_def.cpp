/*
 * Parses the three button tags into one definition, which then makes the placed instances.
 * DefineButton and DefineButton2 fill the records and actions, while DefineButtonSound read into
 * the same object adds the sounds. Records come before actions in both layouts; the actions follow
 * directly in tag 7 and at a stored offset in tag 34.
 */
#include "swfrt/player/button_character_def.h"

#include <new>

#include "swfrt/base/log.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/player/button_character_instance.h"
#include "swfrt/player/player.h"

namespace swfrt
{

void button_character_definition::read(stream* in, int tag_type, movie_definition_sub* m)
{
	if (tag_type == 17)
	{
		read_sounds(in, m);
		return;
	}
	if (tag_type == 7)
	{
		read_records(in, tag_type, m);
		// This tag has no condition field, so its single action list gets the bit that a RELEASE
		// event matches.
		button_action action;
		action.m_conditions = button_action::OVER_DOWN_TO_OVER_UP;
		action.m_actions.read(in);
		m_actions.push_back(action);
		return;
	}
	m_track_as_menu = in->read_u8() != 0;
	// The offset counts from its own field, so the position is taken before reading it: a field at
	// 100 holding 40 puts the first action at 140.
	const int offset_field = in->get_position();
	const int action_offset = in->read_u16();
	read_records(in, tag_type, m);
	if (action_offset != 0)
		read_condition_actions(in, offset_field + action_offset);
}

void button_character_definition::read_records(stream* in, int tag_type, movie_definition_sub*)
{
	while (in->get_tag_bytes_left() > 0)
	{
		const int flags = in->read_u8();
		if (flags == 0)
			return;
		button_record r;
		r.m_has_blend_mode = (flags & 0x20) != 0;
		r.m_has_filter_list = (flags & 0x10) != 0;
		r.m_hit_test = (flags & 0x08) != 0;
		r.m_down = (flags & 0x04) != 0;
		r.m_over = (flags & 0x02) != 0;
		r.m_up = (flags & 0x01) != 0;
		r.m_character_id = in->read_u16();
		r.m_button_layer = in->read_u16();
		r.m_matrix.read(in);
		if (tag_type == 34)
		{
			// Tag 34 alone carries these fields; they must be consumed in this order or the next
			// record starts at the wrong byte.
			r.m_cxform.read_rgba(in);
			if (r.m_has_filter_list)
				read_filter_list(in, r.m_effect);
			if (r.m_has_blend_mode)
				r.m_blend_mode = in->read_u8();
		}
		m_records.push_back(r);
	}
}

void button_character_definition::read_condition_actions(stream* in, int first)
{
	const int end = in->get_tag_end_position();
	int at = first;
	while (at < end)
	{
		in->set_position(at);
		// The size counts from this entry's start and zero marks the last entry: an entry at 140
		// with size 30 is followed by one at 170.
		const int size = in->read_u16();
		button_action action;
		action.m_conditions = in->read_u16();
		action.m_actions.read(in);
		m_actions.push_back(action);
		if (size == 0 || in->get_position() >= end)
			return;
		at += size;
	}
	if (at > end)
		log_error("button_character_definition: an action offset points past the end of the tag\n");
}

void button_character_definition::read_sounds(stream* in, movie_definition_sub* m)
{
	m_sounds.resize(0);
	if (!m_sounds.resize(SOUND_SLOTS))
		return;
	for (int i = 0; i < SOUND_SLOTS && in->get_tag_bytes_left() > 0; ++i)
	{
		button_sound& s = m_sounds[i];
		s.m_sound_id = in->read_u16();
		// An empty slot is only its id, with no sound info to consume.
		if (s.m_sound_id == 0)
			continue;
		s.m_sample = m->get_sound_sample(s.m_sound_id);
		if (!s.m_sample)
			log_error("button_character_definition: sound %d is not defined\n", s.m_sound_id);
		// Read even without a sample, because the next slot starts after this record.
		s.m_info.read(in, s.m_sample ? s.m_sample->get_sound_handler_id() : 0);
	}
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
	player* p = parent ? parent->get_player() : nullptr;
	return p ? new (swf::MEMHINT_DEFAULT) button_character_instance(p, this, parent, id) : nullptr;
}

} // namespace swfrt
