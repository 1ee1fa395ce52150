// Random environment effects in front of the camera, the floor marker, the navigation group
// found from the ground under an object, and the collision world of a level's "bmesh" nodes.
// Models come from app_env_models.py through kvmodel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/data/VariableRes.h"
#include "game/world/COctree.h"
#include "game/world/CTrigger.h"
#include "scene/CCameraSceneNode.h"
#include "tests/app/LevelModelFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

class EnvironmentState : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_effect", "app_env_level"}));
		ASSERT_NO_FATAL_FAILURE(openEngine());
		CEffectManager::GetInstance()->Init(App.get());
		SavedCapability = VariableRes::s_DeviceCapability;
		VariableRes::s_DeviceCapability = 2;
		resource("spark", "env/app_env_effect.bdae");

		// The game camera at (100, 200, 300) looking along +y, up +z, right +x; the scene's
		// camera gives the field of view.
		Camera.SetPos(vector3df(100, 200, 300));
		Camera.SetDir(vector3df(0, 1, 0));
		Camera.SetUp(vector3df(0, 0, 1));
		Camera.SetRight(vector3df(1, 0, 0));
		State->m_pCurCamera = &Camera;
		View = new scene::CCameraSceneNode(-1, vector3df(0, 0, 0), vector3df(0, 1, 0), false);
		View->setFOV(0.5f);
		Scene->getRootSceneNode()->addChild(View);
		Scene->setActiveCamera(View);
	}
	void TearDown() override
	{
		VariableRes::s_DeviceCapability = SavedCapability;
		State->m_pCurCamera = &State->m_CustomCamera;
		State->ClearLevel(false);
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		if (View)
			View->drop();
		LevelModelFixture::TearDown();
	}

	//! Elapsed time of the first registered effect.
	u32 elapsed() const { return State->m_vecRandomEnvEffectState.at(0).first; }
	u32 interval() const { return State->m_vecRandomEnvEffectState.at(0).second; }

	scene::CCameraSceneNode* View = nullptr;
	CCustomCamera Camera;
	s32 SavedCapability = 0;
};

//! A square patch of ground, top at z 0, of the tag, centred at (x, y).
void envPatch(std::vector<COctree::_Triangle>& out, float x, float y, u8 tag, float half = 50.0f)
{
	const vector3df a(x - half, y - half, 0), b(x + half, y - half, 0), c(x + half, y + half, 0),
		d(x - half, y + half, 0);
	out.push_back(COctree::_Triangle{a, b, c, tag});
	out.push_back(COctree::_Triangle{a, c, d, tag});
}

} // namespace

TEST_F(EnvironmentState, EffectsAreRegisteredOnlyOnCapableDevicesAndForKnownResources)
{
	struct Case
	{
		s32 capability;
		const char* name;
		bool registered;
	} cases[] = {{0, "spark", false}, {1, "spark", true}, {2, "spark", true}, {2, "no_such_effect", false},
		{2, nullptr, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.capability << " " << (c.name ? c.name : "null"));
		State->m_vecRandomEnvEffect.clear();
		State->m_vecRandomEnvEffectState.clear();
		VariableRes::s_DeviceCapability = c.capability;
		State->AddRandomEnvEffect(c.name, 100, 900);
		ASSERT_EQ(c.registered ? 1u : 0u, State->m_vecRandomEnvEffect.size());
		ASSERT_EQ(State->m_vecRandomEnvEffect.size(), State->m_vecRandomEnvEffectState.size());
		if (!c.registered)
			continue;
		EXPECT_EQ("env/app_env_effect.bdae", State->m_vecRandomEnvEffect[0].strPath);
		EXPECT_EQ(100u, State->m_vecRandomEnvEffect[0].uMinInterval);
		EXPECT_EQ(900u, State->m_vecRandomEnvEffect[0].uMaxInterval);
		EXPECT_EQ(0u, elapsed());
		EXPECT_EQ(0u, interval());
	}
	// At capability 0 nothing ever appears.
	State->m_vecRandomEnvEffect.clear();
	State->m_vecRandomEnvEffectState.clear();
	VariableRes::s_DeviceCapability = 0;
	State->AddRandomEnvEffect("spark", 10, 10);
	for (int i = 0; i < 5; ++i)
		State->Update_EnvEffect(100);
	EXPECT_EQ(0u, CEffectManager::GetInstance()->GetEffectCount());
}

