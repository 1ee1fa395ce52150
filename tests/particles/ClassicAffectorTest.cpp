/*
 * Drives the classic affectors by hand and compares the particles with values worked out on paper.
 * Each behaviour test builds an affector, makes a particle with a position, birth time and death
 * time, and calls affect() with explicit times in milliseconds, so no real clock is involved. Some
 * affectors work from the time since their previous call and need a first call to start their
 * clock, while others use only the particle's own age or remaining life. The attribute test reads
 * settings from a list by position instead. Affectors are reference counted and are let go with
 * drop().
 */
#include <cmath>

#include "core/attributes/CAttributes.h"
#include "particles/classic/CParticleAttractionAffector.h"
#include "particles/classic/CParticleFadeOutAffector.h"
#include "particles/classic/CParticleGravityAffector.h"
#include "particles/classic/CParticleRotationAffector.h"
#include "particles/classic/CParticleSizeAffector.h"
#include "particles/classic/CParticleSpinAffector.h"
#include "tests/particles/ClassicParticleFixture.h"

namespace
{
namespace classicaffector {

using namespace kvtest;

TEST(ClassicAffectors, AttractionPrimesThenMovesSpeedUnitsASecondOnItsAxes)
{
	const struct
	{
		bool attract, affectX;
		f32 wantX;
	} cases[] = {{true, true, 8.0f}, {false, true, 12.0f}, {true, false, 10.0f}};
	for (const auto& c : cases)
	{
		CParticleAttractionAffector* a =
			new CParticleAttractionAffector(core::vector3d<f32>(0, 0, 0), 2.0f, c.attract, c.affectX, true, true);
		SParticle p = particleAt(10, 0, 100000);
		a->affect(500, &p, 1);
		EXPECT_EQ(p.position.X, 10.0f) << "the first call only starts the clock";
		a->affect(1500, &p, 1);
		EXPECT_NEAR(p.position.X, c.wantX, 1e-5f) << c.attract << c.affectX;
		a->drop();
	}
}

TEST(ClassicAffectors, FadeOutBlendsTheLastStretchOfLife)
{
	// The fade covers the last 1000 ms of a life that ends at 2000. At 1750 there are 250 ms left,
	// so a quarter of each channel remains over a target of zero: 200, 100, 40 and 240 become 50,
	// 25, 10 and 60.
	CParticleFadeOutAffector* f = new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 1000);
	SParticle p = particleAt(0, 0, 2000);
	p.birthColor = p.color = video::SColor(200, 100, 40, 240);
	f->affect(500, &p, 1);
	EXPECT_EQ(p.color, p.birthColor) << "1500 ms before the end is outside the fade";
	f->affect(1750, &p, 1);
	EXPECT_EQ(p.color, video::SColor(50, 25, 10, 60));
	f->drop();
	// A fade time of zero is kept as 1.
	CParticleFadeOutAffector* zero = new CParticleFadeOutAffector(video::SColor(0, 0, 0, 0), 0);
	EXPECT_EQ(zero->getFadeOutTime(), 1.0f);
	zero->drop();
}

TEST(ClassicAffectors, GravityBlendsFromTheVectorBackToTheBirthVelocity)
{
	const core::vector3d<f32> g(0, -1, 0), start(1, 0, 0);
	CParticleGravityAffector* a = new CParticleGravityAffector(g, 1000);
	SParticle p = particleAt(0, 100, 100000);
	// The velocity is blended from this value and the gravity vector by the particle's age, so it
	// has to be set along with the particle.
	p.birthVelocity = start;
	a->affect(100, &p, 1);
	EXPECT_EQ(p.velocity, g);
	// At age 500 of 1000 both count half: (1, 0, 0) and (0, -1, 0) give (0.5, -0.5, 0). The blend
	// does not add up from call to call, and the very first call already has an effect.
	a->affect(600, &p, 1);
	EXPECT_EQ(p.velocity, core::vector3d<f32>(0.5f, -0.5f, 0));
	a->affect(1100, &p, 1);
	EXPECT_EQ(p.velocity, start);
	a->drop();
}

TEST(ClassicAffectors, AGravityTimeOfZeroLosesTheForceAtOnce)
{
	CParticleGravityAffector* a = new CParticleGravityAffector(core::vector3d<f32>(0, -1, 0), 0);
	SParticle p = particleAt(0, 100, 100000);
	p.birthVelocity = core::vector3d<f32>(1, 0, 0);
	// The call comes at the moment of birth, where a longer time would give the pure gravity
	// vector. With zero the blend is already over and must yield the birth velocity, not a
	// division of zero by zero.
	a->affect(100, &p, 1);
	EXPECT_EQ(p.velocity, p.birthVelocity);
	a->drop();
}

TEST(ClassicAffectors, RotationTurnsAboutThePivotInTheXZPlane)
{
	// The first vector is the turning speed in degrees a second about each axis, the second the
	// pivot.
	CParticleRotationAffector* r = new CParticleRotationAffector(core::vector3d<f32>(0, 90, 0), core::vector3d<f32>(1, 0, 1));
	SParticle p = particleAt(2, 0, 100000);
	p.position.Y = 3;
	p.position.Z = 1;
	// This call starts the clock; the next, one second later, makes the turn of 90 degrees.
	r->affect(1000, &p, 1);
	r->affect(2000, &p, 1);
	// (2, 3, 1) is 1 from the pivot along x; a quarter turn leaves it 1 from it along z.
	EXPECT_NEAR(p.position.X, 1.0f, 1e-5f);
	// The absolute value accepts a turn in either direction.
	EXPECT_NEAR(std::fabs(p.position.Z - 1.0f), 1.0f, 1e-5f);
	EXPECT_EQ(p.position.Y, 3.0f);
	r->drop();
}

TEST(ClassicAffectors, SizeGrowsInAndFadesOut)
{
	// Target size 4, growing for 500 ms and fading for the last 200. With a life from 1000 to 3000
	// the size is half at 1250 (250 of 500 ms grown) and again at 2900 (100 of 200 ms left), and
	// full in between.
	CParticleSizeAffector* s = new CParticleSizeAffector(4.0f, 0.0f, 500, 200);
	SParticle p = particleAt(0, 1000, 3000);
	s->affect(1000, &p, 1);
	EXPECT_EQ(p.size, 0.0f);
	s->affect(1250, &p, 1);
	EXPECT_EQ(p.size, 2.0f);
	s->affect(2000, &p, 1);
	EXPECT_EQ(p.size, 4.0f);
	s->affect(2900, &p, 1);
	EXPECT_FLOAT_EQ(p.size, 2.0f);
	s->drop();
}

TEST(ClassicAffectors, AVariationBelowOneHundredthMeansNone)
{
	// A whole-hundredths modulo of 0 used to divide by zero.
	CParticleSizeAffector* s = new CParticleSizeAffector(4.0f, 0.005f, 0, 0);
	// 0.009 is 0.9 hundredths, which drops to 0 as a whole number, just as 0.005 does for the
	// size.
	CParticleSpinAffector* spin = new CParticleSpinAffector(1000, 0.009f);
	SParticle p = particleAt(0, 1000, 3000);
	s->affect(1000, &p, 1);
	spin->affect(1000, &p, 1);
	EXPECT_EQ(p.sizeVariation, 0.0f);
	EXPECT_EQ(p.spinVariation, 0.0f);
	EXPECT_EQ(p.size, 4.0f);
	// A real variation lies in [0, variation) percent.
	CParticleSizeAffector* wide = new CParticleSizeAffector(4.0f, 10.0f, 0, 0);
	// A fixed seed makes the draws the same in each run.
	os::Randomizer::setSeed(77);
	for (int i = 0; i < 50; ++i)
	{
		wide->affect(1000, &p, 1);
		EXPECT_TRUE(p.sizeVariation >= 0.0f && p.sizeVariation < 10.0f);
		// The variation only makes a particle smaller: 5 percent turns a size of 4 into 3.8.
		EXPECT_FLOAT_EQ(p.size, 4.0f * (1.0f - p.sizeVariation / 100.0f));
	}
	s->drop();
	spin->drop();
	wide->drop();
}

TEST(ClassicAffectors, SpinTurnsOnceAPeriod)
{
	// A period of zero is replaced by 1000 ms. At 1250 the particle has turned for 250 of these, a
	// quarter turn, and a whole period later the angle is the same again instead of growing past a
	// full turn.
	CParticleSpinAffector* s = new CParticleSpinAffector(0, 0.0f);
	EXPECT_EQ(s->getSpinTime(), 1000.0f);
	SParticle p = particleAt(0, 1000, 9000);
	s->affect(1000, &p, 1);
	s->affect(1250, &p, 1);
	EXPECT_FLOAT_EQ(p.spinAngle, 3.1415927f / 2.0f);
	s->affect(2250, &p, 1);
	EXPECT_FLOAT_EQ(p.spinAngle, 3.1415927f / 2.0f);
	// The period is cut to whole milliseconds, not rounded.
	s->setSpinTime(250.9f);
	EXPECT_EQ(s->getSpinTime(), 250.0f);
	s->drop();
}

TEST(ClassicAffectors, PositionalReadingStopsAtTheFirstStrangeName)
{
	// Reading starts at index 1, so "Other" is skipped. It takes the two names it expects, stops
	// at "Unrelated" and returns 3, the index of the first attribute it did not take. Settings
	// that were not reached keep their constructor values, as the grow time of 10 shows.
	io::CAttributes in;
	in.addInt("Other", 1);
	in.addFloat("TargetSize", 7.0f);
	in.addFloat("Variation", 3.0f);
	in.addFloat("Unrelated", 9.0f);
	CParticleSizeAffector* s = new CParticleSizeAffector(1.0f, 0.0f, 10, 20);
	EXPECT_EQ(s->deserializeAttributes(1, &in), 3);
	EXPECT_EQ(s->getTargetSize(), 7.0f);
	EXPECT_EQ(s->getVariation(), 3.0f);
	EXPECT_EQ(s->getGrowForTime(), 10.0f);
	s->drop();

	io::CAttributes spin;
	spin.addFloat("SpinTime", 333.7f);
	spin.addFloat("Variation", 2.0f);
	CParticleSpinAffector* sp = new CParticleSpinAffector(1000, 0.0f);
	EXPECT_EQ(sp->deserializeAttributes(0, &spin), 2);
	// The cut to whole milliseconds applies to a period read from attributes as well.
	EXPECT_EQ(sp->getSpinTime(), 333.0f);
	sp->drop();

	io::CAttributes fade;
	fade.addColor("TargetColor", video::SColor(0x11223344));
	fade.addFloat("FadeOutTime", 250.0f);
	CParticleFadeOutAffector* f = new CParticleFadeOutAffector(video::SColor(), 1);
	EXPECT_EQ(f->deserializeAttributes(0, &fade), 2);
	EXPECT_EQ(f->getTargetColor(), video::SColor(0x11223344));
	EXPECT_EQ(f->getFadeOutTime(), 250.0f);
	f->drop();
}

TEST(ClassicAffectors, DisabledAffectorsLeaveParticlesAlone)
{
	CParticleGravityAffector* g = new CParticleGravityAffector(core::vector3d<f32>(0, -1, 0), 1000);
	CParticleAttractionAffector* a = new CParticleAttractionAffector(core::vector3d<f32>(), 1.0f, true, true, true, true);
	// The affectors are switched off before their first call, so the calls below also show whether
	// a disabled affector still keeps time.
	g->setEnabled(false);
	a->setEnabled(false);
	SParticle p = particleAt(10, 0, 100000);
	a->affect(100, &p, 1);
	a->affect(1100, &p, 1);
	g->affect(1100, &p, 1);
	EXPECT_EQ(p.position.X, 10.0f);
	EXPECT_EQ(p.velocity, core::vector3d<f32>());
	// The attraction clock still ran: enabled again, it moves by the time since its last call.
	a->setEnabled(true);
	// One second at speed 1 takes the particle from 10 to 9. A clock that had stood still since
	// 100 would give 8, and one that had not started would leave it at 10.
	a->affect(2100, &p, 1);
	EXPECT_NEAR(p.position.X, 9.0f, 1e-5f);
	g->drop();
	a->drop();
}

} // namespace classicaffector
} // namespace
