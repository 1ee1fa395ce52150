#include "video/driver/IVideoDriver.h"

#include <utility>

#include "core/CMatrix4.h"

namespace pelune
{
namespace video
{

void IVideoDriver::fixUpProjectionMatrixOrientation(core::CMatrix4<f32>& matrix) const
{
	if (RenderTargets.size() > 1 || Orientation == EOO_0)
		return;
	f32* m = matrix.pointer();
	if (Orientation == EOO_90 || Orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
			std::swap(m[row], m[row + 1]);
	if (Orientation == EOO_180 || Orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
			m[row + 1] = -m[row + 1];
	if (Orientation == EOO_90 || Orientation == EOO_180)
		for (u32 row = 0; row < 16; row += 4)
			m[row] = -m[row];
	matrix.setDefinitelyIdentityMatrix(false);
}

bool IVideoDriver::clip(core::rect<s32>& d, core::rect<f32>& tc, const core::rect<s32>& c, SColor* colors) const
{
	if (d.UpperLeftCorner.X > c.LowerRightCorner.X || d.UpperLeftCorner.Y > c.LowerRightCorner.Y ||
		d.LowerRightCorner.X < c.UpperLeftCorner.X || d.LowerRightCorner.Y < c.UpperLeftCorner.Y)
		return false;

	// "a from b and c by r": a becomes b interpolated towards c.
	auto mix = [colors](u32 a, u32 b, u32 c2, f32 r) {
		if (colors)
			colors[a] = colors[b].getInterpolated(colors[c2], r);
	};
	if (d.LowerRightCorner.X > c.LowerRightCorner.X)
	{
		const f32 r = static_cast<f32>(d.LowerRightCorner.X - c.LowerRightCorner.X) / d.getWidth();
		tc.LowerRightCorner.X += r * (tc.UpperLeftCorner.X - tc.LowerRightCorner.X);
		mix(3, 0, 3, r);
		mix(2, 1, 2, r);
		d.LowerRightCorner.X = c.LowerRightCorner.X;
	}
	if (d.LowerRightCorner.Y > c.LowerRightCorner.Y)
	{
		const f32 r = static_cast<f32>(d.LowerRightCorner.Y - c.LowerRightCorner.Y) / d.getHeight();
		tc.LowerRightCorner.Y += r * (tc.UpperLeftCorner.Y - tc.LowerRightCorner.Y);
		mix(1, 0, 1, r);
		mix(2, 3, 2, r);
		d.LowerRightCorner.Y = c.LowerRightCorner.Y;
	}
	if (d.UpperLeftCorner.X < c.UpperLeftCorner.X)
	{
		const f32 r = static_cast<f32>(c.UpperLeftCorner.X - d.UpperLeftCorner.X) / d.getWidth();
		tc.UpperLeftCorner.X += r * (tc.LowerRightCorner.X - tc.UpperLeftCorner.X);
		mix(0, 3, 0, r);
		mix(1, 2, 1, r);
		d.UpperLeftCorner.X = c.UpperLeftCorner.X;
	}
	if (d.UpperLeftCorner.Y < c.UpperLeftCorner.Y)
	{
		const f32 r = static_cast<f32>(c.UpperLeftCorner.Y - d.UpperLeftCorner.Y) / d.getHeight();
		tc.UpperLeftCorner.Y += r * (tc.LowerRightCorner.Y - tc.UpperLeftCorner.Y);
		mix(0, 1, 0, r);
		mix(3, 2, 3, r);
		d.UpperLeftCorner.Y = c.UpperLeftCorner.Y;
	}
	return true;
}

} // namespace video
} // namespace pelune
