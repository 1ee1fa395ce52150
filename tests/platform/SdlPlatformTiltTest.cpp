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

// Going to a control (Spur! at the bottom middle, the pause button at the top right) and
// tapping it leaves the tilt the pointer had before it set off there; clear of them it tilts
// where it is again.
TEST(SdlPlatformTilt, OverTheRacesControlsThePointerKeepsTheTiltFromBeforeItWentThere)
{
	const double full = CSdlPlatform::pointerTilt(1000, 1024);
	const struct
	{
		const char* what;
		int toX, toY;
		double tilt;
	} cases[] = {
		{"Spur!", 512, 551, full},
		{"the pause button", 976, 48, full},
		{"the middle above the controls", 512, 300, 0.0},
		{"the left side of the bottom band", 100, 580, full},
	};
	for (const auto& c : cases)
	{
		pelune::platform::PointerLean lean;
		unsigned ms = 1000;
		// Leaning right for a second, then a 200 ms sweep to the control in 16 ms steps.
		for (; ms < 2000; ms += 16)
			EXPECT_EQ(full, lean.read(1000, 300, 1024, 600, ms));
		for (int i = 1; i <= 12; ++i, ms += 16)
			lean.read(1000 + (c.toX - 1000) * i / 12, 300 + (c.toY - 300) * i / 12, 1024, 600, ms);
		for (int i = 0; i < 60; ++i, ms += 16)
			EXPECT_NEAR(c.tilt, lean.read(c.toX, c.toY, 1024, 600, ms), 1e-9) << c.what;
		EXPECT_EQ(CSdlPlatform::pointerTilt(300, 1024), lean.read(300, 300, 1024, 600, ms)) << c.what << ", left again";
	}
}

// The kept lean lasts while the pointer taps there: a second and a half after it came or last
// pressed there, a pointer resting on a control leans nothing, so that the lean it came with
// before a popup's OK or the countdown does not run on into the race.
TEST(SdlPlatformTilt, OverTheRacesControlsTheKeptTiltLastsWhileTapsComeThenLevels)
{
	using pelune::platform::PointerLean;
	const double full = CSdlPlatform::pointerTilt(1000, 1024);
	const struct
	{
		const char* what;
		unsigned tapEvery;  // ms between presses while resting there; 0: no press
		double after;       // the tilt three seconds after it came there
	} cases[] = {
		{"resting without a tap", 0, 0.0},
		{"tapping once a second", 1000, full},
	};
	for (const auto& c : cases)
	{
		PointerLean lean;
		unsigned ms = 1000;
		for (; ms < 2000; ms += 16)
			lean.read(1000, 300, 1024, 600, ms);
		lean.read(512, 551, 1024, 600, ms);
		const unsigned came = ms;
		unsigned nextTap = c.tapEvery ? came + c.tapEvery : ~0u;
		for (; ms < came + 3000; ms += 16)
		{
			if (ms >= nextTap)
			{
				lean.press(ms);
				nextTap += c.tapEvery;
			}
			const double tilt = lean.read(512, 551, 1024, 600, ms);
			if (ms <= came + PointerLean::KeepMs)
				EXPECT_EQ(full, tilt) << c.what << ", " << ms - came << " ms after it came";
			else if (!c.tapEvery)
				EXPECT_EQ(0.0, tilt) << c.what << ", " << ms - came << " ms after it came";
		}
		EXPECT_EQ(c.after, lean.read(512, 551, 1024, 600, ms)) << c.what;
	}
}
