#ifndef SWFRT_BASE_MATRIX_H
#define SWFRT_BASE_MATRIX_H

namespace swfrt
{

class stream;
struct point;
struct rect;

//! A 2D affine transform: x' = [0][0]x + [0][1]y + [0][2], y' = [1][0]x + [1][1]y + [1][2]; the
//! translation is in twips. Stored results that are not finite become 0.
struct matrix
{
	float m_[2][3];

	static const matrix identity;

	matrix();

	void set_identity();
	void read(stream* in);
	void set_inverse(const matrix& m);
	void transform(point* result, const point& p) const;
	void transform_by_inverse(point* result, const point& p) const;
	//! r becomes the bounding box of its corners mapped by this.
	void transform(rect* r) const;
	void set_lerp(const matrix& a, const matrix& b, float t);
	void set_scale_rotation(float x_scale, float y_scale, float angle);
	float get_rotation() const;
	bool does_flip() const;
	float get_x_scale() const;
	float get_y_scale() const;
	//! This becomes this * m: m is applied first.
	void concatenate(const matrix& m);
	void concatenate_translation(float tx, float ty);
	void print() const;
};

} // namespace swfrt

#endif
