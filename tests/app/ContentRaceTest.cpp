// The mount's and the race's built content (content/models/mount_models.py, the field's level
// and the entries of content/scripts/ZaveraRaceInfo.lua) read by the game's own loaders: the
// meadow run's course and Tobin's yard in the loaded field, the hero changing into the rider on
// the bird and back, and the course's models with their clips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/actors/CEffectManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/world/CFlag.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"
#include "tests/app/LevelModelFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

class ContentRace : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(openEngineOnBuiltModels());
		for (const char* script : {"resourcedic.lua", "ZaveraRaceInfo.lua"})
			for (const std::vector<std::string>& row : leveltests::resourceEntries(script))
			{
				leveltests::addResource(row[0], row[1], row[2]);
				if (std::string(script) == "ZaveraRaceInfo.lua")
					Own.push_back(row);
			}
		ASSERT_FALSE(Own.empty());
	}
	void TearDown() override
	{
		State->ClearLevel(false);
		State->m_PartySystem.ReleaseAll();
		State->m_pFieldCharacter = nullptr;
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		LevelModelFixture::TearDown();
	}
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
	//! The navigation group of the floor under a point of the field.
	int groundGroup(float x, float y)
	{
		vector3df hit;
		int tag = 0;
		EXPECT_TRUE(State->m_pPhysicsWorld->GetRayCollisionResult(vector3df(x, y, 500.0f), vector3df(0, 0, -1), hit,
			5000.0f, nullptr, nullptr, nullptr, &tag))
			<< x << " " << y;
		return tag;
	}
	std::string dump(const std::string& file)
	{
		const std::string out = KV_BINARY_DIR "/fixtures/content_race_dump_" + std::to_string(::getpid()) + ".xml";
		EXPECT_EQ(0, std::system(("ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel' dump '" + Assets + file +
			"' '" + out + "' > /dev/null").c_str()));
		const std::string text = leveltests::readText(out);
		std::remove(out.c_str());
		return text;
	}

	std::vector<std::vector<std::string>> Own;
};

} // namespace

TEST_F(ContentRace, TheFieldHoldsTheMeadowRunAndTobinsYard)
{
	join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	const SZaveraRaceInfo* race = CZaveraRaceManager::GetInstance()->FindRaceInfo("meadow_run");
	ASSERT_NE(nullptr, race);
	EXPECT_EQ(5, race->flagCount);
	ASSERT_EQ(5u, race->flagPos.size());
	// Numbered from 1 in the order of the course, north from the gate to the goal.
	int number = 1;
	float north = race->startPos.Y;
	for (const auto& flag : race->flagPos)
	{
		EXPECT_EQ(number++, flag.first);
		EXPECT_GT(flag.second.Y, north + 500.0f) << "flag " << flag.first;
		north = flag.second.Y;
	}
	EXPECT_GT(race->goalPos.Y, north);
	EXPECT_NEAR(-2000.0f, race->startPos.X, 0.5f);
	EXPECT_NEAR(-2300.0f, race->startPos.Y, 0.5f);
	// The course lies on the field's own floor; the yard by Tobin's stall is a floor of its own.
	EXPECT_EQ(1, groundGroup(race->startPos.X, race->startPos.Y));
	for (const auto& flag : race->flagPos)
		EXPECT_EQ(1, groundGroup(flag.second.X, flag.second.Y)) << "flag " << flag.first;
	EXPECT_EQ(1, groundGroup(race->goalPos.X, race->goalPos.Y));
	EXPECT_EQ(2, groundGroup(370.0f, -760.0f));
	EXPECT_EQ(2, groundGroup(250.0f, -900.0f));
	EXPECT_EQ(1, groundGroup(150.0f, -950.0f)) << "the world map's arrival stays outside the yard";
	EXPECT_EQ(1, groundGroup(0.0f, -1200.0f)) << "the start";
}

TEST_F(ContentRace, TheHeroMountsTheBirdAndComesDownAgain)
{
	CPlayer* hero = join("zadozod");
	ASSERT_NO_FATAL_FAILURE(leveltests::runLevelLoading(State.get(), "demo_field"));
	ASSERT_NE(nullptr, hero->GetMeshNode());
	hero->SetPos(vector3df(-500.0f, -800.0f, 10.0f));
	hero->Zavera_Ride(true);
	ASSERT_TRUE(hero->m_bRiding);
	scene::ISceneNode* mounted = hero->GetMeshNode();
	ASSERT_NE(nullptr, mounted);
	for (const char* bone : {"Bip01", "bird_neck", "Bip01_Spine1", "Bip01_R_Hand", "Bip01_Head", "ground"})
		EXPECT_NE(nullptr, mounted->getSceneNodeFromName(bone)) << bone;
	for (const char* clip : {"normal_idle", "idle", "move", "walk", "run", "talk"})
		EXPECT_TRUE(hero->AnimationExistence(clip)) << clip;
	EXPECT_FLOAT_EQ(6.8f, hero->m_fSpeed);
	EXPECT_FLOAT_EQ(200.0f, hero->m_vHalfSize.X);
	EXPECT_NEAR(-500.0f, hero->m_vPos.X, 0.5f);
	// The rider on the bird stands well above a person.
	mounted->updateAbsolutePosition(true);
	const core::aabbox3df box = mounted->getTransformedBoundingBox();
	EXPECT_GT(box.MaxEdge.Z - box.MinEdge.Z, 300.0f);

	hero->Zavera_Ride(false);
	EXPECT_FALSE(hero->m_bRiding);
	ASSERT_NE(nullptr, hero->GetMeshNode());
	EXPECT_EQ(nullptr, hero->GetMeshNode()->getSceneNodeFromName("bird_neck"));
	EXPECT_FLOAT_EQ(3.4f, hero->m_fSpeed);
	EXPECT_FLOAT_EQ(80.0f, hero->m_vHalfSize.X);
}

TEST_F(ContentRace, TheMountsAndTheCoursesModelsAreBuiltWithTheirClipsAndEvents)
{
	for (const std::vector<std::string>& row : Own)
		for (const std::string& file : {row[1], row[2]})
			if (!file.empty())
			{
				EXPECT_TRUE(std::filesystem::is_regular_file(Assets + file)) << row[0] << ": " << file;
			}
	EXPECT_TRUE(std::filesystem::is_regular_file(Assets + "data/3d/char/zadozod_zavera_field_ani.bdae"));
	// The flag and the gates wave their "idle" clip; the burst plays once.
	const struct
	{
		const char* resource;
		const char* clip;
	} course[] = {{"race_flag", "idle"}, {"race_start_gate", "idle"}, {"race_goal_gate", "idle"}};
	for (const auto& c : course)
	{
		CFlag object;
		const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(c.resource);
		ASSERT_NE(nullptr, entry) << c.resource;
		object.Create(entry->firstFile.c_str(), Driver, App->getColladaFactory());
		ASSERT_NE(nullptr, object.GetMeshNode()) << c.resource;
		EXPECT_LE(0, object.GetAnimIndexFromName(c.clip)) << c.resource;
		object.RemoveMesh();
	}
	// The running clips carry the bird's footfalls, which the rider plays as sounds.
	const std::string clips = dump("data/3d/char/zadozod_zavera_ani.bdae");
	EXPECT_NE(std::string::npos, clips.find("<SText value=\"sn_zavera_run_step\""));
	EXPECT_NE(std::string::npos, dump("data/3d/effect/race_flag_burst.bdae").find("SAnimationClip"));
}
