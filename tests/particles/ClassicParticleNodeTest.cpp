/*
 * Drives particle nodes through chosen millisecond timestamps and checks what an update, a save
 * and load, or a clone leaves behind. The first doParticleSystem call sets the clock and later
 * ones emit and move by the time passed, so a test needs two calls before it sees particles. The
 * helper classes here hand out known batches or count what passes through them. Tests give them to
 * the node, which then holds the remaining reference, and go on reading them through raw pointers
 * as long as the node keeps them.
 */
#include <string>
#include <vector>

#include "core/attributes/CAttributes.h"
#include "particles/classic/CParticleAttractionAffector.h"
#include "particles/classic/CParticleBoxEmitter.h"
#include "particles/classic/CParticleCylinderEmitter.h"
#include "particles/classic/CParticleFadeOutAffector.h"
#include "particles/classic/CParticleGravityAffector.h"
#include "particles/classic/CParticleSizeAffector.h"
#include "particles/classic/CParticleSpinAffector.h"
#include "tests/particles/ClassicParticleFixture.h"

namespace
{
namespace classicparticlenode {

using namespace kvtest;

//! Hands out a fixed batch of particles on every call.
class BatchEmitter : public CParticleBoxEmitter
{
public:
	// The values given to the base class play no part, since emitt is replaced. Each particle sits
	// at x equal to its index, so a test can tell which ones are left. The life argument ends up
	// as an absolute death time, because the batch is built with birth time 0.
	BatchEmitter(u32 batch, u32 life)
		: CParticleBoxEmitter(core::aabbox3d<f32>(), core::vector3d<f32>(), 1, 1, video::SColor(), video::SColor(), 0,
			  0, 0)
	{
		for (u32 i = 0; i < batch; ++i)
			Batch.push_back(particleAt(static_cast<f32>(i), 0, life));
	}
	// Only the birth time is renewed; death times stay as the test set them. The room argument is
	// ignored and the whole batch returned, which leaves it to the node to enforce its limit.
	s32 emitt(u32 now, u32, SParticle*& out, u32) override
	{
		for (SParticle& p : Batch)
			p.birthTime = now;
		// Points into the emitter's own vector, so it holds only while Batch is neither resized
		// nor destroyed.
		out = Batch.data();
		return static_cast<s32>(Batch.size());
	}
	std::vector<SParticle> Batch;
};

//! A box emitter at the given rate that adds up the particles it made.
class MadeCountingEmitter : public CParticleBoxEmitter
{
public:
	explicit MadeCountingEmitter(u32 rate)
		: CParticleBoxEmitter(core::aabbox3d<f32>(0, 0, 0, 1, 1, 1), core::vector3d<f32>(0, 1, 0), rate, rate,
			  video::SColor(), video::SColor(), 100000, 100000, 0)
	{
	}
	// Counts what the base emitter reports, before the node takes anything over. That tells an
	// emitter that stops at the room from a node that throws the surplus away.
	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override
	{
		const s32 n = CParticleBoxEmitter::emitt(now, elapsed, out, room);
		Made += static_cast<u32>(n);
		return n;
	}
	u32 Made = 0;
};

//! Counts the calls and the particles it saw.
class CountingAffector : public CParticleGravityAffector
{
public:
	CountingAffector() : CParticleGravityAffector(core::vector3d<f32>(), 1) {}
	// Replaces the gravity step, so particles pass through unchanged. Seen keeps the count of the
	// latest call, not a sum.
	void affect(u32, SParticle*, u32 count) override
	{
		++Calls;
		Seen = count;
	}
	int Calls = 0;
	u32 Seen = 0;
};

TEST_F(ClassicParticles, TheFirstUpdateOnlyRecordsTheTime)
{
	use(steadyPoint());
	node->doParticleSystem(1000);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
	// 150 ms is more than the 100 ms between particles at 10 a second, so one is due.
	node->doParticleSystem(1150);
	EXPECT_EQ(node->getNumberOfParticles(), 1u);
	// Moved by the full 150 ms of its own update, one unit a millisecond upwards.
	EXPECT_EQ(node->getParticles()[0].position, core::vector3d<f32>(0, 150, 0));
}

TEST_F(ClassicParticles, AParticleLivesUntilAnUpdatePastItsDeathTime)
{
	use(steadyPoint(200));
	node->doParticleSystem(1000);
	node->doParticleSystem(1150); // born at 1150, death at 1350
	// Without this the 200 ms up to 1350 would bring in a new particle and blur the count.
	node->setEmitter(nullptr);
	// The death time itself still counts as alive; removal needs a later time, as in the update at
	// 1351.
	node->doParticleSystem(1350);
	EXPECT_EQ(node->getNumberOfParticles(), 1u);
	node->doParticleSystem(1351);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
}

TEST_F(ClassicParticles, RemovalKeepsTheOrderOfTheLiving)
{
	BatchEmitter* e = new BatchEmitter(6, 0);
	for (u32 i = 0; i < 6; ++i)
		e->Batch[i].deathTime = (i % 2) ? 5000 : 1500;
	use(e);
	node->doParticleSystem(1000);
	node->doParticleSystem(1100);
	node->setEmitter(nullptr);
	node->doParticleSystem(2000);
	ASSERT_EQ(node->getNumberOfParticles(), 3u);
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(node->getParticles()[i].position.X, static_cast<f32>(2 * i + 1));
}

TEST_F(ClassicParticles, OneUpdateDropsEveryDeadParticleAndMovesEachLivingOneOnce)
{
	// D dies before the update, L lives on: runs of the dead first, inside and last. The
	// dead lie far off in x, so a box that saw them would show it.
	for (const std::string pattern : {"DDLDDDLLD", "LDDL", "DDDD", "LLL", "D", "LDLD"})
	{
		// A fresh node for each pattern, so no clock or particle carries over from the one before.
		CParticleSystemSceneNode* n = new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(),
			core::vector3d<f32>(), core::vector3d<f32>(1, 1, 1));
		BatchEmitter* e = new BatchEmitter(static_cast<u32>(pattern.size()), 0);
		std::vector<f32> living;
		for (u32 i = 0; i < pattern.size(); ++i)
		{
			const bool dies = pattern[i] == 'D';
			SParticle& p = e->Batch[i];
			p.position.X = dies ? 1000.0f + static_cast<f32>(i) : static_cast<f32>(i);
			// At 0.01 units a millisecond, 1000 ms of movement gives the expected height of 10. A
			// particle skipped by the last update would stay at 1, and one moved twice by it would
			// reach 19.
			p.velocity = core::vector3d<f32>(0, 0.01f, 0);
			p.deathTime = dies ? 1500 : 5000;
			if (!dies)
				living.push_back(static_cast<f32>(i));
		}
		n->setEmitter(e);
		e->drop();
		n->doParticleSystem(1000);
		n->doParticleSystem(1100);
		// Stops the emitter from adding its batch again, so the last update only removes and
		// moves.
		n->setEmitter(nullptr);
		n->doParticleSystem(2000);
		ASSERT_EQ(n->getNumberOfParticles(), living.size()) << pattern;
		for (u32 k = 0; k < living.size(); ++k)
		{
			EXPECT_EQ(n->getParticles()[k].position.X, living[k]) << pattern << " keeps the order";
			EXPECT_NEAR(n->getParticles()[k].position.Y, 10.0f, 1e-4f) << pattern << " moved by 100 + 900 ms";
		}
		// The 2.5 is the margin the box gets around particle centres. For "DDLDDDLLD" the last
		// living index is 7, so the edge is 9.5; with none living only the node's origin is left
		// and the edge is 2.5.
		EXPECT_EQ(n->getBoundingBox().MaxEdge.X, (living.empty() ? 0.0f : living.back()) + 2.5f)
			<< pattern << ": the dead take no part in the box";
		n->drop();
	}
}

TEST_F(ClassicParticles, AHugeRateFillsTheNodeOnceAndMakesNoMoreThanItsRoom)
{
	// The largest 32-bit rate: one second asks for over four billion particles, and rate times
	// milliseconds no longer fits in 32 bits.
	MadeCountingEmitter* e = new MadeCountingEmitter(0xFFFFFFFFu);
	use(e);
	node->doParticleSystem(1000);
	node->doParticleSystem(2000);
	EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticleCount);
	EXPECT_EQ(e->Made, CParticleSystemSceneNode::MaxParticleCount) << "made no more than the room";
	// The particles live 100000 ms, so none has died by now to make room.
	node->doParticleSystem(3000);
	EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticleCount);
	EXPECT_EQ(e->Made, CParticleSystemSceneNode::MaxParticleCount) << "a full node has no room";
}

