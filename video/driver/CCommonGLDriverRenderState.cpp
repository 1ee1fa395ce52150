/*
 * Keeps GL's render state in step with a cached copy, so that a value GL already has is not sent
 * again. Single setters flush before a change; setRenderState and applyPassState take a whole
 * block of state and send the differences without flushing; restoreRenderState sends the cached
 * values without comparing. They share Cache, so a GL call that bypasses it makes later
 * comparisons wrong until a restore. Engine enum values become GL constants through tables, and
 * screen rectangles pass through fixUpScreenArea before they reach GL.
 */
#include "video/driver/CCommonGLDriver.h"

#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{

namespace
{

// In this table and those below, the position of an entry is the engine's enum value. Reordering
// or inserting entries changes the meaning of values already stored in materials and in the cache.
const GLenum BlendFactors[] = {GL_ZERO,
							   GL_ONE,
							   GL_SRC_COLOR,
							   GL_ONE_MINUS_SRC_COLOR,
							   GL_SRC_ALPHA,
							   GL_ONE_MINUS_SRC_ALPHA,
							   GL_DST_COLOR,
							   GL_ONE_MINUS_DST_COLOR,
							   GL_DST_ALPHA,
							   GL_ONE_MINUS_DST_ALPHA,
							   GL_CONSTANT_COLOR,
							   GL_ONE_MINUS_CONSTANT_COLOR,
							   GL_CONSTANT_ALPHA,
							   GL_ONE_MINUS_CONSTANT_ALPHA,
							   GL_SRC_ALPHA_SATURATE};
const GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, 0x8007, 0x8008};
const GLenum FaceSides[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
const GLenum CompareFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum StencilOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};

// Values without a GL mapping ("Separate" and beyond) fall back to the first entry.
template <size_t N>
GLenum mapped(const GLenum (&table)[N], u32 value)
{
	// N comes from the table itself, so the bound follows its length. With the five blend
	// equations, value 4 gives the last entry and value 5 falls back to GL_FUNC_ADD.
	return value < N ? table[value] : table[0];
}

// Maps a colour byte to GL's 0 to 1 range: 0 gives 0, 128 gives about 0.502 and 255 gives 1.
GLfloat channel(u32 value) { return static_cast<GLfloat>(value) * (1.f / 255.f); }

void sendColor(void(GL_APIENTRY* call)(GLfloat, GLfloat, GLfloat, GLfloat), SColor c)
{
	call(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), channel(c.getAlpha()));
}

void sendCap(GLenum cap, bool on) { (on ? GL.Enable : GL.Disable)(cap); }

} // namespace

// A vertical flip mirrors the picture and so reverses the winding on screen. The comparison works
// as an exclusive or: EFW_CW without FlipY gives GL_CW, EFW_CW with FlipY gives GL_CCW, and the
// other winding with FlipY gives GL_CW.
u32 CCommonGLDriver::glFrontFace(E_FACE_WINDING winding) const
{
	const bool cw = (winding == EFW_CW) != FlipY;
	return cw ? GL_CW : GL_CCW;
}

u32 CCommonGLDriver::effectiveOrientation() const
{
	// Off-screen targets take rectangles unconverted: a value of their own keeps a cached
	// screen rectangle from passing for an equal off-screen one.
	return RenderTargets.size() > 1 ? 0x100u : static_cast<u32>(Orientation);
}

// Common path of the on/off setters. An equal value returns before the flush, so repeated calls
// cost nothing. On a change, flush comes ahead of both the GL call and the cache write, so what it
// sends still goes out under the old state. The cached flag is passed by reference and must be the
// one that belongs to cap.
void CCommonGLDriver::enableCap(bool& cached, u32 cap, bool on)
{
	if (cached == on)
		return;
	flush();
	sendCap(cap, on);
	cached = on;
	testGlErrorParanoid();
}

