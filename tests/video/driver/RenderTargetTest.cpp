/*
 * Exercises the render target stack, the screen area and viewport, and the conversions between
 * screen and device coordinates under the four orientations. Most tests share the fixture's
 * driver, whose screen starts at 1024 by 600, and change its orientation, area or viewport before
 * reading the results back. Two small helper classes stand in where a test must see what the
 * driver passes on: a target that counts binds, and a driver that keeps the arguments of a
 * framebuffer capture.
 */
#include <gtest/gtest.h>

#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// An offscreen target of 64 by 32 that counts how often the driver binds and unbinds it. Its size
// differs from the screen's, so a scissor taken from the wrong target is noticed.
class RecordingTarget : public IRenderTarget
{
public:
	RecordingTarget(IVideoDriver* driver) : IRenderTarget(driver, core::dimension2d<s32>(64, 32)) {}
	void bind() override { ++Binds; }
	void unbind() override { ++Unbinds; }
	u32 Binds = 0;
	u32 Unbinds = 0;
};

class RenderTargetTest : public test::NullDriverFixture<>
{
protected:
	IVideoDriver::IFramebuffer* fb() const { return Driver->getFramebuffer(); }
};

typedef core::rect<s32> R;

} // namespace

TEST_F(RenderTargetTest, ViewportIsClampedIntoTheTarget)
{
	ASSERT_EQ(core::dimension2d<s32>(1024, 600), fb()->getSize());
	fb()->setViewport(R(-5, -5, 5000, 5000));
	EXPECT_EQ(R(0, 0, 1024, 600), fb()->getViewport());
	// The left edge 800 lies beyond the right edge 700, so it is pulled back to 700. The result is
	// an empty viewport, not an inverted one.
	fb()->setViewport(R(800, 10, 700, 20));
	EXPECT_EQ(R(700, 10, 700, 20), fb()->getViewport());
}

TEST_F(RenderTargetTest, StackNeverPopsTheScreen)
{
	EXPECT_EQ(1u, Driver->getRenderTargetCount());
	// With just the screen on the stack, a pop returns it but leaves it in place, so the count
	// stays at 1.
	EXPECT_EQ(fb(), Driver->popRenderTarget().get());
	EXPECT_EQ(1u, Driver->getRenderTargetCount());

	boost::intrusive_ptr<RecordingTarget> target(new RecordingTarget(Driver));
	Driver->pushRenderTarget(target);
	// Pushing binds the target at once and sets the scissor to its full size.
	EXPECT_EQ(1u, target->Binds);
	EXPECT_EQ(R(0, 0, 64, 32), Driver->getScissor());
	EXPECT_EQ(target.get(), Driver->popRenderTarget().get());
	EXPECT_EQ(1u, target->Unbinds);
	EXPECT_EQ(fb(), Driver->getCurrentRenderTarget());
	EXPECT_EQ(R(0, 0, 1024, 600), Driver->getScissor());
	// By now the stack has let go of its reference and the pointer returned by the pop has
	// expired, which leaves the test's own.
	EXPECT_EQ(1, target->getReferenceCount());
}

TEST_F(RenderTargetTest, FramebufferScreenAreaCarriesAFullViewport)
{
	Driver->setFramebufferScreen(R(0, 0, 512, 600));
	EXPECT_EQ(core::dimension2d<s32>(512, 600), fb()->getSize());
	// The free width is what the area leaves of the surface: 1024 - 512 = 512.
	EXPECT_EQ(512, fb()->getFreeWidth());
	EXPECT_EQ(R(0, 0, 512, 600), fb()->getViewport());
	EXPECT_TRUE(Driver->getInternalFlags() & IVideoDriver::EIF_FRAMEBUFFER_SCREEN_SET);

	// This viewport doesn't cover the whole area, so it isn't reset to full size when the area
	// shrinks. It is clipped instead: right edge 100 to 50, bottom edge 100 to 60.
	fb()->setViewport(R(10, 10, 100, 100));
	Driver->setFramebufferScreen(R(0, 0, 50, 60));
	EXPECT_EQ(R(10, 10, 50, 60), fb()->getViewport());
}

