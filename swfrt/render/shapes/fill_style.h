#ifndef SWFRT_RENDER_FILL_STYLE_H
#define SWFRT_RENDER_FILL_STYLE_H

#include "swfrt/base/array.h"
#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/shapes/base_fill_style.h"
#include "swfrt/render/shapes/gradient_record.h"

namespace swfrt
{

class movie_definition_sub;
class stream;

//! The paint of a filled area: a solid colour, a linear, radial or focal gradient drawn from a
//! small image, or a bitmap.
class fill_style : public base_fill_style
{
public:
	enum
	{
		SOLID = 0x00,
		LINEAR_GRADIENT = 0x10,
		RADIAL_GRADIENT = 0x12,
		FOCAL_GRADIENT = 0x13,
		REPEATING_BITMAP = 0x40,
		CLIPPED_BITMAP = 0x41,
		REPEATING_BITMAP_HARD = 0x42,
		CLIPPED_BITMAP_HARD = 0x43
	};

	fill_style();

	//! One FILLSTYLE record; m may be null (no bitmaps are looked up or handed over then).
	void read(stream* in, int tag_type, movie_definition_sub* m);
	void apply(int fill_side, float ratio) const override;
	//! Interpolates for a morph; only the stops that a, b and this all have are interpolated.
	void set_lerp(const fill_style& a, const fill_style& b, float t);

	//! The colour at ratio r (0 to 255); transparent black for a gradient without stops.
	rgba sample_gradient(int r) const;
	//! The gradient image (256x1 linear, 64x64 radial and focal); null for other types.
	bitmap_info* create_gradient_bitmap() const;

	bool is_gradient() const;
	//! The shape-to-texel matrix of a gradient of the type whose file matrix is given: the
	//! inverse of that matrix, then the type's fixed mapping of the gradient square.
	static matrix gradient_texel_mapping(int type, const matrix& file_matrix);

	int m_type;
	rgba m_color;
	matrix m_gradient_matrix;
	array<gradient_record> m_gradients;
	//! Made on first use after a set_lerp; mutable so that a const apply can keep what it made.
	mutable smart_ptr<bitmap_info> m_gradient_bitmap;
	smart_ptr<bitmap_character_def> m_bitmap_character;
	matrix m_bitmap_matrix;
	//! Focal gradients: the focal point on the x axis of the gradient circle, -1 to 1.
	float m_focal_point;

private:
	void read_gradient(stream* in, int tag_type, movie_definition_sub* m);
	void read_bitmap(stream* in, movie_definition_sub* m);
	int radial_ratio(int x, int y) const;
};

} // namespace swfrt

#endif
