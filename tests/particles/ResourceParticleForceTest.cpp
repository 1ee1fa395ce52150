// Gravity, wind and deflector forces applied through a particle system's forces model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "particles/PDeflector.h"
#include "particles/PForceProxy.h"
#include "particles/PGravity.h"
#include "particles/PSFamilies.h"
#include "particles/PWind.h"

namespace
{
namespace resourceparticleforce {

using namespace pelune;
using namespace pelune::ps;

// These tests bind gravity, wind and deflector forces to a first-family system and apply them to
// one hand-placed particle, with a step of 0.1 and no frame update. Each force is wrapped in a
// proxy and keeps a pointer to its parameter struct, so a test can change a value after binding
// and see it at the next applyForces(). The parameters and the node matrix must stay alive as long
// as forces are applied.
typedef core::vector3d<f32> v3;

class ForceFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		S.reset(PSFamilies::createFirst(true));
		S->DeltaTime = 0.1f;
		S->Particles.resize(1);
	}
	SParticle& particle() { return S->Particles[0]; }
	void applyForces() { S->applyPForces(S->begin(), S->end()); }

	std::unique_ptr<IParticleSystem<SParticle> > S;
	core::CMatrix4<f32> Node;
};

TEST_F(ForceFixture, GravityAddsAThousandTimesDtAlongTheNodesZ)
{
	SGravityForceParams g;
	g.nodeTransform = &Node;
	g.strength = 1;
	S->addPForce(new PForceProxy<SParticle, PGravity>(&g, 0, PGravity{&g}));
	particle().position = v3(3, 4, 5);
	applyForces();
	// The gain is 1000 * strength 1 * 0.1 = 100 along z, wherever the particle stands.
	EXPECT_EQ(v3(0, 0, 100), particle().velocity);
}

TEST_F(ForceFixture, APointGravityLeavesAParticleOnTheNodeAlone)
{
	SGravityForceParams g;
	g.nodeTransform = &Node;
	g.strength = 1;
	g.type = 1;
	Node.setTranslation(v3(1, 1, 1));
	S->addPForce(new PForceProxy<SParticle, PGravity>(&g, 0, PGravity{&g}));
	particle().position = v3(1, 1, 1);
	applyForces();
	// On the node there is no direction to pull in, so the velocity must stay zero and not turn
	// into NaN.
	EXPECT_EQ(v3(), particle().velocity);
	particle().position = v3(1, 1, 3);
	applyForces();
	// The particle is 2 away on the +z side and is pulled back by the full 100, so the distance
	// does not weaken the pull.
	EXPECT_FLOAT_EQ(-100.0f, particle().velocity.Z);
}

TEST_F(ForceFixture, WindMovesPositionsAndItsTurbulenceIsFifteenBitsWide)
{
	SWindForceParams w;
	w.nodeTransform = &Node;
	w.strength = 1;
	S->addPForce(new PForceProxy<SParticle, PWind>(&w, 0, PWind{&w}));
	applyForces();
	// Wind shifts the position directly by 1000 * strength * dt * dt = 10 and leaves the velocity
	// alone.
	EXPECT_NEAR(0.01f * 1000.0f, particle().position.Z, 1e-4f);
	EXPECT_EQ(v3(), particle().velocity);
	// With turbulence alone each component gains at most turbulence * frequency * dt * dt.
	w.strength = 0;
	w.turbulence = 1;
	w.frequency = 1;
	// The turbulence draws from the C library's generator, so seeding it makes the fifty steps
	// repeatable.
	std::srand(7);
	for (int i = 0; i < 50; ++i)
	{
		const v3 before = particle().position;
		applyForces();
		const v3 step = particle().position - before;
		EXPECT_GE(step.X, 0.0f);
		EXPECT_LE(step.X, 0.01f + 1e-6f);
		EXPECT_LE(step.Y, 0.01f + 1e-6f);
	}
}

// Adds a 10 by 10 deflector with full bounce in the plane z = 0 of an unmoved node. Its proxy is
// given 1 where gravity and wind are given 0, and it acts after them.
class DeflectorFixture : public ForceFixture
{
protected:
	void SetUp() override
	{
		ForceFixture::SetUp();
		D.nodeTransform = &Node;
		D.bounce = 1;
		D.width = 10;
		D.length = 10;
		S->addPForce(new PForceProxy<SParticle, PDeflector>(&D, 1, PDeflector{&D, Node}));
	}
	SDeflectorForceParams D;
};

