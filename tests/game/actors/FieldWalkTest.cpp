// Field characters in a walled level on the null driver, with their models and clips: scripted
// stick input or their own behaviour in fixed 33 ms steps, the character's frame step and then
// the collision world's, as the game's field frame runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/actors/CCharNPC.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"
#include "tests/game/actors/AnimatedObjectFixture.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;
using pelune::core::vector3df;

namespace
{

const unsigned FieldWalkStep = 33;
//! The collision body: radii and the height of its centre above the feet.
const vector3df FieldWalkRadii(40, 40, 80);
const float FieldWalkWall = 1500.0f;

std::string fieldWalkFolder() { return test::ownName("field_walk"); }
std::string fieldWalkOnDisk(const std::string& name)
{
	return std::string(KV_BINARY_DIR "/run/data/") + fieldWalkFolder() + "/" + name;
}
std::string fieldWalkModel(const std::string& name) { return fieldWalkFolder() + "/" + name + ".bdae"; }
int fieldWalkRun(const std::string& command) { return std::system(command.c_str()); }
float fieldWalkFlat(const vector3df& a, const vector3df& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

//! A character model of gltf_character.py with the clips given ("" the default list).
bool fieldWalkCharacter(const std::string& name, const std::string& clips)
{
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	const std::string base = fieldWalkOnDisk(name);
	return fieldWalkRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_character.py character '" + base +
	                    ".gltf'" + (clips.empty() ? "" : " --clips " + clips) + " > /dev/null") == 0 &&
	       fieldWalkRun(kvmodel + " import '" + base + ".gltf' '" + base + ".xml' > /dev/null") == 0 &&
	       fieldWalkRun(kvmodel + " build '" + base + ".xml' '" + base + ".bdae' > /dev/null") == 0;
}

//! The test application with a leader walking in the field.
class CFieldWalkApp : public actortest::CActorTestApp
{
public:
	const CPhysicsObject* GetFieldCharacter() const override { return Leader; }
	const CPhysicsObject* Leader = nullptr;
};

class FieldWalk : public actortest::ActorScene
{
protected:
	static void SetUpTestSuite()
	{
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, fieldWalkRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/field_walk_level.py '" +
		                          fieldWalkOnDisk("") + "'"));
		for (const char* name : {"field_walk_level", "field_walk_shadow"})
			ASSERT_EQ(0, fieldWalkRun(kvmodel + " build '" + fieldWalkOnDisk(name) + ".xml' '" + fieldWalkOnDisk(name) +
			                          ".bdae' > /dev/null"));
		// walker_ani: the plain clips; walker_field_ani: the field clips of the same model.
		ASSERT_TRUE(fieldWalkCharacter("walker_ani", ""));
		ASSERT_TRUE(fieldWalkCharacter("walker_field_ani", "normal_idle=1000,battle_idle=1000,move=1000,dash=500"));
		ASSERT_TRUE(fieldWalkCharacter("loner_ani", ""));
	}
	static void TearDownTestSuite() { fieldWalkRun("rm -rf '" + fieldWalkOnDisk("") + "'"); }

	void SetUp() override
	{
		ActorScene::SetUp();
		FieldApp = new CFieldWalkApp();
		FieldApp->Driver = Driver;
		FieldApp->Scene = Scene;
		App.reset(FieldApp);
		IAppBase::Set(FieldApp);
		World.CreatePhysicsWorld(0, Driver, fieldWalkModel("field_walk_level").c_str());
		ASSERT_NE(World.GetGroup0Octree(), nullptr);
		CMovement::SetPhysicalWorld(&World);
		CEffectManager::GetInstance()->Init(App.get());
		_CResourceElement shadow;
		shadow.name = "shadow";
		shadow.firstFile = fieldWalkModel("field_walk_shadow");
		CResourceDic::GetInstance()->AddResource(shadow);
	}
	void TearDown() override
	{
		if (Walker)
		{
			World.RemovePhysicsObj(Walker);
			Walker->Release();
			Walker = nullptr;
		}
		CMovement::SetPhysicalWorld(nullptr);
		World.DestoryWorld(-1);
		CEffectManager::GetInstance()->ReleaseAll();
		CResourceDic::GetInstance()->Reset();
		ActorScene::TearDown();
	}

	//! A field character with the field clips, standing at p in the collision world.
	void placeWalker(const vector3df& p)
	{
		Walker = new CCharNPC();
		const std::string model = fieldWalkModel("walker_ani");
		ASSERT_TRUE(Walker->Init(Driver, nullptr, Scene, model.c_str(), model.c_str(), false, true));
		Walker->m_vHalfSize = FieldWalkRadii;
		Walker->m_vHalfExtent = FieldWalkRadii;
		Walker->m_fHeightOffset = FieldWalkRadii.Z;
		Walker->m_vSteadyForce = vector3df(0, 0, -9.8f);
		Walker->SetSpeed(1.0f, 1.0f);
		Walker->SetPos(p);
		World.AddPhysicsObj(Walker);
	}

	//! One field frame with the stick held toward dir (zero: released) at the speed given.
	void frame(const vector3df& dir, float speed)
	{
		if (dir.getLengthSQ() > 0)
		{
			Walker->SetSpeed(speed, 1.0f);
			Walker->SetPosAdd(dir / dir.getLength());
		}
		Walker->Update(FieldWalkStep);
		World.UpdateWorld(FieldWalkStep);
	}

	//! The ground's height straight under the point, or -10000 without ground.
	float groundUnder(const vector3df& p)
	{
		vector3df hit;
		if (!World.GetRayCollisionResult(p + vector3df(0, 0, 200), vector3df(0, 0, -1), hit, 2000, nullptr, nullptr,
		                                 nullptr, nullptr))
			return -10000.0f;
		return hit.Z;
	}

	std::string clip() const { return Walker->GetAnim().m_szName; }

	CPhysicalWorld World;
	CCharNPC* Walker = nullptr;
	CFieldWalkApp* FieldApp = nullptr;
};

} // namespace

