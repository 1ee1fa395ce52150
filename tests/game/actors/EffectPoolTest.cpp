// Effects and their pool over kvmodel fixtures ("actor_clips": clip 0 of 100 ms; "actor_effect":
// one 100 ms clip with the events "cam_shake" at 20, "sn_hit" at 40 and "bullet" at 60 ms).
#include <string>
#include <vector>

#include "AnimatedObjectFixture.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/actors/CEffectRef.h"
#include "game/world/CMapObject.h"
#include "particles/registerParticleFactories.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using actortest::actorModel;
using core::vector3df;

namespace
{

// Global because the sound hook is a plain function pointer and carries no state of its own.
std::vector<std::string> s_effectSounds;

//! The scene-node type of the first particle family's node.
const u32 EffectSparksType = 1885692260u;

void recordEffectSound(const char* name) { s_effectSounds.push_back(name); }

//! A character as the pool sees one: a game object of a character type with an animated model.
class CEffectTestCharacter : public IGameBase, public IAnimatedObject
{
public:
	CEffectTestCharacter() { m_uObjectType = 0x80000003u; }
};

// Runs the single shared effect manager against a test application. As the manager outlives each
// test, whatever a test puts into it is taken out again in TearDown.
class EffectPool : public actortest::ActorScene
{
protected:
	void SetUp() override
	{
		ActorScene::SetUp();
		// The factories have to be known before an effect file with an emitter is loaded, or its
		// particle node could not be made.
		collada::registerParticleFactories();
		Pool = CEffectManager::GetInstance();
		Pool->Init(App.get());
		Clips = actorModel("actor_clips");
		s_effectSounds.clear();
	}
	void TearDown() override
	{
		// The pooled effects hold scene nodes, so they are released before the base class takes
		// the scene down.
		Pool->ReleaseAll();
		Pool->Init(nullptr);
		CEffect::SetAniSoundHook(nullptr);
		collada::unregisterParticleFactories();
		ActorScene::TearDown();
	}
	// Every call uses the same file, so all effects it makes share one pool.
	CEffect* play(int loops, IGameBase* character = nullptr)
	{
		return Pool->PlayEffect(Clips.c_str(), Scene->getRootSceneNode(), character, loops, true, nullptr);
	}

	CEffectManager* Pool = nullptr;
	std::string Clips;
};

} // namespace

TEST_F(EffectPool, TwoPlaysAtOnceMakeTwoInstancesThatComeBackLastReturnedFirst)
{
	CEffect* a = play(1);
	CEffect* b = play(1);
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_NE(a, b);
	EXPECT_EQ(Pool->GetEffectCount(), 2u);
	EXPECT_EQ(Pool->GetExistEffect(a->m_uEffectIndex), a);
	// Two effects exist, with indices 0 and 1, so 2 is the first index that finds nothing.
	EXPECT_EQ(Pool->GetExistEffect(2), nullptr);
	// One pass of the 100 ms clip finishes both, and the same update pools them hidden.
	Pool->Update(150);
	ASSERT_NE(Pool->GetPool(Clips), nullptr);
	// A copy, because each play below takes an effect out of the live list.
	const std::list<CEffect*> idle = *Pool->GetPool(Clips);
	ASSERT_EQ(idle.size(), 2u);
	EXPECT_FALSE(a->GetMeshNode()->isVisible());
	EXPECT_FALSE(Pool->IsPlaying(a));
	EXPECT_EQ(play(1), idle.front());
	EXPECT_EQ(play(1), idle.back());
	// Still two: both plays reused idle instances instead of loading new ones.
	EXPECT_EQ(Pool->GetEffectCount(), 2u);
	EXPECT_TRUE(a->GetMeshNode()->isVisible());
}

