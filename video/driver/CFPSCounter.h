#ifndef PELUNE_VIDEO_CFPSCOUNTER_H
#define PELUNE_VIDEO_CFPSCOUNTER_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

//! Frame statistics: the rate is averaged over windows of at least 1.5 seconds.
class CFPSCounter
{
public:
	CFPSCounter();

	s32 getFPS() const { return static_cast<s32>(FPS); }
	u32 getPrimitive() const { return Primitive; }
	u32 getPrimitiveAverage() const { return PrimitiveAverage; }
	u32 getPrimitiveTotal() const { return PrimitiveTotal; }
	u32 getDrawCalls() const { return DrawCalls; }
	u32 getDrawCalls2D() const { return DrawCalls2D; }
	u32 getTextureBindings() const { return TextureBindings; }

	//! Records one frame ending at now (milliseconds).
	void registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D, u32 textureBindings);

private:
	u32 FPS;
	u32 Primitive;
	u32 StartTime;
	u32 FramesCounted;
	u32 PrimitivesCounted;
	u32 PrimitiveAverage;
	u32 PrimitiveTotal;
	u32 DrawCalls;
	u32 DrawCalls2D;
	u32 TextureBindings;
};

} // namespace video
} // namespace pelune

#endif
