// The PNPS family's models: births with their spread, the varied maximum, life order, the
// atlas, flips, motion, on-screen spin and scales.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particles/PSFamilies.h"

namespace
{
namespace pnpsmodel {

using namespace pelune;
using namespace pelune::ps;

// These tests check the second family's policy models, both through whole frames and by calling
// single model steps on hand-made particles. Parameters are set by name, init() reseeds the
// generator and returns to time zero, and update() takes an absolute time whose difference from
// the last one is the frame step. Several expectations depend on the fixed seed, since draws are
// shared by the models in a set order.
typedef core::vector3d<f32> v3;
typedef PSManager::Mixin<PNPSParticle, PNPSGenerationModel, PNPSSizeModel, PNPSColorModel, PEmitterModel,
	PNPSMotionModel, PForcesModel, PNPSSpinModel, PNPSLifeModel, PRenderDataBillboardModel<PNPSParticle, true> >
	PNPSSystem;

class PNPSModels : public ::testing::Test
{
protected:
	void SetUp() override
	{
		S.setParameter("BirthRate", 10.0f);
		S.setParameter("MaxParticles", 100);
		S.setParameter("Life", 100.0f);
	}
	//! Draws of the system's generator since its reset.
	s32 drawsSinceReset() const
	{
		PSRandom r{123456789};
		PNPSSystem& s = const_cast<PNPSSystem&>(S);
		for (s32 n = 0; n < 100000; ++n)
		{
			if (r.state == s.getPRand()->state)
				return n;
			r.Randf();
		}
		return -1;
	}
	PNPSSystem S;
};

TEST_F(PNPSModels, ARateOfTenAtAFiftiethOfASecondBirthsEveryOtherFrame)
{
	S.setParameter("Speed", 1.0f);
	S.setParameter("MaxParticles", 100);
	S.init();
	std::vector<u32> births;
	u32 before = 0;
	for (int i = 1; i <= 6; ++i)
	{
		// Each step of 0.05 is worth half a birth at a rate of 10. The fraction is carried over,
		// so a whole birth falls due on every second frame.
		S.update(0.05f * i);
		births.push_back(S.getParticleCount() - before);
		before = S.getParticleCount();
	}
	EXPECT_EQ((std::vector<u32>{0, 1, 0, 1, 0, 1}), births);
}

TEST_F(PNPSModels, TheMaximumLimitsAndZeroLiftsTheLimitToWhatADrawHolds)
{
	S.setParameter("BirthRate", 1000.0f);
	S.setParameter("MaxParticles", 5);
	S.init();
	S.update(1.0f);
	EXPECT_EQ(5u, S.getParticleCount());
	S.setParameter("MaxParticles", 0);
	S.init();
	// Fifty seconds at 1000 a second ask for 50000 births in one frame, enough to reach the
	// capacity that still applies when the maximum is zero.
	S.update(50.0f);
	EXPECT_EQ(static_cast<u32>(MaxParticleCapacity), S.getParticleCount());
}

TEST_F(PNPSModels, TheVariedMaximumStartsFromTheGivenValueAtEveryReset)
{
	S.setParameter("MaxParticles", 100);
	S.setParameter("MaxParticlesVariation", 50);
	S.init();
	// The parameter's own storage holds the varied value after a reset, so reading it back shows
	// the result of the draw and not the 100 that was set.
	const s32 first = *static_cast<s32*>(S.getParameter("MaxParticles"));
	S.init();
	// The seed is the same at each reset, so varying from 100 again gives the same result. Varying
	// the already varied value would give another one.
	EXPECT_EQ(first, *static_cast<s32*>(S.getParameter("MaxParticles"))) << "no drift from reset to reset";
	EXPECT_NE(100, first);
	S.setParameter("MaxParticles", 10);
	// A variation far larger than the maximum would take it below zero without the clamp.
	S.setParameter("MaxParticlesVariation", -1000000);
	S.init();
	const s32 clamped = *static_cast<s32*>(S.getParameter("MaxParticles"));
	EXPECT_GE(clamped, 0);
	EXPECT_LE(clamped, 27531841);
}

TEST_F(PNPSModels, ALoweredMaximumCutsTheLiveParticlesAtTheNextBirth)
{
	S.init();
	S.update(1.0f);
	ASSERT_EQ(10u, S.getParticleCount());
	S.setParameter("MaxParticles", 3);
	// The 0.2 seconds make two more births due. Handling them applies the new maximum, which cuts
	// the ten live particles to three instead of only refusing new ones.
	S.update(1.2f);
	EXPECT_EQ(3u, S.getParticleCount());
}

TEST_F(PNPSModels, IsotropicParticlesLeaveAtTheirSpeedWithNoEmitDirection)
{
	S.setParameter("Speed", 3.0f);
	S.init();
	S.update(0.5f);
	ASSERT_EQ(5u, S.getParticleCount());
	for (const PNPSParticle& p : S.Particles)
	{
		EXPECT_NEAR(3.0f, p.velocity.getLength(), 1e-5f);
		// The random direction goes into the velocity alone, so emitDirection stays zero even
		// though the particle moves.
		EXPECT_EQ(v3(), p.emitDirection);
	}
}

TEST_F(PNPSModels, EachFrameTakesOneGenerationAndOneMotionDrawWithoutBirths)
{
	S.setParameter("BirthRate", 0.0f);
	S.init();
	S.update(0.05f);
	// The draws are taken even with no births, so the random sequence does not depend on whether a
	// frame emits: 1 at reset + 2 frames * 2 = 5.
	S.update(0.1f);
	// The maximum's draw at reset, then two a frame.
	EXPECT_EQ(5, drawsSinceReset());
}

TEST_F(PNPSModels, AtlasCellsRunInSequenceAcrossResetsAndFlipsSwapTheEdges)
{
	S.setParameter("TextureSubDiviseH", 2);
	S.setParameter("TextureSubDiviseV", 2);
	PNPSParticle first[3], second[2];
	S.init();
	// The model step takes a plain first and last pointer, so it can fill an array outside the
	// system's own particles.
	S.initPColor(first, first + 3);
	S.init();
	S.initPColor(second, second + 2);
	// Each row is left, top, right, bottom. Cells run along a row before going down, and the
	// fourth particle, made after the second init(), takes the fourth cell. The fifth wraps round
	// to the first.
	const f32 expected[5][4] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1},
		{0, 0, 0.5f, 0.5f}};
	for (int k = 0; k < 5; ++k)
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(expected[k][i], (k < 3 ? first[k] : second[k - 3]).textureRect[i]) << "particle " << k;
	PNPSSystem flipped;
	flipped.setParameter("FlipU", 1);
	PNPSParticle p;
	flipped.initPColor(&p, &p + 1);
	// The flip swaps left and right, so the whole texture runs from 1 to 0 across.
	EXPECT_EQ(1.0f, p.textureRect[0]);
	EXPECT_EQ(0.0f, p.textureRect[2]);
}