TEST_F(EffectPool, TheLoopCountDecidesWhenAnEffectFinishes)
{
	CMapObject* holder = new CMapObject();
	// A loop count of 0 still plays the clip once, while -1 keeps playing until it is stopped.
	CEffect* once = play(0, holder);
	CEffect* forever = play(-1);
	ASSERT_TRUE(Pool->IsBound(once));
	once->SetPosition(vector3df(7, 8, 9));
	// A binding of an effect with no loops left is dropped at the first update, unapplied.
	Pool->Update(10);
	EXPECT_FALSE(Pool->IsBound(once));
	EXPECT_EQ(once->GetMeshNode()->getPosition(), vector3df(7, 8, 9));
	// Brings the total to 110 ms, past the end of the 100 ms clip.
	Pool->Update(100);
	EXPECT_TRUE(once->m_bFinished);
	EXPECT_FALSE(Pool->IsPlaying(once));
	for (int i = 0; i < 10; ++i)
		Pool->Update(100);
	EXPECT_TRUE(Pool->IsPlaying(forever));
	EXPECT_FALSE(forever->m_bFinished);
	holder->Release();
}

TEST_F(EffectPool, AFileThatCannotBeLoadedGivesNullAndNoPool)
{
	const std::string missing = actorModel("missing_effect");
	EXPECT_EQ(Pool->PlayEffect(missing.c_str(), nullptr, nullptr, 1, true, nullptr), nullptr);
	EXPECT_EQ(Pool->GetPool(missing), nullptr);
	EXPECT_EQ(Pool->GetEffectCount(), 0u);
}

TEST_F(EffectPool, ABoundEffectFollowsItsObjectAndIsPooledWithinTwoUpdatesOfItsGoing)
{
	CMapObject* box = new CMapObject();
	box->Create(Clips.c_str(), Driver, nullptr);
	ASSERT_NE(box->GetMeshNode(), nullptr);
	Scene->getRootSceneNode()->addChild(box->GetMeshNode());
	box->GetMeshNode()->setPosition(vector3df(100, 200, 300));
	box->GetMeshNode()->updateAbsolutePosition(false);
	CEffect* marker = play(-1);
	Pool->AdjustEffectBind(marker, box->GetObjectIndex(), vector3df(0, 0, 50));
	Pool->Update(10);
	// The binding adds its offset to the object's place: 300 + 50 = 350 in z.
	EXPECT_EQ(marker->GetMeshNode()->getPosition(), vector3df(100, 200, 350));
	Pool->SetVisible_AllBind(false);
	EXPECT_FALSE(marker->GetMeshNode()->isVisible());
	Pool->SetVisible_AllBind(true);
	// The binding knows the box by index, so the pool finds out that it is gone only when it next
	// looks it up.
	box->Release();
	Pool->Update(10);
	Pool->Update(10);
	EXPECT_FALSE(Pool->IsPlaying(marker));
	EXPECT_FALSE(Pool->IsBound(marker));
	EXPECT_FALSE(marker->GetMeshNode()->isVisible());
	ASSERT_NE(Pool->GetPool(Clips), nullptr);
	EXPECT_EQ(Pool->GetPool(Clips)->front(), marker);
}

TEST_F(EffectPool, EventsShakeTheBattleCameraPlaySoundsAndReachTheProjectile)
{
	CEffect::SetAniSoundHook(&recordEffectSound);
	CBattleCamera battle;
	App->Camera = &battle;
	actortest::CRecordingObject projectile;
	const std::string file = actorModel("actor_effect");
	CEffect* effect = Pool->PlayEffect(file.c_str(), nullptr, nullptr, 1, true, nullptr);
	ASSERT_NE(effect, nullptr);
	// The effect file's emitter is part of the instance.
	scene::ISceneNode* emitter = effect->GetMeshNode()->getSceneNodeFromName("fx");
	ASSERT_NE(emitter, nullptr);
	bool particles = static_cast<u32>(emitter->getType()) == EffectSparksType;
	// The particle node may be the named emitter itself or one of its direct children.
	for (scene::ISceneNode* child : emitter->getChildren())
		particles = particles || static_cast<u32>(child->getType()) == EffectSparksType;
	EXPECT_TRUE(particles);
	effect->m_pProjectile = &projectile;
	// 70 ms is past all three events, at 20, 40 and 60 ms, but before the clip's end at 100. The
	// sound hook receives only "sn_hit", and the projectile only "bullet".
	Pool->Update(70);
	EXPECT_TRUE(battle.IsShaking());
	EXPECT_EQ(s_effectSounds, (std::vector<std::string>{"sn_hit"}));
	EXPECT_EQ(projectile.Events, (std::vector<std::string>{"bullet"}));
	// The end of its only loop lets the projectile go.
	Pool->Update(50);
	EXPECT_EQ(effect->m_pProjectile, nullptr);
	// Only a battle camera shakes.
	CCustomCamera free;
	App->Camera = &free;
	CEffect* again = Pool->PlayEffect(file.c_str(), nullptr, nullptr, 1, true, nullptr);
	// The finished effect comes back from the pool, and the second recorded sound below shows that
	// its events fire again on reuse.
	EXPECT_EQ(again, effect);
	Pool->Update(70);
	EXPECT_EQ(s_effectSounds.size(), 2u);
}

