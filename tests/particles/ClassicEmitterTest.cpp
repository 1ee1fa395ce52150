/*
 * Checks how many particles the classic emitters hand out and what is in them. A test seeds the
 * random generator, builds an emitter and calls emitt() with the current time, the milliseconds
 * since the last call, a pointer that the emitter sets, and the number of particles there is room
 * for. The return value says how many entries behind the pointer are new. The emitter adds up
 * elapsed time between calls, so the order of calls on one emitter matters. The particles stay in
 * the emitter's own array, so tests free only the emitter, with drop().
 */
#include <cmath>

#include "core/attributes/CAttributes.h"
#include "particles/classic/CParticleBoxEmitter.h"
#include "particles/classic/CParticleCylinderEmitter.h"
#include "particles/classic/CParticlePointEmitter.h"
#include "particles/classic/CParticleRingEmitter.h"
#include "particles/classic/CParticleSphereEmitter.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "tests/particles/ClassicParticleFixture.h"

namespace
{
namespace classicemitter {

using namespace kvtest;

// Used as both the lower and the upper colour limit, which leaves nothing random in the colour.
const video::SColor kWhite(255, 255, 255, 255);
//! What an empty node can take.
const u32 Room = CParticleSystemSceneNode::MaxParticleCount;

// The lower and upper limits are equal for rate, colour and life, so with an angle of 0 the
// position is the only thing left to chance. The caller has to drop() the result.
CParticleBoxEmitter* box10(const core::aabbox3d<f32>& box = core::aabbox3d<f32>(0, 0, 0, 1, 1, 1), s32 angle = 0)
{
	return new CParticleBoxEmitter(box, core::vector3d<f32>(0, 1, 0), 10, 10, kWhite, kWhite, 500, 500, angle);
}

TEST(ClassicEmitters, TenPerSecondCalledEvery40MsEmitsOneAt120AndStartsAgain)
{
	os::Randomizer::setSeed(7);
	CParticleBoxEmitter* e = box10();
	SParticle* out = nullptr;
	// Ten a second means one each 100 ms. The waiting time adds up over the calls to 40, 80 and
	// 120; the third passes the threshold and emits 120 * 10 / 1000 = 1.2, cut to 1. The wait then
	// begins again.
	const struct
	{
		u32 now;
		s32 count;
	} steps[] = {{40, 0}, {80, 0}, {120, 1}, {160, 0}, {200, 0}, {240, 1}};
	for (const auto& s : steps)
		EXPECT_EQ(e->emitt(s.now, 40, out, Room), s.count) << "at " << s.now;
	e->drop();
}

TEST(ClassicEmitters, CountsFollowTheElapsedTimeUpToTwiceTheMaximumRate)
{
	os::Randomizer::setSeed(7);
	SParticle* out = nullptr;
	CParticleBoxEmitter* b = box10();
	// One second at ten a second gives 10. Ten seconds would give 100, but a single call is held
	// to twice the maximum rate, 20.
	EXPECT_EQ(b->emitt(1000, 1000, out, Room), 10);
	EXPECT_EQ(b->emitt(11000, 10000, out, Room), 20);
	// Exactly the threshold (100 ms) does not emit.
	EXPECT_EQ(b->emitt(11100, 100, out, Room), 0);
	b->drop();
	CParticlePointEmitter* p =
		new CParticlePointEmitter(core::vector3d<f32>(0, 1, 0), 10, 10, kWhite, kWhite, 500, 500, 0);
	// The point emitter hands out a single particle per emission, even where the box emitter with
	// the same rate gives 10.
	EXPECT_EQ(p->emitt(1000, 1000, out, Room), 1);
	ASSERT_NE(out, nullptr);
	EXPECT_EQ(out->position, core::vector3d<f32>(0, 0, 0));
	p->drop();
}

TEST(ClassicEmitters, AnEmissionNeverExceedsTheRoomItIsGivenWhateverTheRate)
{
	// Rates set from code up to 2^32 - 1: twice the maximum must not wrap to nothing, and the
	// room bounds the work of the call (the emitter's array holds no more than that).
	struct SCase
	{
		const char* What;
		u32 Rate;
		u32 Room;
		s32 Count;
	} cases[] = {
		{"2^31: twice it wraps to 0 in 32 bits", 0x80000000u, 300, 300},
		{"2^32 - 1", 0xFFFFFFFFu, 1000, 1000},
		{"a full node", 0xFFFFFFFFu, 0, 0},
		{"ten a second, under its room", 10, 1000, 20},
	};
	// In the last row 10000 ms at ten a second would be 100 particles; twice the rate allows 20
	// and the room of 1000 does not matter. In the others the rate allows far more than the room,
	// so the room decides.
	for (const SCase& c : cases)
	{
		os::Randomizer::setSeed(7);
		SParticle* out = nullptr;
		CParticleBoxEmitter* b = new CParticleBoxEmitter(core::aabbox3d<f32>(0, 0, 0, 1, 1, 1),
			core::vector3d<f32>(0, 1, 0), c.Rate, c.Rate, kWhite, kWhite, 500, 500, 0);
		EXPECT_EQ(b->emitt(10000, 10000, out, c.Room), c.Count) << c.What;
		CParticlePointEmitter* p =
			new CParticlePointEmitter(core::vector3d<f32>(0, 1, 0), c.Rate, c.Rate, kWhite, kWhite, 500, 500, 0);
		// The point emitter's single particle also needs room: with none it must return 0.
		EXPECT_EQ(p->emitt(10000, 10000, out, c.Room), c.Room ? 1 : 0) << c.What;
		b->drop();
		p->drop();
	}
}

TEST(ClassicEmitters, NewParticlesCarryDirectionLifeAndColour)
{
	os::Randomizer::setSeed(99);
	SParticle* out = nullptr;
	CParticleBoxEmitter* b = box10(core::aabbox3d<f32>(2, 2, 2, 6, 8, 10));
	ASSERT_EQ(b->emitt(5000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
	{
		// With a maximum angle of 0 the direction is passed on unchanged, so an exact comparison
		// is right.
		EXPECT_EQ(out[i].velocity, core::vector3d<f32>(0, 1, 0));
		EXPECT_EQ(out[i].birthVelocity, out[i].velocity);
		// Birth is the time passed to the call and death lies the fixed life of 500 ms later.
		EXPECT_EQ(out[i].birthTime, 5000u);
		EXPECT_EQ(out[i].deathTime, 5500u);
		EXPECT_EQ(out[i].color, kWhite);
		// The lower edge of the box can be hit and the upper one cannot.
		EXPECT_TRUE(out[i].position.X >= 2 && out[i].position.X < 6);
		EXPECT_TRUE(out[i].position.Y >= 2 && out[i].position.Y < 8);
		EXPECT_TRUE(out[i].position.Z >= 2 && out[i].position.Z < 10);
	}
	b->drop();

	// Colours between two limits: all channels at one fraction of their range.
	CParticlePointEmitter* p = new CParticlePointEmitter(core::vector3d<f32>(0, 1, 0), 10, 10,
		video::SColor(0, 0, 0, 0), video::SColor(200, 100, 200, 100), 1000, 2000, 0);
	// Each call brings a full second, enough for one particle, so the loop looks at twenty
	// separate draws.
	for (u32 t = 1; t <= 20; ++t)
	{
		ASSERT_EQ(p->emitt(t * 1000, 1000, out, Room), 1);
		const video::SColor c = out->color;
		EXPECT_EQ(c.getRed(), c.getBlue());
		// Green has twice the range of red, but each channel is cut to a whole number by itself.
		// At a fraction of 0.509 red is 50 and green 101, not 100, hence the tolerance.
		EXPECT_NEAR(static_cast<f32>(c.getGreen()), 2.0f * c.getRed(), 2.0f);
		EXPECT_GE(out->deathTime, t * 1000 + 1000);
		// The upper life limit of 2000 ms is not reached.
		EXPECT_LT(out->deathTime, t * 1000 + 2000);
	}
	p->drop();
}

TEST(ClassicEmitters, DeviationStaysWithinTheMaximumAngle)
{
	os::Randomizer::setSeed(3);
	SParticle* out = nullptr;
	CParticleBoxEmitter* b = box10(core::aabbox3d<f32>(0, 0, 0, 1, 1, 1), 1);
	ASSERT_EQ(b->emitt(1000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
	{
		// Each of three turns is -1 or 0 degrees: the direction stays within about 1.8 degrees.
		const f32 cosine = out[i].velocity.Y / out[i].velocity.getLength();
		// Three turns of one degree about different axes add up to about √3 = 1.73 degrees, so a
		// bound of 2 leaves room for rounding.
		EXPECT_GT(cosine, std::cos(2.0f * 3.14159265f / 180.0f));
		// Turning the direction must not change the speed.
		EXPECT_NEAR(out[i].velocity.getLength(), 1.0f, 1e-5f);
	}
	b->drop();
}

TEST(ClassicEmitters, ShapesPlaceParticlesWhereTheirRulesSay)
{
	os::Randomizer::setSeed(11);
	SParticle* out = nullptr;
	const core::vector3d<f32> c(10, 20, 30);
	const core::vector3d<f32> up(0, 1, 0);
	// Radius 2 and length 5, with the flag set that keeps particles on the outline instead of
	// filling the cylinder.
	CParticleCylinderEmitter* cyl = new CParticleCylinderEmitter(c, 2, up, 5, true, up, 10, 10, kWhite, kWhite, 9, 9, 0);
	CParticleRingEmitter* ring = new CParticleRingEmitter(c, 4, 1, up, 10, 10, kWhite, kWhite, 9, 9, 0);
	CParticleSphereEmitter* sph = new CParticleSphereEmitter(c, 3, up, 10, 10, kWhite, kWhite, 9, 9, 0);
	ASSERT_EQ(cyl->emitt(1000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
	{
		// On the outline: radius·√2 from the axis in the XZ plane, 0 to the length along it.
		const f32 dx = out[i].position.X - c.X, dz = out[i].position.Z - c.Z;
		EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 2.0f * std::sqrt(2.0f), 1e-4f);
		EXPECT_TRUE(out[i].position.Y >= c.Y && out[i].position.Y < c.Y + 5.0f);
	}
	ASSERT_EQ(ring->emitt(1000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
	{
		const f32 dx = out[i].position.X - c.X, dz = out[i].position.Z - c.Z;
		// Dividing by √2 takes out the same factor as in the cylinder's radius. What is left must
		// lie within half the thickness of 1 on either side of the radius 4, so from 3.5 to 4.5.
		const f32 d = std::sqrt(dx * dx + dz * dz) / std::sqrt(2.0f);
		EXPECT_TRUE(d >= 3.5f - 1e-4f && d <= 4.5f + 1e-4f) << d;
		EXPECT_EQ(out[i].position.Y, c.Y);
	}
	// The bound below is the corner distance of a cube with half edge 3, 3 * √3 or about 5.2, and
	// not the radius. Particles may therefore lie outside the sphere of radius 3.
	ASSERT_EQ(sph->emitt(1000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
		EXPECT_LT(out[i].position.getDistanceFrom(c), 3.0f * std::sqrt(3.0f) + 1e-3f);
	cyl->drop();
	ring->drop();
	sph->drop();
}

TEST(ClassicEmitters, AZeroExtentPlacesAtTheEdgeInsteadOfNaN)
{
	os::Randomizer::setSeed(5);
	SParticle* out = nullptr;
	// The box has no height, since both y edges are 2. The particles must lie exactly on that
	// plane, and the other two axes must still get finite values.
	CParticleBoxEmitter* flat = box10(core::aabbox3d<f32>(1, 2, 3, 4, 2, 6));
	ASSERT_EQ(flat->emitt(1000, 1000, out, Room), 10);
	for (s32 i = 0; i < 10; ++i)
	{
		EXPECT_EQ(out[i].position.Y, 2.0f);
		EXPECT_TRUE(std::isfinite(out[i].position.X) && std::isfinite(out[i].position.Z));
	}
	flat->drop();
	const core::vector3d<f32> up(0, 1, 0);
	// With a radius of 0 the particle must come out exactly at the centre, (0, 1, 0).
	CParticleSphereEmitter* dot = new CParticleSphereEmitter(up, 0, up, 10, 10, kWhite, kWhite, 9, 9, 0);
	ASSERT_EQ(dot->emitt(1000, 1000, out, Room), 10);
	EXPECT_EQ(out[0].position, up);
	dot->drop();
}

TEST(ClassicEmitters, AttributesReadBackWithinTheirLimits)
{
	const struct
	{
		s32 minRate, maxRate, wantMin, wantMax;
	} rates[] = {{5, 500, 5, 200}, {0, 0, 1, 1}, {50, 20, 20, 20}, {3, 7, 3, 7}};
	for (const auto& r : rates)
	{
		io::CAttributes in;
		in.addInt("MinParticlesPerSecond", r.minRate);
		in.addInt("MaxParticlesPerSecond", r.maxRate);
		// These limits are also the wrong way round, but here the maximum is raised to the
		// minimum: 900 and 300 become 900 and 900, the opposite of what happens to the rates.
		in.addInt("MinLifeTime", 900);
		in.addInt("MaxLifeTime", 300);
		in.addInt("MaxAngleDegrees", 4);
		CParticlePointEmitter* p = new CParticlePointEmitter(core::vector3d<f32>(), 0, 0, kWhite, kWhite, 0, 0, 0);
		EXPECT_EQ(p->deserializeAttributes(0, &in), 4);
		EXPECT_EQ(p->getMinParticlesPerSecond(), static_cast<u32>(r.wantMin)) << r.minRate << "/" << r.maxRate;
		EXPECT_EQ(p->getMaxParticlesPerSecond(), static_cast<u32>(r.wantMax)) << r.minRate << "/" << r.maxRate;
		// The emitter was built with a zero direction and the list holds none, so the small upward
		// vector takes its place.
		EXPECT_EQ(p->getDirection(), core::vector3d<f32>(0, 0.01f, 0));
		EXPECT_EQ(p->getMinLifeTime(), 900u);
		EXPECT_EQ(p->getMaxLifeTime(), 900u);
		p->drop();
	}

	CParticleBoxEmitter* b = box10(core::aabbox3d<f32>(2, 2, 2, 6, 8, 10));
	io::CAttributes out;
	b->serializeAttributes(&out);
	EXPECT_STREQ(out.getAttributeName(0), "Box");
	// Only half the extent of the box is written: edges of 4, 6 and 8 give (2, 3, 4). Its place is
	// lost, so reading it back yields a box of the same size centred on the origin.
	EXPECT_EQ(out.getVector3d("Box"), core::vector3d<f32>(2, 3, 4));
	EXPECT_EQ(out.getAttributeCount(), 9);
	b->deserializeAttributes(0, &out);
	EXPECT_EQ(b->getBox(), core::aabbox3d<f32>(-2, -3, -4, 2, 3, 4));
	// A half extent of 0 and one of -1 both come back as 1, so the box read has its lower edge
	// below its upper edge on each axis.
	out.setAttribute("Box", core::vector3d<f32>(0, -1, 5));
	b->deserializeAttributes(0, &out);
	EXPECT_EQ(b->getBox(), core::aabbox3d<f32>(-1, -1, -5, 1, 1, 5));
	b->drop();
}

} // namespace classicemitter
} // namespace
