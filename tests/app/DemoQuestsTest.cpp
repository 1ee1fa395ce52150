// The demo's quests and villagers as a person meets them (null driver, the build's content): a
// new game, then frames through the application's own update at a fixed 40 ms step, talks
// through the game's own TALK event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CInventory.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviArrow.h"
#include "scene/ISceneNode.h"
#include "menus/UI_MenuBase.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;
using demofield::flat;

namespace
{

class DemoQuests : public DemoField
{
protected:
	//! The way the guide arrow points from where the leader stands, in the ground plane.
	vector3df arrowWay(const vector3df& at)
	{
		place(at);
		frame(2 * Second);
		const CNaviArrow* arrow = State->m_pNaviArrow;
		if (!arrow || !arrow->GetMeshNode() || !arrow->GetMeshNode()->isVisible())
			return vector3df();
		vector3df way(arrow->m_vTargetPos.X - Leader->m_vPos.X, arrow->m_vTargetPos.Y - Leader->m_vPos.Y, 0.0f);
		return way.normalize();
	}
};

} // namespace

// Bram heard (his quests given), the leader goes about the meadow in the open, noticed by all:
// Bram stays at his post by the path and does not walk after him.
TEST_F(DemoQuests, BramKeepsHisPostAfterHisTalkWhileTheLeaderWalksAway)
{
	CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	const vector3df post = bram->m_vPos;
	ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestDone(10));
	float farthest = 0.0f;
	// Away and back by Bram now and then, clear of the clearing's wolf.
	const vector3df stops[] = {{0, -1200, 0}, {600, 200, 0}, {-800, -400, 0}, {post.X + 150, post.Y, 0}, {900, -900, 0}};
	for (int round = 0; round < 3; ++round)
		for (const vector3df& at : stops)
		{
			place(at);
			for (int f = 0; f < 8 * Second; ++f)
			{
				frame();
				farthest = std::max(farthest, flat(bram->m_vPos, post));
			}
		}
	EXPECT_LT(farthest, 120.0f) << "Bram left his post, now at " << bram->m_vPos.X << ", " << bram->m_vPos.Y;
}

// The clearing's wolf beaten (its battle won) and Bram heard, in either order: the quest he gives
// ends, pays, and no longer leads the guide arrow back to the meadow.
TEST_F(DemoQuests, WolvesInTheClearingEndsWithTheWolfBeatenBeforeOrAfterBramsTalk)
{
	wolfAndBramEitherOrder([&](bool battleFirst) {
		CQuestProc* quests = CQuestProc::GetInstance();
		const auto goldBefore = Singleton<CInventory>::GetInstance()->GetGold();
		if (battleFirst)
			quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
		ASSERT_TRUE(quests->IsQuestDone(10));
		if (!battleFirst)
		{
			ASSERT_TRUE(quests->IsQuestHave(11)) << "Bram gives the wolves' quest";
			quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		}
		frame(Second);
		EXPECT_FALSE(quests->IsQuestHave(11));
		EXPECT_TRUE(quests->IsQuestDone(11));
		EXPECT_GT(Singleton<CInventory>::GetInstance()->GetGold(), goldBefore) << "it pays its reward";
		EXPECT_TRUE(quests->IsQuestHave(12)) << "Bram's satchel is still sought";
	});
}

// As the player went: the wolf beaten, then Bram heard, Lysty and Taric not yet met. In the cave,
// the gate open, the arrow leads on to the satchel's chest in the hall, then to the crystal in
// the last chamber east of it, never back to the meadow (content/levels/demo_ridge.py: the
// gate at y 1500, the chest at -500, 2000, the crystal at 1300, 1900).
TEST_F(DemoQuests, InTheCaveTheArrowLeadsToTheSatchelThenToTheCrystal)
{
	CQuestProc* quests = CQuestProc::GetInstance();
	quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
	ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
	ASSERT_TRUE(quests->IsQuestHave(12));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	quests->OnRaiseTrigger(RaiseTrigger(7, "ridge_lever"));
	frame(2 * Second);
	// South of the open gate, in the first chamber: on through the gate.
	for (const vector3df at : {vector3df(0, 1100, 0), vector3df(300, 1300, 0), vector3df(-200, 1250, 0)})
	{
		const vector3df way = arrowWay(at);
		EXPECT_GT(way.Y, 0.5f) << "from " << at.X << ", " << at.Y << " the arrow points " << way.X << ", " << way.Y;
	}
	// In the hall, east of the chest: west to it.
	{
		const vector3df way = arrowWay(vector3df(200, 2000, 0));
		EXPECT_LT(way.X, -0.7f) << "to the chest, the arrow points " << way.X << ", " << way.Y;
	}
	quests->OnRaiseTrigger(RaiseTrigger(7, "chest_satchel"));
	frame(Second);
	ASSERT_TRUE(quests->IsQuestDone(12));
	ASSERT_TRUE(quests->IsQuestHave(13));
	// By the chest: east to the crystal.
	const vector3df way = arrowWay(vector3df(-300, 2000, 0));
	EXPECT_GT(way.X, 0.7f) << "to the crystal, the arrow points " << way.X << ", " << way.Y;
}