void CCommonGLDriver::setBlendEnable(bool enable) { enableCap(Cache.Blend, GL_BLEND, enable); }
void CCommonGLDriver::setCullFaceEnable(bool enable) { enableCap(Cache.CullFace, GL_CULL_FACE, enable); }
void CCommonGLDriver::setDepthTestEnable(bool enable) { enableCap(Cache.DepthTest, GL_DEPTH_TEST, enable); }
void CCommonGLDriver::setDitherEnable(bool enable) { enableCap(Cache.Dither, GL_DITHER, enable); }
void CCommonGLDriver::setPolygonOffsetFillEnable(bool enable)
{
	enableCap(Cache.PolygonOffsetFill, GL_POLYGON_OFFSET_FILL, enable);
}
void CCommonGLDriver::setSampleAlphaToCoverageEnable(bool enable)
{
	enableCap(Cache.SampleAlphaToCoverage, GL_SAMPLE_ALPHA_TO_COVERAGE, enable);
}
void CCommonGLDriver::setSampleCoverageEnable(bool enable)
{
	enableCap(Cache.SampleCoverage, GL_SAMPLE_COVERAGE, enable);
}
void CCommonGLDriver::setScissorEnable(bool enable) { enableCap(Cache.ScissorTest, GL_SCISSOR_TEST, enable); }
void CCommonGLDriver::setStencilTestEnable(bool enable) { enableCap(Cache.StencilTest, GL_STENCIL_TEST, enable); }

void CCommonGLDriver::setBlendColor(SColor color)
{
	if (Cache.BlendColor == color)
		return;
	flush();
	sendColor(GL.BlendColor, color);
	Cache.BlendColor = color;
	testGlErrorParanoid();
}

void CCommonGLDriver::setClearColor(SColor color)
{
	if (Cache.ClearColor == color)
		return;
	flush();
	sendColor(GL.ClearColor, color);
	Cache.ClearColor = color;
	testGlErrorParanoid();
}

void CCommonGLDriver::setBlendEquation(E_BLEND_EQUATION equation)
{
	if (Cache.BlendEquation == equation)
		return;
	flush();
	GL.BlendEquation(mapped(BlendEquations, equation));
	Cache.BlendEquation = equation;
	testGlErrorParanoid();
}

// GL takes both factors in one call, so a change of either one sends the pair.
void CCommonGLDriver::setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination)
{
	if (Cache.BlendSource == source && Cache.BlendDestination == destination)
		return;
	flush();
	GL.BlendFunc(mapped(BlendFactors, source), mapped(BlendFactors, destination));
	Cache.BlendSource = static_cast<u8>(source);
	Cache.BlendDestination = static_cast<u8>(destination);
	testGlErrorParanoid();
}

void CCommonGLDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
	// Points into the cache, so the assignments below update it directly.
	bool* m = Cache.ColorMask;
	if (m[0] == red && m[1] == green && m[2] == blue && m[3] == alpha)
		return;
	flush();
	GL.ColorMask(red, green, blue, alpha);
	m[0] = red;
	m[1] = green;
	m[2] = blue;
	m[3] = alpha;
	testGlErrorParanoid();
}

void CCommonGLDriver::setCullFace(E_FACE_SIDE side)
{
	if (Cache.CullFaceSide == side)
		return;
	flush();
	GL.CullFace(mapped(FaceSides, side));
	Cache.CullFaceSide = side;
	testGlErrorParanoid();
}

// The cache holds the winding as the engine asked for it, before FlipY is applied. The comparison
// therefore does not notice a change of FlipY; restoreRenderState works the winding out again from
// the current flag.
void CCommonGLDriver::setFrontFace(E_FACE_WINDING winding)
{
	if (Cache.FrontFace == winding)
		return;
	flush();
	GL.FrontFace(glFrontFace(winding));
	Cache.FrontFace = winding;
	testGlErrorParanoid();
}

void CCommonGLDriver::setDepthFunc(E_COMPARE_FUNC func)
{
	if (Cache.DepthFunc == func)
		return;
	flush();
	GL.DepthFunc(mapped(CompareFuncs, func));
	Cache.DepthFunc = func;
	testGlErrorParanoid();
}

void CCommonGLDriver::setDepthMask(bool enable)
{
	if (Cache.DepthMask == enable)
		return;
	flush();
	GL.DepthMask(enable);
	Cache.DepthMask = enable;
	testGlErrorParanoid();
}

