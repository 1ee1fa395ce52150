#ifndef PELUNE_CORE_SCOLORF_H
#define PELUNE_CORE_SCOLORF_H

#include "core/SColor.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{

//! Colour as four floats red, green, blue, alpha (normally 0..1).
class SColorf
{
public:
	constexpr SColorf() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
	constexpr SColorf(f32 red, f32 green, f32 blue, f32 alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

	//! Each channel times 1/255.
	constexpr explicit SColorf(SColor c)
		: r(c.getRed() * (1.0f / 255.0f)), g(c.getGreen() * (1.0f / 255.0f)), b(c.getBlue() * (1.0f / 255.0f)),
		  a(c.getAlpha() * (1.0f / 255.0f))
	{
	}

	//! Each channel times 255, truncated toward zero and held to 0..255.
	SColor toSColor() const { return SColor(toByte(a), toByte(r), toByte(g), toByte(b)); }

	void set(f32 red, f32 green, f32 blue, f32 alpha = 1.0f)
	{
		r = red;
		g = green;
		b = blue;
		a = alpha;
	}

	constexpr bool operator==(const SColorf& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
	constexpr bool operator!=(const SColorf& o) const { return !(*this == o); }

	f32 r;
	f32 g;
	f32 b;
	f32 a;

private:
	static u32 toByte(f32 v)
	{
		const f32 s = v * 255.0f;
		return !(s > 0.0f) ? 0u : (s >= 255.0f ? 255u : static_cast<u32>(s));
	}
};

} // namespace video
} // namespace pelune

#endif
