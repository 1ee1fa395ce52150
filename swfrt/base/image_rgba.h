#ifndef SWFRT_BASE_IMAGE_RGBA_H
#define SWFRT_BASE_IMAGE_RGBA_H

#include "swfrt/base/image_base.h"

namespace swfrt
{

//! Four bytes a pixel (R, G, B, A), rows not padded.
class image_rgba : public image_base
{
public:
	image_rgba(int width, int height) : image_base(RGBA, width, height, pitch_for(width)) {}

	//! -1 when the row would not fit an int.
	static int pitch_for(int width) { return checked_pitch(4LL * width); }

	void set_pixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
	{
		uint8_t* p = scanline(this, y) + 4 * x;
		p[0] = r;
		p[1] = g;
		p[2] = b;
		p[3] = a;
	}
};

} // namespace swfrt

#endif
