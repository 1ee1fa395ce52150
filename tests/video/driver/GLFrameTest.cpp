/*
 * Tests whole-frame work: clears, the 2D projection, screen rectangles, screenshots and the end of
 * a frame. Most tests set state through the driver, clear or draw a white quad over the screen,
 * and then read pixels back from GL, so that a wrong cached value shows up as a wrong colour.
 * Others count the GL calls a driver method makes. In the mask given to clearBuffers, 1 stands for
 * colour, 2 for depth and 4 for stencil, so 3, 5 and 7 are combinations.
 */
#include <gtest/gtest.h>

#include "core/CMatrix4.h"
#include "tests/support/GLCallCounter.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/texture/CImage.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// Adds a white full-screen draw that obeys the driver's depth and stencil state, and a probe of
// one pixel near the middle of the 1024x600 screen.
class GLFrame : public test::GLDriverTest
{
protected:
	//! Fills the screen through the driver's state and a plain colour program.
	void fillScreen()
	{
		float quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
		// The array is handed to the buffer with the final true argument, and nothing here frees
		// it.
		u8* data = new u8[sizeof(quad)];
		std::memcpy(data, quad, sizeof(quad));
		boost::intrusive_ptr<IBuffer> buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, sizeof(quad), data, true);
		const float white[] = {1.f, 1.f, 1.f, 1.f};
		drawPositions(buffer, 4, white);
	}
	u32 centre()
	{
		// Red goes into the lowest byte and alpha into the highest, so red 10, green 20, blue 30
		// and alpha 255 read as 0xFF1E140A.
		const std::vector<u8> p = readPixels(512, 300, 1, 1);
		return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
	}
};

} // namespace

TEST_F(GLFrame, ColourDepthAndStencilClearsReadBackExactly)
{
	Driver->setClearColor(SColor(255, 10, 20, 30));
	Driver->clearBuffers(1);
	EXPECT_EQ(0xFF1E140Au, centre());

	// Depth: a quad at depth 0.5 passes an equal test only against a depth of exactly 0.5.
	Driver->setDepthFunc(ECF_EQUAL);
	// The quad has z 0 in clip space, which the default depth range turns into 0 * 0.5 + 0.5 =
	// 0.5.
	Driver->setClearDepth(0.5f);
	Driver->clearBuffers(3);
	fillScreen();
	EXPECT_EQ(0xFFFFFFFFu, centre());
	// Now 0.5 is compared with 0.25, the quad is rejected and the clear colour stays visible.
	Driver->setClearDepth(0.25f);
	Driver->clearBuffers(3);
	fillScreen();
	EXPECT_EQ(0xFF1E140Au, centre());
	// With the depth test off, only the stencil test decides whether the quad appears.
	Driver->setDepthTestEnable(false);

	Driver->setStencilTestEnable(true);
	Driver->setStencilFunc(ECF_EQUAL);
	Driver->setClearStencil(0x5A);
	Driver->setStencilFuncRef(0x5B);
	Driver->clearBuffers(5);
	fillScreen();
	EXPECT_EQ(0xFF1E140Au, centre());
	// No clear comes between the two draws, so this one passes only if the stencil buffer still
	// holds 0x5A.
	Driver->setStencilFuncRef(0x5A);
	fillScreen();
	EXPECT_EQ(0xFFFFFFFFu, centre());
	EXPECT_FALSE(Log->contains("OpenGL Error Test failed"));
}

TEST_F(GLFrame, ClearingEverythingRestoresTheCachedMasks)
{
	// Both masks would limit a plain glClear, so the driver has to open them for the clear and
	// then set them back.
	Driver->setDepthMask(false);
	Driver->setStencilMask(0x0F);
	// If the mask 0x0F were still in force, a stencil value of 0x00 would become 0x0F and not
	// 0xFF, and the equal test below would fail.
	Driver->setClearStencil(0xFF);
	test::GLCallCounter calls;
	Driver->clearBuffers(7);
	EXPECT_EQ(1, calls.count("Clear"));
	GLboolean depthWrites = GL_TRUE;
	// Asks GL itself, since the driver's getter could answer from its cache.
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_FALSE(depthWrites);
	GLint stencilMask = 0;
	glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
	EXPECT_EQ(0x0F, stencilMask);

	// All eight stencil bits were cleared, not only the masked four.
	Driver->setStencilTestEnable(true);
	Driver->setStencilFunc(ECF_EQUAL);
	Driver->setStencilFuncRef(0xFF);
	Driver->setDepthTestEnable(false);
	Driver->setClearColor(SColor(255, 0, 0, 0));
	Driver->clearBuffers(1);
	fillScreen();
	EXPECT_EQ(0xFFFFFFFFu, centre());
}