// Times are unsigned, so 1000 minus 5200 would wrap to 4294963096 ms and fling the particles far
// away. Going back discards the living particles and takes the earlier time as the new start.
TEST_F(ClassicParticles, AClockThatGoesBackRestartsTheSystemInsteadOfLeapingAhead)
{
	use(steadyPoint());
	node->doParticleSystem(5000);
	node->doParticleSystem(5200);
	ASSERT_EQ(node->getNumberOfParticles(), 1u);
	// An earlier time only restarts the clock; the next update moves by what passed since.
	node->doParticleSystem(1000);
	EXPECT_EQ(node->getNumberOfParticles(), 0u);
	node->doParticleSystem(1150);
	ASSERT_EQ(node->getNumberOfParticles(), 1u);
	EXPECT_EQ(node->getParticles()[0].position, core::vector3d<f32>(0, 150, 0));
	EXPECT_EQ(node->getParticles()[0].birthTime, 1150u);
}

TEST_F(ClassicParticles, AnInvisibleNodeAgesButDoesNotEmit)
{
	use(steadyPoint());
	CountingAffector* counter = new CountingAffector();
	use(counter);
	node->doParticleSystem(1000);
	node->doParticleSystem(1200);
	ASSERT_EQ(node->getNumberOfParticles(), 1u);
	node->setVisible(false);
	// The particle moved 200 units in the update that made it and moves 200 more here, hence 400.
	// The affector ran in both of these updates but not in the first, which had no particles.
	node->doParticleSystem(1400);
	EXPECT_EQ(node->getNumberOfParticles(), 1u);
	EXPECT_EQ(counter->Calls, 2);
	EXPECT_EQ(node->getParticles()[0].position.Y, 400.0f);
}

