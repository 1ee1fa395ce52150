#ifndef SWFRT_BASE_EFFECT_H
#define SWFRT_BASE_EFFECT_H

#include "swfrt/base/array.h"

namespace swfrt
{

class stream;

// stand-in until Flash rendering is built
//! One filter of a PlaceObject3 filter list; only its kind is kept until filters are drawn.
struct filter
{
	int m_id;
};

// stand-in until Flash rendering is built
//! The blend mode and filters of a placed character.
struct effect
{
	int m_blend_mode;
	array<filter> m_filters;

	effect() : m_blend_mode(0) {}
};

// stand-in until Flash rendering is built
//! Reads a u8 count and that many filter records, keeping the stream in step.
void read_filter_list(stream* in, effect& fx);

} // namespace swfrt

#endif
