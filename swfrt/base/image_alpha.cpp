/*
 * Hashes and compares one-byte-a-pixel images by size and visible pixels, so images that compare
 * equal also hash equally.
 */
#include "swfrt/base/image_alpha.h"

#include <cstring>

namespace swfrt
{

namespace
{

uint32_t hash_word(uint32_t h, uint32_t word)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		h = (h * 33) ^ ((word >> shift) & 0xFF);
	return h;
}

} // namespace

uint32_t image_alpha::compute_hash() const
{
	// Hashing the size first makes a 2x3 and a 3x2 image with the same bytes start from different
	// states.
	uint32_t h = hash_word(5381, static_cast<uint32_t>(m_width));
	h = hash_word(h, static_cast<uint32_t>(m_height));
	for (int y = 0; y < m_height; ++y)
	{
		const uint8_t* row = scanline(this, y);
		for (int x = m_width - 1; x >= 0; --x)
			h = (h * 33) ^ row[x];
	}
	return h;
}

bool image_alpha::operator==(const image_alpha& other) const
{
	if (m_width != other.m_width || m_height != other.m_height)
		return false;
	for (int y = 0; y < m_height; ++y)
	{
		if (std::memcmp(scanline(this, y), scanline(&other, y), static_cast<std::size_t>(m_width)) != 0)
			return false;
	}
	return true;
}

} // namespace swfrt
