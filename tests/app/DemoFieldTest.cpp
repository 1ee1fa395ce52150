// The demo's field as the game runs it (null driver, the build's content): a new game, then
// frames through the application's own update at a fixed 40 ms step. The villagers keep their
// posts while the leader comes and goes, a member who joins leaves the field, the stick runs the
// leader at a pace a thumb can stop by, the guide arrow points on screen towards its target and
// the field camera frames the hero, and the quests of the field end as they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/glue/FieldWalk.h"
#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoContentApp.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;
using demofield::flat;

TEST_F(DemoField, EveryVillagerKeepsItsPostThroughThreeMinutesOfComingAndGoing)
{
	const char* names[] = {"tobin", "orin", "lysty_npc", "pell", "bram", "mira"};
	std::map<std::string, vector3df> posts;
	for (const char* name : names)
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		posts[name] = npc->m_vPos;
	}
	// The monsters take no notice: the leader only visits.
	Leader->m_bDisregard = true;
	std::map<std::string, float> farthest;
	int visit = 0;
	for (int t = 0; t < 180 * Second; ++t)
	{
		// Six seconds a visit: two beside the villager, four away on the path.
		const int phase = t % (6 * Second);
		const std::string at = names[visit % 6];
		if (phase == 0)
			place(posts[at] + vector3df(180, 0, 0));
		else if (phase == 2 * Second)
			place(vector3df(0, -1200, 0));
		if (phase == 6 * Second - 1)
			++visit;
		frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode) << "the visits stay in the field";
		for (const char* name : names)
		{
			const CCharNPC* npc = object<CCharNPC>(name);
			ASSERT_NE(nullptr, npc) << name;
			farthest[name] = std::max(farthest[name], flat(npc->m_vPos, posts[name]));
		}
	}
	for (const char* name : names)
		EXPECT_LT(farthest[name], 120.0f) << name << " left its post";
}

TEST_F(DemoField, AMemberWhoJoinsLeavesTheFieldAndFightsOnce)
{
	place(vector3df(-170, 900, 0));
	run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n");
	CPlayer* lysty = State->m_PartySystem.GetPartyMember("lysty");
	ASSERT_NE(nullptr, lysty);
	EXPECT_EQ(nullptr, object<CCharNPC>("lysty_npc"));
	const vector3df joinedAt = lysty->m_vPos;
	frame(20 * Second);
	ASSERT_NE(nullptr, lysty->GetMeshNode());
	EXPECT_FALSE(lysty->GetMeshNode()->isVisible()) << "her figure is not in the field";
	EXPECT_LT(flat(lysty->m_vPos, joinedAt), 50.0f) << "nor does it walk off";
	EXPECT_LT(flat(joinedAt, Leader->m_vPos), 50.0f) << "she joined at the leader's side";

	// The wolf: a battle with the two, each once.
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	ASSERT_NO_FATAL_FAILURE(meetTheMonster(wolf));
	frame(2 * Second);
	const CCharacterManager* db = CCharacterManager::GetInstance();
	ASSERT_EQ(2, db->m_nPartyNum);
	std::vector<std::string> lineUp;
	for (u16 slot = 0; slot < db->m_nPartyNum; ++slot)
		if (const CCharacterLogic* fighter = db->GetCharacterLogic(slot, TEAM_PLAYER))
			lineUp.push_back(fighter->m_CharInfo.Key);
	ASSERT_EQ(2u, lineUp.size());
	EXPECT_NE(lineUp[0], lineUp[1]);
	EXPECT_FALSE(lysty->GetMeshNode()->isVisible()) << "no second Lysty among the fighters";
}

