/*
 * Converts points between twips and pixels, at 20 twips to the pixel, and measures and compares
 * them.
 */
#include "swfrt/base/point.h"

#include <cmath>
#include <cstring>

namespace swfrt
{

void point::twips_to_pixels()
{
	m_x /= 20.0f;
	m_y /= 20.0f;
}

void point::pixels_to_twips()
{
	m_x *= 20.0f;
	m_y *= 20.0f;
}

float point::get_length() const
{
	return std::sqrt(m_x * m_x + m_y * m_y);
}

bool point::bitwise_equal(const point& other) const
{
	return std::memcmp(this, &other, sizeof(point)) == 0;
}

} // namespace swfrt
