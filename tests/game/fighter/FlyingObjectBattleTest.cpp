// Projectiles between fighters of the test battle, on the effect pool's models.
#include <cmath>

#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "game/actors/CEffect.h"
#include "game/data/CResourceDic.h"
#include "game/fighter/CFlyingObject.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

// Checks how CFlyingObjectManager turns a skill use into projectiles and how these fly, strike and
// disappear. The fixture puts a caster at the origin with one enemy 1000 units along X and another
// 1000 along Y, so expected times and distances follow from simple arithmetic. Tests queue
// projectiles through AddFlyingObject, advance them in milliseconds and read their state from the
// manager's list. An Update can remove a projectile, so pointers taken from that list are good
// only while it is still there.
class FlyingObjectBattle : public fightertest::FighterBattle
{
protected:
	void SetUp() override
	{
		// The base fixture goes first: it creates App, which Manager.Init needs, and the battle
		// that AddFighter fills.
		FighterBattle::SetUp();
		Hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
		Goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
		// Built from the goblin record too, so both enemies share the same data and the wolf
		// entry's aura model stays out of these tests.
		Wolf = AddFighter(TEAM_ENEMY, 1, "fa_goblin");
		// Replaces the stage positions AddFighter gave, which would make the distances uneven.
		Hero->SetPos(vector3df(0, 0, 0));
		Goblin->SetPos(vector3df(1000, 0, 0));
		Wolf->SetPos(vector3df(0, 1000, 0));
		Manager.Init(App.get());
		Use.SkillID = 2;
		Use.Caster = Hero->m_Index;
		Use.Targets = {Goblin->m_Index};
		Fx = Model("fighter_aura");
	}
	void TearDown() override
	{
		// Shut down before the base fixture takes away the engine and effect pool that the
		// projectiles' models rely on.
		Manager.UnInit();
		FighterBattle::TearDown();
	}
	// Registers the fallback explosion model. Tests that skip this call get no blast when a bolt
	// arrives.
	void explodeAttackIs(const std::string& file)
	{
		_CResourceElement e;
		e.name = "explode_attack";
		e.firstFile = file;
		CResourceDic::GetInstance()->AddResource(e);
	}

	CCharacterLogic* Hero = nullptr;
	CCharacterLogic* Goblin = nullptr;
	CCharacterLogic* Wolf = nullptr;
	CFlyingObjectManager Manager;
	GameCommon::SSKILL_USE Use;
	std::string Fx;
};

} // namespace

TEST_F(FlyingObjectBattle, BoltFliesHalfASecondThenExplodesAtItsTarget)
{
	explodeAttackIs(Fx);
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_FLY, 1, 2000.0f, 0, -1, Fx.c_str(), ""));
	ASSERT_EQ(1u, Manager.GetList().size());
	// 1000 units at 2000 units per second take 500 ms.
	EXPECT_FLOAT_EQ(500.0f, Manager.GetList().front()->m_fFlyTime);
	// These two steps add up to exactly 500 ms and the bolt is still flying: it ends only once its
	// time is exceeded, which the 16 ms step does.
	Manager.Update(250);
	Manager.Update(250);
	ASSERT_EQ(1u, Manager.GetList().size());
	EXPECT_EQ(OBJ_FLY, Manager.GetList().front()->m_State);
	Manager.Update(16);
	ASSERT_EQ(1u, Manager.GetList().size()) << "the bolt made way for its explosion";
	const CFlyingObject* blast = Manager.GetList().front();
	EXPECT_EQ(OBJ_EXPLODING, blast->m_State);
	EXPECT_EQ(vector3df(1000, 0, 10), blast->m_vCurrent);
	EXPECT_EQ(Fx, blast->m_strEffectFile) << "no explode_ model of its own: the fallback";
	EXPECT_EQ(1u, blast->m_SkillUse.Targets.size());
}

TEST_F(FlyingObjectBattle, WithoutAnyModelThereIsNoProjectileAndNoExplosion)
{
	Use.Targets = {Goblin->m_Index, Wolf->m_Index};
	EXPECT_EQ(0, Manager.AddFlyingObject(Use, OBJ_FLY, 1, 2000.0f, 0, -1, "missing.bdae", ""));
	// The return value is not a count of projectiles: this call reports 1 although the list stays
	// empty.
	EXPECT_EQ(1, Manager.AddFlyingObject(Use, OBJ_CAST, 1, 2000.0f, 0, 1, "missing.bdae", ""));
	EXPECT_TRUE(Manager.GetList().empty());
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_FLY, 1, 2000.0f, 0, -1, Fx.c_str(), ""));
	EXPECT_EQ(2u, Manager.GetList().size()) << "one per target";
	// 40 steps of 16 ms make 640 ms, past the 500 ms flight to either enemy.
	for (int i = 0; i < 40; ++i)
		Manager.Update(16);
	EXPECT_TRUE(Manager.GetList().empty());
}