TEST_F(FieldWalk, TheFieldClipsComeFirstAndThePlainOnesWhenThereAreNone)
{
	const struct
	{
		const char* anim;
		bool battle;
		bool field;
		const char* present;
		const char* absent;
		const char* idle;
	} cases[] = {
		{"walker_ani", false, true, "dash", "walk", "normal_idle"},
		{"walker_ani", false, false, "walk", "dash", "normal_idle"},
		{"walker_ani", true, true, "walk", "dash", "battle_idle"},
		{"loner_ani", false, true, "walk", "dash", "normal_idle"},  // no loner_field_ani
	};
	for (const auto& c : cases)
	{
		CCharNPC npc;
		const std::string model = fieldWalkModel(c.anim);
		ASSERT_TRUE(npc.Init(Driver, nullptr, Scene, model.c_str(), model.c_str(), c.battle, c.field));
		EXPECT_TRUE(npc.IsAnimationName(c.present)) << c.anim << " " << c.battle << c.field;
		EXPECT_FALSE(npc.IsAnimationName(c.absent)) << c.anim << " " << c.battle << c.field;
		EXPECT_EQ(npc.m_nKind, 2);
		EXPECT_EQ(npc.m_strIdleName, c.idle);
		EXPECT_STREQ(npc.GetAnim().m_szName, c.idle) << "the clip set plays";
	}
}

// Ten seconds: rest, walk east into the wall, rest, run north into the wall, run west into
// the pillar standing against it, rest. Every frame the body keeps off the walls and the
// pillar and its feet on the floor.
TEST_F(FieldWalk, ACharacterWalksTheLevelOnTheFloorAndInsideItsWalls)
{
	placeWalker(vector3df(200, -1200, 0));
	ASSERT_NE(Walker->GetMeshNode(), nullptr);
	const struct
	{
		int frames;
		vector3df stick;  // (0, 0, 0): released
		float speed;
		const char* clip;
		float clipSpeed;
	} phases[] = {
		{20, vector3df(0, 0, 0), 1.0f, "normal_idle", 1.0f},
		{110, vector3df(1, 0, 0), 1.0f, "move", 1.0f},
		{25, vector3df(0, 0, 0), 1.0f, "normal_idle", 1.0f},
		{100, vector3df(0, 1, 0), 2.0f, "move", 2.0f},
		{28, vector3df(-1, 0, 0), 2.0f, "move", 2.0f},
		{20, vector3df(0, 0, 0), 1.0f, "normal_idle", 1.0f},
	};
	int total = 0;
	float east = -FieldWalkWall, north = -FieldWalkWall;
	for (const auto& phase : phases)
	{
		for (int f = 0; f < phase.frames; ++f, ++total)
		{
			frame(phase.stick, phase.speed);
			const vector3df feet = Walker->m_vPos;
			const float reach = FieldWalkWall - FieldWalkRadii.X + 10.0f;
			ASSERT_LT(std::fabs(feet.X), reach) << "frame " << total;
			ASSERT_LT(std::fabs(feet.Y), reach) << "frame " << total;
			const float skin = FieldWalkRadii.X - 20.0f;
			ASSERT_FALSE(feet.X > 700 - skin && feet.X < 1100 + skin && feet.Y > 1100 - skin)
				<< "inside the pillar at frame " << total << ": " << feet.X << " " << feet.Y;
			ASSERT_FLOAT_EQ(groundUnder(feet), 0.0f) << "frame " << total;
			// The first sweep lifts the body out of the floor it was placed on.
			ASSERT_NEAR(feet.Z, 0.0f, total < 2 ? 20.0f : 6.0f) << "frame " << total;
			east = std::max(east, feet.X);
			north = std::max(north, feet.Y);
		}
		EXPECT_EQ(clip(), phase.clip) << "after frame " << total;
		EXPECT_FLOAT_EQ(Walker->GetAnim().m_fSpeed, phase.clipSpeed) << "after frame " << total;
	}
	EXPECT_EQ(total, 303) << "ten seconds";
	EXPECT_GT(east, FieldWalkWall - FieldWalkRadii.X - 30) << "it reached the east wall";
	EXPECT_GT(north, FieldWalkWall - FieldWalkRadii.X - 30) << "it reached the north wall";
	EXPECT_LT(Walker->m_vPos.X, 1100 + FieldWalkRadii.X + 30) << "it ran up to the pillar";

	// The blob shadow followed it and lies on the floor under it.
	ASSERT_TRUE(Walker->m_Shadow);
	scene::ISceneNode* shadow = Walker->m_Shadow->GetMeshNode();
	ASSERT_NE(shadow, nullptr);
	EXPECT_NEAR(shadow->getPosition().X, Walker->m_vPosition.X, 30.0f);
	EXPECT_NEAR(shadow->getPosition().Y, Walker->m_vPosition.Y, 30.0f);
	EXPECT_NEAR(shadow->getPosition().Z, 5.0f, 0.01f);
}

