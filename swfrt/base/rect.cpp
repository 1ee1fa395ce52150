/*
 * Reads rectangles from the bit stream, interpolates them, converts their units and encloses
 * transformed ones.
 */
#include "swfrt/base/rect.h"

#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

void rect::read(stream* in)
{
	// The record starts on a byte boundary; its first 5 bits give the width that all four signed
	// values share.
	in->align();
	const int bits = static_cast<int>(in->read_uint(5));
	m_x_min = static_cast<float>(in->read_sint(bits));
	m_x_max = static_cast<float>(in->read_sint(bits));
	m_y_min = static_cast<float>(in->read_sint(bits));
	m_y_max = static_cast<float>(in->read_sint(bits));
}

// t is not clamped: between edges 10 and 30, 0.5 gives 20 and 2 gives 50.
void rect::set_lerp(const rect& a, const rect& b, float t)
{
	m_x_min = a.m_x_min + t * (b.m_x_min - a.m_x_min);
	m_x_max = a.m_x_max + t * (b.m_x_max - a.m_x_max);
	m_y_min = a.m_y_min + t * (b.m_y_min - a.m_y_min);
	m_y_max = a.m_y_max + t * (b.m_y_max - a.m_y_max);
}

void rect::twips_to_pixels()
{
	m_x_min /= 20.0f;
	m_x_max /= 20.0f;
	m_y_min /= 20.0f;
	m_y_max /= 20.0f;
}

void rect::pixels_to_twips()
{
	m_x_min *= 20.0f;
	m_x_max *= 20.0f;
	m_y_min *= 20.0f;
	m_y_max *= 20.0f;
}

void rect::enclose_transformed_rect(const matrix& m, const rect& r)
{
	*this = r;
	m.transform(this);
}

void rect::print() const
{
	// Dividing by 20 shows pixels; the stored twips are unchanged.
	log_msg("xmin = %g, ymin = %g, xmax = %g, ymax = %g\n", m_x_min / 20.0, m_y_min / 20.0, m_x_max / 20.0,
		m_y_max / 20.0);
}

} // namespace swfrt