void CCommonGLDriver::setClearDepth(f32 depth)
{
	// Exact float comparison is enough here, as it only decides whether to send again. A value
	// that differs by rounding just costs a call, and a NaN, which never equals itself, is sent
	// each time.
	if (Cache.ClearDepth == depth)
		return;
	flush();
	GL.ClearDepthf(depth);
	Cache.ClearDepth = depth;
	testGlErrorParanoid();
}

void CCommonGLDriver::setDepthRange(f32 zNear, f32 zFar)
{
	if (Cache.DepthNear == zNear && Cache.DepthFar == zFar)
		return;
	flush();
	GL.DepthRangef(zNear, zFar);
	Cache.DepthNear = zNear;
	Cache.DepthFar = zFar;
	testGlErrorParanoid();
}

void CCommonGLDriver::setLineWidth(f32 width)
{
	if (Cache.LineWidth == width)
		return;
	flush();
	GL.LineWidth(width);
	Cache.LineWidth = width;
	testGlErrorParanoid();
}

// Unlike the setters above, this one makes no GL call: the size lives in the cache alone. The
// flush still comes first, so that work sent by it sees the old size.
void CCommonGLDriver::setPointSize(f32 size)
{
	if (Cache.PointSize == size)
		return;
	flush();
	Cache.PointSize = size;
}

// Recorded in the cache without a GL call, as is the back mode below and the point size above.
void CCommonGLDriver::setPolygonModeFront(E_POLYGON_MODE mode)
{
	if (Cache.PolygonModeFront == mode)
		return;
	flush();
	Cache.PolygonModeFront = mode;
}

void CCommonGLDriver::setPolygonModeBack(E_POLYGON_MODE mode)
{
	if (Cache.PolygonModeBack == mode)
		return;
	flush();
	Cache.PolygonModeBack = mode;
}

void CCommonGLDriver::setPolygonOffset(f32 factor, f32 units)
{
	if (Cache.PolygonOffsetFactor == factor && Cache.PolygonOffsetUnits == units)
		return;
	flush();
	GL.PolygonOffset(factor, units);
	Cache.PolygonOffsetFactor = factor;
	Cache.PolygonOffsetUnits = units;
	testGlErrorParanoid();
}

// GL sets the coverage value and its inversion in one call. This setter and the next each change
// one half and fill in the other from the cache, so the cached half has to be current.
void CCommonGLDriver::setSampleCoverageValue(f32 value)
{
	if (Cache.SampleCoverageValue == value)
		return;
	flush();
	GL.SampleCoverage(value, Cache.SampleCoverageInvert);
	Cache.SampleCoverageValue = value;
	testGlErrorParanoid();
}

void CCommonGLDriver::setSampleCoverageInvert(bool invert)
{
	if (Cache.SampleCoverageInvert == invert)
		return;
	flush();
	GL.SampleCoverage(Cache.SampleCoverageValue, invert);
	Cache.SampleCoverageInvert = invert;
	testGlErrorParanoid();
}

// glStencilFunc takes the comparison, reference and mask together. The three setters that follow
// this pattern each replace one argument and resend the other two from the cache; changing the
// reference from 1 to 2, for example, repeats the cached comparison and mask.
void CCommonGLDriver::setStencilFunc(E_COMPARE_FUNC func)
{
	if (Cache.StencilFunc == func)
		return;
	flush();
	GL.StencilFunc(mapped(CompareFuncs, func), Cache.StencilRef, Cache.StencilFuncMask);
	Cache.StencilFunc = static_cast<u8>(func);
	testGlErrorParanoid();
}

void CCommonGLDriver::setStencilFuncRef(u8 ref)
{
	if (Cache.StencilRef == ref)
		return;
	flush();
	GL.StencilFunc(mapped(CompareFuncs, Cache.StencilFunc), ref, Cache.StencilFuncMask);
	Cache.StencilRef = ref;
	testGlErrorParanoid();
}

void CCommonGLDriver::setStencilFuncMask(u8 mask)
{
	if (Cache.StencilFuncMask == mask)
		return;
	flush();
	GL.StencilFunc(mapped(CompareFuncs, Cache.StencilFunc), Cache.StencilRef, mask);
	Cache.StencilFuncMask = mask;
	testGlErrorParanoid();
}