TEST_F(RenderTargetTest, ScreenAndDevicePositionsRoundTrip)
{
	struct Case
	{
		E_ORIENTATION orientation;
		R area;
	};
	const Case cases[] = {
		{EOO_0, R(0, 0, 1024, 600)},   {EOO_0, R(100, 50, 612, 350)},   {EOO_90, R(0, 0, 600, 1024)},
		{EOO_90, R(40, 100, 500, 900)}, {EOO_180, R(0, 0, 1024, 600)}, {EOO_180, R(7, 9, 1000, 590)},
		{EOO_270, R(0, 0, 600, 1024)}, {EOO_270, R(33, 0, 600, 700)},
	};
	for (const Case& c : cases)
	{
		// Changing the orientation carries the current area over, so each case first returns to
		// the unrotated full screen. Otherwise it would start from what the previous case left
		// behind.
		Driver->setOrientation(EOO_0);
		Driver->setFramebufferScreen(R(0, 0, 1024, 600));
		Driver->setOrientation(c.orientation);
		Driver->setFramebufferScreen(c.area);
		// The points run from below zero to beyond the area on purpose: the conversions must not
		// clamp, or the round trip would lose the position.
		for (s32 x = -3; x < 700; x += 61)
			for (s32 y = -2; y < 1100; y += 97)
			{
				s32 dx = x, dy = y;
				Driver->screen2DevicePos(dx, dy);
				Driver->device2ScreenPos(dx, dy);
				ASSERT_EQ(x, dx) << c.orientation;
				ASSERT_EQ(y, dy) << c.orientation;
				// The float overloads are checked apart from the integer ones. Quarters and halves
				// are exact in binary, so the inputs carry no rounding of their own.
				f32 fx = x + 0.25f, fy = y + 0.5f;
				Driver->screen2DevicePos(fx, fy);
				Driver->device2ScreenPos(fx, fy);
				ASSERT_FLOAT_EQ(x + 0.25f, fx);
				ASSERT_FLOAT_EQ(y + 0.5f, fy);
			}
		R r(10, 20, 110, 220);
		Driver->screen2Device(r);
		// A rotation can swap which corner is upper left, so the converted rectangle must come out
		// with its corners in order again.
		EXPECT_TRUE(r.isValid()) << c.orientation;
		Driver->device2Screen(r);
		EXPECT_EQ(R(10, 20, 110, 220), r) << c.orientation;
	}
}

TEST_F(RenderTargetTest, QuarterTurnMapsTheExamplePoint)
{
	Driver->setOrientation(EOO_90);
	ASSERT_EQ(core::dimension2d<s32>(600, 1024), fb()->getSize());
	// With a width of 600, the point (10, 20) maps to x = 20 and y = 600 - 10 = 590.
	s32 x = 10, y = 20;
	Driver->screen2DevicePos(x, y);
	EXPECT_EQ(20, x);
	EXPECT_EQ(590, y);
	Driver->setOrientation(EOO_270);
	EXPECT_EQ(core::dimension2d<s32>(600, 1024), fb()->getSize());
	Driver->setOrientation(EOO_180);
	EXPECT_EQ(core::dimension2d<s32>(1024, 600), fb()->getSize());
}

