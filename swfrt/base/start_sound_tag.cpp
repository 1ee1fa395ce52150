/*
 * Decodes a sound-start record, then starts or stops that sound through s_sound_handler. read
 * fills the members execute uses, so it must run first; without a handler, execute does nothing.
 */
#include "swfrt/base/start_sound_tag.h"

#include "swfrt/base/sound_handler.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

void start_sound_tag::read(stream* in, int handler_id)
{
	m_handler_id = static_cast<uint16_t>(handler_id);
	// These two skipped bits and the six flags after them fill one byte, so the wider reads below
	// lose no bits when they align.
	in->read_uint(2);
	m_stop_playback = in->read_bool();
	in->read_bool();
	const bool has_envelope = in->read_bool();
	const bool has_loops = in->read_bool();
	const bool has_out_point = in->read_bool();
	const bool has_in_point = in->read_bool();
	if (has_in_point)
		in->read_u32();
	if (has_out_point)
		in->read_u32();
	if (has_loops)
		m_loop_count = in->read_u16();
	if (!has_envelope)
		return;
	const int count = in->read_u8();
	for (int i = 0; i < count && !in->is_at_end(); ++i)
	{
		envelope_point p;
		p.m_mark44 = in->read_u32();
		p.m_level0 = in->read_u16();
		p.m_level1 = in->read_u16();
		m_envelopes.push_back(p);
	}
}

void start_sound_tag::execute(display_target*)
{
	if (!s_sound_handler)
		return;
	if (m_stop_playback)
		s_sound_handler->stop_sound(m_handler_id);
	else
		s_sound_handler->play_sound(m_handler_id, m_loop_count);
}

} // namespace swfrt
