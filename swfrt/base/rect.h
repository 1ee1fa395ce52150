#ifndef SWFRT_BASE_RECT_H
#define SWFRT_BASE_RECT_H

namespace swfrt
{

class stream;
struct matrix;

//! An axis-aligned rectangle, in twips unless an operation says pixels.
struct rect
{
	float m_x_min;
	float m_x_max;
	float m_y_min;
	float m_y_max;

	rect() : m_x_min(0), m_x_max(0), m_y_min(0), m_y_max(0) {}
	rect(float x_min, float x_max, float y_min, float y_max)
		: m_x_min(x_min), m_x_max(x_max), m_y_min(y_min), m_y_max(y_max)
	{
	}

	void read(stream* in);
	void set_lerp(const rect& a, const rect& b, float t);
	void twips_to_pixels();
	void pixels_to_twips();
	//! This becomes the bounding box of r's corners mapped by m.
	void enclose_transformed_rect(const matrix& m, const rect& r);
	void print() const;
};

} // namespace swfrt

#endif
