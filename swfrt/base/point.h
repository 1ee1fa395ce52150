#ifndef SWFRT_BASE_POINT_H
#define SWFRT_BASE_POINT_H

namespace swfrt
{

//! A 2D point, in twips unless an operation says pixels.
struct point
{
	float m_x;
	float m_y;

	point() : m_x(0), m_y(0) {}
	point(float x, float y) : m_x(x), m_y(y) {}

	void twips_to_pixels();
	void pixels_to_twips();
	float get_length() const;
	//! Compares the stored bytes: -0 and 0 differ.
	bool bitwise_equal(const point& other) const;
};

} // namespace swfrt

#endif
