/*
 * Turns a projection matrix to the display orientation, and cuts a textured, coloured rectangle to
 * a clip rectangle on the CPU. The turn reads the driver's orientation and render target stack,
 * while the cut works on its arguments alone.
 */
#include "video/driver/IVideoDriver.h"

#include <utility>

#include "core/CMatrix4.h"

namespace pelune
{
namespace video
{

void IVideoDriver::fixUpProjectionMatrixOrientation(core::CMatrix4<f32>& matrix) const
{
	// A second target on the stack means drawing does not go to the framebuffer, and only the
	// framebuffer is turned.
	if (RenderTargets.size() > 1 || Orientation == EOO_0)
		return;
	f32* m = matrix.pointer();
	// Offsets 0 and 1 of each group of four feed output x and y. At 90 the result is x' = -y, y' =
	// x; at 270 it is x' = y, y' = -x.
	if (Orientation == EOO_90 || Orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
			std::swap(m[row], m[row + 1]);
	if (Orientation == EOO_180 || Orientation == EOO_270)
		for (u32 row = 0; row < 16; row += 4)
			m[row + 1] = -m[row + 1];
	if (Orientation == EOO_90 || Orientation == EOO_180)
		for (u32 row = 0; row < 16; row += 4)
			m[row] = -m[row];
	// The writes above went through the raw pointer, so the matrix's identity flag has to be
	// cleared by hand.
	matrix.setDefinitelyIdentityMatrix(false);
}

bool IVideoDriver::clip(core::rect<s32>& d, core::rect<f32>& tc, const core::rect<s32>& c, SColor* colors) const
{
	// Strict comparisons let rectangles that merely touch through, and they come out with zero
	// width or height.
	if (d.UpperLeftCorner.X > c.LowerRightCorner.X || d.UpperLeftCorner.Y > c.LowerRightCorner.Y ||
		d.LowerRightCorner.X < c.UpperLeftCorner.X || d.LowerRightCorner.Y < c.UpperLeftCorner.Y)
		return false;

	// Moves one edge of d onto the clip line, by the fraction r of d's extent, and carries the texture
	// coordinate and the two corner colours on that edge (a0 and a1, fading from b0 and b1) with it.
	auto cutEdge = [colors](s32& edge, s32 limit, s32 excess, s32 extent, f32& tcEdge, f32 tcOther, u32 a0, u32 b0,
						   u32 a1, u32 b1) {
		const f32 r = static_cast<f32>(excess) / extent;
		tcEdge += r * (tcOther - tcEdge);
		if (colors)
		{
			colors[a0] = colors[b0].getInterpolated(colors[a0], r);
			colors[a1] = colors[b1].getInterpolated(colors[a1], r);
		}
		edge = limit;
	};
	// Colours run 0 upper left, 1 lower left, 2 lower right, 3 upper right. With d from 0 to 100,
	// a limit of 75 and tc from 0 to 1, r is 0.25 and the right tc becomes 0.75. Later cuts
	// measure the already shortened d and tc.
	if (d.LowerRightCorner.X > c.LowerRightCorner.X)
		cutEdge(d.LowerRightCorner.X, c.LowerRightCorner.X, d.LowerRightCorner.X - c.LowerRightCorner.X,
				d.getWidth(), tc.LowerRightCorner.X, tc.UpperLeftCorner.X, 3, 0, 2, 1);
	if (d.LowerRightCorner.Y > c.LowerRightCorner.Y)
		cutEdge(d.LowerRightCorner.Y, c.LowerRightCorner.Y, d.LowerRightCorner.Y - c.LowerRightCorner.Y,
				d.getHeight(), tc.LowerRightCorner.Y, tc.UpperLeftCorner.Y, 1, 0, 2, 3);
	if (d.UpperLeftCorner.X < c.UpperLeftCorner.X)
		cutEdge(d.UpperLeftCorner.X, c.UpperLeftCorner.X, c.UpperLeftCorner.X - d.UpperLeftCorner.X,
				d.getWidth(), tc.UpperLeftCorner.X, tc.LowerRightCorner.X, 0, 3, 1, 2);
	if (d.UpperLeftCorner.Y < c.UpperLeftCorner.Y)
		cutEdge(d.UpperLeftCorner.Y, c.UpperLeftCorner.Y, c.UpperLeftCorner.Y - d.UpperLeftCorner.Y,
				d.getHeight(), tc.UpperLeftCorner.Y, tc.LowerRightCorner.Y, 0, 1, 3, 2);
	return true;
}

} // namespace video
} // namespace pelune