TEST_F(FieldWalk, ACharacterWalkingIntoThePitLandsOnItsBottom)
{
	placeWalker(vector3df(300, 0, 0));
	float lowest = 0;
	for (int f = 0; f < 90; ++f)
	{
		frame(vector3df(1, 0, 0), 1.0f);
		const vector3df feet = Walker->m_vPos;
		lowest = std::min(lowest, feet.Z);
		ASSERT_GT(feet.Z, -300.0f - 6.0f) << "fell through the pit's bottom at frame " << f;
		ASSERT_LT(feet.X, 1000.0f - FieldWalkRadii.X + 10.0f) << "passed the pit's far wall at frame " << f;
	}
	for (int f = 0; f < 30; ++f)
		frame(vector3df(0, 0, 0), 1.0f);
	EXPECT_NEAR(Walker->m_vPos.Z, -300.0f, 6.0f);
	EXPECT_GT(Walker->m_vPos.X, 500.0f);
	EXPECT_EQ(clip(), "normal_idle");
}

// The chaser's home is in the south-west corner, its perimeter 500. The leader stands 400 from
// home, then steps back to 700: the chaser follows it to the edge of its perimeter and walks
// back to where the chase began.
TEST_F(FieldWalk, AChaserRunsAtTheLeaderAndWalksBackFromTheEdgeOfItsPerimeter)
{
	const vector3df home(-1000, -1000, 0);
	placeWalker(home);
	Walker->m_nTendency = CCharNPC::TENDENCY_CHASE;
	Walker->m_nActivity = CCharNPC::ACTIVITY_STAY;
	Walker->m_fPerimeter = 500;
	CCharacter leader;
	leader.SetPos(vector3df(-600, -1000, 0));
	FieldApp->Leader = &leader;

	float farthest = 0;
	bool dashed = false;
	int f = 0;
	for (; f < 60; ++f)
	{
		Walker->UpdateAI(FieldWalkStep);
		frame(vector3df(0, 0, 0), 1.0f);
		dashed = dashed || clip() == "dash";
	}
	EXPECT_TRUE(dashed);
	EXPECT_EQ(Walker->m_nPursuitState, CCharNPC::PURSUIT_CHASE);
	EXPECT_FLOAT_EQ(Walker->m_fSpeed, 2.0f);
	EXPECT_LT(fieldWalkFlat(Walker->m_vPos, leader.m_vPos), 60.0f) << "it caught up with the leader";

	leader.SetPos(vector3df(-300, -1000, 0));
	bool turned = false;
	for (; f < 240; ++f)
	{
		Walker->UpdateAI(FieldWalkStep);
		frame(vector3df(0, 0, 0), 1.0f);
		farthest = std::max(farthest, fieldWalkFlat(Walker->m_vPos, home));
		turned = turned || Walker->m_nPursuitState == CCharNPC::PURSUIT_NONE;
		ASSERT_NEAR(Walker->m_vPos.Z, 0.0f, 6.0f) << "frame " << f;
	}
	EXPECT_TRUE(turned);
	EXPECT_GT(farthest, 500.0f);
	EXPECT_LT(farthest, 500.0f + 80.0f) << "only its momentum carries it past the perimeter";
	EXPECT_FLOAT_EQ(Walker->m_fSpeed, 1.0f) << "back at its own speed";
	EXPECT_EQ(Walker->m_nPursuitState, CCharNPC::PURSUIT_NONE) << "the leader is outside the perimeter";
	EXPECT_LT(fieldWalkFlat(Walker->m_vPos, home), 33.0f) << "back where the chase began, within a frame's walk";
	EXPECT_EQ(clip(), "normal_idle");
	FieldApp->Leader = nullptr;
}