TEST_F(DemoField, TheStickRunsTheLeaderAtAPersonsPaceAndLetsHimStopByAVillager)
{
	EXPECT_GT(GetFieldWalkSpeeds().OnFoot, 0.0f) << "the content sets the run";
	Leader->m_bDisregard = true;
	place(vector3df(0, -1200, 0));
	frame(Second);
	// Two seconds pushed fully forwards, then at half deflection: the same pace.
	for (float push : {-1.0f, -0.5f})
	{
		ASSERT_NO_FATAL_FAILURE(stick(0.0f, push));
		frame(Second / 2);
		const vector3df from = Leader->m_vPos;
		frame(2 * Second);
		const float perSecond = flat(Leader->m_vPos, from) / 2.0f;
		EXPECT_GT(perSecond, 300.0f) << "a run at deflection " << push;
		EXPECT_LT(perSecond, 650.0f) << "a run at deflection " << push << ", not a dash of many body heights";
		ASSERT_NO_FATAL_FAILURE(stick(0.0f, 0.0f));
		frame(Second);
	}
	// Let go, he stops within half a body length.
	ASSERT_NO_FATAL_FAILURE(stick(0.0f, -1.0f));
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(stick(0.0f, 0.0f));
	const vector3df released = Leader->m_vPos;
	frame(Second);
	EXPECT_LT(flat(Leader->m_vPos, released), 80.0f);
}

TEST_F(DemoField, TheLeaderWalksOnAndOffTobinsYardOverEveryEdgeAndCorner)
{
	// The yard spans x 200..540, y -950..-570; Tobin keeps his counter at its east side.
	struct Way
	{
		const char* name;
		vector3df from, to;
	};
	const Way ways[] = {
	    {"west", {280, -760, 0}, {0, -760, 0}},         {"south", {300, -880, 0}, {300, -1150, 0}},
	    {"south-west", {260, -890, 0}, {50, -1100, 0}},  {"north-west", {260, -630, 0}, {50, -420, 0}},
	    {"north", {300, -640, 0}, {300, -380, 0}},       {"south-east", {480, -890, 0}, {700, -1100, 0}},
	    // And onto it.
	    {"in from the west", {0, -760, 0}, {280, -760, 0}}, {"in over the south-west corner", {100, -1000, 0}, {280, -850, 0}},
	    {"in from the south", {300, -1150, 0}, {300, -860, 0}}, {"in over the north-west corner", {100, -500, 0}, {280, -660, 0}},
	};
	Leader->m_bDisregard = true;
	for (const Way& way : ways)
	{
		place(way.from);
		frame(Second);
		float nearest = flat(Leader->m_vPos, way.to);
		for (int f = 0; f < 4 * Second && flat(Leader->m_vPos, way.to) > 60.0f; ++f)
		{
			// The stick's up is where the camera looks.
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
			const float stickWay = std::atan2(way.to.Y - Leader->m_vPos.Y, way.to.X - Leader->m_vPos.X) -
			                       std::atan2(front.Y, front.X) + 1.5707963f;
			ASSERT_NO_FATAL_FAILURE(stick(std::cos(stickWay), -std::sin(stickWay)));
			frame();
			nearest = std::min(nearest, flat(Leader->m_vPos, way.to));
		}
		ASSERT_NO_FATAL_FAILURE(stick(0.0f, 0.0f));
		EXPECT_LT(nearest, 80.0f) << "the yard, " << way.name << ": held at " << Leader->m_vPos.X << ", "
		                          << Leader->m_vPos.Y;
		frame(Second / 2);
	}
}