TEST_F(EnvironmentState, AFixedIntervalFiresOnlyOnceTheElapsedTimePassesIt)
{
	State->AddRandomEnvEffect("spark", 1000, 1000);
	// A new entry fires on its first update with time in it, not on an empty one.
	State->Update_EnvEffect(0);
	EXPECT_EQ(0u, CEffectManager::GetInstance()->GetEffectCount());
	State->Update_EnvEffect(1);
	EXPECT_EQ(0u, elapsed());
	EXPECT_EQ(1000u, interval());
	EXPECT_EQ(1u, CEffectManager::GetInstance()->GetEffectCount());

	// Exactly the interval does not fire; one more millisecond does.
	State->Update_EnvEffect(600);
	State->Update_EnvEffect(400);
	EXPECT_EQ(1000u, elapsed());
	State->Update_EnvEffect(1);
	EXPECT_EQ(0u, elapsed());
	EXPECT_EQ(1000u, interval());
	// The first appearance has ended its one loop by now, so the second may reuse it; the
	// effect manager owns every appearance.
	EXPECT_LE(CEffectManager::GetInstance()->GetEffectCount(), 2u);

	// A longest interval below the shortest counts as the shortest, not as a wrapped range.
	State->m_vecRandomEnvEffect.clear();
	State->m_vecRandomEnvEffectState.clear();
	State->AddRandomEnvEffect("spark", 800, 300);
	State->Update_EnvEffect(1);
	EXPECT_EQ(800u, interval());
}

TEST_F(EnvironmentState, EachAppearancePlaysOnceAtARandomPointOfTheViewAndDrawsANewInterval)
{
	State->AddRandomEnvEffect("spark", 200, 700);
	CEffectManager* pool = CEffectManager::GetInstance();
	const vector3df eye(100, 200, 300);
	for (int round = 0; round < 40; ++round)
	{
		SCOPED_TRACE(round);
		State->Update_EnvEffect(interval() + 1);
		ASSERT_EQ(0u, elapsed());
		EXPECT_GE(interval(), 200u);
		EXPECT_LT(interval(), 700u);
		// The appearance is the effect played last: index of the newest instance or the pooled one reused.
		CEffect* shown = nullptr;
		for (u32 i = 0; i < pool->GetEffectCount(); ++i)
			if (pool->IsPlaying(pool->GetExistEffect(i)) && !pool->GetExistEffect(i)->m_bFinished)
				shown = pool->GetExistEffect(i);
		ASSERT_NE(nullptr, shown);
		EXPECT_EQ(1, shown->m_nLoopCount);
		EXPECT_STREQ("burst", shown->GetPlayAniName());
		EXPECT_FALSE(shown->GetAnim().m_bLoop);
		ASSERT_NE(nullptr, shown->GetMeshNode());
		EXPECT_EQ(Scene->getRootSceneNode(), shown->GetMeshNode()->getParent());
		// d along the front (+y), b along up (+z), a along right (+x), both within half the width.
		const vector3df offset = shown->GetMeshNode()->getPosition() - eye;
		const float depth = offset.Y;
		EXPECT_GE(depth, 500.0f);
		EXPECT_LE(depth, 1999.0f);
		EXPECT_FLOAT_EQ(depth, std::floor(depth));
		const float width = std::floor(depth * std::tan(0.5f));
		EXPECT_LE(std::fabs(offset.X), width / 2.0f);
		EXPECT_LE(std::fabs(offset.Z), width / 2.0f);
		// The end of one loop hands the instance back.
		pool->Update(150);
		EXPECT_FALSE(pool->IsPlaying(shown));
	}
}

