// Projectile flight on an effect without a model: bolts, throws, boomerangs and explosions,
// and the explosion that follows a finished bolt or throw.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/actors/CEffect.h"
#include "game/actors/CEffectRef.h"
#include "game/fighter/CFlyingObject.h"
#include "game/fighter/CFlyingObjectManager.h"

using pelune::core::vector3df;

namespace
{

const float FlyTestPi = 3.14159265f;

//! A projectile of a kind between two points, on a fresh effect that the test also holds.
struct SFlyTestShot
{
	SFlyTestShot(OBJ_STATE kind, const vector3df& start, const vector3df& target, float speed)
	{
		CEffect* effect = new CEffect();
		// The handle takes its reference before the creator's own is released, so the effect
		// survives until SetEffect and can still be read once the projectile has let go of it.
		Effect = CEffectRef(effect);
		effect->Release();
		Object.SetEffect(effect);
		Object.m_State = kind;
		Object.m_vStart = start;
		Object.m_vTarget = target;
		Object.m_vDir = vector3df(target - start).normalize();
		Object.m_fSpeed = speed;
		Object.m_fFlyTime = CFlyingObject::GetFlightTime((target - start).getLength(), speed);
	}
	//! Updates in steps of ms until the projectile finished; false when it did not within limit ms.
	bool runToEnd(unsigned ms, unsigned limit)
	{
		for (unsigned t = 0; t < limit && Object.m_State != OBJ_FINISH; t += ms)
			Object.Update(ms);
		return Object.m_State == OBJ_FINISH;
	}

	CEffectRef Effect;
	CFlyingObject Object;
};

} // namespace

TEST(FlyingObject, BoltCoversItsDistanceAtItsSpeedThenFinishesAtTheTarget)
{
	SFlyTestShot shot(OBJ_FLY, vector3df(0, 0, 0), vector3df(1000, 0, 0), 2000.0f);
	EXPECT_EQ(500.0f, shot.Object.m_fFlyTime);
	// 250 of 500 ms is half the way, hence X at 500. The flight time itself still counts as
	// flying, so the bolt finishes only with the extra millisecond below.
	shot.Object.Update(250);
	EXPECT_FLOAT_EQ(500.0f, shot.Object.m_vCurrent.X);
	shot.Object.Update(250);
	EXPECT_EQ(OBJ_FLY, shot.Object.m_State) << "still flying at exactly its flight time";
	EXPECT_FLOAT_EQ(1000.0f, shot.Object.m_vCurrent.X);
	shot.Object.Update(1);
	EXPECT_EQ(OBJ_FINISH, shot.Object.m_State);
	EXPECT_EQ(OBJ_FLY, shot.Object.m_PrevState);
	EXPECT_EQ(vector3df(1000, 0, 0), shot.Object.m_vCurrent);
	// Finishing cuts the link on both sides and ends the effect. The shot's own reference keeps
	// the effect alive for these reads.
	EXPECT_EQ(nullptr, shot.Object.GetEffect());
	EXPECT_TRUE(shot.Effect->m_bFinished);
	EXPECT_EQ(0, shot.Effect->m_nLoopCount);
	EXPECT_EQ(nullptr, shot.Effect->m_pProjectile);
}

TEST(FlyingObject, ABoltWithoutSpeedArrivesAtOnceInsteadOfFlyingForEver)
{
	// Dividing by a speed of 0 would give an infinite time that no elapsed time can exceed, so the
	// flight time has to stay finite for the bolt to end.
	for (float speed : {0.0f, -300.0f})
	{
		SFlyTestShot shot(OBJ_FLY, vector3df(0, 0, 0), vector3df(1000, 0, 0), speed);
		EXPECT_TRUE(std::isfinite(shot.Object.m_fFlyTime)) << speed;
		EXPECT_TRUE(shot.runToEnd(16, 100000)) << speed;
		EXPECT_EQ(vector3df(1000, 0, 0), shot.Object.m_vCurrent) << speed;
	}
}