TEST_F(DemoField, TheGuideArrowPointsOnScreenTowardsItsTargetAtEveryCameraHeading)
{
	CNaviArrow* arrow = State->m_pNaviArrow;
	ASSERT_NE(nullptr, arrow);
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(10)) << "the first quest leads to Bram";
	Leader->m_bDisregard = true;
	place(vector3df(-600, -1000, 0));
	frame(Second);
	for (int heading = 0; heading < 8; ++heading)
	{
		State->m_FieldCamera.AddDirectionValue(0.785398f, 0.0f);
		frame(2 * Second);
		scene::ISceneNode* mesh = arrow->GetMeshNode();
		ASSERT_NE(nullptr, mesh);
		ASSERT_TRUE(mesh->isVisible()) << "heading " << heading;
		// Where its drawn parts lie, against where it stands.
		core::aabbox3df parts(mesh->getAbsolutePosition());
		std::vector<scene::ISceneNode*> open{mesh};
		while (!open.empty())
		{
			scene::ISceneNode* node = open.back();
			open.pop_back();
			for (scene::ISceneNode* child : node->getChildren())
			{
				const core::aabbox3df& box = child->getTransformedBoundingBox();
				const vector3df extent = box.getExtent();
				if (extent.X > 4.0f || extent.Y > 4.0f || extent.Z > 4.0f)
					parts.addInternalBox(box);
				open.push_back(child);
			}
		}
		// Where it stands: its place, at the height it lies.
		const vector3df stands = mesh->getAbsolutePosition();
		const core::position2d<s32> base = screen(vector3df(stands.X, stands.Y, parts.getCenter().Z));
		const core::position2d<s32> body = screen(parts.getCenter());
		// Bram's direction on screen: a step from the hero towards him (Bram himself may stand
		// behind the camera).
		vector3df towards(bram->m_vPos.X - Leader->m_vPos.X, bram->m_vPos.Y - Leader->m_vPos.Y, 0.0f);
		towards.normalize();
		const core::position2d<s32> hero = screen(Leader->m_vPos);
		const core::position2d<s32> goal = screen(Leader->m_vPos + towards * 300.0f);
		const float ax = static_cast<float>(body.X - base.X), ay = static_cast<float>(body.Y - base.Y);
		const float gx = static_cast<float>(goal.X - hero.X), gy = static_cast<float>(goal.Y - hero.Y);
		ASSERT_GT(std::hypot(ax, ay), 10.0f) << "heading " << heading << ": the arrow shows a direction";
		const float cosine = (ax * gx + ay * gy) / (std::hypot(ax, ay) * std::hypot(gx, gy));
		EXPECT_GT(cosine, 0.9f) << "heading " << heading << ": arrow (" << ax << ", " << ay << "), Bram (" << gx
		                        << ", " << gy << ")";
	}
}

TEST_F(DemoField, TheFieldCameraFramesTheHeroWholeAfterANewGameAndAfterAContinue)
{
	Leader->m_bDisregard = true;
	frame(Second);
	EXPECT_TRUE(heroWhole()) << "after the new game";
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	const float distance = (eye - Leader->m_vPos).getLength();
	// Continue from the title loads the auto-save the new game wrote.
	ASSERT_NO_FATAL_FAILURE(continueFromTitle());
	frame(Second);
	EXPECT_TRUE(heroWhole()) << "after the continue";
	const vector3df again = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	EXPECT_NEAR(distance, (again - Leader->m_vPos).getLength(), 0.1f * distance) << "the same framing";
}

TEST_F(DemoField, TheBoarsQuestEndsWithItsBattleAndMiraHasSomethingToSay)
{
	// Mira has a line.
	const CCharNPC* mira = object<CCharNPC>("mira");
	ASSERT_NE(nullptr, mira);
	const unsigned index = mira->GetObjectIndex();
	ASSERT_EQ(1u, State->m_mapNpcTalk.count(index)) << "Mira has a talk list";
	EXPECT_LE(State->GetNpcTalkStart(index), State->GetNpcTalkEnd(index)) << "of one line at least";
	EXPECT_EQ(9301u, State->Get_TalkList_Text(State->GetNpcTalkStart(index)));

	// The boars' battle won ends the quest: Orin's talk no longer starts it.
	CQuestProc* quests = CQuestProc::GetInstance();
	quests->AddQuest(42);
	ASSERT_TRUE(quests->IsQuestHave(42));
	quests->OnRaiseTrigger(RaiseTrigger(4, "thicket"));
	EXPECT_FALSE(quests->IsQuestHave(42));
	EXPECT_TRUE(quests->IsQuestDone(42));
	quests->OnRaiseTrigger(RaiseTrigger(1, "orin"));
	for (int f = 0; f < 120 && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		frame();
	EXPECT_NE(PROC_BATTLE_PROG, State->m_chProcMode) << "Orin's talk starts the boars' battle again";
}

TEST_F(DemoField, ThePathFromTheFieldsFloorIntoTobinsYardCrossesTheLink)
{
	CNaviGroupManager* navigation = CNaviGroupManager::GetInstance();
	ASSERT_EQ(2, navigation->FindGroup("tobin")) << "Tobin stands in his yard";
	std::vector<std::string> path;
	ASSERT_TRUE(navigation->GetPath(1, "tobin", &path));
	ASSERT_EQ(2u, path.size());
	EXPECT_EQ("tobin", path.back());
	path.clear();
	ASSERT_TRUE(navigation->GetPath(2, "bram", &path));
	ASSERT_EQ(2u, path.size());
	EXPECT_EQ("bram", path.back());
}
