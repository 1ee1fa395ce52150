#ifndef SWFRT_BASE_JPEG_OUTPUT_H
#define SWFRT_BASE_JPEG_OUTPUT_H

#include <cstdint>

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class kx_file;

namespace jpeg
{

//! A JPEG encoder into a file. The player has none: the factory gives null.
class output : public player_allocated
{
public:
	virtual ~output() {}

	//! One row of width x 3 bytes (R, G, B).
	virtual void write_scanline(const uint8_t* rgb_row) = 0;

	static output* create(kx_file* out, int width, int height, int quality);
};

} // namespace jpeg
} // namespace swfrt

#endif
