// The policy models of the first resource family: sizes, track times, emission, motion,
// spin and the emitter's domain.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particles/PSFamilies.h"

namespace
{
namespace firstfamilymodel {

using namespace pelune;
using namespace pelune::ps;

// These tests assemble a first-family system directly from its policy models, so that single steps
// such as applyPSize() and trackTime() can be called without a whole frame. The other tests set
// parameters by name, call init() to reset the system and build its domain, then update() with an
// absolute time. The fixture's rate of 10 a second makes update(0.1) after a reset give exactly
// one particle.
typedef core::vector3d<f32> v3;
typedef PSManager::Mixin<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel, PMotionModel,
	PForcesModel, PSpinModel, PLifeModel, PRenderDataBillboardModel<SParticle, true> >
	FirstSystem;

class FirstModels : public ::testing::Test
{
protected:
	void SetUp() override
	{
		S.setParameter("MaxParticles", 1000);
		S.setParameter("Life", 100.0f);
		S.setParameter("BirthRate", 10.0f);
	}
	FirstSystem S;
};

TEST_F(FirstModels, SizesGrowInAndFadeOut)
{
	S.setParameter("TargetSize", 2.0f);
	S.setParameter("SizeGrowthTime", 0.5f);
	S.setParameter("SizeFadeTime", 0.5f);
	S.Particles.resize(1);
	SParticle& p = S.Particles[0];
	p.baseSize = 2;
	p.life = 2;
	// Growth and fade last 0.5 each in a life of 2. At 0.25 the particle is halfway grown, 2 * 0.5
	// = 1; at 1.75 it has 0.25 left of its fade, again 1.
	const f32 ages[] = {0.25f, 1.0f, 1.75f, 2.0f};
	const f32 sizes[] = {1.0f, 2.0f, 1.0f, 0.0f};
	for (int i = 0; i < 4; ++i)
	{
		p.age = ages[i];
		S.applyPSize(S.begin(), S.end());
		EXPECT_FLOAT_EQ(sizes[i], p.size) << "at age " << ages[i];
	}
}

TEST_F(FirstModels, StretchedTracksRunOverEachParticlesLife)
{
	S.setParameter("AnimKeyMappingType", 1);
	S.setParameter("AnimScaleMultiplier", 1.0f);
	SParticle p;
	p.animOffset = 0.25f;
	p.animLength = 2;
	p.life = 4;
	p.age = 1;
	// Type 1 spreads the track length over the life: 0.25 + 2 * 1 / 4 = 0.75, times 1000. Type 0
	// uses the plain age: 0.25 + 1 = 1.25.
	EXPECT_FLOAT_EQ((0.25f + 0.5f) * 1000, S.trackTime(p));
	S.setParameter("AnimKeyMappingType", 0);
	EXPECT_FLOAT_EQ(1250.0f, S.trackTime(p));
}

TEST_F(FirstModels, AZeroDirectionIgnoresTheNodesTurnAndAGivenOneFollowsIt)
{
	core::CMatrix4<f32> turned;
	// A quarter turn about z: x goes to y.
	turned[0] = 0, turned[1] = 1, turned[4] = -1, turned[5] = 0;
	S.setWorldMatrixPtr(&turned);
	S.setParameter("Speed", 2.0f);
	S.setParameter("Direction", v3(1, 0, 0));
	S.init();
	S.update(0.1f);
	ASSERT_EQ(1u, S.getParticleCount());
	EXPECT_NEAR(0.0f, S.Particles[0].velocity.X, 1e-6f);
	EXPECT_NEAR(2.0f, S.Particles[0].velocity.Y, 1e-6f);

	FirstSystem same, unturned;
	// Neither system is given a Direction. Both draw the same random numbers after init(), so the
	// only difference between them is the node's turn.
	for (FirstSystem* s : {&same, &unturned})
	{
		s->setParameter("MaxParticles", 10);
		s->setParameter("Life", 100.0f);
		s->setParameter("BirthRate", 10.0f);
		s->setParameter("Speed", 2.0f);
		s->init();
	}
	same.setWorldMatrixPtr(&turned);
	same.update(0.1f);
	unturned.update(0.1f);
	EXPECT_EQ(unturned.Particles[0].velocity, same.Particles[0].velocity);
	EXPECT_NEAR(2.0f, same.Particles[0].velocity.getLength(), 1e-5f);
}

TEST_F(FirstModels, SpinTurnsByTwoPiPerPeriodAndAxesFollowTheirType)
{
	S.setParameter("SpinTime", 2.0f);
	S.setParameter("SpinPhase", 0.5f);
	S.setParameter("SpinAxisType", 2);
	S.init();
	S.update(0.1f);
	ASSERT_EQ(1u, S.getParticleCount());
	const SParticle& p = S.Particles[0];
	EXPECT_EQ(v3(), p.spinAxis) << "a particle at rest has no velocity axis";
	// A period of 2 turns by pi a second, so 0.1 seconds add about 0.314 to the phase of 0.5.
	EXPECT_NEAR(0.5f + 3.1415927f * 0.1f, p.spinAngle, 1e-5f);
	// A period of zero means no turning, not a division by zero, so the angle stays at the phase.
	S.setParameter("SpinTime", 0.0f);
	S.init();
	S.update(0.1f);
	EXPECT_FLOAT_EQ(0.5f, S.Particles[0].spinAngle);
}

TEST_F(FirstModels, EmitterTypesBuildTheirDomainsAndAnUnknownTypeKeepsTheBox)
{
	S.setParameter("EmitterType", 2);
	S.setParameter("RadiusLength", 0.5f);
	S.setParameter("Height", 3.0f);
	S.init();
	EXPECT_EQ(2, S.getDomain().getType());
	EXPECT_EQ(3.0f, static_cast<const PDCylinder&>(S.getDomain()).height);
	S.setParameter("EmitterType", 0);
	S.setParameter("Width", 2.0f);
	S.setParameter("RadiusLength", 1.0f);
	S.init();
	// This reference is read again after the next init(), so the test depends on an unknown type
	// leaving the box in place. Its Height of 3 is still the one set for the cylinder.
	const PDBox& box = static_cast<const PDBox&>(S.getDomain());
	EXPECT_EQ(v3(2, 3, 1), box.sizes);
	S.setParameter("EmitterType", 7);
	S.init();
	S.update(1.0f);
	ASSERT_EQ(10u, S.getParticleCount());
	EXPECT_EQ(0, S.getDomain().getType());
	for (const SParticle& p : S.Particles)
		EXPECT_TRUE(box.within(p.position));
}

} // namespace firstfamilymodel
} // namespace
