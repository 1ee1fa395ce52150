#ifndef SWFRT_BASE_IMAGE_RGB_H
#define SWFRT_BASE_IMAGE_RGB_H

#include "swfrt/base/image_base.h"

namespace swfrt
{

//! Three bytes a pixel (R, G, B), rows padded to 4 bytes.
class image_rgb : public image_base
{
public:
	image_rgb(int width, int height) : image_base(RGB, width, height, pitch_for(width)) {}

	//! -1 when the row would not fit an int.
	static int pitch_for(int width) { return checked_pitch((3LL * width + 3) & ~3LL); }
};

} // namespace swfrt

#endif
