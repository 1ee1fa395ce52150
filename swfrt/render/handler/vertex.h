#ifndef SWFRT_RENDER_VERTEX_H
#define SWFRT_RENDER_VERTEX_H

#include <cstdint>

namespace swfrt
{

//! One vertex of the render handler's batch, in the layout its vertex streams describe:
//! texture coordinates at byte 0, colour at byte 8, position (twips after the CPU transform,
//! z the mask depth) at byte 12.
struct Vertex
{
	float m_u;
	float m_v;
	uint8_t m_r;
	uint8_t m_g;
	uint8_t m_b;
	uint8_t m_a;
	float m_x;
	float m_y;
	float m_z;
};

static_assert(sizeof(Vertex) == 24, "the streams' stride");

} // namespace swfrt

#endif