TEST_F(ClassicParticles, NoParticlesMeansNoAffectorsNoRegistrationAndTheSameBox)
{
	CountingAffector* counter = new CountingAffector();
	use(counter);
	const core::aabbox3d<f32> before = node->getBoundingBox();
	// There is no emitter, so even the second update, with a full second passed, has nothing to
	// hand to the affector.
	node->doParticleSystem(1000);
	node->doParticleSystem(2000);
	EXPECT_EQ(counter->Calls, 0);
	EXPECT_EQ(node->getBoundingBox(), before);
	EXPECT_TRUE(node->onRegisterSceneNode());
}

TEST_F(ClassicParticles, TheParticleCountStopsAtTheLimit)
{
	use(new BatchEmitter(500, 1000000));
	node->doParticleSystem(1);
	// 32 updates of 500 make 16000, as the call at 1 only set the clock. The next batch finds room
	// for 250 and is cut to that, giving 16250. With death times at 1000000 none drops out
	// meanwhile.
	for (u32 t = 2; t <= 33; ++t)
		node->doParticleSystem(t);
	EXPECT_EQ(node->getNumberOfParticles(), 16000u);
	node->doParticleSystem(34);
	EXPECT_EQ(node->getNumberOfParticles(), 16250u);
	node->doParticleSystem(35);
	EXPECT_EQ(node->getNumberOfParticles(), CParticleSystemSceneNode::MaxParticleCount);
}

