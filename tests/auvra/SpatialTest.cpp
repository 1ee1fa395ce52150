// Spatial gains and Doppler pitch of a mono source, against the driver's listener.

#include <gtest/gtest.h>

#include "TestDriver.h"

using namespace auvra;
using auvratest::TestDriver;

namespace
{

class AuvraSpatial : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Mono at 48 kHz, the same rate as the test driver's.
		TrackParams f = {1, 48000, 16, 4800};
		source = static_cast<DriverCallbackSourceInterface*>(driver.CreateDriverSource(&f, nullptr, 0));
	}
	void TearDown() override { driver.DestroyDriverSource(source); }

	// Scalars such as the maximum distance go through here too, as the first of the three floats.
	void set(int type, float x, float y = 0, float z = 0)
	{
		float v[3] = {x, y, z};
		source->Set3DParameter(type, v);
	}
	void model(int32_t m)
	{
		driver.Set3DParameter(AUVRA_3D_DISTANCE_MODEL, &m);
		mix();
	}
	//! A mix copies the driver's listener and general values for the computations.
	void mix() { driver.Mix(16); }

	TestDriver driver;
	DriverCallbackSourceInterface* source = nullptr;
};

// Gains are integers with 16384 as full level. At distance 10 a tenth is left, 1638.4 cut to 1638;
// at 0.5 the distance is clamped to the reference and the level stays full.
TEST_F(AuvraSpatial, TheClampedInverseModelFallsWithDistanceBeyondTheReference)
{
	mix();
	set(AUVRA_3D_POSITION, 0, 0, -10);
	EXPECT_EQ(1638, source->GetDistanceGain());
	set(AUVRA_3D_POSITION, 0, 0, -0.5f);
	EXPECT_EQ(16384, source->GetDistanceGain());
}

// Nearer than the reference distance the unclamped models would pass full level (and at the
// source itself overflow the conversion); they stop at full level.
TEST_F(AuvraSpatial, UnclampedModelsNeverExceedFullLevelNearTheSource)
{
	set(AUVRA_3D_MAX_DISTANCE, 50);
	for (int32_t m : {1, 3, 5})
	{
		SCOPED_TRACE(m);
		model(m);
		set(AUVRA_3D_POSITION, 0, 0, -0.5f);
		EXPECT_EQ(16384, source->GetDistanceGain());
		set(AUVRA_3D_POSITION, 0, 0, 0);
		EXPECT_EQ(16384, source->GetDistanceGain());
		set(AUVRA_3D_POSITION, 0, 0, -10);
		// Guards against a model that passes full level everywhere and would satisfy the two
		// checks above.
		EXPECT_LT(source->GetDistanceGain(), 16384);
	}
	// The source is still 10 away here, so full level can come only from the distance being
	// ignored.
	model(0);
	EXPECT_EQ(16384, source->GetDistanceGain()) << "no model";
}

TEST_F(AuvraSpatial, PanningIsEqualPowerAcrossTheListenersRight)
{
	mix();
	struct Case
	{
		float x, z;
		int left, right;
	};
	// Straight ahead gives both sides 16384 * 0.7071 = 11585. The last case lies 30 degrees to the
	// right, two thirds of the way from left to right: cos 60 gives 8192 and sin 60 gives 14188.
	// The squares of the two gains always add up to full power.
	for (const Case& c : {Case{0, -10, 11585, 11585}, Case{10, 0, 0, 16384}, Case{1, -1.7320508f, 8192, 14188}})
	{
		set(AUVRA_3D_POSITION, c.x, 0, c.z);
		int left = -1;
		int right = -1;
		source->GetStereoPanning(&left, &right);
		EXPECT_NEAR(c.left, left, 1) << c.x;
		EXPECT_EQ(c.right, right) << c.x;
	}
	int32_t relative = 1;
	source->Set3DParameter(AUVRA_3D_RELATIVE, &relative);
	set(AUVRA_3D_POSITION, -3, 0, 0);
	int left;
	int right;
	source->GetStereoPanning(&left, &right);
	EXPECT_EQ(16384, left) << "relative: fully left";
	EXPECT_EQ(0, right);
}

TEST_F(AuvraSpatial, DopplerPitchFollowsTheRadialSpeedWithinItsBounds)
{
	mix();
	set(AUVRA_3D_POSITION, 0, 0, -10);
	struct Case
	{
		float speed;
		int pitch;
	};
	// Positive z leads from the source towards the listener. At 34.33, a tenth of the speed of
	// sound, the pitch is 16384 / 0.9 = 18204. At or beyond the speed of sound the formula has no
	// usable result and the pitch stays neutral; just below it, at 340, the upper bound of 47513
	// applies, and a huge receding speed ends at 16.
	for (const Case& c : {Case{34.33f, 18204}, Case{343.3f, 16384}, Case{500, 16384}, Case{340, 47513},
			 Case{-1e9f, 16}, Case{0, 16384}})
	{
		set(AUVRA_3D_VELOCITY, 0, 0, c.speed);
		EXPECT_EQ(c.pitch, source->GetDopplerPitch()) << c.speed;
	}
	set(AUVRA_3D_VELOCITY, 0, 0, -100);
	// A moderate receding speed has to land between the lower bound and neutral, which shows that
	// the bound isn't simply returned for all negative speeds.
	const int receding = source->GetDopplerPitch();
	EXPECT_LT(receding, 16384);
	EXPECT_GT(receding, 16);
	float off = 0.0f;
	driver.Set3DParameter(AUVRA_3D_DOPPLER_FACTOR, &off);
	mix();
	EXPECT_EQ(16384, source->GetDopplerPitch()) << "Doppler switched off";
}

TEST_F(AuvraSpatial, TheConeFallsLinearlyFromTheInnerToTheOuterEdge)
{
	mix();
	set(AUVRA_3D_POSITION, 0, 0, -10);
	set(AUVRA_3D_DIRECTION, 0.8660254f, 0, 0.5f);
	float outerGain = 0.25f;
	source->Set3DParameter(AUVRA_3D_OUTER_CONE_GAIN, &outerGain);
	EXPECT_EQ(16384, source->GetDirectionalGain()) << "inner cone 360: no cone";
	float inner = 90;
	float outer = 180;
	source->Set3DParameter(AUVRA_3D_INNER_CONE_ANGLE, &inner);
	source->Set3DParameter(AUVRA_3D_OUTER_CONE_ANGLE, &outer);
	// The direction is 60 degrees away from the listener. The cone angles are full widths, so the
	// edges lie at 45 and 90 degrees and 60 is a third of the way between them. The gain is 1 -
	// 0.75 / 3 = 0.75, or 12288.
	EXPECT_NEAR(12288, source->GetDirectionalGain(), 1);
	set(AUVRA_3D_DIRECTION, 0, 0, -1);
	// 180 degrees away is outside the outer edge, where 0.25 * 16384 = 4096 remains.
	EXPECT_EQ(4096, source->GetDirectionalGain()) << "behind: the outer gain";
	set(AUVRA_3D_DIRECTION, 0, 0, 1);
	EXPECT_EQ(16384, source->GetDirectionalGain()) << "straight at the listener";
}

} // namespace
