// The demo's built models (content/models/, content/levels/, made into the build's asset folder)
// read by the game's own loaders at the paths of the content's resource dictionary: the level
// "demo_field" through the whole level load with its objects and the leader on its floor, the
// ridge's walls and gate holding the leader in front of them, the ridge's camp fire (a classic
// particle node of a scene file the level's marker names, made by its type's name),
// characters with the clips the field and the fighters' states play, the weapons on their
// bones, the effects and the battle camera's clips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CCinematicCameraObject.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CGenPosition.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "particles/classic/IParticleAffector.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "tests/app/LevelModelFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! The entries of a resource dictionary script: name, first file, second file.
//! The clips the battle's state table gives the fighters' states.
//! The clips of the fighter states of stateaninamedic.lua; the strike of a called creature
//! (its state named in creatures) is the creature's alone.
std::vector<std::string> cmodelsStateClips(bool creatures = false)
{
	const std::string text = leveltests::readText(KV_SOURCE_DIR "/content/scripts/battlescript/stateaninamedic.lua");
	const std::regex row("SetStateTypeAnimation\\(([A-Z_]+),\\s*\"([^\"]*)\"\\)");
	std::vector<std::string> clips;
	for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it)
		if (((*it)[1] == "STATE_AGIR_STRIKE") == creatures)
			clips.push_back((*it)[2]);
	return clips;
}

//! The game state of a test folder whose data/3d is the build's, with the content's resource
//! dictionary (and the weapon and effect models that the dictionary may not name yet).
class ContentModels : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(openEngineOnBuiltModels());
		Rows = leveltests::resourceEntries("resourcedic.lua");
		ASSERT_FALSE(Rows.empty());
		for (const std::vector<std::string>& row : Rows)
			add(row[0], row[1], row[2]);
		for (const char* const* extra : {cmodelsExtra[0], cmodelsExtra[1], cmodelsExtra[2], cmodelsExtra[3]})
			if (!CResourceDic::GetInstance()->GetResource(extra[0]))
				add(extra[0], extra[1], extra[2]);
	}
	void TearDown() override
	{
		State->ClearLevel(false);
		// The members' models hang in the scene: they go before the scene does.
		State->m_PartySystem.ReleaseAll();
		State->m_pFieldCharacter = nullptr;
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		LevelModelFixture::TearDown();
	}
	static void add(const std::string& name, const std::string& first, const std::string& second)
	{
		leveltests::addResource(name, first, second);
	}
	const _CResourceElement& entry(const char* name)
	{
		const _CResourceElement* found = CResourceDic::GetInstance()->GetResource(name);
		EXPECT_NE(nullptr, found) << name;
		static const _CResourceElement none;
		return found ? *found : none;
	}
	collada::CColladaFactory* factory() const { return App->getColladaFactory(); }
	//! The party joins as the game's party does: the leader first.
	CPlayer* join(const char* key)
	{
		CPlayer* member = new CPlayer(key, 1);
		State->m_PartySystem.AddPartyMembers(key, member);
		if (!State->m_pFieldCharacter)
		{
			State->m_PartySystem.m_pLeader = member;
			State->m_pFieldCharacter = member;
		}
		return member;
	}

	static const char* const cmodelsExtra[4][3];
	std::vector<std::vector<std::string>> Rows;
};

const char* const ContentModels::cmodelsExtra[4][3] = {{"short_sword", "data/3d/weapon/short_sword.bdae", "zadozod"},
	{"oak_staff", "data/3d/weapon/oak_staff.bdae", "lysty"}, {"hit_spark", "data/3d/effect/hit_spark.bdae", ""},
	{"hit_crash", "data/3d/effect/hit_crash.bdae", ""}};

} // namespace

