/*
 * Packs four 8-bit channels into one word and reads or replaces them by shift and mask. Blending
 * unpacks both colours, mixes each channel as a float and packs the results again.
 */
#ifndef PELUNE_CORE_SCOLOR_H
#define PELUNE_CORE_SCOLOR_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

//! 32-bit colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
//! In memory (little-endian) the bytes are red, green, blue, alpha.
class SColor
{
public:
	constexpr SColor() : color(0) {}
	// Alpha comes first in the arguments although red has the lowest byte: (255, 1, 2, 3) gives
	// 0xff030201. Masking wraps instead of saturating, so 256 becomes 0.
	constexpr SColor(u32 a, u32 r, u32 g, u32 b)
		: color(((a & 0xff) << 24) | ((b & 0xff) << 16) | ((g & 0xff) << 8) | (r & 0xff))
	{
	}
	constexpr explicit SColor(u32 value) : color(value) {}

	constexpr u32 getAlpha() const { return color >> 24; }
	constexpr u32 getRed() const { return color & 0xff; }
	constexpr u32 getGreen() const { return (color >> 8) & 0xff; }
	constexpr u32 getBlue() const { return (color >> 16) & 0xff; }

	void setAlpha(u32 a) { color = ((a & 0xff) << 24) | (color & 0x00ffffff); }
	void setRed(u32 r) { color = (r & 0xff) | (color & 0xffffff00); }
	void setGreen(u32 g) { color = ((g & 0xff) << 8) | (color & 0xffff00ff); }
	void setBlue(u32 b) { color = ((b & 0xff) << 16) | (color & 0xff00ffff); }

	void set(u32 a, u32 r, u32 g, u32 b) { *this = SColor(a, r, g, b); }
	void set(u32 value) { color = value; }

	constexpr bool operator==(const SColor& o) const { return color == o.color; }
	constexpr bool operator!=(const SColor& o) const { return color != o.color; }

	//! Per channel this + (1 - d)·(other - this), d clamped to 0..1; d = 1 gives this colour.
	SColor getInterpolated(const SColor& other, f32 d) const
	{
		d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
		// d is the weight of this colour, so the step towards the other is its complement: d =
		// 0.75 moves a quarter of the way.
		const f32 e = 1.0f - d;
		return SColor(mix(getAlpha(), other.getAlpha(), e), mix(getRed(), other.getRed(), e),
		              mix(getGreen(), other.getGreen(), e), mix(getBlue(), other.getBlue(), e));
	}

	u32 color;

private:
	static u32 mix(u32 from, u32 to, f32 e)
	{
		const f32 a = static_cast<f32>(from);
		const f32 v = a + e * (static_cast<f32>(to) - a);
		// Truncates: from 10 to 20 with e = 0.25 gives 12.5, stored as 12. The negated test also
		// turns NaN into 0 before the integer cast.
		return !(v > 0.0f) ? 0u : (v >= 255.0f ? 255u : static_cast<u32>(v));
	}
};

static_assert(sizeof(SColor) == 4, "SColor is one 32-bit word");

} // namespace video
} // namespace pelune

#endif
