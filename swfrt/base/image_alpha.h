#ifndef SWFRT_BASE_IMAGE_ALPHA_H
#define SWFRT_BASE_IMAGE_ALPHA_H

#include "swfrt/base/image_base.h"

namespace swfrt
{

//! One byte a pixel.
class image_alpha : public image_base
{
public:
	image_alpha(int width, int height) : image_base(ALPHA, width, height, width) {}

	void set_pixel(int x, int y, uint8_t a) { scanline(this, y)[x] = a; }

	//! Over the size and the first width bytes of every row (the glyph cache's key).
	uint32_t compute_hash() const;
	//! Same size and the same first width bytes in every row.
	bool operator==(const image_alpha& other) const;
	bool operator!=(const image_alpha& other) const { return !(*this == other); }
};

} // namespace swfrt

#endif
