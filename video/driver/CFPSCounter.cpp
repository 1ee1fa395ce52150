/*
 * Turns per-frame counts into frame and primitive rates, recomputed by the first frame that finds
 * at least 1500 ms gone since the last window closed.
 */
#include "video/driver/CFPSCounter.h"

#include <cmath>

namespace pelune
{
namespace video
{

CFPSCounter::CFPSCounter()
	: FPS(60), Primitive(0), StartTime(0), FramesCounted(0), PrimitivesCounted(0),
	  PrimitiveAverage(0), PrimitiveTotal(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0)
{
}

void CFPSCounter::registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D,
								u32 textureBindings)
{
	++FramesCounted;
	PrimitiveTotal += primitives;
	PrimitivesCounted += primitives;
	Primitive = primitives;
	DrawCalls = drawCalls;
	DrawCalls2D = drawCalls2D;
	TextureBindings = textureBindings;

	// Unsigned subtraction gives the right span even when the millisecond clock wraps past zero.
	const u32 elapsed = now - StartTime;
	if (elapsed < 1500)
		return;

	const f32 invElapsed = 1.f / static_cast<f32>(elapsed);
	// Rounds up: 90 frames in 1501 ms are 59.96 per second and show as 60.
	FPS = static_cast<u32>(std::ceil(static_cast<f32>(FramesCounted) * 1000.f * invElapsed));
	PrimitiveAverage =
		static_cast<u32>(std::ceil(static_cast<f32>(PrimitivesCounted) * 1000.f * invElapsed));
	FramesCounted = 0;
	PrimitivesCounted = 0;
	StartTime = now;
}

} // namespace video
} // namespace pelune
