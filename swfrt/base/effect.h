#ifndef SWFRT_BASE_EFFECT_H
#define SWFRT_BASE_EFFECT_H

#include <cstdint>

#include "swfrt/base/array.h"

namespace swfrt
{

class stream;

//! One filter of a display object or button record. A drop shadow (type 0) fills the colour,
//! angle, distance, strength (its first strength byte, signed), the three flags and the count
//! of its second strength byte, the whole flags byte, and the blur; a blur (1) its blur and
//! passes; a glow (2) its colour, blur, the three flags of its second strength byte, strength
//! (that byte's low 5 bits, the factor text glows put on alpha) and passes 1. A record leaves
//! the other fields as the list's previous record left them.
struct filter
{
	enum type
	{
		DROP_SHADOW = 0,
		BLUR = 1,
		GLOW = 2,
		BEVEL = 3
	};

	uint32_t m_type = 0;
	//! Blue, green, red, alpha.
	uint8_t m_color[4] = {0, 0, 0, 0};
	float m_angle = 0;
	float m_distance = 0;
	float m_strength = 0;
	bool m_inner = false;
	bool m_knockout = false;
	bool m_composite_source = false;
	//! Drop shadow: bit 7 inner, bit 6 knockout, bit 5 composite source, bits 4 to 0 passes.
	uint32_t m_flags = 0;
	uint32_t m_count = 0;
	float m_blur_x = 0;
	float m_blur_y = 0;
	int m_passes = 0;
};

//! The blend mode and filters of a placed character or a button record.
struct effect
{
	int m_blend_mode;
	array<filter> m_filters;

	effect() : m_blend_mode(0) {}
};

//! Reads a u8 count and that many filter records, appending the drop shadows, blurs and glows
//! to fx. The other kinds are skipped by their sizes; an unknown kind, whose size is not known,
//! ends the list with a log line. The end of the data or of the open tag ends the list, and a
//! record cut by it is dropped.
void read_filter_list(stream* in, effect& fx);

} // namespace swfrt

#endif
