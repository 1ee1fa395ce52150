// The framework shared by both resource particle families: parameter names, the registry,
// the system's reset and frame step, and its replay from the seed.
#include <gtest/gtest.h>

#include <memory>

#include "particles/PSFamilies.h"
#include "particles/hashString.h"

namespace
{
namespace resourceparticleframework {

using namespace pelune;
using namespace pelune::ps;

// These tests cover what surrounds the models: the hash of parameter names, the registry that maps
// a name to the address of a value, axis locking, and the reset and frame step. A system is set up
// by name, reset with init() and then driven by update() with absolute times. Because init() also
// restores the random seed, two systems with equal values must match exactly, which several tests
// use as their check.
typedef core::vector3d<f32> v3;

std::unique_ptr<IParticleSystem<SParticle> > firstSystem()
{
	std::unique_ptr<IParticleSystem<SParticle> > s(PSFamilies::createFirst(true));
	return s;
}

TEST(ParticleParameters, NamesHashLikeTheStringHashCombination)
{
	EXPECT_EQ(0u, hashString(""));
	// From a zero seed, one character adds its code to the constant 2654435769: 97 + 2654435769 =
	// 2654435866.
	EXPECT_EQ(2654435866u, hashString("a"));
	EXPECT_EQ(1242207747u, hashString("Life"));
	EXPECT_EQ(2103889957u, hashString("BirthRate"));
	// Characters above 127 are signed bytes.
	EXPECT_EQ(static_cast<u32>(-23) + 2654435769u, hashString("\xe9"));
}

TEST(ParticleParameters, TheFirstRegistrationOfANameWinsAndUnknownNamesChangeNothing)
{
	auto s = firstSystem();
	f32 other = 7.0f;
	s->registerPParameter(other, "Life");
	EXPECT_TRUE(s->setParameter("Life", 3.0f));
	// The second registration under the name is ignored, so the write goes to the system's own
	// field and this variable keeps its 7.
	EXPECT_EQ(7.0f, other);
	EXPECT_EQ(3.0f, *static_cast<f32*>(s->getParameter("Life")));
	// The count is taken before the failed lookups, because a map's index operator would quietly
	// insert the missing name.
	const size_t entries = s->Parameters.size();
	EXPECT_FALSE(s->setParameter("NoSuchParameter", 1.0f));
	EXPECT_EQ(nullptr, s->getParameter("NoSuchParameter"));
	EXPECT_EQ(entries, s->Parameters.size()) << "looking a name up leaves no empty entry";
}

TEST(ParticleAxes, LockingStoresHalfTheUnitVector)
{
	auto s = firstSystem();
	s->lockAxis(1, v3(0, 0, 4));
	EXPECT_TRUE(s->Locks[1]);
	// The length of the given axis does not matter: (0, 0, 4) becomes the unit vector (0, 0, 1)
	// and then half of it.
	EXPECT_EQ(v3(0, 0, 0.5f), s->Axes[1]);
	s->lockAxis(0, v3());
	// A zero axis cannot be normalised and stays zero.
	EXPECT_EQ(v3(), s->Axes[0]);
}

class FirstFamilyFrames : public ::testing::Test
{
protected:
	void SetUp() override
	{
		S.reset(PSFamilies::createFirst(true));
		S->setParameter("BirthRate", 10.0f);
		S->setParameter("MaxParticles", 100);
		S->setParameter("Life", 0.35f);
		S->setParameter("Speed", 2.0f);
		S->init();
	}
	std::unique_ptr<IParticleSystem<SParticle> > S;
};

TEST_F(FirstFamilyFrames, TimeGoingBackResetsTheSystem)
{
	for (int i = 1; i <= 5; ++i)
		S->update(0.1f * i);
	ASSERT_GT(S->getParticleCount(), 0u);
	std::unique_ptr<IParticleSystem<SParticle> > fresh(PSFamilies::createFirst(true));
	fresh->setParameter("BirthRate", 10.0f);
	fresh->setParameter("MaxParticles", 100);
	fresh->setParameter("Life", 0.35f);
	fresh->setParameter("Speed", 2.0f);
	fresh->init();
	// The time falls from 0.5 to 0.1, which acts like init() followed by a first frame to 0.1. The
	// fresh system does just that, so positions must agree to the last bit.
	S->update(0.1f);
	fresh->update(0.1f);
	ASSERT_EQ(fresh->getParticleCount(), S->getParticleCount());
	for (u32 i = 0; i < S->getParticleCount(); ++i)
		EXPECT_EQ(fresh->Particles[i].position, S->Particles[i].position);
}

TEST_F(FirstFamilyFrames, TwoSystemsOfTheSameValuesStayIdentical)
{
	std::unique_ptr<IParticleSystem<SParticle> > twin(PSFamilies::createFirst(true));
	twin->setParameter("BirthRate", 10.0f);
	twin->setParameter("MaxParticles", 100);
	twin->setParameter("Life", 0.35f);
	twin->setParameter("Speed", 2.0f);
	twin->init();
	core::CMatrix4<f32> world;
	// Both systems read the matrix through the same pointer, so it has to outlive the updates.
	world.setTranslation(v3(1, 2, 3));
	S->setWorldMatrixPtr(&world);
	twin->setWorldMatrixPtr(&world);
	for (int i = 1; i <= 20; ++i)
	{
		S->update(0.05f * i);
		twin->update(0.05f * i);
		ASSERT_EQ(S->getParticleCount(), twin->getParticleCount());
		for (u32 k = 0; k < S->getParticleCount(); ++k)
		{
			// Exact equality is intended: one extra or missing random draw in either system would
			// shift all that follow.
			EXPECT_EQ(S->Particles[k].position, twin->Particles[k].position);
			EXPECT_EQ(S->Particles[k].velocity, twin->Particles[k].velocity);
		}
	}
}

TEST_F(FirstFamilyFrames, TheFirstFrameSpansEverythingSinceTimeZero)
{
	S->setParameter("Life", 0.5f);
	S->init();
	S->update(0.3f);
	ASSERT_EQ(3u, S->getParticleCount());
	for (const SParticle& p : S->Particles)
		EXPECT_FLOAT_EQ(0.3f, p.age);
	S->update(0.9f);
	// The first three are past their life; six were born and aged 0.6.
	EXPECT_EQ(0u, S->getParticleCount());
}

TEST(FirstFamilyGeneration, ARateOfTwoAtAnEighthOfASecondBirthsEveryFourthFrame)
{
	std::unique_ptr<IParticleSystem<SParticle> > s(PSFamilies::createFirst(true));
	s->setParameter("BirthRate", 2.0f);
	s->setParameter("MaxParticles", 100);
	s->setParameter("Life", 100.0f);
	s->init();
	std::vector<u32> counts;
	for (int i = 1; i <= 8; ++i)
	{
		// Each step is worth 2 * 0.125 = 0.25 of a birth, so the carried fraction reaches one on
		// the fourth frame and again on the eighth. These values are exact in binary, so rounding
		// cannot delay a birth.
		s->update(0.125f * i);
		counts.push_back(s->getParticleCount());
	}
	EXPECT_EQ((std::vector<u32>{0, 0, 0, 1, 1, 1, 1, 2}), counts);
}

TEST(FirstFamilyGeneration, MaxParticlesZeroIsCappedAtWhatOneDrawHolds)
{
	std::unique_ptr<IParticleSystem<SParticle> > s(PSFamilies::createFirst(true));
	s->setParameter("BirthRate", 1e6f);
	s->setParameter("MaxParticles", 0);
	s->setParameter("Life", 100.0f);
	s->init();
	s->update(1.0f);
	EXPECT_EQ(static_cast<u32>(MaxParticleCapacity), s->getParticleCount());
	s->update(2.0f);
	// A further million births are due here, and the count must stay at the capacity instead of
	// growing by another frame's worth.
	EXPECT_EQ(static_cast<u32>(MaxParticleCapacity), s->getParticleCount());
}

TEST(FirstFamilyGeneration, ALoweredMaximumCutsTheCountAtTheNextBirth)
{
	std::unique_ptr<IParticleSystem<SParticle> > s(PSFamilies::createFirst(true));
	s->setParameter("BirthRate", 10.0f);
	s->setParameter("MaxParticles", 50);
	s->setParameter("Life", 100.0f);
	s->init();
	s->update(1.0f);
	ASSERT_EQ(10u, s->getParticleCount());
	s->setParameter("MaxParticles", 4);
	// Five births fall due in this half second, and handling them brings the ten live particles
	// down to the new maximum.
	s->update(1.5f);
	EXPECT_EQ(4u, s->getParticleCount());
}

} // namespace resourceparticleframework
} // namespace
