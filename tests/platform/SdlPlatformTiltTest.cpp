// The desktop's stand-in for the tablet's tilt: where the mouse pointer is in the window.
#include <gtest/gtest.h>

#include "platform/CSdlPlatform.h"

using pelune::platform::CSdlPlatform;

TEST(SdlPlatformTilt, ThePointerLeftOrRightOfTheMiddleTiltsToThatSide)
{
	const struct
	{
		int x;
		int width;
		double tilt;
	} cases[] = {
		{511, 1024, 0.0},   // the middle is level
		{560, 1024, 0.0},   // within a tenth of the half width: level still
		{463, 1024, 0.0},
		{768, 1024, 0.5 * (256.5 / 512.0 - 0.1) / 0.9},
		{255, 1024, -0.5 * (256.5 / 512.0 - 0.1) / 0.9},
		{1023, 1024, 0.5 * (511.5 / 512.0 - 0.1) / 0.9},
		{0, 1024, -0.5 * (511.5 / 512.0 - 0.1) / 0.9},
		{-1, 1024, 0.0},    // outside the window
		{1024, 1024, 0.0},
		{10, 0, 0.0},       // no window
	};
	for (const auto& c : cases)
		EXPECT_NEAR(c.tilt, CSdlPlatform::pointerTilt(c.x, c.width), 1e-9) << c.x << " of " << c.width;
}

TEST(SdlPlatformTilt, WithoutAWindowTheTabletLiesFlat)
{
	CSdlPlatform platform;
	double x = 9.0, y = 9.0, z = 9.0;
	platform.readAccelerometer(x, y, z);
	EXPECT_EQ(0.0, x);
	EXPECT_EQ(0.0, y);
	EXPECT_EQ(-1.0, z);
}
