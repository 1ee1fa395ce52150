#ifndef SWFRT_RENDER_GRADIENT_RECORD_H
#define SWFRT_RENDER_GRADIENT_RECORD_H

#include <cstdint>

#include "swfrt/base/rgba.h"

namespace swfrt
{

class stream;

//! One stop of a gradient: its position 0 to 255 and its colour.
struct gradient_record
{
	uint8_t m_ratio;
	rgba m_color;

	gradient_record() : m_ratio(0) {}
	//! The colour takes RGB or RGBA by tag type.
	void read(stream* in, int tag_type);
};

} // namespace swfrt

#endif