TEST_F(PNPSModels, AZeroRowCountIsTakenAsOneRow)
{
	S.setParameter("TextureSubDiviseH", 2);
	S.setParameter("TextureSubDiviseV", 0);
	PNPSParticle p[3];
	S.initPColor(p, p + 3);
	// Two columns and one row give two cells. The second covers 0.5 to 1 across and the full
	// height, and the third particle wraps back to column zero.
	EXPECT_EQ(0.5f, p[1].textureRect[0]);
	EXPECT_EQ(1.0f, p[1].textureRect[3]);
	EXPECT_EQ(0.0f, p[2].textureRect[0]);
	EXPECT_TRUE(std::isfinite(p[2].textureRect[1]));
}

TEST_F(PNPSModels, DeadParticlesLeaveAndTheOthersKeepTheirBirthOrder)
{
	S.Particles.resize(4);
	// Only the second life is shorter than the 0.5 step set below. The base sizes serve as labels,
	// so the expected 0, 2, 3 shows the order; filling the gap with the last particle would give
	// 0, 3, 2.
	const f32 lives[4] = {5, 0.1f, 5, 5};
	for (int i = 0; i < 4; ++i)
	{
		S.Particles[i].life = lives[i];
		S.Particles[i].baseSize = static_cast<f32>(i);
	}
	S.DeltaTime = 0.5f;
	S.applyPLife(S.begin(), S.end());
	ASSERT_EQ(3u, S.getParticleCount());
	EXPECT_EQ(0.0f, S.Particles[0].baseSize);
	EXPECT_EQ(2.0f, S.Particles[1].baseSize);
	EXPECT_EQ(3.0f, S.Particles[2].baseSize);
}