TEST_F(EnvironmentState, AnEffectThatCannotBePlayedStillRestartsItsTimer)
{
	resource("broken", "env/missing.bdae");
	State->AddRandomEnvEffect("broken", 300, 300);
	ASSERT_EQ(1u, State->m_vecRandomEnvEffect.size());
	State->Update_EnvEffect(5);
	EXPECT_EQ(0u, elapsed());
	EXPECT_EQ(300u, interval());
	EXPECT_EQ(0u, CEffectManager::GetInstance()->GetEffectCount());
	// A view without width keeps a played effect on the view's axis instead of dividing by 0.
	View->setFOV(0.0f);
	State->AddRandomEnvEffect("spark", 50, 50);
	State->Update_EnvEffect(1);
	ASSERT_EQ(1u, CEffectManager::GetInstance()->GetEffectCount());
	const vector3df at = CEffectManager::GetInstance()->GetExistEffect(0)->GetMeshNode()->getPosition();
	EXPECT_FLOAT_EQ(100.0f, at.X);
	EXPECT_FLOAT_EQ(300.0f, at.Z);
}

TEST_F(EnvironmentState, TheFloorMarkerLivesFromTheFirstShowToTheNextHide)
{
	// Without its resource nothing is shown.
	State->SetFocusEffect(true, vector3df(1, 2, 3), 2.0f);
	EXPECT_EQ(nullptr, State->m_pFocusMark);

	resource("select_mark_floor", "env/app_env_effect.bdae");
	State->SetFocusEffect(true, vector3df(1, 2, 3), 2.0f);
	CEffect* mark = State->m_pFocusMark;
	ASSERT_NE(nullptr, mark);
	EXPECT_EQ(-1, mark->m_nLoopCount);
	EXPECT_STREQ("idle", mark->GetPlayAniName());
	EXPECT_TRUE(mark->GetAnim().m_bLoop);
	EXPECT_EQ(Scene->getRootSceneNode(), mark->GetMeshNode()->getParent());
	EXPECT_EQ(vector3df(1, 2, 3), mark->GetMeshNode()->getPosition());
	EXPECT_EQ(vector3df(2, 2, 2), mark->GetMeshNode()->getScale());

	// A second show moves the same marker.
	State->SetFocusEffect(true, vector3df(-5, 0, 7), 0.5f);
	EXPECT_EQ(mark, State->m_pFocusMark);
	EXPECT_EQ(vector3df(-5, 0, 7), mark->GetMeshNode()->getPosition());
	EXPECT_EQ(vector3df(0.5f, 0.5f, 0.5f), mark->GetMeshNode()->getScale());
	for (int i = 0; i < 5; ++i)
		CEffectManager::GetInstance()->Update(500);
	EXPECT_TRUE(CEffectManager::GetInstance()->IsPlaying(mark));

	// Hiding hands it back to the effect manager at its next update; hiding again is harmless.
	State->SetFocusEffect(false, vector3df(), 1.0f);
	EXPECT_EQ(nullptr, State->m_pFocusMark);
	EXPECT_EQ(0, mark->m_nLoopCount);
	EXPECT_TRUE(mark->m_bFinished);
	CEffectManager::GetInstance()->Update(10);
	EXPECT_FALSE(CEffectManager::GetInstance()->IsPlaying(mark));
	State->SetFocusEffect(false, vector3df(), 1.0f);
	EXPECT_EQ(nullptr, State->m_pFocusMark);
}