TEST_F(RenderTargetTest, SetOrientationKeepsTheDeviceArea)
{
	Driver->setFramebufferScreen(R(100, 50, 612, 350));
	fb()->setViewport(R(10, 20, 300, 200));
	// The two lambdas express the area and the viewport in device coordinates, the space in which
	// they must stay put while the orientation changes.
	auto deviceArea = [&]() {
		R area(fb()->getScreenLeft(), fb()->getScreenTop(), fb()->getScreenLeft() + fb()->getSize().Width,
			   fb()->getScreenTop() + fb()->getSize().Height);
		// Rectangles convert from framebuffer space, so take the area relative to its origin.
		area -= core::position2d<s32>(fb()->getScreenLeft(), fb()->getScreenTop());
		Driver->screen2Device(area);
		return area;
	};
	auto deviceViewport = [&]() {
		R v = fb()->getViewport();
		Driver->screen2Device(v);
		return v;
	};
	const R area0 = deviceArea();
	const R viewport0 = deviceViewport();
	// The sequence takes single quarter turns as well as the direct jump from 0 to 270, and each
	// step starts from the result of the one before. An error that builds up over several changes
	// would therefore show as well.
	for (E_ORIENTATION o : {EOO_90, EOO_180, EOO_270, EOO_0, EOO_270})
	{
		Driver->setOrientation(o);
		EXPECT_EQ(area0, deviceArea()) << o;
		EXPECT_EQ(viewport0, deviceViewport()) << o;
	}
}

TEST_F(RenderTargetTest, ClipAdjustsTextureCoordinatesAndColours)
{
	R d(0, 0, 100, 100);
	core::rect<f32> tc(0.f, 0.f, 1.f, 1.f);
	SColor colors[4] = {SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), SColor(255, 200, 0, 0), SColor(255, 200, 0, 0)};
	// The clip rectangle cuts off the left half, so the left texture coordinate moves from 0 to
	// 0.5. Colours 0 and 1 belong to the left edge and become the midpoint of 0 and 200, which is
	// 100; the right edge keeps its values.
	ASSERT_TRUE(Driver->clip(d, tc, R(50, 0, 200, 200), colors));
	EXPECT_EQ(R(50, 0, 100, 100), d);
	EXPECT_FLOAT_EQ(0.5f, tc.UpperLeftCorner.X);
	EXPECT_FLOAT_EQ(0.f, tc.UpperLeftCorner.Y);
	EXPECT_FLOAT_EQ(1.f, tc.LowerRightCorner.X);
	EXPECT_FLOAT_EQ(1.f, tc.LowerRightCorner.Y);
	EXPECT_EQ(100u, colors[0].getRed());
	EXPECT_EQ(100u, colors[1].getRed());
	EXPECT_EQ(200u, colors[2].getRed());

	// A rectangle wholly outside is reported with false and left unchanged. Passing null for the
	// colours is allowed.
	R outside(300, 300, 400, 400);
	EXPECT_FALSE(Driver->clip(outside, tc, R(0, 0, 200, 200), nullptr));
	EXPECT_EQ(R(300, 300, 400, 400), outside);
}

TEST_F(RenderTargetTest, ProjectionFixUpFollowsOrientationButNotOffscreenTargets)
{
	core::CMatrix4<f32> m;
	// Each element holds its index plus one, so the expected values below show which element moved
	// where.
	for (u32 i = 0; i < 16; ++i)
		m.pointer()[i] = static_cast<f32>(i + 1);
	// The values were written through the raw pointer, so the identity mark is cleared explicitly.
	m.setDefinitelyIdentityMatrix(false);
	Driver->setOrientation(EOO_90);

	// While an offscreen target is current, the matrix must come back as it was, even though the
	// screen is rotated.
	boost::intrusive_ptr<RecordingTarget> target(new RecordingTarget(Driver));
	Driver->pushRenderTarget(target);
	core::CMatrix4<f32> offscreen = m;
	Driver->fixUpProjectionMatrixOrientation(offscreen);
	EXPECT_EQ(2.f, offscreen.pointer()[1]);
	Driver->popRenderTarget();

	core::CMatrix4<f32> screen = m;
	Driver->fixUpProjectionMatrixOrientation(screen);
	// Quarter turn: x and y outputs swap, then x is negated.
	EXPECT_EQ(-2.f, screen.pointer()[0]);
	EXPECT_EQ(1.f, screen.pointer()[1]);
	EXPECT_EQ(-6.f, screen.pointer()[4]);
	EXPECT_EQ(5.f, screen.pointer()[5]);
}