// As with the stencil function, GL takes the three operations in one call, in the order stencil
// fail, depth fail, pass. Each of the three setters supplies its own and reads the other two from
// the cache.
void CCommonGLDriver::setStencilOpFail(E_STENCIL_OP op)
{
	if (Cache.StencilFail == op)
		return;
	flush();
	GL.StencilOp(mapped(StencilOps, op), mapped(StencilOps, Cache.StencilZFail), mapped(StencilOps, Cache.StencilZPass));
	Cache.StencilFail = static_cast<u8>(op);
	testGlErrorParanoid();
}

void CCommonGLDriver::setStencilOpZFail(E_STENCIL_OP op)
{
	if (Cache.StencilZFail == op)
		return;
	flush();
	GL.StencilOp(mapped(StencilOps, Cache.StencilFail), mapped(StencilOps, op), mapped(StencilOps, Cache.StencilZPass));
	Cache.StencilZFail = static_cast<u8>(op);
	testGlErrorParanoid();
}

void CCommonGLDriver::setStencilOpZPass(E_STENCIL_OP op)
{
	if (Cache.StencilZPass == op)
		return;
	flush();
	GL.StencilOp(mapped(StencilOps, Cache.StencilFail), mapped(StencilOps, Cache.StencilZFail), mapped(StencilOps, op));
	Cache.StencilZPass = static_cast<u8>(op);
	testGlErrorParanoid();
}

// The mask is eight bits wide and is zero-extended for GL: 0xFF becomes 0x000000FF, which enables
// writes to the low eight stencil planes.
void CCommonGLDriver::setStencilMask(u8 mask)
{
	if (Cache.StencilWriteMask == mask)
		return;
	flush();
	GL.StencilMask(mask);
	Cache.StencilWriteMask = mask;
	testGlErrorParanoid();
}

void CCommonGLDriver::setClearStencil(u8 value)
{
	if (Cache.ClearStencil == value)
		return;
	flush();
	GL.ClearStencil(value);
	Cache.ClearStencil = value;
	testGlErrorParanoid();
}

// Flushes even when the viewport turns out to be the same, unlike the other setters. The cache is
// keyed by the unconverted rectangle together with the orientation, because one rectangle gives
// different GL coordinates under different orientations.
void CCommonGLDriver::setViewportImpl(const core::rect<s32>& viewport)
{
	flush();
	const u32 orientation = effectiveOrientation();
	if (orientation == Cache.ViewportOrientation && viewport == Cache.Viewport)
		return;
	s32 x, y, w, h;
	// If the area cannot be converted, GL and the cache both keep the previous viewport, so the
	// two still agree.
	if (!fixUpScreenArea(viewport, x, y, w, h, false, false))
		return;
	GL.Viewport(x, y, w, h);
	// Read before the cache is overwritten below; afterwards the old size would be gone and the
	// size check would compare the new viewport with itself.
	const s32 oldW = Cache.Viewport.getWidth(), oldH = Cache.Viewport.getHeight();
	Cache.Viewport = viewport;
	Cache.ViewportOrientation = orientation;
	// In render mode 1 the 2D projection depends on the viewport size, so it is rebuilt when the
	// GL size differs from the cached width and height. It runs after the cache is updated.
	if (RenderMode == 1 && (w != oldW || h != oldH))
		set2DProjection();
}

// Sends the scissor without flushing or comparing, which leaves both to the caller: setScissor
// does the two itself, and setRenderState only compares. The rectangle is cached unconverted, with
// the orientation it was converted under, to match what the callers test.
void CCommonGLDriver::scissorNoFlush(const core::rect<s32>& rect)
{
	s32 x, y, w, h;
	fixUpScreenArea(rect, x, y, w, h, true, false);
	GL.Scissor(x, y, w, h);
	Cache.Scissor = rect;
	Cache.ScissorOrientation = effectiveOrientation();
}

void CCommonGLDriver::setScissor(const core::rect<s32>& scissor)
{
	if (effectiveOrientation() == Cache.ScissorOrientation && scissor == Cache.Scissor)
		return;
	flush();
	scissorNoFlush(scissor);
}