TEST_F(EnvironmentState, AnObjectTakesTheGroupOfTheGroundBelowOrTheVoteOfTheSampleRings)
{
	// The object stands at the origin; the rays start at (0, 0, 500). Sample points of the
	// rings, as offsets: r = 0 (0, 500), (0, -500), (0, 0) twice; r = 500 (500, 500),
	// (-500, -500), (-500, 500), (500, -500); r = 1000 (1000, 500), (-1000, -500),
	// (-1000, 1000), (1000, -1000).
	struct Patch
	{
		float x, y;
		u8 tag;
	};
	struct Case
	{
		const char* what;
		std::vector<Patch> ground;
		s32 group;
	} cases[] = {
		{"ground right below", {{0, 0, 4}, {0, 500, 2}}, 4},
		{"ring 0, a tie goes to the smaller group", {{0, 500, 7}, {0, -500, 2}}, 2},
		{"ring 500, most votes beat a smaller group", {{500, 500, 5}, {-500, 500, 5}, {500, -500, 3}}, 5},
		{"ring 500, a three-way tie", {{500, 500, 9}, {-500, -500, 6}, {500, -500, 8}}, 6},
		{"ring 1000 only", {{-1000, 1000, 9}}, 9},
		{"the first ring with a vote ends the search", {{0, -500, 8}, {1000, 500, 1}, {-1000, -500, 1}}, 8},
		{"ungrouped ground everywhere", {{0, 0, 0}, {0, 500, 0}, {500, 500, 0}, {1000, 500, 0}}, 0},
		{"grouped ground beyond the rings", {{0, 0, 0}, {2000, 0, 3}}, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		delete State->m_pPhysicsWorld;
		State->m_pPhysicsWorld = new CPhysicalWorld();
		std::vector<COctree::_Triangle> triangles;
		for (const Patch& p : c.ground)
			envPatch(triangles, p.x, p.y, p.tag);
		State->m_pPhysicsWorld->CreatePhysicsWorld(0, triangles.data(), static_cast<int>(triangles.size()));
		CTrigger object;
		object.m_vPosition = vector3df(0, 0, 0);
		object.m_nNaviGroup = 0;
		State->RegisterForGroupManagement(&object);
		EXPECT_EQ(c.group, object.m_nNaviGroup);
	}
}

TEST_F(EnvironmentState, TheBmeshNodesLeaveTheObjectListAndBecomeTheHiddenCollisionWorld)
{
	// Nothing to take: no collision world.
	State->CreatePhysicsWorldTesting();
	EXPECT_EQ(nullptr, State->m_pPhysicsWorld->GetGroup0Octree());

	State->m_pWorldMapMgr->SetWorldMap("env/app_env_level.bdae", nullptr);
	const std::vector<scene::ISceneNode*>& list = State->m_pWorldMapMgr->GetLevelObjectNodes();
	ASSERT_EQ(3u, list.size());
	std::vector<scene::ISceneNode*> floors;
	for (scene::ISceneNode* node : list)
		if (std::string(node->getUserPropertyStr()).find("bmesh") != std::string::npos)
			floors.push_back(node);
	ASSERT_EQ(2u, floors.size());

	State->CreatePhysicsWorldTesting();
	EXPECT_NE(nullptr, State->m_pPhysicsWorld->GetGroup0Octree());
	size_t left = 0;
	for (scene::ISceneNode* node : list)
		if (node)
		{
			++left;
			EXPECT_STREQ("type=trigger\nname=gate_t", node->getUserPropertyStr());
		}
	EXPECT_EQ(1u, left);
	for (scene::ISceneNode* node : floors)
		EXPECT_FALSE(node->isVisible());

	// The floors' groups reach the objects standing on them.
	struct Case
	{
		vector3df at;
		s32 group;
	} cases[] = {{{-300, 100, 20}, 2}, {{700, -200, 20}, 5}};
	for (const Case& c : cases)
	{
		CTrigger object;
		object.m_vPosition = c.at;
		State->RegisterForGroupManagement(&object);
		EXPECT_EQ(c.group, object.m_nNaviGroup);
	}
	// A second pass finds nothing more to build from.
	State->CreatePhysicsWorldTesting();
	EXPECT_EQ(1u, static_cast<size_t>(std::count_if(list.begin(), list.end(), [](scene::ISceneNode* n) { return n; })));
}