namespace
{

//! The number a line gives the party ("two of you"), 0 for none.
int countNamed(std::string line)
{
	for (char& c : line)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	const char* words[] = {"alone", "two of", "three of", "four of", "both of", "the two", "the three"};
	const int counts[] = {1, 2, 3, 4, 2, 2, 3};
	for (std::size_t i = 0; i < sizeof words / sizeof *words; ++i)
		if (line.find(words[i]) != std::string::npos)
			return counts[i];
	return 0;
}

} // namespace

// Orin's lines fit the party before him, of two or of three: they give no other number, and name
// all of the companions or none. Mira's way to the save stone is the way to the meadow's stone.
TEST_F(DemoQuests, OrinSpeaksToThePartyThatStandsBeforeHimAndMiraPointsToTheMeadowsStone)
{
	const CMapObject* stone = object<CMapObject>("save1");
	ASSERT_NE(nullptr, stone);
	const CCharNPC* mira = object<CCharNPC>("mira");
	ASSERT_NE(nullptr, mira);
	std::vector<std::string> said;
	ASSERT_NO_FATAL_FAILURE(talkTo("mira", &said));
	ASSERT_FALSE(said.empty());
	const vector3df to = stone->m_vPosition - mira->m_vPos;
	const struct
	{
		const char* word;
		bool holds;
	} ways[] = {{"north", to.Y > std::fabs(to.X)}, {"south", -to.Y > std::fabs(to.X)},
	            {"east", to.X > std::fabs(to.Y)}, {"west", -to.X > std::fabs(to.Y)}};
	for (const auto& way : ways)
	{
		if (said[0].find(way.word) != std::string::npos)
		{
			EXPECT_TRUE(way.holds) << "Mira: " << said[0] << " (the stone lies " << to.X << ", " << to.Y << " from her)";
		}
	}

	for (int size : {2, 3})
	{
		SCOPED_TRACE(size == 2 ? "Zadozod and Lysty" : "Zadozod, Lysty and Taric");
		TearDown();
		SetUp();
		Leader->m_bDisregard = true;
		run("KV.AddQuest(40)\nKV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\nKV.DoQuestComplete(40)\n");
		if (size == 3)
			run("KV.AddPartyMember(\"taric\", \"taric\", 1)\n");
		frame(Second);
		std::vector<std::string> lines;
		ASSERT_NO_FATAL_FAILURE(talkTo("orin", &lines));
		ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(42)) << "Orin's quest";
		ASSERT_FALSE(lines.empty());
		const int named = countNamed(lines[0]);
		EXPECT_TRUE(named == 0 || named == size) << "Orin sends the party: " << lines[0];

		// Won, and the field entered again: his thanks.
		CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(4, "thicket"));
		for (int f = 0; f < 60 * Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
		ASSERT_NO_FATAL_FAILURE(toLevel("demo_field", "field_from_ridge"));
		Leader->m_bDisregard = true;
		lines.clear();
		ASSERT_NO_FATAL_FAILURE(talkTo("orin", &lines));
		ASSERT_FALSE(lines.empty());
		const std::string& thanks = lines[0];
		const int counted = countNamed(thanks);
		EXPECT_TRUE(counted == 0 || counted == size) << "Orin thanks the party: " << thanks;
		const bool lysty = thanks.find("Lysty") != std::string::npos, taric = thanks.find("Taric") != std::string::npos;
		EXPECT_TRUE(size == 2 ? !taric : lysty == taric) << "Orin thanks the party: " << thanks;
	}
}

// A new game's quest log names the first task as one: whom to talk to, not only a name.
TEST_F(DemoQuests, TheFirstQuestIsTitledAsTheTaskOfTalkingToBram)
{
	std::vector<std::string> titles;
	for (const auto& held : CQuestProc::GetInstance()->GetActive())
		if (held.first > 1)
			titles.push_back(CTextManager::GetInstance()->GetStr(
			    static_cast<u32>(CQuestDictoinary::GetInstance()->GetTitle(held.first))));
	EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), "Talk to Old Bram"));
	EXPECT_EQ(titles.end(), std::find(titles.begin(), titles.end(), "Old Bram"));
}
