/*
 * Reads colours from a tag stream and blends two of them channel by channel.
 */
#include "swfrt/base/rgba.h"

#include "swfrt/base/log.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

namespace
{

uint8_t lerp_channel(uint8_t a, uint8_t b, float t)
{
	// Adding 0.5 before the cast rounds to nearest: 10 to 20 at t = 0.25 gives 12.5, stored as 13.
	// Keep t within 0 to 1 so the result fits a byte.
	return static_cast<uint8_t>(static_cast<int>(a + t * (b - a) + 0.5f));
}

} // namespace

void rgba::read_rgb(stream* in)
{
	m_r = in->read_u8();
	m_g = in->read_u8();
	m_b = in->read_u8();
	m_a = 255;
}

void rgba::read_rgba(stream* in)
{
	read_rgb(in);
	m_a = in->read_u8();
}

void rgba::read(stream* in, int tag_type)
{
	if (tag_type > 22)
		read_rgba(in);
	else
		read_rgb(in);
}

void rgba::set_lerp(const rgba& a, const rgba& b, float t)
{
	m_r = lerp_channel(a.m_r, b.m_r, t);
	m_g = lerp_channel(a.m_g, b.m_g, t);
	m_b = lerp_channel(a.m_b, b.m_b, t);
	m_a = lerp_channel(a.m_a, b.m_a, t);
}

void rgba::print() const
{
	log_msg("rgba: %d %d %d %d\n", m_r, m_g, m_b, m_a);
}

} // namespace swfrt
