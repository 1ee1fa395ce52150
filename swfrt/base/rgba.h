#ifndef SWFRT_BASE_RGBA_H
#define SWFRT_BASE_RGBA_H

#include <cstdint>

namespace swfrt
{

class stream;

//! An 8-bit-per-channel colour.
struct rgba
{
	uint8_t m_r;
	uint8_t m_g;
	uint8_t m_b;
	uint8_t m_a;

	rgba() : m_r(255), m_g(255), m_b(255), m_a(255) {}
	rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : m_r(r), m_g(g), m_b(b), m_a(a) {}

	void read_rgb(stream* in);
	void read_rgba(stream* in);
	//! RGBA for tag types above 22, RGB (alpha 255) for DefineShape and DefineShape2.
	void read(stream* in, int tag_type);
	void set_lerp(const rgba& a, const rgba& b, float t);
	void print() const;
};

} // namespace swfrt

#endif