TEST_F(PNPSModels, AnglesKeptAlignedFollowTheMotionOnScreen)
{
	// Screen angles are measured from straight up, and motion to the right is minus a quarter
	// turn.
	EXPECT_FLOAT_EQ(0.0f, PNPSSystem::motionAngle(core::CMatrix4<f32>(), v3(0, 1, 0)));
	EXPECT_FLOAT_EQ(-3.1415927f / 2, PNPSSystem::motionAngle(core::CMatrix4<f32>(), v3(1, 0, 0)));
	S.setParameter("SpinKeepAlignedToMotion", 1);
	S.setParameter("StartAngleType", 1);
	S.setParameter("SpinPhase", 90.0f);
	S.Particles.resize(1);
	PNPSParticle& p = S.Particles[0];
	p.velocity = v3(0, 2, 0);
	S.initPSpin(S.begin(), S.end());
	// SpinPhase is given in degrees and stored in radians, so 90 becomes pi / 2.
	EXPECT_FLOAT_EQ(3.1415927f / 2, p.angleOffset);
	p.velocity = v3(2, 0, 0);
	S.applyPSpin(S.begin(), S.end());
	// The offset is added to the motion angle: pi / 2 - pi / 2 = 0 for a particle now moving
	// right.
	EXPECT_FLOAT_EQ(p.angleOffset - 3.1415927f / 2, p.spinAngle);
}

TEST_F(PNPSModels, AFixedSizeScaleScalesTheWholeLifeAndABaseSizeOfZeroHasNoPivot)
{
	S.setParameter("SizeScale", 1.5f);
	S.setParameter("TargetSize", 2.0f);
	S.setParameter("SpinPivotPoint", v3(1, 1, 0));
	S.init();
	S.update(0.5f);
	for (const PNPSParticle& p : S.Particles)
	{
		// The scale multiplies the target size, 2 * 1.5 = 3, and the pivot of (1, 1, 0) grows by
		// the same 1.5.
		EXPECT_FLOAT_EQ(3.0f, p.size);
		EXPECT_EQ(v3(1.5f, 1.5f, 0), p.pivot);
	}
	S.setParameter("TargetSize", 0.0f);
	S.init();
	S.update(0.5f);
	// Without this check the loop below would pass on an empty system.
	ASSERT_GT(S.getParticleCount(), 0u);
	for (const PNPSParticle& p : S.Particles)
		EXPECT_EQ(v3(), p.pivot);
}

TEST_F(PNPSModels, RandomColoursAreOpaque)
{
	S.setParameter("RandomColor", 1);
	S.init();
	S.update(0.5f);
	ASSERT_EQ(5u, S.getParticleCount());
	EXPECT_EQ(255u, S.Particles[0].color.getAlpha());
	// The fixed seed makes this repeatable, so two equal colours cannot turn up by chance in some
	// runs.
	EXPECT_NE(S.Particles[0].color, S.Particles[1].color);
}

// A scale parameter is a float that animators write; the track a record names for it lives
// in a slot of its own, wide enough for an address.
TEST_F(PNPSModels, ScaleTracksLiveBesideTheirFloats)
{
	const char* const scales[4][2] = {{"SizeScale", "SizeScaleTrack"}, {"SpeedScale", "SpeedScaleTrack"},
		{"SpinScale", "SpinScaleTrack"}, {"MotionRandomScale", "MotionRandomScaleTrack"}};
	// Any address that is not null will do here, because the checks compare the pointer and never
	// read through it.
	const collada::SResolvedAnimation* track = reinterpret_cast<const collada::SResolvedAnimation*>(&S);
	for (const auto& s : scales)
	{
		ASSERT_TRUE(S.setParameter(s[0], 2.5f)) << s[0];
		ASSERT_TRUE(S.setParameter(s[1], track)) << s[1];
		EXPECT_EQ(2.5f, *static_cast<f32*>(S.getParameter(s[0])));
		// getParameter() returns the address of the slot, so a track takes one more dereference
		// than its value. Reading the float first shows that storing the pointer did not overwrite
		// it.
		EXPECT_EQ(track, *static_cast<const collada::SResolvedAnimation**>(S.getParameter(s[1])));
	}
	// Without its over-life flag the float scales the size, whatever track is named.
	S.setParameter("SizeScaleTrack", static_cast<const collada::SResolvedAnimation*>(nullptr));
	S.init();
	S.update(0.5f);
	for (const PNPSParticle& p : S.Particles)
		EXPECT_FLOAT_EQ(2.5f * p.baseSize, p.size);
}

} // namespace pnpsmodel
} // namespace