TEST_F(ContentModels, EveryModelTheDictionaryNamesIsBuilt)
{
	for (const std::vector<std::string>& row : Rows)
	{
		for (const std::string& file : {row[1], row[2]})
			if (file.size() > 5 && file.compare(file.size() - 5, 5, ".bdae") == 0)
			{
				EXPECT_TRUE(std::filesystem::is_regular_file(Assets + file)) << row[0] << ": " << file;
			}
	}
	// Files the game opens by path, and the field clips beside each character's battle clips.
	for (const char* file : {"data/3d/effect/waypoint.bdae", "data/3d/etc/pc_zadozod_cam.bdae",
			 "data/3d/char/zadozod_field_ani.bdae", "data/3d/char/lysty_field_ani.bdae",
			 "data/3d/char/villager_field_ani.bdae", "data/3d/char/wolf_field_ani.bdae"})
		EXPECT_TRUE(std::filesystem::is_regular_file(Assets + file)) << file;
}

TEST_F(ContentModels, TheDemoFieldLoadsWithItsObjectsAndThePartyOnItsFloor)
{
	CPlayer* leader = join("zadozod");
	CPlayer* second = join("lysty");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	EXPECT_EQ("demo_field", State->m_strCurrentLevel);
	ASSERT_NE(nullptr, State->m_pWorldMapMgr->GetLevelRoot());
	EXPECT_NE(nullptr, State->m_pWorldMapMgr->GetSkyBox());
	for (const char* fault : {"no resource", "no character", "not built", "not loaded", "load aborted"})
		EXPECT_FALSE(Log.contains(fault)) << Log.text();
	// (The tables and scripts of the data are not in this folder: only model faults count.)
	for (const test::LogCapture::SLine& line : Log.lines())
		for (const char* word : {".bdae", "level", "model", "scene"})
			EXPECT_FALSE(line.Level == ELL_ERROR && line.Text.find(word) != std::string::npos) << line.Text;

	// The start stands on the floor (top at z 0) facing north, and the leader is put there.
	CGenPosition* start = object<CGenPosition>("demo_start");
	ASSERT_NE(nullptr, start);
	EXPECT_NEAR(10.0f, start->m_vPosition.Z, 0.5f);
	EXPECT_NEAR(0.0f, leader->m_vPos.X, 0.5f);
	EXPECT_NEAR(-1200.0f, leader->m_vPos.Y, 0.5f);
	EXPECT_NEAR(10.0f, leader->m_vPos.Z, 0.5f);
	EXPECT_NEAR(1.0f, leader->m_vDir.Y, 1e-3f);
	EXPECT_EQ(1, start->m_nNaviGroup) << "the floor's navigation group";
	vector3df ground;
	ASSERT_TRUE(State->m_pPhysicsWorld->GetRayCollisionResult(leader->m_vPos + vector3df(0, 0, 100),
		vector3df(0, 0, -1), ground, 1000.0f, nullptr, nullptr, nullptr, nullptr));
	EXPECT_NEAR(0.0f, ground.Z, 0.5f);
	// Both members got their models and field clips; the leader idles.
	for (CPlayer* member : {leader, second})
	{
		ASSERT_NE(nullptr, member->GetMeshNode()) << member->m_Name;
		EXPECT_TRUE(member->AnimationExistence("normal_idle")) << member->m_Name;
		EXPECT_TRUE(member->AnimationExistence("run")) << member->m_Name;
	}
	EXPECT_STREQ("normal_idle", leader->GetPlayAniName());

	// The villager to talk to and the wolf that roams the clearing's battle area.
	CCharNPC* mira = object<CCharNPC>("mira");
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, mira);
	ASSERT_NE(nullptr, wolf);
	EXPECT_EQ(2u, State->m_setNPC.size());
	EXPECT_EQ(CCharacter::KIND_NPC, mira->m_nKind);
	EXPECT_NE(nullptr, mira->GetMeshNode());
	EXPECT_TRUE(mira->AnimationExistence("talk"));
	EXPECT_NEAR(10.0f, mira->m_vPos.Z, 0.5f);
	EXPECT_NE(nullptr, wolf->GetMeshNode());
	EXPECT_TRUE(wolf->AnimationExistence("run"));
	ASSERT_NE(nullptr, wolf->m_pBattleNPCInfo);
	EXPECT_EQ("wolf", wolf->m_pBattleNPCInfo->strMonsterType);
	EXPECT_EQ((std::vector<std::string>{"wolf", "wolf"}), wolf->m_pBattleNPCInfo->vecMonsterNames);
	const std::vector<CWorldMapManager::_BattleArea>& areas = State->m_pWorldMapMgr->GetBattleAreas();
	ASSERT_EQ(2u, areas.size());
	EXPECT_FLOAT_EQ(700.0f, areas[0].fRadius + areas[1].fRadius - 300.0f);
	for (const CWorldMapManager::_BattleArea& area : areas)
		EXPECT_NEAR(1800.0f, area.vPos[1], 1.0f);

	// The switch, the save point, the chest with its model and the portal back to the start.
	CSwitchObject* sw = object<CSwitchObject>("switch1");
	ASSERT_NE(nullptr, sw);
	EXPECT_GT(sw->m_vHalfSize.Z, 30.0f) << "the marker's size box gives the switch its extent";
	EXPECT_NE(nullptr, object<CSavePoint>("save1"));
	CTreasureBox* chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	ASSERT_NE(nullptr, chest->GetMeshNode());
	EXPECT_EQ("potion", chest->m_strItem);
	EXPECT_LE(0, chest->GetAnimIndexFromName("open"));
	EXPECT_NEAR(0.0f, chest->m_vPosition.Z, 10.5f);
	CPotal* potal = object<CPotal>("potal_east");
	ASSERT_NE(nullptr, potal);
	EXPECT_EQ("demo_field", potal->m_strTarget);
	EXPECT_EQ("demo_start", potal->m_strExit);
	ASSERT_NE(nullptr, State->m_pNaviArrow);
	EXPECT_NE(nullptr, State->m_pNaviArrow->GetMeshNode()) << "the guide arrow's model";

	State->onFxMenuEvent(_FxMenuEvent{26, 0, 0});
	EXPECT_TRUE(State->m_bInGame);
}