TEST_F(RenderTargetTest, OrientationNames)
{
	const char* const* names = getStringsInternal(static_cast<E_ORIENTATION*>(nullptr));
	EXPECT_STREQ("270", names[3]);
	EXPECT_EQ(nullptr, names[4]);
}

namespace
{

// Keeps the position and area that reach the implementation hook. The hook reports success, so a
// false result from captureFramebuffer comes from the checks made before it.
class CaptureDriver : public CNullDriver
{
public:
	CaptureDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2d<s32>& p,
								const core::rect<s32>& s, u8, u32, bool) override
	{
		Position = p;
		Source = s;
		return true;
	}
	core::position2d<s32> Position;
	core::rect<s32> Source;
};

} // namespace

TEST_F(RenderTargetTest, CaptureFramebufferChecksAndClampsTheArea)
{
	CaptureDriver* driver = new CaptureDriver();
	boost::intrusive_ptr<ITexture> texture =
		driver->getTextureManager()->addTexture(core::dimension2d<s32>(64, 64), "target", EPF_R8G8B8A8, false);
	const core::position2d<s32> origin(0, 0);
	// Four requests that must be refused: no texture, a mipmap level one past the last, a fifth
	// argument of 1 for this plain texture, and a position at x = 64, just past the right edge.
	EXPECT_FALSE(driver->captureFramebuffer(nullptr, origin, R(0, 0, 8, 8), 0, 0, false));
	EXPECT_FALSE(driver->captureFramebuffer(texture, origin, R(0, 0, 8, 8), texture->getMipmapCount(), 0, false));
	EXPECT_FALSE(driver->captureFramebuffer(texture, origin, R(0, 0, 8, 8), 0, 1, false));
	EXPECT_FALSE(driver->captureFramebuffer(texture, core::position2d<s32>(64, 0), R(0, 0, 8, 8), 0, 0, false));

	driver->getFramebuffer()->setViewport(R(10, 10, 100, 100));
	// The negative position is raised to 0. The source (0, 0, 200, 50) is cut to the viewport (10,
	// 10, 100, 100), leaving (10, 10, 100, 50).
	ASSERT_TRUE(driver->captureFramebuffer(texture, core::position2d<s32>(-5, 3), R(0, 0, 200, 50), 0, 0, false));
	EXPECT_EQ(core::position2d<s32>(0, 3), driver->Position);
	EXPECT_EQ(R(10, 10, 100, 50), driver->Source);
	// The texture came from this driver's manager, so it is released before the driver is dropped.
	texture = nullptr;
	driver->drop();
}

TEST_F(RenderTargetTest, ResizeFollowsTheSurface)
{
	// Area and viewport both cover the whole surface here, so both follow it to the new size.
	Driver->onResize(core::dimension2d<s32>(800, 480));
	EXPECT_EQ(core::dimension2d<s32>(800, 480), fb()->getSize());
	EXPECT_EQ(R(0, 0, 800, 480), fb()->getViewport());

	Driver->setFramebufferScreen(R(100, 0, 500, 480));
	fb()->setViewport(R(0, 0, 300, 300));
	// The area runs from x = 100 to 500 and is cut at the new edge 400, so its width is 300 and
	// 400 - 300 = 100 remains free. The 300 by 300 viewport still fits and is kept.
	Driver->onResize(core::dimension2d<s32>(400, 400));
	EXPECT_EQ(100, fb()->getScreenLeft());
	EXPECT_EQ(core::dimension2d<s32>(300, 400), fb()->getSize());
	EXPECT_EQ(100, fb()->getFreeWidth());
	EXPECT_EQ(R(0, 0, 300, 300), fb()->getViewport());

	Driver->setOrientation(EOO_90);
	// An oversized area covers the whole surface, so it grows with the next resize. Under a
	// quarter turn the 1024 by 600 surface reads as 600 by 1024.
	Driver->setFramebufferScreen(R(0, 0, 10000, 10000));
	Driver->onResize(core::dimension2d<s32>(1024, 600));
	EXPECT_EQ(core::dimension2d<s32>(600, 1024), fb()->getSize());
}