// Brings GL to the given driver state by sending just the values that differ from the cache.
// Nothing is flushed here, so draws that still need the old values must have been issued before
// the call. The tests are independent of each other, and one error check at the end covers the
// whole block.
void CCommonGLDriver::setRenderState(const detail::driver::SRenderState& s)
{
	// The cast makes any nonzero flag compare as true against the bool in the cache.
	if (static_cast<bool>(s.ScissorTestEnable) != Cache.ScissorTest)
	{
		sendCap(GL_SCISSOR_TEST, s.ScissorTestEnable);
		Cache.ScissorTest = s.ScissorTestEnable;
	}
	if (effectiveOrientation() != Cache.ScissorOrientation || s.Scissor != Cache.Scissor)
		scissorNoFlush(s.Scissor);
	bool* m = Cache.ColorMask;
	if (m[0] != s.ColorMaskRed || m[1] != s.ColorMaskGreen || m[2] != s.ColorMaskBlue || m[3] != s.ColorMaskAlpha)
	{
		GL.ColorMask(s.ColorMaskRed, s.ColorMaskGreen, s.ColorMaskBlue, s.ColorMaskAlpha);
		m[0] = s.ColorMaskRed;
		m[1] = s.ColorMaskGreen;
		m[2] = s.ColorMaskBlue;
		m[3] = s.ColorMaskAlpha;
	}
	if (s.ClearColor != Cache.ClearColor)
	{
		sendColor(GL.ClearColor, s.ClearColor);
		Cache.ClearColor = s.ClearColor;
	}
	if (s.ClearDepth != Cache.ClearDepth)
	{
		GL.ClearDepthf(s.ClearDepth);
		Cache.ClearDepth = s.ClearDepth;
	}
	if (s.DepthRangeNear != Cache.DepthNear || s.DepthRangeFar != Cache.DepthFar)
	{
		GL.DepthRangef(s.DepthRangeNear, s.DepthRangeFar);
		Cache.DepthNear = s.DepthRangeNear;
		Cache.DepthFar = s.DepthRangeFar;
	}
	if (static_cast<bool>(s.DitherEnable) != Cache.Dither)
	{
		sendCap(GL_DITHER, s.DitherEnable);
		Cache.Dither = s.DitherEnable;
	}
	if (s.StencilWriteMask != Cache.StencilWriteMask)
	{
		GL.StencilMask(s.StencilWriteMask);
		Cache.StencilWriteMask = static_cast<u8>(s.StencilWriteMask);
	}
	if (s.ClearStencil != Cache.ClearStencil)
	{
		GL.ClearStencil(s.ClearStencil);
		Cache.ClearStencil = static_cast<u8>(s.ClearStencil);
	}
	testGLError();
}

