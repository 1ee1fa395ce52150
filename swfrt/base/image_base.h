#ifndef SWFRT_BASE_IMAGE_BASE_H
#define SWFRT_BASE_IMAGE_BASE_H

#include <cstdint>

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

//! Pixel rows for the renderer: height rows of pitch bytes on the player's heap, not cleared.
class image_base : public player_allocated
{
public:
	enum id_image
	{
		RGB = 1,
		RGBA = 2,
		ALPHA = 3
	};

	virtual ~image_base();

	//! False when the pixel storage could not be allocated.
	bool is_valid() const { return m_data != nullptr; }

	id_image m_type;
	uint8_t* m_data;
	int m_width;
	int m_height;
	int m_pitch;

protected:
	//! Refuses (the object stays invalid) a negative size or more than 2^31 - 1 bytes.
	image_base(id_image type, int width, int height, int pitch);
	static int checked_pitch(long long pitch) { return pitch > 0x7FFFFFFFLL ? -1 : static_cast<int>(pitch); }

private:
	image_base(const image_base&) = delete;
	image_base& operator=(const image_base&) = delete;
};

//! Start of row y.
inline uint8_t* scanline(image_base* image, int y)
{
	return image->m_data + static_cast<intptr_t>(y) * image->m_pitch;
}

inline const uint8_t* scanline(const image_base* image, int y)
{
	return image->m_data + static_cast<intptr_t>(y) * image->m_pitch;
}

} // namespace swfrt

#endif