TEST_F(GLFrame, AChangedScreenAreaClearsTheWholeColourBufferOnce)
{
	Driver->setClearColor(SColor(255, 255, 0, 0));
	Driver->clearBuffers(1);
	// The area shrinks to the left half. The next clear is asked only for depth, yet it must first
	// wipe the colour of the whole buffer, which makes two Clear calls.
	Driver->setFramebufferScreen(core::rect<s32>(0, 0, 512, 600));
	test::GLCallCounter calls;
	Driver->clearBuffers(2);
	EXPECT_EQ(2, calls.count("Clear"));
	// Column 900 lies outside the new area and was red, so zeros in red and alpha prove that the
	// extra clear reached beyond the area.
	const std::vector<u8> right = readPixels(900, 300, 1, 1);
	EXPECT_EQ(0, right[0]);
	EXPECT_EQ(0, right[3]);
	GLfloat clear[4] = {};
	// The extra clear uses its own colour; afterwards GL must again hold the red that the driver
	// was given.
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
	EXPECT_EQ(1.f, clear[0]);
	calls.reset();
	Driver->clearBuffers(2);
	EXPECT_EQ(1, calls.count("Clear"));
}

TEST_F(GLFrame, TwoDimensionalProjectionIsPixelExact)
{
	// Kept as a copy, because the projection is replaced during the 2D scene and has to be
	// compared after it.
	const core::CMatrix4<f32> projection = Driver->getTransform(ETS_PROJECTION);
	// Turned off first, so the test can see that beginScene2D turns batching on and endScene2D
	// restores the caller's choice.
	Driver->setOption(EVDO_BATCHING, false);
	ASSERT_TRUE(Driver->beginScene2D());
	EXPECT_EQ(1u, Driver->getRenderMode());
	EXPECT_TRUE(Driver->getOption(EVDO_BATCHING));
	const core::CMatrix4<f32>& m = Driver->getTransform(ETS_PROJECTION);
	// One pixel is 2/1024 wide in clip space, so 0.75/1024 moves everything right by 0.375 of a
	// pixel; the vertical shift is 0.375 of a pixel down.
	EXPECT_FLOAT_EQ(-1.f + 0.75f / 1024.f, m[12]);
	EXPECT_FLOAT_EQ(1.f - 0.75f / 600.f, m[13]);
	EXPECT_FLOAT_EQ(1.f + 0.75f / 1024.f, m[0] * 1024.f + m[12]);
	EXPECT_FLOAT_EQ(-1.f - 0.75f / 600.f, m[5] * 600.f + m[13]);
	ASSERT_TRUE(Driver->endScene2D());
	EXPECT_EQ(2u, Driver->getRenderMode());
	EXPECT_FALSE(Driver->getOption(EVDO_BATCHING));
	EXPECT_TRUE(Driver->getTransform(ETS_PROJECTION) == projection);
}

TEST_F(GLFrame, ScreenRectanglesBecomeGLWindowCoordinates)
{
	s32 x, y, w, h;
	ASSERT_TRUE(Driver->fixUpScreenArea(core::rect<s32>(10, 20, 110, 70), x, y, w, h, false, false));
	EXPECT_EQ(10, x);
	// GL counts rows from the bottom, so the lower edge at 70 becomes 600 - 70 = 530.
	EXPECT_EQ(530, y);
	EXPECT_EQ(100, w);
	EXPECT_EQ(50, h);
	EXPECT_FALSE(Driver->fixUpScreenArea(core::rect<s32>(10, 20, 10, 70), x, y, w, h, false, false));

	// The rectangle covers exactly those GL pixels: clear through it and look around its edges.
	Driver->setClearColor(SColor(255, 0, 0, 0));
	Driver->clearBuffers(1);
	Driver->setScissorEnable(true);
	Driver->setScissor(core::rect<s32>(10, 20, 110, 70));
	Driver->setClearColor(SColor(255, 255, 255, 255));
	Driver->clearBuffers(1);
	Driver->setScissorEnable(false);
	// The block starts one pixel outside the rectangle and ends one pixel beyond it: columns 9 to
	// 110 and rows 529 to 580.
	const std::vector<u8> p = readPixels(9, 529, 102, 52);
	auto lit = [&](s32 gx, s32 gy) { return p[(size_t(gy - 529) * 102 + size_t(gx - 9)) * 4] == 255; };
	EXPECT_TRUE(lit(10, 530));
	EXPECT_TRUE(lit(109, 579));
	EXPECT_FALSE(lit(9, 530));
	EXPECT_FALSE(lit(110, 530));
	EXPECT_FALSE(lit(10, 529));
	EXPECT_FALSE(lit(10, 580));
}