TEST_F(ClassicParticles, GlobalParticlesStayInTheWorldAndTheBoxComesBackLocal)
{
	use(steadyPoint());
	node->setParticleSize(core::dimension2d<f32>(2, 2));
	node->setPosition(100, 0, 0);
	// The particle starts from the node's absolute position, so this has to follow setPosition
	// before the next update.
	node->updateAbsolutePosition(false);
	node->doParticleSystem(1000);
	node->doParticleSystem(1150);
	ASSERT_EQ(node->getNumberOfParticles(), 1u);
	EXPECT_EQ(node->getParticles()[0].position, core::vector3d<f32>(100, 150, 0));
	// The box holds the node's origin (its translation) and the particle, in local space.
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3d<f32>(-1, -1, -1, 1, 151, 1));
	node->setPosition(200, 0, 0);
	node->updateAbsolutePosition(false);
	node->setEmitter(nullptr);
	node->doParticleSystem(1160);
	// Moving the node to 200 leaves x at 100; only the 10 ms of upward movement is added.
	EXPECT_EQ(node->getParticles()[0].position, core::vector3d<f32>(100, 160, 0));

	node->setParticlesAreGlobal(false);
	node->doParticleSystem(1170);
	// Switching the mode does not convert living particles: the stored position keeps its numbers
	// and just moves on.
	EXPECT_EQ(node->getParticles()[0].position, core::vector3d<f32>(100, 170, 0));
	EXPECT_TRUE(node->getBoundingBox().isPointInside(core::vector3d<f32>()));
}

TEST_F(ClassicParticles, SavedAttributesRestoreEmitterAndAffectors)
{
	use(node->createBoxEmitter(core::aabbox3d<f32>(2, 2, 2, 6, 8, 10), core::vector3d<f32>(0, 2, 0), 3, 9,
		video::SColor(1, 2, 3, 4), video::SColor(5, 6, 7, 8), 100, 700, 5));
	use(node->createFadeOutParticleAffector(video::SColor(9, 9, 9, 9), 300));
	use(node->createAttractionAffector(core::vector3d<f32>(1, 1, 1), 2, true, true, true, true));
	use(node->createSizeAffector(2, 3, 400, 500));
	use(node->createSpinAffector(600, 7));
	io::CAttributes saved;
	node->serializeAttributes(&saved);

	CParticleSystemSceneNode* loaded = new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(),
		core::vector3d<f32>(), core::vector3d<f32>(1, 1, 1));
	loaded->deserializeAttributes(&saved);
	ASSERT_NE(loaded->getEmitter(), nullptr);
	const auto* box = static_cast<const IParticleBoxEmitter*>(loaded->getEmitter());
	EXPECT_EQ(box->getType(), EPET_BOX);
	// The saved box ran from (2, 2, 2) to (6, 8, 10). Only its size of 4 by 6 by 8 comes back,
	// centred on the origin, so its offset is lost.
	EXPECT_EQ(box->getBox(), core::aabbox3d<f32>(-2, -3, -4, 2, 3, 4));
	EXPECT_EQ(box->getMaxLifeTime(), 700u);
	EXPECT_EQ(box->getMaxAngleDegrees(), 5);
	// Attraction writes no values and is not restored; the others come back in order.
	ASSERT_EQ(loaded->getAffectors().size(), 3u);
	EXPECT_EQ(loaded->getAffectors()[0]->getType(), EPAT_FADE_OUT);
	EXPECT_EQ(static_cast<IParticleFadeOutAffector*>(loaded->getAffectors()[0])->getFadeOutTime(), 300.0f);
	EXPECT_EQ(static_cast<IParticleSizeAffector*>(loaded->getAffectors()[1])->getFadeForTime(), 500.0f);
	EXPECT_EQ(static_cast<IParticleSpinAffector*>(loaded->getAffectors()[2])->getVariation(), 7.0f);
	io::CAttributes again;
	loaded->serializeAttributes(&again);
	// The second save is short by the one entry that the attraction affector had left in the
	// first.
	EXPECT_EQ(again.getAttributeCount(), saved.getAttributeCount() - 1);
	loaded->drop();
}