TEST(FlyingObject, ThrowArcLandsAtItsDistanceAndHeight)
{
	struct
	{
		float d;
		float h;
	} cases[] = {{100.0f, 80.0f}, {500.0f, 0.0f}, {1000.0f, -200.0f}, {2500.0f, 300.0f}};
	for (const auto& c : cases)
	{
		float v = 0.0f;
		float ms = 0.0f;
		ASSERT_TRUE(CFlyingObject::GetThrowFlight(c.d, c.h, v, ms)) << c.d << " " << c.h;
		const float t = ms / 1000.0f;
		EXPECT_NEAR(c.d, v * std::cos(FlyTestPi / 6.0f) * t, c.d * 1e-4f);
		// The launch angle is 30 degrees and gravity 980. For d 100 and h 80 the drop 80 + 100 *
		// tan 30 = 137.7 equals 490 * t * t, so t is about 0.53 s and v about 218.
		EXPECT_NEAR(0.0f, c.h + v * std::sin(FlyTestPi / 6.0f) * t - 0.5f * 980.0f * t * t, 0.05f);

		SFlyTestShot shot(OBJ_THROW, vector3df(0, 0, c.h), vector3df(c.d, 0, 0), v);
		shot.Object.m_fFlyTime = ms;
		float peak = c.h;
		while (shot.Object.m_State == OBJ_THROW)
		{
			shot.Object.Update(1);
			// The finishing update puts the projectile on the target. Its Z of 0 lies above a
			// start at -200 and would pass for a rise, so that position is left out of the peak.
			if (shot.Object.m_State == OBJ_THROW)
				peak = std::max(peak, shot.Object.m_vCurrent.Z);
		}
		EXPECT_GT(peak, c.h) << "thrown upwards";
		EXPECT_EQ(vector3df(c.d, 0, 0), shot.Object.m_vCurrent);
	}
}

TEST(FlyingObject, ThrowWithoutAPossibleArcIsRefusedRatherThanNaN)
{
	float v = 7.0f;
	float ms = 9.0f;
	// At 30 degrees, 100 units ahead gain less than 57.8 in height, so a target 1000 higher is out
	// of reach at any speed.
	EXPECT_FALSE(CFlyingObject::GetThrowFlight(100.0f, -1000.0f, v, ms));
	EXPECT_FALSE(CFlyingObject::GetThrowFlight(0.0f, 50.0f, v, ms));
	EXPECT_FALSE(CFlyingObject::GetThrowFlight(std::nanf(""), 50.0f, v, ms));
	EXPECT_EQ(7.0f, v);
	EXPECT_EQ(9.0f, ms);
}

TEST(FlyingObject, BoomerangHitsOnTheWayOutAndBackAndReturnsToItsStart)
{
	SFlyTestShot shot(OBJ_BOOMERANG, vector3df(0, 0, 0), vector3df(0, 1000, 0), 1000.0f);
	shot.Object.SetBoomerangFlight(vector3df(0, 0, 0), vector3df(0, 1000, 0), 1000.0f);
	// The turning point lies 1.3 times as far as the target. Out and back are 2600 units, and the
	// 3120 ms are 1.2 times what they take at 1000 per second. The hits fall 1000 ms after the
	// start and 1000 ms before the end.
	EXPECT_EQ(vector3df(0, 1300, 0), shot.Object.m_vTarget);
	EXPECT_FLOAT_EQ(3120.0f, shot.Object.m_fFlyTime);
	ASSERT_EQ(2u, shot.Object.m_HitSchedule.size());
	EXPECT_EQ(1000, shot.Object.m_HitSchedule.front());
	EXPECT_EQ(2120, shot.Object.m_HitSchedule.back());

	unsigned firstHit = 0;
	unsigned secondHit = 0;
	float farthest = 0.0f;
	while (shot.Object.m_State == OBJ_BOOMERANG && shot.Object.m_uElapsed < 10000)
	{
		shot.Object.Update(10);
		farthest = std::max(farthest, shot.Object.m_vCurrent.Y);
		if (!firstHit && shot.Object.m_HitSchedule.size() < 2)
			firstHit = shot.Object.m_uElapsed;
		if (!secondHit && shot.Object.m_HitSchedule.empty())
			secondHit = shot.Object.m_uElapsed;
	}
	// A hit leaves the schedule once the elapsed time is past it, not equal to it: in steps of 10,
	// the hit at 1000 goes at 1010.
	EXPECT_EQ(1010u, firstHit);
	EXPECT_EQ(2130u, secondHit);
	EXPECT_EQ(OBJ_FINISH, shot.Object.m_State);
	EXPECT_GE(shot.Object.m_uElapsed, 3120u);
	EXPECT_LE(shot.Object.m_uElapsed, 3130u);
	EXPECT_TRUE(shot.Object.m_bReturn);
	EXPECT_NEAR(1300.0f, farthest, 15.0f);
	EXPECT_EQ(vector3df(0, 0, 0), shot.Object.m_vCurrent);
}

