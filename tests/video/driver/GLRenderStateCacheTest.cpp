/*
 * Tests that the driver's render state cache sends GL a change once, drops repeats and stays in
 * step with what GL holds. The tests set state one setter at a time, as a whole record or as a
 * pass state, then count the GL calls and often read the value back from GL. The counter is reset
 * before each measured step, and glGetError calls, which come from the error checks, are left out
 * where they may occur. Two cases need values sent again although the cache has them: a changed
 * orientation and restoreRenderState.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/GLCallCounter.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/SRenderState.h"

using GLRenderStateCache = test::GLDriverTest;

namespace
{
namespace glrenderstatecache {

using namespace pelune;
using namespace pelune::video;

// One row of the setter table: a label for failure messages, the GL call expected, named without
// its gl prefix, and the setter with a fixed value.
struct SSetterCase
{
	const char* Name;
	const char* GLCall;
	std::function<void(IVideoDriver*)> Set;
};

// Reads the value from GL itself, so that it can be held against what the driver's cache says.
GLint glInteger(GLenum name)
{
	GLint v = 0;
	glGetIntegerv(name, &v);
	return v;
}

TEST_F(GLRenderStateCache, OneGLCallPerRealChangeAndNoneForARepeat)
{
	// Each value must differ from the state at that point, or the setter would rightly send
	// nothing. That is why the depth test is switched off here while other switches are turned on.
	// The rows share one driver, so the state of earlier rows is still set when a later one runs.
	const SSetterCase cases[] = {
		{"blend", "Enable", [](IVideoDriver* d) { d->setBlendEnable(true); }},
		{"blend colour", "BlendColor", [](IVideoDriver* d) { d->setBlendColor(SColor(1, 2, 3, 4)); }},
		{"blend equation", "BlendEquation", [](IVideoDriver* d) { d->setBlendEquation(EBE_SUBTRACT); }},
		{"blend func", "BlendFunc", [](IVideoDriver* d) { d->setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA); }},
		{"colour mask", "ColorMask", [](IVideoDriver* d) { d->setColorMask(true, false, true, true); }},
		{"clear colour", "ClearColor", [](IVideoDriver* d) { d->setClearColor(SColor(9, 8, 7, 6)); }},
		{"cull", "Enable", [](IVideoDriver* d) { d->setCullFaceEnable(true); }},
		{"cull face", "CullFace", [](IVideoDriver* d) { d->setCullFace(EFS_FRONT); }},
		{"front face", "FrontFace", [](IVideoDriver* d) { d->setFrontFace(EFW_CW); }},
		{"depth test", "Disable", [](IVideoDriver* d) { d->setDepthTestEnable(false); }},
		{"depth func", "DepthFunc", [](IVideoDriver* d) { d->setDepthFunc(ECF_GREATER); }},
		{"depth mask", "DepthMask", [](IVideoDriver* d) { d->setDepthMask(false); }},
		{"clear depth", "ClearDepthf", [](IVideoDriver* d) { d->setClearDepth(0.5f); }},
		{"depth range", "DepthRangef", [](IVideoDriver* d) { d->setDepthRange(0.1f, 0.9f); }},
		{"dither", "Enable", [](IVideoDriver* d) { d->setDitherEnable(true); }},
		{"line width", "LineWidth", [](IVideoDriver* d) { d->setLineWidth(1.5f); }},
		{"polygon offset fill", "Enable", [](IVideoDriver* d) { d->setPolygonOffsetFillEnable(true); }},
		{"polygon offset", "PolygonOffset", [](IVideoDriver* d) { d->setPolygonOffset(1.f, 2.f); }},
		{"alpha to coverage", "Enable", [](IVideoDriver* d) { d->setSampleAlphaToCoverageEnable(true); }},
		{"sample coverage", "Enable", [](IVideoDriver* d) { d->setSampleCoverageEnable(true); }},
		{"coverage invert", "SampleCoverage", [](IVideoDriver* d) { d->setSampleCoverageInvert(true); }},
		{"coverage value", "SampleCoverage", [](IVideoDriver* d) { d->setSampleCoverageValue(0.5f); }},
		{"scissor test", "Enable", [](IVideoDriver* d) { d->setScissorEnable(true); }},
		{"scissor", "Scissor", [](IVideoDriver* d) { d->setScissor(core::rect<s32>(1, 2, 30, 40)); }},
		{"stencil test", "Enable", [](IVideoDriver* d) { d->setStencilTestEnable(true); }},
		{"stencil func", "StencilFunc", [](IVideoDriver* d) { d->setStencilFunc(ECF_LESS); }},
		{"stencil ref", "StencilFunc", [](IVideoDriver* d) { d->setStencilFuncRef(5); }},
		{"stencil func mask", "StencilFunc", [](IVideoDriver* d) { d->setStencilFuncMask(0x3F); }},
		{"stencil fail", "StencilOp", [](IVideoDriver* d) { d->setStencilOpFail(ESO_ZERO); }},
		{"stencil zfail", "StencilOp", [](IVideoDriver* d) { d->setStencilOpZFail(ESO_INCR); }},
		{"stencil zpass", "StencilOp", [](IVideoDriver* d) { d->setStencilOpZPass(ESO_INVERT); }},
		{"stencil mask", "StencilMask", [](IVideoDriver* d) { d->setStencilMask(0x0F); }},
		{"clear stencil", "ClearStencil", [](IVideoDriver* d) { d->setClearStencil(3); }},
		{"viewport", "Viewport", [](IVideoDriver* d) { d->setViewportImpl(core::rect<s32>(0, 0, 512, 300)); }},
	};
	test::GLCallCounter calls;
	for (const SSetterCase& c : cases)
	{
		calls.reset();
		c.Set(Driver);
		// Two counts are needed: this one proves that the expected call was made, and the next
		// that no other state call came with it.
		EXPECT_EQ(1, calls.count(c.GLCall)) << c.Name;
		// The error checks of the test build add their glGetError.
		EXPECT_EQ(1, calls.total() - calls.count("GetError")) << c.Name << "\n" << calls.text();
		calls.reset();
		c.Set(Driver);
		// Here glGetError is counted as well: a repeated value must return before it reaches GL or
		// the error check.
		EXPECT_EQ(0, calls.total()) << c.Name << "\n" << calls.text();
	}
	EXPECT_FALSE(Log->contains("OpenGL Error Test failed"));
}

TEST_F(GLRenderStateCache, GettersAnswerWhatWasSetAndGLHoldsIt)
{
	Driver->setStencilFunc(ECF_LESS);
	Driver->setStencilFuncRef(5);
	EXPECT_EQ(ECF_LESS, Driver->getStencilFunc());
	EXPECT_EQ(5, Driver->getStencilFuncRef());
	EXPECT_EQ(GL_LESS, glInteger(GL_STENCIL_FUNC));
	EXPECT_EQ(5, glInteger(GL_STENCIL_REF));
	// The mask was never set in this test. GL takes function, reference and mask in one call, so
	// changing the first two must send the default mask along unharmed.
	EXPECT_EQ(0xFF, glInteger(GL_STENCIL_VALUE_MASK));

	test::GLCallCounter calls;
	// OpenGL ES 2 has no call for point size, line polygon offset or polygon mode, so these
	// setters may not reach GL. Point size and mode are still remembered, while the line offset
	// keeps reading as false.
	Driver->setPointSize(4.f);
	Driver->setPolygonOffsetLineEnable(true);
	Driver->setPolygonModeFront(EPM_LINE);
	EXPECT_EQ(0, calls.total());
	EXPECT_EQ(4.f, Driver->getPointSize());
	EXPECT_FALSE(Driver->getPolygonOffsetLineEnable());
	EXPECT_EQ(EPM_LINE, Driver->getPolygonModeFront());
}

TEST_F(GLRenderStateCache, ViewportRefusesEmptyRectanglesAndOrientationRenewsTheScissor)
{
	test::GLCallCounter calls;
	// Equal to the viewport the driver starts with, so nothing is sent.
	Driver->setViewportImpl(core::rect<s32>(0, 0, 1024, 600));
	// Left and right are both 10, so the width is 0 and the rectangle is refused.
	Driver->setViewportImpl(core::rect<s32>(10, 10, 10, 100));
	EXPECT_EQ(0, calls.total());

	// Puts the rectangle into the cache, so that setting it again later would normally be dropped.
	Driver->setScissor(core::rect<s32>(0, 0, 100, 100));
	calls.reset();
	Driver->setOrientation(EOO_180);
	// Discards whatever calls the orientation change made itself, so that only the scissor call is
	// counted.
	calls.reset();
	Driver->setScissor(core::rect<s32>(0, 0, 100, 100));
	EXPECT_EQ(1, calls.count("Scissor"));
}

TEST_F(GLRenderStateCache, FrameStateRecordGoesThroughTheCache)
{
	detail::driver::SRenderState state;
	// Filling the record from the driver first means that the clear colour is the only field
	// changed by the test.
	Driver->getRenderState(state);
	state.ClearColor = SColor(255, 255, 0, 0);
	test::GLCallCounter calls;
	Driver->setRenderState(state);
	EXPECT_EQ(1, calls.count("ClearColor"));
	GLfloat clear[4] = {};
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
	EXPECT_EQ(1.f, clear[0]);
	EXPECT_EQ(0.f, clear[1]);
	EXPECT_EQ(1.f, clear[3]);
	calls.reset();
	// The same record again must cost no state calls, which shows that setRenderState compares
	// with the cache and does not send the record blindly.
	Driver->setRenderState(state);
	EXPECT_EQ(0, calls.total() - calls.count("GetError")) << calls.text();
}

TEST_F(GLRenderStateCache, RestoreResendsBlendColourStencilAndViewport)
{
	// These values differ from the ones written by the raw calls below, so each check can tell a
	// restored value from a foreign one.
	Driver->setBlendColor(SColor(255, 255, 0, 0));
	Driver->setStencilFunc(ECF_GREATER);
	Driver->setStencilFuncRef(7);
	Driver->setStencilOpZPass(ESO_REPLACE);
	Driver->setStencilMask(0x33);
	Driver->setViewportImpl(core::rect<s32>(0, 0, 512, 300));
	// Foreign code changes GL behind the driver's back.
	glBlendColor(0, 0, 0, 0);
	glStencilFunc(GL_ALWAYS, 0, 0xFF);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	glStencilMask(0xFF);
	glViewport(0, 0, 1, 1);
	// The cache still holds the old values and would treat setting them again as repeats, so this
	// call has to send them without comparing.
	Driver->restoreRenderState();
	GLfloat blend[4] = {};
	glGetFloatv(GL_BLEND_COLOR, blend);
	EXPECT_EQ(1.f, blend[0]);
	EXPECT_EQ(GL_GREATER, glInteger(GL_STENCIL_FUNC));
	EXPECT_EQ(7, glInteger(GL_STENCIL_REF));
	EXPECT_EQ(GL_REPLACE, glInteger(GL_STENCIL_PASS_DEPTH_PASS));
	EXPECT_EQ(0x33, glInteger(GL_STENCIL_WRITEMASK));
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	// The rectangle covers the top 300 of 600 rows, and GL counts from the bottom, so its y is 600
	// - 300 = 300.
	EXPECT_EQ(300, viewport[1]);
	EXPECT_EQ(512, viewport[2]);
	EXPECT_EQ(300, viewport[3]);
}

TEST_F(GLRenderStateCache, PassStatesApplyOnlyWhatDiffers)
{
	detail::renderpass::SRenderState pass;
	pass.StencilTestEnable = 1;
	pass.StencilFunc = ECF_NOTEQUAL;
	pass.StencilFuncRef = 9;
	pass.StencilOpZPass = ESO_REPLACE;
	pass.SampleCoverageEnable = 1;
	pass.SampleCoverageValue = 0.5f;
	test::GLCallCounter calls;
	Driver->applyPassState(pass);
	// Function and reference both change but travel in one call, so they must be gathered and not
	// sent one by one.
	EXPECT_EQ(1, calls.count("StencilFunc"));
	EXPECT_EQ(1, calls.count("StencilOp"));
	EXPECT_TRUE(glIsEnabled(GL_SAMPLE_COVERAGE));
	calls.reset();
	Driver->applyPassState(pass);
	EXPECT_EQ(0, calls.total() - calls.count("GetError")) << calls.text();

	// Only the switch changes. The stencil settings of the earlier pass must stay in the driver,
	// as the getters below confirm.
	pass.SampleCoverageEnable = 0;
	Driver->applyPassState(pass);
	// GL and the driver's getter are both asked, since a cache that disagreed with GL would drop
	// or repeat later changes.
	EXPECT_FALSE(glIsEnabled(GL_SAMPLE_COVERAGE));
	EXPECT_FALSE(Driver->getSampleCoverageEnable());
	EXPECT_EQ(ECF_NOTEQUAL, Driver->getStencilFunc());
	EXPECT_EQ(ESO_REPLACE, Driver->getStencilOpZPass());
}

} // namespace glrenderstatecache
} // namespace