// Sends the cached state without comparing, for times when GL may no longer match the cache, such
// as after a new context. The cache itself is read and not changed, so the setters go on from the
// same values afterwards.
void CCommonGLDriver::restoreRenderState()
{
	const SRenderStateCache& c = Cache;
	sendCap(GL_BLEND, c.Blend);
	if (queryFeature(18))
		GL.BlendEquation(mapped(BlendEquations, c.BlendEquation));
	GL.BlendFunc(mapped(BlendFactors, c.BlendSource), mapped(BlendFactors, c.BlendDestination));
	// A new context or foreign code also reset the blend colour, stencil state and viewport.
	sendColor(GL.BlendColor, c.BlendColor);
	GL.ColorMask(c.ColorMask[0], c.ColorMask[1], c.ColorMask[2], c.ColorMask[3]);
	sendColor(GL.ClearColor, c.ClearColor);
	sendCap(GL_CULL_FACE, c.CullFace);
	GL.CullFace(mapped(FaceSides, c.CullFaceSide));
	// Worked out again from the engine winding, so the current FlipY takes effect.
	GL.FrontFace(glFrontFace(c.FrontFace));
	sendCap(GL_DEPTH_TEST, c.DepthTest);
	GL.DepthFunc(mapped(CompareFuncs, c.DepthFunc));
	GL.DepthMask(c.DepthMask);
	GL.ClearDepthf(c.ClearDepth);
	GL.DepthRangef(c.DepthNear, c.DepthFar);
	sendCap(GL_DITHER, c.Dither);
	GL.LineWidth(c.LineWidth);
	sendCap(GL_POLYGON_OFFSET_FILL, c.PolygonOffsetFill);
	GL.PolygonOffset(c.PolygonOffsetFactor, c.PolygonOffsetUnits);
	sendCap(GL_SAMPLE_ALPHA_TO_COVERAGE, c.SampleAlphaToCoverage);
	sendCap(GL_SAMPLE_COVERAGE, c.SampleCoverage);
	GL.SampleCoverage(c.SampleCoverageValue, c.SampleCoverageInvert);
	sendCap(GL_SCISSOR_TEST, c.ScissorTest);
	s32 x, y, w, h;
	// The cached rectangle is unconverted and has to be turned into GL coordinates again under the
	// orientation in force now. The four variables are then reused for the viewport.
	fixUpScreenArea(c.Scissor, x, y, w, h, true, false);
	GL.Scissor(x, y, w, h);
	sendCap(GL_STENCIL_TEST, c.StencilTest);
	GL.StencilFunc(mapped(CompareFuncs, c.StencilFunc), c.StencilRef, c.StencilFuncMask);
	GL.StencilOp(mapped(StencilOps, c.StencilFail), mapped(StencilOps, c.StencilZFail), mapped(StencilOps, c.StencilZPass));
	GL.StencilMask(c.StencilWriteMask);
	GL.ClearStencil(c.ClearStencil);
	if (fixUpScreenArea(c.Viewport, x, y, w, h, false, false))
		GL.Viewport(x, y, w, h);
	testGLError();
	// Bound directly: the shadow already holds these names, so setBuffer would skip both calls and
	// leave GL with whatever was bound before.
	GL.BindBuffer(GL_ARRAY_BUFFER, Shadow.Buffers[EBT_VERTEX]);
	GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Shadow.Buffers[EBT_INDEX]);
}

// Used when a pass wants blending. The equation, factors and colour are compared even if blending
// was just switched on, because GL keeps them while the capability is off and the cache still
// describes them.
void CCommonGLDriver::applyBlend(const detail::renderpass::SRenderState& s)
{
	if (!Cache.Blend)
	{
		GL.Enable(GL_BLEND);
		Cache.Blend = true;
	}
	if (Cache.BlendEquation != s.BlendEquation)
	{
		GL.BlendEquation(mapped(BlendEquations, s.BlendEquation));
		Cache.BlendEquation = static_cast<E_BLEND_EQUATION>(s.BlendEquation);
	}
	if (Cache.BlendSource != s.BlendFactorSrc || Cache.BlendDestination != s.BlendFactorDest)
	{
		GL.BlendFunc(mapped(BlendFactors, s.BlendFactorSrc), mapped(BlendFactors, s.BlendFactorDest));
		Cache.BlendSource = static_cast<u8>(s.BlendFactorSrc);
		Cache.BlendDestination = static_cast<u8>(s.BlendFactorDest);
	}
	if (Cache.BlendColor != s.BlendColor)
	{
		sendColor(GL.BlendColor, s.BlendColor);
		Cache.BlendColor = s.BlendColor;
	}
	testGLError();
}

void CCommonGLDriver::applyCullFace(const detail::renderpass::SRenderState& s)
{
	if (!Cache.CullFace)
	{
		GL.Enable(GL_CULL_FACE);
		Cache.CullFace = true;
	}
	if (Cache.CullFaceSide != s.CullFace)
	{
		GL.CullFace(mapped(FaceSides, s.CullFace));
		Cache.CullFaceSide = static_cast<E_FACE_SIDE>(s.CullFace);
	}
	testGLError();
}

void CCommonGLDriver::applyDepthTest(const detail::renderpass::SRenderState& s)
{
	if (!Cache.DepthTest)
	{
		GL.Enable(GL_DEPTH_TEST);
		Cache.DepthTest = true;
	}
	if (Cache.DepthFunc != s.DepthFunc)
	{
		GL.DepthFunc(mapped(CompareFuncs, s.DepthFunc));
		Cache.DepthFunc = static_cast<E_COMPARE_FUNC>(s.DepthFunc);
	}
	testGLError();
}