//! The lowest point of the character's model in the world, and the place of its shadow.
struct SFeet
{
	float Model;
	vector3df Shadow;
};

SFeet cmodelsFeet(CCharacter* character)
{
	scene::ISceneNode* mesh = character->GetMeshNode();
	scene::ISceneNode* shadow = character->m_Shadow ? character->m_Shadow->GetMeshNode() : nullptr;
	EXPECT_NE(nullptr, mesh);
	EXPECT_NE(nullptr, shadow);
	if (!mesh || !shadow)
		return SFeet{0.0f, vector3df()};
	mesh->updateAbsolutePosition(true);
	shadow->updateAbsolutePosition(true);
	return SFeet{mesh->getTransformedBoundingBox().MinEdge.Z, shadow->getAbsolutePosition()};
}

TEST_F(ContentModels, TheRidgesWallsAndClosedGateHoldTheLeaderInFrontOfThemOnTheFloor)
{
	CPlayer* leader = join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_ridge"));
	// The body of a leader on foot, as the game gives it.
	leader->SetRideBody(false);
	CDynamicObstacle* gate = object<CDynamicObstacle>("ridge_gate");
	ASSERT_NE(nullptr, gate);
	const float radius = leader->m_vHalfSize.Y, height = leader->m_vHalfSize.Z;
	const auto walk = [&](const vector3df& from, const vector3df& step, int frames) {
		leader->m_vPosition = from + vector3df(0, 0, height + 1);
		leader->m_bResting = false;
		for (int frame = 0; frame < frames; ++frame)
		{
			leader->m_vVelocity = step;
			State->m_pPhysicsWorld->UpdateWorld(33);
		}
		return leader->m_vPosition;
	};
	struct Case
	{
		const char* what;
		vector3df from, step;
		float face;  // the y or x the leader's front must stay behind
		bool alongY;
	} cases[] = {{"the closed gate's bars (y 1480)", {50, 1200, 0}, {0, 40, 0}, 1480, true},
		{"the rock face (y 580)", {-600, 300, 0}, {0, 40, 0}, 580, true},
		{"the slope's east wall (x 1380)", {1100, -500, 0}, {40, 0, 0}, 1380, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const vector3df at = walk(c.from, c.step, 60);
		EXPECT_LT((c.alongY ? at.Y : at.X) + radius, c.face + 2);
		EXPECT_GT(at.Z, height - 1) << "on the floor, not in it";
		EXPECT_LT(at.Z, height + 10) << "not up the wall";
		// And back: nothing holds the leader in the wall.
		const vector3df back = walk(at - vector3df(0, 0, height + 1), -c.step, 10);
		EXPECT_LT((c.alongY ? back.Y : back.X), (c.alongY ? at.Y : at.X) - 200);
	}
	// The open gate lets the leader through into the hall.
	gate->SetActive(false);
	EXPECT_GT(walk(vector3df(50, 1200, 0), vector3df(0, 40, 0), 30).Y, 1700);
}

// The field's floor ends 4000 from its middle: the hedge along its edges holds the leader on
// foot and on the bird, also with the long steps of a slow frame, and he stands on the floor.
TEST_F(ContentModels, TheFieldsHedgeKeepsTheLeaderOnTheFloorAtEveryEdge)
{
	CPlayer* leader = join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	const vector3df outward[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
	for (const bool riding : {false, true})
		for (const float step : {40.0f, 170.0f, 500.0f, 1100.0f})
			for (const vector3df& out : outward)
			{
				SCOPED_TRACE(testing::Message() << (riding ? "riding" : "on foot") << ", steps of " << step << " toward "
				                                << out.X << " " << out.Y);
				leader->SetRideBody(riding);
				const auto walk = [&](const vector3df& from, const vector3df& velocity) {
					leader->m_vPosition = from + vector3df(0, 0, leader->m_vHalfSize.Z + 1);
					leader->m_bResting = false;
					for (int frame = 0; frame < 60; ++frame)
					{
						leader->m_vVelocity = velocity;
						State->m_pPhysicsWorld->UpdateWorld(33);
					}
					return leader->m_vPosition;
				};
				// Where the body stands on the open floor, then from 3500 out, a little off the
				// axis, straight at the edge.
				const float standing = walk(vector3df(0, 0, 0), vector3df(0, 0, 0)).Z;
				const vector3df side(out.Y, -out.X, 0);
				const vector3df at = walk(out * 3500.0f + side * 300.0f, out * step);
				EXPECT_LT(at.dotProduct(out) + leader->m_vHalfSize.Y, 3942.0f) << "inside the hedge";
				EXPECT_NEAR(standing, at.Z, 5.0f) << "on the floor: neither fallen nor up the hedge";
			}
	leader->SetRideBody(false);
}

// What the leader walks on is drawn: the field's drawn scenery reaches as far as its collision
// floor and shows the hedge that holds him, so he never walks on an unseen floor and seems to
// float in the air.
TEST_F(ContentModels, TheFieldsDrawnGroundAndHedgeReachAsFarAsItsCollisionFloor)
{
	join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	scene::ISceneNode* scenery = App->getSceneMgr()->getRootSceneNode()->getSceneNodeFromName("scenery");
	ASSERT_NE(nullptr, scenery);
	ASSERT_TRUE(scenery->isVisible());
	// The scene node may hold its mesh in a child: the boxes of the node and all below it.
	core::aabbox3df drawn = scenery->getTransformedBoundingBox();
	std::vector<scene::ISceneNode*> below(scenery->getChildren().begin(), scenery->getChildren().end());
	while (!below.empty())
	{
		scene::ISceneNode* node = below.back();
		below.pop_back();
		drawn.addInternalBox(node->getTransformedBoundingBox());
		below.insert(below.end(), node->getChildren().begin(), node->getChildren().end());
	}
	SCOPED_TRACE(testing::Message() << "drawn " << drawn.MinEdge.X << " " << drawn.MinEdge.Y << " " << drawn.MinEdge.Z << " to " << drawn.MaxEdge.X << " " << drawn.MaxEdge.Y << " " << drawn.MaxEdge.Z);
	const vector3df outward[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
	for (const vector3df& out : outward)
	{
		SCOPED_TRACE(testing::Message() << "towards " << out.X << " " << out.Y);
		// The last place the hedge lets the leader stand has floor under it...
		const vector3df edge = out * 3850.0f;
		vector3df ground;
		ASSERT_TRUE(State->m_pPhysicsWorld->GetRayCollisionResult(edge + vector3df(0, 0, 100), vector3df(0, 0, -1),
			ground, 1000.0f, nullptr, nullptr, nullptr, nullptr));
		// ...and it is drawn, as is the hedge beyond it.
		EXPECT_TRUE(drawn.isPointInside(vector3df(edge.X, edge.Y, -1.0f))) << "the ground under the last place";
		EXPECT_TRUE(drawn.isPointInside(out * 3970.0f + vector3df(0, 0, 250.0f))) << "the hedge, a body high";
	}
}

TEST_F(ContentModels, TheRidgesCampFireIsAParticleNodeWithItsAffectorsOverItsMarker)
{
	join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_ridge"));
	scene::CParticleSystemSceneNode* fire = nullptr;
	for (scene::ISceneNode* child : App->getSceneMgr()->getRootSceneNode()->getChildren())
		if (auto* node = dynamic_cast<scene::CParticleSystemSceneNode*>(child))
			if (std::string(node->getName()) == "ridge_fire")
				fire = node;
	ASSERT_NE(nullptr, fire) << "the scene file's node, under the scene's root";
	// The marker stands at (-420, -60, 0) in content/levels/demo_ridge.py; the node 12 above it.
	EXPECT_NEAR(-420.0f, fire->getPosition().X, 0.5f);
	EXPECT_NEAR(-60.0f, fire->getPosition().Y, 0.5f);
	EXPECT_NEAR(12.0f, fire->getPosition().Z, 0.5f);
	ASSERT_NE(nullptr, fire->getEmitter());
	EXPECT_EQ(scene::EPET_BOX, fire->getEmitter()->getType());
	std::vector<scene::E_PARTICLE_AFFECTOR_TYPE> kinds;
	for (const scene::IParticleAffector* a : fire->getAffectors())
		kinds.push_back(a->getType());
	EXPECT_EQ((std::vector<scene::E_PARTICLE_AFFECTOR_TYPE>{scene::EPAT_FADE_OUT, scene::EPAT_GRAVITY}), kinds);
	// Half a second of fire: sparks rise from the logs, and they are the node's to draw.
	const u32 start = os::Timer::getTime() + 100000;
	fire->doParticleSystem(start);
	fire->doParticleSystem(start + 500);
	ASSERT_GT(fire->getNumberOfParticles(), 10u);
	for (const scene::SParticle& p : fire->getParticles())
		EXPECT_GT(p.velocity.Z, 0.0f);
}

TEST_F(ContentModels, FeetStandOnTheFloorOverTheirShadowsInANewGameAndAfterAContinue)
{
	// The party the game makes: the new game's level load adds the hero, then a continue
	// brings him back from the slot. The villager beside the start stands on the same floor.
	const auto fieldFrames = [this] {
		State->Set_Child_State(PROC_FIELD);
		State->Update();
		for (int frame = 0; frame < 40; ++frame)
		{
			State->UpdatePhysics(33);
			for (CCharacter* character : {static_cast<CCharacter*>(State->m_pFieldCharacter),
					 static_cast<CCharacter*>(object<CCharNPC>("mira"))})
				character->Update(33);
		}
	};
	const auto standsOnTheFloor = [this](CCharacter* character, const char* when) {
		SCOPED_TRACE(when);
		ASSERT_NE(nullptr, character);
		vector3df ground;
		ASSERT_TRUE(State->m_pPhysicsWorld->GetRayCollisionResult(character->m_vPosition + vector3df(0, 0, 400),
			vector3df(0, 0, -1), ground, 2000.0f, nullptr, nullptr, nullptr, nullptr));
		const SFeet feet = cmodelsFeet(character);
		EXPECT_NEAR(ground.Z, feet.Model, 15.0f) << "the model's lowest point stands on the floor";
		EXPECT_NEAR(ground.Z, character->m_vPos.Z, 10.0f) << "the model's origin is at the feet";
		EXPECT_NEAR(character->m_vPos.Z, character->m_vPosition.Z - character->m_vHalfSize.Z, 1.0f)
			<< "the collision body's bottom is at the feet";
		EXPECT_NEAR(feet.Model, feet.Shadow.Z, 15.0f) << "the shadow lies under the feet";
		EXPECT_NEAR(character->m_vPos.X, feet.Shadow.X, 0.5f);
		EXPECT_NEAR(character->m_vPos.Y, feet.Shadow.Y, 0.5f);
	};
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	ASSERT_NE(nullptr, State->m_pFieldCharacter);
	ASSERT_NE(nullptr, object<CCharNPC>("mira"));
	fieldFrames();
	standsOnTheFloor(State->m_pFieldCharacter, "new game: the hero");
	standsOnTheFloor(object<CCharNPC>("mira"), "new game: the villager");

	State->m_pFieldCharacter->SetPos(State->m_pFieldCharacter->m_vPos + vector3df(150.0f, 100.0f, 0.0f));
	ASSERT_TRUE(State->KV_DoSave(1, &State->m_SaveHeader));
	State->m_strLevelName = "elsewhere";
	State->m_nLoadSlot = 1;
	State->m_bLevelJump = true;
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	fieldFrames();
	standsOnTheFloor(State->m_pFieldCharacter, "continue: the hero");
}

TEST_F(ContentModels, TheCharactersCarryTheFieldAndBattleClipsAndTheirBones)
{
	const std::vector<std::string> stateClips = cmodelsStateClips();
	ASSERT_FALSE(stateClips.empty());
	std::vector<std::string> battleClips = {"battle_idle", "run", "bstep", "victory", "cast", "defense", "ready"};
	battleClips.insert(battleClips.end(), stateClips.begin(), stateClips.end());
	const std::vector<std::string> fieldClips = {"normal_idle", "move", "walk", "run", "talk"};
	const struct
	{
		const char* Key;
		bool Humanoid;
	} cases[] = {{"zadozod", true}, {"lysty", true}, {"villager", true}, {"wolf", false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Key);
		const _CResourceElement& files = entry(c.Key);
		CCharNPC field;
		ASSERT_TRUE(field.Init(Driver, factory(), Scene, files.firstFile.c_str(), files.secondFile.c_str(), false, true));
		for (const std::string& clip : fieldClips)
			EXPECT_TRUE(field.AnimationExistence(clip.c_str())) << "field " << clip;
		CCharNPC battle;
		ASSERT_TRUE(battle.Init(Driver, factory(), Scene, files.firstFile.c_str(), files.secondFile.c_str(), true, false));
		for (const std::string& clip : battleClips)
			EXPECT_TRUE(battle.AnimationExistence(clip.c_str())) << "battle " << clip;
		EXPECT_STREQ("battle_idle", battle.GetPlayAniName());
		// The motion node, the node effects sit at and, for people, the weapons' bones.
		std::vector<const char*> bones = {"Bip01", "Bip01_Spine", "Bip01_Head", "ground"};
		if (c.Humanoid)
			bones.insert(bones.end(), {"Bip01_Spine1", "Bip01_R_Hand", "Bip01_L_Hand", "Bone05"});
		for (const char* bone : bones)
			EXPECT_NE(nullptr, battle.GetMeshNode()->getSceneNodeFromName(bone)) << bone;
	}
	// The spirit that Lysty calls has its strike, which comes out of the ground and goes back.
	const std::vector<std::string> strike = cmodelsStateClips(true);
	ASSERT_EQ(1u, strike.size());
	CCharNPC spirit;
	const _CResourceElement& spiritFiles = entry("agir");
	ASSERT_TRUE(spirit.Init(Driver, factory(), Scene, spiritFiles.firstFile.c_str(), spiritFiles.secondFile.c_str(), true,
		false));
	EXPECT_TRUE(spirit.AnimationExistence(strike.front().c_str())) << strike.front();
	EXPECT_TRUE(spirit.AnimationExistence("battle_idle"));
	// The battle clips carry the blow's "hit" event.
	const std::string dump = KV_BINARY_DIR "/fixtures/content_models_dump_" + std::to_string(::getpid()) + ".xml";
	ASSERT_EQ(0, std::system(("ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel' dump '" + Assets +
		"data/3d/char/zadozod_ani.bdae' '" + dump + "' > /dev/null").c_str()));
	const std::string text = leveltests::readText(dump);
	std::remove(dump.c_str());
	EXPECT_NE(std::string::npos, text.find("<SEvents"));
	EXPECT_NE(std::string::npos, text.find("<SText value=\"hit\""));
}

TEST_F(ContentModels, EachMemberWearsItsWeapon)
{
	const struct
	{
		const char* Key;
		const char* Weapon;
		const char* Bone;
		const char* Node;
	} cases[] = {{"zadozod", "short sword", "Bip01_Spine1", "short_sword"}, {"lysty", "oak staff", "Bone05", "oak_staff"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Key);
		const _CResourceElement& files = entry(c.Key);
		CCharacter member;
		member.m_strWeaponName = c.Weapon;
		ASSERT_TRUE(member.Init(Driver, factory(), Scene, files.firstFile.c_str(), files.secondFile.c_str(), true,
			CCharacter::KIND_PARTY, c.Key));
		scene::ISceneNode* bone = member.GetMeshNode()->getSceneNodeFromName(c.Bone);
		ASSERT_NE(nullptr, bone);
		scene::ISceneNode* weapon = member.GetMeshNode()->getSceneNodeFromName(c.Node);
		ASSERT_NE(nullptr, weapon) << "the weapon model hangs in the character";
		bool under = false;
		for (scene::ISceneNode* up = weapon; up && !under; up = up->getParent())
			under = up == bone;
		EXPECT_TRUE(under) << c.Node << " under " << c.Bone;
	}
}

// Lysty's Oak Mace is a mace in her right fist: a short haft with a heavy head that hangs by
// her side, clear of her body, in the field and in a battle.
TEST_F(ContentModels, LystysMaceIsShortHeavyHeadedAndInHerFist)
{
	const _CResourceElement& files = entry("lysty");
	const float s = 0.94f;
	for (bool battle : {false, true})
	{
		SCOPED_TRACE(battle ? "battle" : "field");
		CCharacter member;
		member.m_strWeaponName = "oak staff";
		ASSERT_TRUE(member.Init(Driver, factory(), Scene, files.firstFile.c_str(), files.secondFile.c_str(), battle,
			CCharacter::KIND_PARTY, "lysty"));
		scene::ISceneNode* root = member.GetMeshNode();
		root->updateAbsolutePosition(true);
		scene::ISceneNode* hand = root->getSceneNodeFromName("Bip01_R_Hand");
		scene::ISceneNode* weapon = root->getSceneNodeFromName("oak_staff");
		ASSERT_NE(nullptr, hand);
		ASSERT_NE(nullptr, weapon);
		bool inHand = false;
		for (scene::ISceneNode* up = weapon; up && !inHand; up = up->getParent())
			inHand = up == hand;
		EXPECT_TRUE(inHand) << "the mace hangs under her right hand";
		core::aabbox3df mace(weapon->getAbsolutePosition());
		std::vector<scene::ISceneNode*> open = {weapon};
		while (!open.empty())
		{
			scene::ISceneNode* node = open.back();
			open.pop_back();
			mace.addInternalBox(node->getTransformedBoundingBox());
			for (scene::ISceneNode* child : node->getChildren())
				open.push_back(child);
		}
		const vector3df size = mace.getExtent();
		EXPECT_LT(std::max(size.X, std::max(size.Y, size.Z)), 50.0f) << "a short haft, not a staff";
		EXPECT_GT(std::max(size.X, size.Y), 10.0f) << "a heavy head";
		// Her trunk: the boxes of her hips, waist and chest (content/models/make_models.py), each
		// about its bone.
		const struct
		{
			const char* Bone;
			vector3df Centre, Half;
		} trunk[] = {{"Bip01", {0, 0, 0}, {14, 9, 8}}, {"Bip01_Spine", {0, 0, 10}, {13, 8, 10}},
			{"Bip01_Spine1", {0, 0, 15}, {16, 10, 15}}};
		for (const auto& part : trunk)
		{
			scene::ISceneNode* bone = root->getSceneNodeFromName(part.Bone);
			ASSERT_NE(nullptr, bone) << part.Bone;
			const vector3df at = bone->getAbsolutePosition() + part.Centre * s;
			const core::aabbox3df body(at - part.Half * s, at + part.Half * s);
			EXPECT_FALSE(body.intersectsWithBox(mace))
			    << "the mace " << mace.MinEdge.X << "," << mace.MinEdge.Y << "," << mace.MinEdge.Z << " - "
			    << mace.MaxEdge.X << "," << mace.MaxEdge.Y << "," << mace.MaxEdge.Z << " passes through " << part.Bone;
		}
	}
}

TEST_F(ContentModels, TheEffectsPlayAndTheBattleCameraHasTheStatesClips)
{
	// Every effect of the dictionary, and those the game opens by name.
	std::vector<std::string> effects = {"shadow", "select_mark_floor", "button_glow", "hit_spark", "hit_crash"};
	for (const std::vector<std::string>& row : Rows)
		if (row[1].rfind("data/3d/effect/", 0) == 0)
			effects.push_back(row[0]);
	for (const std::string& key : effects)
	{
		CEffect* effect = CEffectManager::GetInstance()->PlayEffect(entry(key.c_str()).firstFile.c_str(),
			Scene->getRootSceneNode(), nullptr, 1, true, nullptr);
		ASSERT_NE(nullptr, effect) << key;
		EXPECT_NE(nullptr, effect->GetMeshNode()) << key;
	}
	// The sparks run once and end.
	CEffect* spark = CEffectManager::GetInstance()->PlayEffect(entry("hit_spark").firstFile.c_str(),
		Scene->getRootSceneNode(), nullptr, 1, true, nullptr);
	ASSERT_NE(nullptr, spark);
	EXPECT_EQ(0, spark->GetAnimIndexFromName("fx"));

	CCinematicCameraObject camera;
	camera.Create("data/3d/etc/pc_zadozod_cam.bdae", Scene, Driver, factory());
	ASSERT_TRUE(camera.IsLoaded());
	for (const char* clip : {"attack", "win"})
		EXPECT_TRUE(camera.SetCameraAnim((std::string("cam_") + clip).c_str(), 1.0f, false)) << clip;
	EXPECT_FALSE(camera.SetCameraAnim("cam_none", 1.0f, false));
}
