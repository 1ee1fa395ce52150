/*
 * Builds the number from 7-bit groups and stores it only on success.
 */
#include "swfrt/player/avm2_vu30.h"

namespace swfrt
{

int read_vu30(uint32_t* out, const uint8_t* bytes, int available)
{
	uint32_t value = 0;
	for (int i = 0; i < 5; ++i)
	{
		if (i >= available)
			return 0;
		const uint32_t b = bytes[i];
		value |= (b & 0x7F) << (7 * i);
		// The fifth byte ends the number even when its high bit is set.
		if (!(b & 0x80) || i == 4)
		{
			*out = value;
			return i + 1;
		}
	}
	return 0;
}

} // namespace swfrt