TEST_F(EffectPool, AnEffectHeldByReferenceOutlivesReleaseAll)
{
	CEffectRef held(play(-1));
	CEffect* loose = play(-1);
	ASSERT_TRUE(held);
	// One reference belongs to the pool and one to held; ReleaseAll gives up only the pool's.
	EXPECT_EQ(held->m_nReferenceCount, 2);
	(void)loose;
	Pool->ReleaseAll();
	EXPECT_EQ(Pool->GetEffectCount(), 0u);
	EXPECT_EQ(held->m_nReferenceCount, 1);
	EXPECT_EQ(held->m_strName, Clips);
	// The effect must still be usable on its own once the pool has forgotten it.
	held->Update(10);
	Pool->Update(10);
	EXPECT_FALSE(Pool->IsPlaying(held.get()));
	held.reset();
	EXPECT_FALSE(held);
}

TEST_F(EffectPool, AnEffectOnACharactersBoneTakesTheBonesPlaceAndAMissingBoneLeavesItBe)
{
	CEffectTestCharacter fighter;
	ASSERT_TRUE(fighter.LoadMeshAndAnimator(Driver, nullptr, Clips.c_str(), nullptr));
	Scene->getRootSceneNode()->addChild(fighter.GetMeshNode());
	fighter.GetMeshNode()->setVisible(true);
	fighter.GetMeshNode()->setPosition(vector3df(10, 20, 30));
	fighter.GetMeshNode()->updateAbsolutePosition(true);
	CEffect* onBone = Pool->PlayEffect(Clips.c_str(), nullptr, &fighter, -1, false, "mover");
	CEffect* noBone = Pool->PlayEffect(Clips.c_str(), nullptr, &fighter, -1, false, "nothing");
	CEffect* onBody = Pool->PlayEffect(Clips.c_str(), nullptr, &fighter, -1, false, nullptr);
	noBone->SetPosition(vector3df(1, 2, 3));
	// A step of 0 ms places the effects without advancing their clips.
	Pool->Update(0);
	// Read as an absolute position, since the effect's own position may be relative to the bone.
	// The others are compared by their plain position.
	EXPECT_EQ(onBone->GetMeshNode()->getAbsoluteTransformation().getTranslation(), vector3df(10, 20, 30));
	// With no bone of that name, the position set by hand above is kept.
	EXPECT_EQ(noBone->GetMeshNode()->getPosition(), vector3df(1, 2, 3));
	EXPECT_EQ(onBody->GetMeshNode()->getPosition(), vector3df(10, 20, 30));
	// A hidden character's effect follows the character's position.
	fighter.GetMeshNode()->setVisible(false);
	// This differs from the model's place, so the result shows that the application's position is
	// used once the model is hidden.
	App->CharacterPositions[&fighter] = vector3df(-5, -6, -7);
	Pool->Update(0);
	EXPECT_EQ(onBody->GetMeshNode()->getPosition(), vector3df(-5, -6, -7));
	// The fighter is a local and dies before TearDown runs, so the effects tied to it are released
	// while it still exists.
	Pool->ReleaseAll();
}
