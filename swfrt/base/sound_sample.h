#ifndef SWFRT_BASE_SOUND_SAMPLE_H
#define SWFRT_BASE_SOUND_SAMPLE_H

#include "swfrt/base/character_def.h"

namespace swfrt
{

//! A DefineSound handed to the sound handler: the handler's sound id.
class sound_sample : public character_def
{
public:
	enum { class_id = AS_SOUND_SAMPLE };

	explicit sound_sample(int sound_handler_id) : m_sound_handler_id(sound_handler_id) {}
	~sound_sample() override;

	bool is(int type_id) const override { return type_id == AS_SOUND_SAMPLE || character_def::is(type_id); }
	int get_sound_handler_id() const { return m_sound_handler_id; }

private:
	int m_sound_handler_id;
};

} // namespace swfrt

#endif