TEST_F(ClassicParticles, AffectorsSurviveLoadingBehindEveryEmitterKind)
{
	const core::vector3d<f32> up(0, 1, 0);
	const video::SColor w(255, 255, 255, 255);
	// The array keeps the creation references, released one by one at the end of each round. The
	// final null covers a node saved without an emitter.
	IParticleEmitter* emitters[] = {node->createCylinderEmitter(up, 2, up, 3, false, up, 4, 8, w, w, 10, 20, 1),
		node->createRingEmitter(up, 2, 1, up, 4, 8, w, w, 10, 20, 1), node->createSphereEmitter(up, 2, up, 4, 8, w, w, 10, 20, 1),
		nullptr};
	for (IParticleEmitter* e : emitters)
	{
		node->setEmitter(e);
		// The node is used again in each round; without this the second round would save two
		// gravity affectors.
		node->removeAllAffectors();
		use(node->createGravityAffector(core::vector3d<f32>(0, -2, 0), 250));
		io::CAttributes saved;
		node->serializeAttributes(&saved);
		CParticleSystemSceneNode* loaded = new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(),
			core::vector3d<f32>(), core::vector3d<f32>(1, 1, 1));
		loaded->deserializeAttributes(&saved);
		ASSERT_EQ(loaded->getAffectors().size(), 1u) << (e ? e->getType() : -1);
		EXPECT_EQ(static_cast<IParticleGravityAffector*>(loaded->getAffectors()[0])->getTimeForceLost(), 250.0f);
		if (e)
		{
			ASSERT_NE(loaded->getEmitter(), nullptr);
			EXPECT_EQ(loaded->getEmitter()->getType(), e->getType());
			EXPECT_EQ(loaded->getEmitter()->getMaxParticlesPerSecond(), 8u);
			EXPECT_EQ(loaded->getEmitter()->getMaxLifeTime(), 20u);
			e->drop();
		}
		else
			EXPECT_EQ(loaded->getEmitter(), nullptr);
		loaded->drop();
	}
}

TEST_F(ClassicParticles, LoadingWithoutAnEmitterNameKeepsEmitterAndAffectors)
{
	use(steadyPoint());
	use(node->createSpinAffector(100, 0));
	// Holds a single value and no emitter name, which is not the same as naming no emitter: what
	// the node already has stays.
	io::CAttributes partial;
	partial.addBool("GlobalParticles", false);
	node->deserializeAttributes(&partial);
	EXPECT_NE(node->getEmitter(), nullptr);
	EXPECT_EQ(node->getAffectors().size(), 1u);
	EXPECT_FALSE(node->getParticlesAreGlobal());
	// A missing size is not kept like the emitter is; it reads as zero.
	EXPECT_EQ(node->getParticleSize().Width, 0.0f);
}

TEST_F(ClassicParticles, CloneStartsEmptyWithItsOwnEmitterAndAffectors)
{
	use(node->createRingEmitter(core::vector3d<f32>(1, 2, 3), 4, 0.5f, core::vector3d<f32>(0, 1, 0), 10, 10,
		video::SColor(), video::SColor(), 50, 50, 0));
	CParticleAttractionAffector* a =
		static_cast<CParticleAttractionAffector*>(node->createAttractionAffector(core::vector3d<f32>(), 1, true, true, true, true));
	use(a);
	node->setParticleSize(core::dimension2d<f32>(3, 4));
	node->setTransparency(0.5f);
	node->doParticleSystem(1000);
	node->doParticleSystem(1200);
	// Makes sure the original has particles, so that the copy's count of 0 means something.
	ASSERT_GT(node->getNumberOfParticles(), 0u);

	CParticleSystemSceneNode* copy = static_cast<CParticleSystemSceneNode*>(node->clone());
	EXPECT_EQ(copy->getNumberOfParticles(), 0u);
	EXPECT_EQ(copy->getParticleSize().Height, 4.0f);
	// The size is carried over but the transparency is not: the copy has 1, not the 0.5 set above.
	EXPECT_EQ(copy->getTransparency(), 1.0f);
	ASSERT_NE(copy->getEmitter(), nullptr);
	EXPECT_NE(copy->getEmitter(), node->getEmitter());
	const auto* ring = static_cast<const IParticleRingEmitter*>(copy->getEmitter());
	EXPECT_EQ(ring->getType(), EPET_RING);
	EXPECT_EQ(ring->getCenter(), core::vector3d<f32>(1, 2, 3));
	EXPECT_EQ(ring->getRingThickness(), 0.5f);
	// Affectors keep clocks: the copy has its own with the same values.
	ASSERT_EQ(copy->getAffectors().size(), 1u);
	EXPECT_NE(copy->getAffectors()[0], static_cast<IParticleAffector*>(a));
	EXPECT_EQ(copy->getAffectors()[0]->getType(), EPAT_ATTRACT);
	EXPECT_EQ(static_cast<IParticleAttractionAffector*>(copy->getAffectors()[0])->getSpeed(), 1.0f);
	copy->drop();
}

} // namespace classicparticlenode
} // namespace
