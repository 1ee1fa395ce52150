/*
 * Gives both render state structs their defaults by zeroing the whole object and then assigning
 * fields.
 */
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace video
{
namespace detail
{
namespace renderpass
{

SRenderState::SRenderState()
{
	// Must come first: it would wipe the values below. It also switches off features not assigned
	// here, such as BlendEnable and StencilTestEnable.
	std::memset(static_cast<void*>(this), 0, sizeof(*this));
	BlendFactorSrc = EBF_ONE;
	BlendFactorDest = EBF_ZERO;
	StencilFuncMask = 255;
	BlendEquation = EBE_ADD;
	DepthFunc = ECF_LEQUAL;
	CullFace = EFS_BACK;
	StencilFunc = ECF_ALWAYS;
	StencilOpFail = ESO_KEEP;
	StencilOpZFail = ESO_KEEP;
	StencilOpZPass = ESO_KEEP;
	PolygonModeFront = EPM_FILL;
	PolygonModeBack = EPM_FILL;
	DepthTestEnable = 1;
	DepthMask = 1;
	LineWidth = 1.f;
	PointSize = 1.f;
	PolygonOffsetFactor = 0.f;
	PolygonOffsetUnits = 1.f;
	SampleCoverageValue = 1.f;
}

} // namespace renderpass

namespace driver
{

SRenderState::SRenderState()
{
	// Clears the ten unused bits too, which memcmp compares, and leaves the scissor test off with
	// an empty rectangle.
	std::memset(static_cast<void*>(this), 0, sizeof(*this));
	StencilWriteMask = 0xff;
	ColorMaskRed = 1;
	ColorMaskGreen = 1;
	ColorMaskBlue = 1;
	ColorMaskAlpha = 1;
	DitherEnable = 1;
	ClearDepth = 1.f;
	DepthRangeNear = 0.f;
	DepthRangeFar = 1.f;
}

} // namespace driver
} // namespace detail
} // namespace video
} // namespace pelune
