#ifndef SWFRT_BASE_START_SOUND_TAG_H
#define SWFRT_BASE_START_SOUND_TAG_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/execute_tag.h"

namespace swfrt
{

class stream;

//! StartSound: plays or stops one sound of the handler when its frame plays.
class start_sound_tag : public execute_tag
{
public:
	struct envelope_point
	{
		uint32_t m_mark44;
		uint16_t m_level0;
		uint16_t m_level1;
	};

	start_sound_tag() : m_handler_id(0), m_loop_count(0), m_stop_playback(false) {}

	//! Reads a SOUNDINFO record for the handler's sound id.
	void read(stream* in, int handler_id);
	void execute(display_target* target) override;
	int get_handler_id() const { return m_handler_id; }
	int get_loop_count() const { return m_loop_count; }
	bool get_stop_playback() const { return m_stop_playback; }
	const array<envelope_point>& get_envelopes() const { return m_envelopes; }

private:
	uint16_t m_handler_id;
	int m_loop_count;
	bool m_stop_playback;
	array<envelope_point> m_envelopes;
};

} // namespace swfrt

#endif