// Reached when a pass asks for offset on fill, lines or points, but GL's fill capability is the
// one switched on here. With the line or point flag alone, the factor and units are updated and
// nothing is enabled.
void CCommonGLDriver::applyPolygonOffset(const detail::renderpass::SRenderState& s)
{
	if (s.PolygonOffsetFillEnable && !Cache.PolygonOffsetFill)
	{
		GL.Enable(GL_POLYGON_OFFSET_FILL);
		Cache.PolygonOffsetFill = true;
	}
	if (Cache.PolygonOffsetFactor != s.PolygonOffsetFactor || Cache.PolygonOffsetUnits != s.PolygonOffsetUnits)
	{
		GL.PolygonOffset(s.PolygonOffsetFactor, s.PolygonOffsetUnits);
		Cache.PolygonOffsetFactor = s.PolygonOffsetFactor;
		Cache.PolygonOffsetUnits = s.PolygonOffsetUnits;
	}
	testGLError();
}

void CCommonGLDriver::applySampleCoverage(const detail::renderpass::SRenderState& s)
{
	if (!Cache.SampleCoverage)
	{
		GL.Enable(GL_SAMPLE_COVERAGE);
		Cache.SampleCoverage = true;
	}
	// Either half changing sends both, as GL has one call for the pair. The cast lets the integer
	// flag compare as a bool.
	if (Cache.SampleCoverageValue != s.SampleCoverageValue ||
		Cache.SampleCoverageInvert != static_cast<bool>(s.SampleCoverageInvert))
	{
		GL.SampleCoverage(s.SampleCoverageValue, s.SampleCoverageInvert);
		Cache.SampleCoverageValue = s.SampleCoverageValue;
		Cache.SampleCoverageInvert = s.SampleCoverageInvert;
	}
	testGLError();
}

void CCommonGLDriver::applyStencil(const detail::renderpass::SRenderState& s)
{
	if (!Cache.StencilTest)
	{
		GL.Enable(GL_STENCIL_TEST);
		Cache.StencilTest = true;
	}
	// The stencil parameters are compared in the two groups in which GL takes them, so a new
	// reference value resends the function but not the three operations.
	if (Cache.StencilFunc != s.StencilFunc || Cache.StencilRef != s.StencilFuncRef ||
		Cache.StencilFuncMask != s.StencilFuncMask)
	{
		GL.StencilFunc(mapped(CompareFuncs, s.StencilFunc), s.StencilFuncRef, s.StencilFuncMask);
		Cache.StencilFunc = static_cast<u8>(s.StencilFunc);
		Cache.StencilRef = static_cast<u8>(s.StencilFuncRef);
		Cache.StencilFuncMask = static_cast<u8>(s.StencilFuncMask);
	}
	if (Cache.StencilFail != s.StencilOpFail || Cache.StencilZFail != s.StencilOpZFail ||
		Cache.StencilZPass != s.StencilOpZPass)
	{
		GL.StencilOp(mapped(StencilOps, s.StencilOpFail), mapped(StencilOps, s.StencilOpZFail),
					 mapped(StencilOps, s.StencilOpZPass));
		Cache.StencilFail = static_cast<u8>(s.StencilOpFail);
		Cache.StencilZFail = static_cast<u8>(s.StencilOpZFail);
		Cache.StencilZPass = static_cast<u8>(s.StencilOpZPass);
	}
	testGLError();
}

// Handles pass state that has no enabling group of its own, so it is checked for each pass
// applied.
void CCommonGLDriver::applyNonGrouped(const detail::renderpass::SRenderState& s)
{
	if (Cache.FrontFace != s.FrontFace)
	{
		GL.FrontFace(glFrontFace(static_cast<E_FACE_WINDING>(s.FrontFace)));
		Cache.FrontFace = static_cast<E_FACE_WINDING>(s.FrontFace);
	}
	if (Cache.DepthMask != static_cast<bool>(s.DepthMask))
	{
		GL.DepthMask(s.DepthMask);
		Cache.DepthMask = s.DepthMask;
	}
	if (Cache.LineWidth != s.LineWidth)
	{
		GL.LineWidth(s.LineWidth);
		Cache.LineWidth = s.LineWidth;
	}
	// The point size and polygon modes are copied without a comparison, since no GL call depends
	// on them here.
	Cache.PointSize = s.PointSize;
	Cache.PolygonModeFront = static_cast<E_POLYGON_MODE>(s.PolygonModeFront);
	Cache.PolygonModeBack = static_cast<E_POLYGON_MODE>(s.PolygonModeBack);
	if (Cache.SampleAlphaToCoverage != static_cast<bool>(s.SampleAlphaToCoverageEnable))
	{
		sendCap(GL_SAMPLE_ALPHA_TO_COVERAGE, s.SampleAlphaToCoverageEnable);
		Cache.SampleAlphaToCoverage = s.SampleAlphaToCoverageEnable;
	}
	testGLError();
}