TEST_F(FlyingObjectBattle, ANearTargetIsStillThrownTheMinimumDistance)
{
	Goblin->SetPos(vector3df(250, 0, 0));
	Goblin->m_CharInfo.Radius = 40.0f;
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_THROW, 1, 0.0f, 0, 1, Fx.c_str(), ""));
	CFlyingObject* rock = Manager.GetList().front();
	const float h = Hero->GetHeight() * 2.0f / 3.0f;
	float v = 0.0f;
	float ms = 0.0f;
	// The passed speed of 0 plays no part in the result; speed and duration both come from the
	// throw distance, here 100, and the release height.
	ASSERT_TRUE(CFlyingObject::GetThrowFlight(100.0f, h, v, ms));
	EXPECT_FLOAT_EQ(v, rock->m_fSpeed);
	EXPECT_FLOAT_EQ(ms, rock->m_fFlyTime);
	EXPECT_FLOAT_EQ(h, rock->m_vStart.Z) << "thrown from two thirds of the caster's height";
	float lastX = 0.0f;
	// Stepping the rock itself, not the manager, keeps the pointer valid when the throw ends.
	// Reading X before each 1 ms step leaves the last position in flight.
	while (rock->m_State == OBJ_THROW)
	{
		lastX = rock->m_vCurrent.X;
		rock->Update(1);
	}
	EXPECT_NEAR(100.0f, lastX, 1.0f);
}

TEST_F(FlyingObjectBattle, BoomerangFromABoneHitsOutAndBackAndComesHome)
{
	Hero->Update(0);
	const pelune::scene::ISceneNode* bone = Hero->GetMeshNode()->getSceneNodeFromName("Bip01_Head");
	ASSERT_NE(nullptr, bone);
	const vector3df start = bone->getAbsolutePosition();
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_BOOMERANG, 1, 1000.0f, 0, -1, Fx.c_str(), "Bip01_Head"));
	CFlyingObject* b = Manager.GetList().front();
	const float d = (vector3df(1000, 0, 0) - start).getLength();
	EXPECT_EQ(start, b->m_vStart);
	// The turning point lies 30 percent beyond the target, so the boomerang passes it once on each
	// leg.
	EXPECT_NEAR(1.3f * d, (b->m_vTarget - start).getLength(), 0.01f);
	// Out and back at 1000 units per second, stretched by 1.2: a distance of 1000 would give 2600
	// ms, then 3120 ms.
	const float total = 2.0f * 1.3f * d / 1000.0f * 1000.0f * 1.2f;
	EXPECT_NEAR(total, b->m_fFlyTime, 0.01f);
	ASSERT_EQ(2u, b->m_HitSchedule.size());
	const int t1 = b->m_HitSchedule.front();
	// At this speed one unit takes one millisecond, so the first hit falls at d ms. The second
	// mirrors it from the end: for 3120 ms in total, hits at 1000 and 2120.
	EXPECT_EQ(int(d), t1);
	EXPECT_EQ(int(b->m_fFlyTime) - t1, b->m_HitSchedule.back());
	// Copied before the loop, since updates use up the schedule and finally remove the boomerang.
	const int t2 = b->m_HitSchedule.back();
	unsigned elapsed = 0;
	unsigned firstHit = 0;
	unsigned secondHit = 0;
	// The 10000 ms cap ends the loop even if the boomerang never comes home.
	while (!Manager.GetList().empty() && elapsed < 10000)
	{
		Manager.Update(10);
		elapsed += 10;
		if (Manager.GetList().empty())
			break;
		const std::size_t left = Manager.GetList().front()->m_HitSchedule.size();
		if (!firstHit && left < 2)
			firstHit = elapsed;
		if (!secondHit && left == 0)
			secondHit = elapsed;
	}
	// A hit leaves the schedule in the first 10 ms step that passes its time, hence strictly later
	// but by no more than one step.
	EXPECT_GT(firstHit, unsigned(t1));
	EXPECT_LE(firstHit, unsigned(t1) + 10);
	EXPECT_GT(secondHit, unsigned(t2));
	EXPECT_LE(secondHit, unsigned(t2) + 10);
	EXPECT_GE(elapsed, unsigned(total));
	EXPECT_LE(elapsed, unsigned(total) + 10) << "gone at its flight time, without an explosion";
}

