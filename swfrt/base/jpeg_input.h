#ifndef SWFRT_BASE_JPEG_INPUT_H
#define SWFRT_BASE_JPEG_INPUT_H

#include <cstdint>

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class kx_file;

namespace jpeg
{

//! A JPEG decoder over a file. The player has none: both factories give null.
class input : public player_allocated
{
public:
	virtual ~input() {}

	virtual void start_image() = 0;
	virtual void finish_image() = 0;
	virtual int get_height() const = 0;
	virtual int get_width() const = 0;
	//! One row of width x 3 bytes (R, G, B).
	virtual void read_scanline(uint8_t* rgb_row) = 0;

	static input* create(kx_file* in);
	static input* create_swf_jpeg2_header_only(kx_file* in);
};

} // namespace jpeg
} // namespace swfrt

#endif