// Applies a pass by groups. A group that is on goes to its helper, which enables it and sends
// changed parameters; a group that is off is disabled if the cache says it was on, and its
// parameters are left alone. Going from a blended pass to an opaque one and back thus costs one
// disable and one enable, and the blend factors are not sent again if they are the same.
void CCommonGLDriver::applyPassState(const detail::renderpass::SRenderState& s)
{
	if (s.BlendEnable)
		applyBlend(s);
	else if (Cache.Blend)
	{
		GL.Disable(GL_BLEND);
		Cache.Blend = false;
	}
	if (s.CullFaceEnable)
		applyCullFace(s);
	else if (Cache.CullFace)
	{
		GL.Disable(GL_CULL_FACE);
		Cache.CullFace = false;
	}
	if (s.DepthTestEnable)
		applyDepthTest(s);
	else if (Cache.DepthTest)
	{
		GL.Disable(GL_DEPTH_TEST);
		Cache.DepthTest = false;
	}
	if (s.PolygonOffsetFillEnable || s.PolygonOffsetLineEnable || s.PolygonOffsetPointEnable)
		applyPolygonOffset(s);
	else if (Cache.PolygonOffsetFill || Cache.PolygonOffsetLine || Cache.PolygonOffsetPoint)
	{
		GL.Disable(GL_POLYGON_OFFSET_FILL);
		// The three flags are cleared together, so the next pass without offset does not disable
		// it again.
		Cache.PolygonOffsetFill = Cache.PolygonOffsetLine = Cache.PolygonOffsetPoint = false;
	}
	if (s.SampleCoverageEnable)
		applySampleCoverage(s);
	else if (Cache.SampleCoverage)
	{
		GL.Disable(GL_SAMPLE_COVERAGE);
		Cache.SampleCoverage = false;
	}
	if (s.StencilTestEnable)
		applyStencil(s);
	else if (Cache.StencilTest)
	{
		GL.Disable(GL_STENCIL_TEST);
		Cache.StencilTest = false;
	}
	applyNonGrouped(s);
}

// Sends the render state of one pass of a material, or skips it when it was the last one applied.
// The material must not be null; one without a renderer, or a technique or pass out of range,
// returns with GL and the remembered indices unchanged.
void CCommonGLDriver::applyRenderStates(CMaterial* material, u8 technique, u8 pass)
{
	CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	if (!renderer || technique >= renderer->getTechniqueCount() || pass >= renderer->getPassCount(technique))
		return;
	// Taken by reference so that clearing Changed below reaches the renderer's own pass and not a
	// copy.
	SRenderPass& state = renderer->getTechniquePasses(technique)[pass];
	// Skipping needs the same renderer as the committed material, the same technique and pass as
	// last time, no edit since, and a technique with a single pass. With two passes the state is
	// sent through applyPassState each time, where the cache comparison still avoids repeated GL
	// calls. With no committed material the state is always applied.
	const bool unchanged = CommittedMaterial && CommittedMaterial->getMaterialRenderer().get() == renderer &&
						   renderer->getPassCount(technique) <= 1 && !state.Changed &&
						   technique == PreviousTechnique && pass == PreviousPass;
	if (!unchanged)
	{
		applyPassState(state.RenderState);
		// Cleared only after the state has been applied, so an edit is not lost; a later edit has
		// to set it again to be noticed.
		state.Changed = 0;
	}
	// Remembered for the next call's comparison, which is why code that changes pass state by
	// another route cannot rely on these indices alone.
	PreviousTechnique = technique;
	PreviousPass = pass;
}

} // namespace video
} // namespace pelune
