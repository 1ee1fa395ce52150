/*
 * Answers state queries from the driver's own cache and tables instead of asking GL, and does the
 * geometry for 2D drawing. fixUpScreenArea turns rectangles with a top-left origin into GL's
 * bottom-left window coordinates, set2DProjection loads a projection measured in viewport pixels,
 * and drawQuads builds a four-vertex strip that is offered to the batch first and drawn at once if
 * refused. drawQuads does not load a projection itself, so one suited to its coordinates has to be
 * current.
 */
#include "video/driver/CCommonGLDriverBase.h"

#include <algorithm>
#include <cstddef>

#include "core/CMatrix4.h"
#include "video/driver/CLight.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IFramebuffer.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace video
{

namespace
{

//! Depth mapped to 0 .. 1.
core::CMatrix4<f32> buildProjectionMatrixOrtho(f32 left, f32 right, f32 bottom, f32 top, f32 zNear, f32 zFar)
{
	core::CMatrix4<f32> m(core::EM4CONST_NOTHING);
	m[0] = 2.f / (right - left);
	m[5] = 2.f / (top - bottom);
	m[10] = 1.f / (zFar - zNear);
	m[12] = -(left + right) / (right - left);
	m[13] = -(bottom + top) / (top - bottom);
	// With the range -1 to 1 that set2DProjection passes, m[10] and m[14] both become 0.5, so
	// quads at z = 0 get depth 0.5.
	m[14] = zNear / (zNear - zFar);
	m[15] = 1.f;
	return m;
}

} // namespace

CCommonGLDriverBase::CCommonGLDriverBase(IDevice* device, IShaderManager* shaderManager)
	: IVideoDriver(device, shaderManager, 0, 0, 0, 0), BatchingWasOn(false), ColorFormat(EPF_R8G8B8), FlipY(false),
	  MaxColorAttachments(0), GLVersion(0), MaxAnisotropy(0.f)
{
	for (SQuadVertex& v : QuadVertices)
		v = SQuadVertex{0.f, 0.f, SColor(0), 0.f, 0.f, 0.f};
	// Null marks a unit with no recorded texture, the same answer getBoundTexture gives for bad
	// indices.
	for (auto& unit : BoundTextures)
		std::fill(unit, unit + MaxTextureUnits, nullptr);
	// Rows start equal to the fallback row of getGLFormat, so a format that was not filled in
	// looks the same as one out of range.
	for (SGLFormatInfo& row : Formats)
		row = SGLFormatInfo{EPF_UNKNOWN, EPF_UNKNOWN, 0, 0, 0, 0};
}

const core::CMatrix4<f32>& CCommonGLDriverBase::getTransform(E_TRANSFORMATION_STATE state) const
{
	// An out-of-range state yields the view matrix instead of reading past the array. The result
	// refers to the live matrix, so copy it to keep a value across later changes.
	return Matrices[state < ETS_COUNT ? state : ETS_VIEW];
}

void CCommonGLDriverBase::getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const
{
	source = static_cast<E_BLEND_FACTOR>(Cache.BlendSource);
	destination = static_cast<E_BLEND_FACTOR>(Cache.BlendDestination);
}

void CCommonGLDriverBase::getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const
{
	red = Cache.ColorMask[0];
	green = Cache.ColorMask[1];
	blue = Cache.ColorMask[2];
	alpha = Cache.ColorMask[3];
}

void CCommonGLDriverBase::getDepthRange(f32& zNear, f32& zFar) const
{
	zNear = Cache.DepthNear;
	zFar = Cache.DepthFar;
}

void CCommonGLDriverBase::getPolygonOffset(f32& factor, f32& units) const
{
	factor = Cache.PolygonOffsetFactor;
	units = Cache.PolygonOffsetUnits;
}

void CCommonGLDriverBase::getRenderState(detail::driver::SRenderState& state) const
{
	// Only part of the cache is handed out: blend, culling and depth-test settings are not written
	// here.
	state.StencilWriteMask = Cache.StencilWriteMask;
	state.ClearStencil = Cache.ClearStencil;
	state.ColorMaskRed = Cache.ColorMask[0];
	state.ColorMaskGreen = Cache.ColorMask[1];
	state.ColorMaskBlue = Cache.ColorMask[2];
	state.ColorMaskAlpha = Cache.ColorMask[3];
	state.DitherEnable = Cache.Dither;
	state.ScissorTestEnable = Cache.ScissorTest;
	state.ClearColor = Cache.ClearColor;
	state.ClearDepth = Cache.ClearDepth;
	state.DepthRangeNear = Cache.DepthNear;
	state.DepthRangeFar = Cache.DepthFar;
	state.Scissor = Cache.Scissor;
}

const SGLFormatInfo& CCommonGLDriverBase::getGLFormat(E_PIXEL_FORMAT format) const
{
	static const SGLFormatInfo none = {EPF_UNKNOWN, EPF_UNKNOWN, 0, 0, 0, 0};
	// The unsigned cast turns a negative value into a large one, so a single comparison rejects
	// both ends.
	return static_cast<u32>(format) < EPF_COUNT ? Formats[format] : none;
}

ITexture* CCommonGLDriverBase::getBoundTexture(E_TEXTURE_TYPE type, u32 unit) const
{
	return static_cast<u32>(type) < ETT_COUNT && unit < MaxTextureUnits ? BoundTextures[type][unit] : nullptr;
}

bool CCommonGLDriverBase::fixUpScreenArea(const core::rect<s32>& rect, s32& x, s32& y, s32& width, s32& height,
										  bool allowEmpty, bool forceDevice) const
{
	// Both sizes are written before the empty test, so after a false result they are set while x
	// and y are untouched.
	width = rect.LowerRightCorner.X - rect.UpperLeftCorner.X;
	height = rect.LowerRightCorner.Y - rect.UpperLeftCorner.Y;
	if (!allowEmpty && (width <= 0 || height <= 0))
		return false;
	// A target count of zero also takes this branch; forceDevice skips it and converts as for the
	// screen.
	if (RenderTargets.size() != 1 && !forceDevice)
	{
		// Off-screen targets are drawn upside down through the flipped projection.
		x = rect.UpperLeftCorner.X;
		y = rect.UpperLeftCorner.Y;
		return true;
	}
	core::rect<s32> device = rect;
	screen2Device(device);
	const IFramebuffer* screen = getFramebuffer();
	s32 fullHeight = 0;
	if (screen)
	{
		if (RenderTargets.size() <= 1 && (Orientation == EOO_90 || Orientation == EOO_270))
		{
			// A quarter turn lays the screen's horizontal extent along the device's vertical axis,
			// so the height to mirror against comes from left plus width, and the rectangle's
			// sides trade places.
			fullHeight = screen->getScreenLeft() + screen->getSize().Width;
			std::swap(width, height);
		}
		else
			fullHeight = screen->getScreenTop() + screen->getSize().Height;
	}
	x = device.UpperLeftCorner.X;
	// GL counts y upwards from the bottom edge to the rectangle's lower side. With a full height
	// of 480, a device top of 20 and a height of 50, y is 480 - 20 - 50 = 410.
	y = fullHeight - device.UpperLeftCorner.Y - height;
	return true;
}

void CCommonGLDriverBase::set2DProjection()
{
	const IRenderTarget* target = getCurrentRenderTarget();
	if (!target)
		return;
	const core::rect<s32>& vp = target->getViewport();
	const f32 w = static_cast<f32>(vp.LowerRightCorner.X - vp.UpperLeftCorner.X);
	const f32 h = static_cast<f32>(vp.LowerRightCorner.Y - vp.UpperLeftCorner.Y);
	// Passing h as bottom and 0 as top makes y grow downwards: in a 320 by 480 viewport, (0, 0)
	// maps to (-1, 1) and (320, 480) to (1, -1) before the shift. Only the viewport's size is
	// used, so coordinates count from its own corner.
	core::CMatrix4<f32> m = buildProjectionMatrixOrtho(0.f, w, h, 0.f, -1.f, 1.f);
	// A shift of 0.375 pixel right and down puts pixel centres on texel centres.
	m[12] += m[0] * 0.375f;
	// m[5] is -2 / h here, so adding its share moves the image down, not up.
	m[13] += m[5] * 0.375f;
	setTransform(ETS_PROJECTION, m);
}

void CCommonGLDriverBase::drawQuads(const core::rect<s32>& position, const core::rect<f32>& texCoords,
									const SColor* colors)
{
	const f32 x0 = static_cast<f32>(position.UpperLeftCorner.X), y0 = static_cast<f32>(position.UpperLeftCorner.Y);
	const f32 x1 = static_cast<f32>(position.LowerRightCorner.X), y1 = static_cast<f32>(position.LowerRightCorner.Y);
	const f32 s0 = texCoords.UpperLeftCorner.X, t0 = texCoords.UpperLeftCorner.Y;
	const f32 s1 = texCoords.LowerRightCorner.X, t1 = texCoords.LowerRightCorner.Y;
	const SColor white(255, 255, 255, 255);
	// The strip runs bottom right, top right, bottom left, top left. The caller's colours are
	// ordered differently: 0 top left, 1 bottom left, 2 bottom right, 3 top right. Null colours
	// mean white.
	QuadVertices[0] = SQuadVertex{s1, t1, colors ? colors[2] : white, x1, y1, 0.f};
	QuadVertices[1] = SQuadVertex{s1, t0, colors ? colors[3] : white, x1, y0, 0.f};
	QuadVertices[2] = SQuadVertex{s0, t1, colors ? colors[1] : white, x0, y1, 0.f};
	QuadVertices[3] = SQuadVertex{s0, t0, colors ? colors[0] : white, x0, y0, 0.f};
	static_assert(sizeof(SQuadVertex) == 24 && offsetof(SQuadVertex, Color) == 8 && offsetof(SQuadVertex, X) == 12,
				  "the quad vertex layout the batch appends");
	// Once the batch has accepted the vertices, drawing them here as well would show the quad
	// twice.
	if (appendQuadStrip(reinterpret_cast<const u8*>(QuadVertices)))
		return;
	if (!ImmediateVertexBuffer || !TexturedStreams)
		return;
	// The fallback path loads the four vertices before the draw call; without the buffer or its
	// streams the quad is dropped silently.
	ImmediateVertexBuffer->reset(sizeof(QuadVertices), QuadVertices, false);
	TexturedStreams->setVertexCount(4);
	CPrimitiveStream strip(0, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLE_STRIP);
	draw(TexturedStreams, strip, 0);
}

} // namespace video
} // namespace pelune