TEST_F(FlyingObjectBattle, PointTargetsOnTheGroundTakeTheCastersHeightWithoutGround)
{
	RemoveGround();
	Hero->SetPos(vector3df(0, 0, 25));
	// A Z of -1 asks for the ground height at that point; with no ground to find, the caster's 25
	// is used, leaving a level flight of 800 units.
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_FLY, 1, vector3df(0, 800, -1), 1000.0f, 0, -1, Fx.c_str(), ""));
	const CFlyingObject* bolt = Manager.GetList().front();
	EXPECT_EQ(vector3df(0, 800, 25), bolt->m_vTarget);
	EXPECT_FLOAT_EQ(800.0f, bolt->m_fFlyTime);
}

TEST_F(FlyingObjectBattle, FromABoneOnlyOrdinaryShotsStopShortOfTheTarget)
{
	Hero->Update(0);
	const vector3df start = Hero->GetMeshNode()->getSceneNodeFromName("Bip01_Head")->getAbsolutePosition();
	const vector3df goblin(1000, 0, 0);
	const float d = (goblin - start).getLength();
	struct
	{
		int skill;
		OBJ_STATE kind;
		// Expected distance from the bone to the projectile's target; 200 less than d where the
		// shot stops short.
		float reach;
		// Cosine between the projectile's direction and the way to the goblin: 1 towards it, -1
		// directly away.
		float facing;
	} cases[] = {
		{2, OBJ_FLY, d - 200.0f, 1.0f},
		{2, OBJ_CAST, d - 200.0f, 1.0f},
		{104, OBJ_FLY, d, 1.0f},
		{2, OBJ_EXPLODE, d, 1.0f},
		{21, OBJ_EXPLODE, d, -1.0f},
		{21, OBJ_FLY, d - 200.0f, 1.0f},
	};
	for (const auto& c : cases)
	{
		Use.SkillID = c.skill;
		ASSERT_EQ(1, Manager.AddFlyingObject(Use, c.kind, 1, 1000.0f, 0, 1, Fx.c_str(), "Bip01_Head"));
		// Nothing is updated in this loop, so earlier shots stay listed and the newest is last.
		const CFlyingObject* shot = Manager.GetList().back();
		EXPECT_EQ(start, shot->m_vStart) << c.skill << " " << c.kind;
		EXPECT_NEAR(c.reach, (shot->m_vTarget - start).getLength(), 0.01f) << c.skill << " " << c.kind;
		const vector3df towards = vector3df(goblin - start).normalize();
		EXPECT_NEAR(c.facing, shot->m_vDir.dotProduct(towards), 1e-4f) << c.skill << " " << c.kind;
	}
}

TEST_F(FlyingObjectBattle, BeamStretchesToItsTarget)
{
	for (float far : {1000.0f, 2500.0f})
	{
		Goblin->SetPos(vector3df(far, 0, 0));
		ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_BEAM, 1, 1000.0f, 0, 1, Fx.c_str(), ""));
		CFlyingObject* beam = Manager.GetList().back();
		Manager.Update(16);
		ASSERT_NE(nullptr, beam->GetEffect());
		// The model's Y scale is the distance divided by 1000, so 2500 units give 2.5, while the
		// beam itself stays at the caster.
		EXPECT_NEAR(far / 1000.0f, beam->GetEffect()->GetMeshNode()->getScale().Y, 1e-4f);
		EXPECT_EQ(vector3df(0, 0, 0), beam->m_vCurrent);
	}
}

TEST_F(FlyingObjectBattle, PointTargetsOnTheGroundLandWhereTheRayFindsIt)
{
	// A floor at height 60 around the point, both windings.
	const vector3df a(-500, 300, 60), b(500, 300, 60), c(500, 1300, 60), d(-500, 1300, 60);
	const COctree::_Triangle floor[] = {{a, b, c, 0}, {a, c, d, 0}, {a, c, b, 0}, {a, d, c, 0}};
	Physics->CreatePhysicsWorld(0, floor, 4);
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_FLY, 1, vector3df(0, 800, -1), 1000.0f, 0, -1, Fx.c_str(), ""));
	// The caster stands at 0, so 60 can only come from the added floor.
	EXPECT_NEAR(60.0f, Manager.GetList().front()->m_vTarget.Z, 1e-3f);
	ASSERT_EQ(1, Manager.AddFlyingObject(Use, OBJ_FLY, 1, vector3df(0, 800, 20), 1000.0f, 0, -1, Fx.c_str(), ""));
	EXPECT_EQ(20.0f, Manager.GetList().back()->m_vTarget.Z) << "a given height stays";
}
