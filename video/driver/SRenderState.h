#ifndef PELUNE_VIDEO_SRENDERSTATE_H
#define PELUNE_VIDEO_SRENDERSTATE_H

#include <cstring>

#include "core/SColor.h"
#include "core/Types.h"
#include "core/rect.h"
#include "video/driver/ERenderStates.h"

namespace pelune
{
namespace io
{
class IAttributes;
} // namespace io

namespace video
{

class CMaterial;
struct SRenderPass;

namespace detail
{
namespace renderpass
{

//! The fixed-function state of one pass: eight 32-bit words, copied and compared as raw bytes,
//! so the unused top bits of the second word are always zero.
struct SRenderState
{
	// Word 1.
	u32 BlendFactorSrc : 4;
	u32 BlendFactorDest : 4;
	u32 StencilFuncRef : 8;
	u32 StencilFuncMask : 8;
	u32 BlendEquation : 3;
	u32 DepthFunc : 3;
	u32 CullFace : 2;
	// Word 2.
	u32 StencilFunc : 3;
	u32 StencilOpFail : 3;
	u32 StencilOpZFail : 3;
	u32 StencilOpZPass : 3;
	u32 PolygonModeFront : 2;
	u32 PolygonModeBack : 2;
	u32 BlendEnable : 1;
	u32 CullFaceEnable : 1;
	u32 FrontFace : 1;
	u32 DepthTestEnable : 1;
	u32 DepthMask : 1;
	u32 PolygonOffsetFillEnable : 1;
	u32 PolygonOffsetLineEnable : 1;
	u32 PolygonOffsetPointEnable : 1;
	u32 SampleAlphaToCoverageEnable : 1;
	u32 SampleCoverageEnable : 1;
	u32 SampleCoverageInvert : 1;
	u32 StencilTestEnable : 1;
	u32 Unused : 4;
	// Words 3 to 8.
	SColor BlendColor;
	f32 LineWidth;
	f32 PointSize;
	f32 PolygonOffsetFactor;
	f32 PolygonOffsetUnits;
	f32 SampleCoverageValue;

	//! The default state (One/Zero blending off, depth test Less or Equal with writes, back culling off...).
	SRenderState();

	bool operator==(const SRenderState& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
	bool operator!=(const SRenderState& other) const { return !(*this == other); }

	void serializeAttributes(io::IAttributes* out) const;
	//! Overwrites every field; an absent or unknown enumeration literal keeps the field's value.
	void deserializeAttributes(io::IAttributes* in);
};

static_assert(sizeof(SRenderState) == 32, "eight words");

} // namespace renderpass

namespace driver
{

//! The frame state that the driver saves and restores around passes.
struct SRenderState
{
	u32 StencilWriteMask : 8;
	u32 ClearStencil : 8;
	u32 ColorMaskRed : 1;
	u32 ColorMaskGreen : 1;
	u32 ColorMaskBlue : 1;
	u32 ColorMaskAlpha : 1;
	u32 DitherEnable : 1;
	u32 ScissorTestEnable : 1;
	u32 Unused : 10;
	SColor ClearColor;
	f32 ClearDepth;
	f32 DepthRangeNear;
	f32 DepthRangeFar;
	//! In screen coordinates, before the orientation fix-up.
	core::rect<int> Scissor;

	//! The GL initial state: all writes on, dither on, clear depth 1, depth range 0 to 1.
	SRenderState();

	bool operator==(const SRenderState& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
	bool operator!=(const SRenderState& other) const { return !(*this == other); }
};

} // namespace driver

} // namespace detail

//! The material-level overrides of one pass.
struct SRenderStateRef
{
	CMaterial* Material;
	SRenderPass* Pass;
};

} // namespace video
} // namespace pelune

#endif