TEST(FlyingObject, ExplosionStandsAboveItsTargetUntilItsEffectEnds)
{
	SFlyTestShot shot(OBJ_EXPLODE, vector3df(0, 0, 0), vector3df(100, 200, 5), 0.0f);
	shot.Effect->m_nLoopCount = 1;
	// Even a step of 0 ms starts the explosion, 10 units above the target: Z 5 becomes 15. The
	// effect then decides the end: 500 ms change nothing, but after OnLoop the next update
	// finishes.
	shot.Object.Update(0);
	EXPECT_EQ(OBJ_EXPLODING, shot.Object.m_State);
	EXPECT_EQ(vector3df(100, 200, 15), shot.Object.m_vCurrent);
	shot.Object.Update(500);
	EXPECT_EQ(OBJ_EXPLODING, shot.Object.m_State);
	shot.Effect->OnLoop();
	shot.Object.Update(16);
	EXPECT_EQ(OBJ_FINISH, shot.Object.m_State);
	EXPECT_EQ(OBJ_EXPLODING, shot.Object.m_PrevState);
}

TEST(FlyingObject, ExplosionModelReplacesTheProjectilesPrefix)
{
	// Just the part after the last slash is rewritten, so fly_ in a folder name stays. The name x,
	// which lacks the prefix, is replaced whole, and an empty name becomes explode.
	struct
	{
		const char* file;
		OBJ_STATE kind;
		const char* expected;
	} cases[] = {
		{"data/effect/fly_fire.bdae", OBJ_FLY, "data/effect/explode_fire.bdae"},
		{"data/effect/throw_rock.bdae", OBJ_THROW, "data/effect/explode_rock.bdae"},
		{"fly_ice.bdae", OBJ_FLY, "explode_ice.bdae"},
		{"a/b/x", OBJ_FLY, "a/b/explode"},
		{"a/fly_dir/", OBJ_FLY, "a/fly_dir/explode"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, CFlyingObject::GetExplosionFile(c.file, c.kind)) << c.file;
}

TEST(FlyingObject, YawMatchesTheQuadrantFormulas)
{
	for (int deg = 0; deg < 360; deg += 15)
	{
		const float x = std::cos(float(deg) * FlyTestPi / 180.0f);
		const float y = std::sin(float(deg) * FlyTestPi / 180.0f);
		float a = 0.0f;
		if (x >= 0.0f && y >= 0.0f)
			a = std::acos(y) + 1.5f * FlyTestPi;
		else if (x > 0.0f && y < 0.0f)
			a = std::acos(x);
		else if (x < 0.0f && y >= 0.0f)
			a = std::acos(-x) + FlyTestPi;
		else
			a = std::acos(-y) + 0.5f * FlyTestPi;
		// The factor 3 and the height 2 must not change the yaw, which depends on the X and Y
		// direction alone. A vertical direction has none, hence the NaN below.
		const float yaw = CFlyingObject::GetYaw(vector3df(x * 3.0f, y * 3.0f, 2.0f));
		// Both sides are reduced to one turn, since equal headings may differ by whole turns.
		// Along +X, a is 2 pi and the yaw comes to 1.5 pi.
		EXPECT_NEAR(std::fmod(a + 1.5f * FlyTestPi, 2.0f * FlyTestPi),
			std::fmod(yaw, 2.0f * FlyTestPi), 1e-4f) << deg;
	}
	EXPECT_TRUE(std::isnan(CFlyingObject::GetYaw(vector3df(0, 0, 1))));
}

TEST(FlyingObject, DestroyingAProjectileDetachesItsEffect)
{
	CEffect* effect = new CEffect();
	CEffectRef held(effect);
	effect->Release();
	{
		CFlyingObject object;
		object.SetEffect(effect);
		EXPECT_EQ(&object, effect->m_pProjectile);
	}
	EXPECT_EQ(nullptr, effect->m_pProjectile);
	EXPECT_TRUE(effect->m_bFinished);
	EXPECT_EQ(0, effect->m_nLoopCount);
}

TEST(FlyingObjectManager, AFinishedBoltWithoutAnyExplosionModelLeavesNothing)
{
	CFlyingObjectManager manager;
	manager.Init(nullptr);
	CEffect* effect = new CEffect();
	CEffectRef held(effect);
	effect->Release();
	CFlyingObject* bolt = new CFlyingObject();
	bolt->SetEffect(effect);
	bolt->m_State = OBJ_FLY;
	bolt->m_fFlyTime = 100.0f;
	bolt->m_strEffectFile = "missing/fly_none.bdae";
	bolt->m_SkillUse.Targets.assign(1, 5);
	manager.Append(bolt);
	manager.Update(50);
	EXPECT_EQ(1u, manager.GetList().size());
	// The elapsed 110 ms exceed the flight time of 100. With no explosion model to follow it, the
	// finished bolt leaves the list within this same update.
	manager.Update(60);
	EXPECT_TRUE(manager.GetList().empty());
	EXPECT_TRUE(effect->m_bFinished);
}