TEST_F(DeflectorFixture, AStepEndingOnThePlaneBouncesAndOneStartingOnItDoesNot)
{
	particle().position = v3(0, 0, -1);
	particle().velocity = v3(0, 0, 10);
	// The step covers 10 * 0.1 = 1, from z = -1 to exactly 0, and reaching the plane counts as a
	// hit.
	applyForces();
	EXPECT_EQ(v3(0, 0, 0.3f), particle().position) << "0.3 in front of the plane";
	EXPECT_EQ(v3(0, 0, -10), particle().velocity);
	particle().position = v3(0, 0, 0);
	particle().velocity = v3(0, 0, -10);
	applyForces();
	EXPECT_EQ(v3(0, 0, 0), particle().position);
}

TEST_F(DeflectorFixture, OutsideTheRectanglePassesAndFrictionTakesTheTangent)
{
	particle().position = v3(6, 0, -1);
	particle().velocity = v3(0, 0, 10);
	applyForces();
	// The rectangle is centred on the node and reaches 5 to each side, so x = 6 misses it.
	EXPECT_EQ(v3(6, 0, -1), particle().position);
	particle().position = v3(0, 0, -1);
	particle().velocity = v3(3, 0, 10);
	applyForces();
	EXPECT_FLOAT_EQ(3.0f, particle().velocity.X) << "friction 0 keeps the tangent";
	// The force reads D at each application, so the deflector needs no new binding.
	D.friction = 1;
	particle().position = v3(0, 0, -1);
	particle().velocity = v3(3, 0, 10);
	applyForces();
	EXPECT_FLOAT_EQ(0.0f, particle().velocity.X);
}

TEST_F(DeflectorFixture, AParticleFromBehindIsPutInFrontWithItsNormalSpeedReversed)
{
	particle().position = v3(0, 0, 1);
	particle().velocity = v3(0, 0, -10);
	D.bounce = 0.5f;
	applyForces();
	EXPECT_FLOAT_EQ(0.3f, particle().position.Z);
	// The normal speed is reversed and scaled by the bounce: 10 * 0.5 = 5.
	EXPECT_FLOAT_EQ(5.0f, particle().velocity.Z);
}

TEST_F(DeflectorFixture, DeflectorsActAfterGravityWhateverTheBindingOrder)
{
	SGravityForceParams g;
	g.nodeTransform = &Node;
	g.strength = 1;
	S->addPForce(new PForceProxy<SParticle, PGravity>(&g, 0, PGravity{&g}));
	// Gravity first turns the particle towards the plane (+z) within this step.
	particle().position = v3(0, 0, -1);
	particle().velocity = v3(0, 0, -50);
	applyForces();
	EXPECT_FLOAT_EQ(0.3f, particle().position.Z);
	// Gravity makes the speed -50 + 100 = 50, the step then crosses the plane, and the bounce
	// turns it to -50. Had the deflector run first, it would have seen a particle moving away and
	// left the speed at +50.
	EXPECT_FLOAT_EQ(-50.0f, particle().velocity.Z);
}

TEST(ForceFriction, TheCoefficientFollowsClearBouncesAndSliding)
{
	// The result is the share of the tangent speed that is kept. For equal speeds it is one minus
	// the friction: 1, 0 and 0.5. The last case shows that the other arguments matter too, giving
	// 0.25 at the same friction of 0.5.
	EXPECT_EQ(1.0f, PDeflector::GetFrictionCoefficient(0, 1, 1, 1));
	EXPECT_EQ(0.0f, PDeflector::GetFrictionCoefficient(1, 1, 1, 1));
	EXPECT_FLOAT_EQ(0.5f, PDeflector::GetFrictionCoefficient(0.5f, 1, 1, 1));
	EXPECT_FLOAT_EQ(0.25f, PDeflector::GetFrictionCoefficient(0.5f, 0.01f, 1, 2));
}

TEST(ForceList, RemovingByAnIndexOutsideTheListChangesNothing)
{
	std::unique_ptr<IParticleSystem<SParticle> > s(PSFamilies::createFirst(true));
	SGravityForceParams a, b;
	s->addPForce(new PForceProxy<SParticle, PGravity>(&a, 0, PGravity{&a}));
	// The return value is the number of forces after adding, not the index of the new one, so 2 is
	// already outside the list below.
	EXPECT_EQ(2, s->addPForce(new PForceProxy<SParticle, PGravity>(&b, 0, PGravity{&b})));
	s->removePForce(2);
	s->removePForce(-1);
	auto& forces = dynamic_cast<PForcesModel<SParticle>&>(*s).getForces();
	ASSERT_EQ(2u, forces.size());
	s->removePForce(0);
	ASSERT_EQ(1u, forces.size());
	EXPECT_EQ(&b, forces[0]->id);
	// The cast selects the overload that removes by id, the parameter address given to the proxy,
	// rather than by index.
	s->removePForce(static_cast<const void*>(&b));
	EXPECT_TRUE(forces.empty());
}

} // namespace resourceparticleforce
} // namespace