TEST_F(GLFrame, ScreenshotRowsComeTopFirst)
{
	STextureDesc desc;
	// Three RGB pixels take 9 bytes, which is not a multiple of 4, so mishandled row padding would
	// show as wrong colours.
	desc.Width = desc.Height = 3;
	desc.IsRenderTarget = true;
	boost::intrusive_ptr<ITexture> color = Driver->createTexture("shot", desc);
	Driver->pushRenderTarget(Driver->createRenderTarget(color, 0));
	// GL rows from the bottom: red, green, blue.
	const SColor rows[3] = {SColor(255, 255, 0, 0), SColor(255, 0, 255, 0), SColor(255, 0, 0, 255)};
	Driver->setScissorEnable(true);
	for (s32 row = 0; row < 3; ++row)
	{
		Driver->setScissor(core::rect<s32>(0, row, 3, row + 1));
		Driver->setClearColor(rows[row]);
		Driver->clearBuffers(1);
	}
	Driver->setScissorEnable(false);
	// Taken before the pop, so it reads the small target and not the screen.
	boost::intrusive_ptr<CImage> shot = Driver->createScreenShot();
	Driver->popRenderTarget();
	ASSERT_TRUE(shot);
	EXPECT_EQ(EPF_R8G8B8, shot->getPixelFormat());
	const u8* data = static_cast<const u8*>(shot->getData());
	for (u32 row = 0; row < 3; ++row)
		for (u32 x = 0; x < 3; ++x)
		{
			const u8* px = data + row * shot->getPitch() + x * 3;
			// Image row 0 is the top one, which is GL row 2, so blue is expected first.
			const SColor expected = rows[2 - row];
			EXPECT_EQ(expected.getRed(), px[0]) << row;
			EXPECT_EQ(expected.getGreen(), px[1]) << row;
			EXPECT_EQ(expected.getBlue(), px[2]) << row;
		}
	EXPECT_FALSE(Log->contains("screenshot"));
}

TEST_F(GLFrame, ScreenshotOfTheScreenHoldsItsPixels)
{
	Driver->setClearColor(SColor(255, 1, 2, 3));
	Driver->clearBuffers(1);
	boost::intrusive_ptr<CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	EXPECT_EQ(core::dimension2d<s32>(1024, 600), shot->getDimension());
	// The last pixel of the last row, so a picture that was cut short would show here.
	const u8* px = static_cast<const u8*>(shot->getData()) + 599 * shot->getPitch() + 1023 * 3;
	EXPECT_EQ(1, px[0]);
	EXPECT_EQ(2, px[1]);
	EXPECT_EQ(3, px[2]);
}

TEST_F(GLFrame, AFailedReadBackIsNoScreenshot)
{
	const SGLEntryPoints saved = GL;
	// A GL that refuses the read, as an ES 2 GL may refuse RGB reads.
	GL.ReadPixels = [](GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) { glReadPixels(0, 0, 1, 1, 0, 0, nullptr); };
	boost::intrusive_ptr<CImage> shot = Driver->createScreenShot();
	// Restored before the checks, so the rest of the test and TearDown use the real entry points.
	GL = saved;
	EXPECT_FALSE(shot);
	EXPECT_TRUE(Log->contains("screenshot", ELL_ERROR));
	EXPECT_EQ(EOO_0, Driver->getOrientation());
}

TEST_F(GLFrame, EndSceneFlushesAndSwapClears)
{
	test::GLCallCounter calls;
	EXPECT_TRUE(Driver->beginScene());
	EXPECT_TRUE(Driver->endScene());
	EXPECT_EQ(1, calls.count("Flush"));
	EXPECT_TRUE(Driver->swapBuffers(0));
	// The counter is not reset between the swaps, so 0 and then 1 means that only swapBuffers(1)
	// cleared.
	EXPECT_EQ(0, calls.count("Clear"));
	EXPECT_TRUE(Driver->swapBuffers(1));
	EXPECT_EQ(1, calls.count("Clear"));
}
