// The quest family of the script library against the game's quest dictionary, quest
// processor, reward table and trophies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/CTrophyProc.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

class GlueQuest : public gluetest::GameGlueFixture
{
protected:
	// The dictionary and the trophies start as built, every test.
	void SetUp() override
	{
		*dic() = CQuestDictoinary();
		*CTrophyProc::GetInstance() = CTrophyProc();
		GameGlueFixture::SetUp();
	}
	void TearDown() override
	{
		GameGlueFixture::TearDown();
		*dic() = CQuestDictoinary();
		*CTrophyProc::GetInstance() = CTrophyProc();
	}
	static CQuestDictoinary* dic() { return CQuestDictoinary::GetInstance(); }
	static CQuestProc* proc() { return CQuestProc::GetInstance(); }
};

} // namespace

TEST_F(GlueQuest, DefinitionsAndTargets)
{
	ASSERT_TRUE(run("KV.QuestDic_Add(7101)\n"
					"KV.QuestDic_AddTarget(7101, 2, 'wolf1', 3)\n"
					"KV.QuestDic_Add(7101)\n"
					"KV.QuestDic_AddTarget(7101, 9, 7001, 1)\n"
					"KV.QuestDic_AddTarget(7101, 511, true, 65538)\n"
					"KV.QuestDic_AddTarget(7199, 2, 'nobody', 1)\n"));
	const CQuest* quest = dic()->GetQuest(7101);
	ASSERT_NE(nullptr, quest);
	EXPECT_EQ(1u, quest->type);
	// The second Add keeps the definition with the target added before it.
	ASSERT_EQ(3u, quest->targets.size());
	EXPECT_EQ(2, quest->targets[0].kind);
	EXPECT_EQ("wolf1", quest->targets[0].targetName);
	EXPECT_EQ(0u, quest->targets[0].targetId);
	EXPECT_EQ(3, quest->targets[0].count);
	EXPECT_EQ(9, quest->targets[1].kind);
	EXPECT_EQ(7001u, quest->targets[1].targetId);
	EXPECT_EQ("", quest->targets[1].targetName);
	// A target of another type sets neither; kind keeps its low byte, count its low 16 bits.
	EXPECT_EQ(0xFF, quest->targets[2].kind);
	EXPECT_EQ(0u, quest->targets[2].targetId);
	EXPECT_EQ("", quest->targets[2].targetName);
	EXPECT_EQ(2, quest->targets[2].count);
	EXPECT_EQ(nullptr, dic()->GetQuest(7199));
}

TEST_F(GlueQuest, EventsByTriggerKind)
{
	ASSERT_TRUE(run("KV.QuestDic_Add(7201)\n"
					"KV.QuestDic_RegEvent(7201, 10, 7201, 'a.lua')\n"
					"KV.QuestDic_RegEvent(7201, 10, 'gate_t', 'b.lua')\n"
					"KV.QuestDic_RegEvent(7201, 11, 'gate_t', 'refused.lua')\n"
					"KV.QuestDic_RegEvent(7201, 4000000000, 'gate_t', 'refused.lua')\n"
					"KV.QuestDic_RegEvent(7202, 0, nil, 'c.lua')\n"));
	const std::vector<CQuestEvent>* events = dic()->GetEvents(10, 7201);
	ASSERT_NE(nullptr, events);
	ASSERT_EQ(2u, events->size());
	EXPECT_EQ("a.lua", (*events)[0].script);
	EXPECT_EQ(7201u, (*events)[0].targetId);
	EXPECT_EQ(10u, (*events)[0].triggerType);
	EXPECT_EQ("b.lua", (*events)[1].script);
	EXPECT_EQ("gate_t", (*events)[1].targetName);
	for (unsigned kind = 0; kind < CQuestDictoinary::TriggerTypes; ++kind)
	{
		const std::vector<CQuestEvent>* list = dic()->GetEvents(kind, 7201);
		for (std::size_t i = 0; list && i < list->size(); ++i)
			EXPECT_NE("refused.lua", (*list)[i].script) << kind;
	}
	// A quest without a definition still gets its list; a nil target is neither name nor id.
	const std::vector<CQuestEvent>* other = dic()->GetEvents(0, 7202);
	ASSERT_NE(nullptr, other);
	ASSERT_EQ(1u, other->size());
	EXPECT_EQ("", (*other)[0].targetName);
	EXPECT_EQ(0u, (*other)[0].targetId);
}

TEST_F(GlueQuest, TextsLogsNaviTargetsMapsAndChapters)
{
	ASSERT_TRUE(run("KV.QuestDic_Add(7301)\n"
					"KV.QuestDic_SetString(7301, 5, 0, -1)\n"
					"KV.QuestDic_SetString(7302, 6, 1200, 1300)\n"
					"KV.QuestDic_SetString(7302, 6, 1201, 1301)\n"
					"KV.QuestDic_SetLog(7301, 900)\n"
					"KV.QuestDic_SetLog(7301, 901)\n"
					"KV.QuestDic_SetNaviTarget(7301, 'walkfield', '', 10, 20, 30)\n"
					"KV.QuestDic_SetNaviTarget(7301, 'plain', 'chest1', 1, 2, 3)\n"
					"KV.QuestDic_SetNaviTarget(7303, 'plain', 'ab', 4, 5, 6)\n"
					"KV.QuestDic_MapOpen('glue_north', 3)\n"
					"KV.QuestDic_MapOpen('glue_north', 4)\n"
					"KV.QuestDic_ChapterMove(7301, 4)\n"));
	// Second and third ids of 0 and -1 are not stored; the quest takes its own text id.
	EXPECT_EQ(5u, dic()->GetQuest(7301)->type);
	EXPECT_EQ(0, dic()->GetTitle(7301));
	EXPECT_EQ(0, dic()->GetBody(7301));
	// An unknown quest stores the other ids once and gets no definition.
	EXPECT_EQ(1200, dic()->GetTitle(7302));
	EXPECT_EQ(1300, dic()->GetBody(7302));
	EXPECT_EQ(nullptr, dic()->GetQuest(7302));
	EXPECT_EQ(900, dic()->GetLog(7301));

	// An empty target name sets the position; a longer one adds the name and keeps it.
	const CQuestDictoinary::_QuestNaviTarget* navi = dic()->GetNaviTarget(7301);
	ASSERT_NE(nullptr, navi);
	EXPECT_EQ("plain", navi->mapName);
	EXPECT_EQ("chest1", navi->targetName);
	EXPECT_EQ(10.0f, navi->x);
	EXPECT_EQ(20.0f, navi->y);
	EXPECT_EQ(30.0f, navi->z);
	// Two characters are still a position.
	const CQuestDictoinary::_QuestNaviTarget* twoChars = dic()->GetNaviTarget(7303);
	ASSERT_NE(nullptr, twoChars);
	EXPECT_EQ("", twoChars->targetName);
	EXPECT_EQ(6.0f, twoChars->z);

	EXPECT_EQ(4u, dic()->GetMapOpenQuest("glue_north"));
	EXPECT_EQ(7301u, dic()->GetChapterQuest(4));
}

TEST_F(GlueQuest, RegTrophyStopsAtTheFirstNonNumber)
{
	ASSERT_TRUE(run("KV.RegTrophy(3, 10, 500, 0, 1, 2, 'x', 4)\n"
					"KV.RegTrophy(4, 20, 501, 5)\n"
					"KV.RegTrophy(24, 1, 1, 0, 9)\n"));
	CTrophyProc::tQuestTrophy* trophy = CTrophyProc::GetInstance()->GetTrophy(3);
	ASSERT_NE(nullptr, trophy);
	ASSERT_FALSE(trophy->Subjects.empty());
	EXPECT_EQ(0u, trophy->Subjects.back().Type);
	EXPECT_EQ((std::set<unsigned>{1, 2}), trophy->Subjects.back().Required);
	EXPECT_EQ(10u, trophy->Point);
	EXPECT_EQ(500u, trophy->Text);
	// No values at all is a subject with nothing required.
	CTrophyProc::tQuestTrophy* bare = CTrophyProc::GetInstance()->GetTrophy(4);
	ASSERT_FALSE(bare->Subjects.empty());
	EXPECT_EQ(5u, bare->Subjects.back().Type);
	EXPECT_TRUE(bare->Subjects.back().Required.empty());
	EXPECT_EQ(501u, bare->Text);

	EXPECT_FALSE(CTrophyProc::GetInstance()->IsComplete(6));
	ASSERT_TRUE(run("KV.DoTrophyComplete(6) KV.DoTrophyComplete(99)"));
	EXPECT_TRUE(CTrophyProc::GetInstance()->IsComplete(6));
}

TEST_F(GlueQuest, StartingTestingAndCompletingQuests)
{
	ASSERT_TRUE(run("KV.QuestDic_Add(7401) KV.QuestDic_Add(7402) KV.QuestDic_Add(7403)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestHave(7401)"));
	ASSERT_TRUE(run("KV.AddQuest(7401) KV.AddQuest(7402) KV.AddQuest(7499)"));
	EXPECT_EQ(1.0f, number("KV.IsQuestHave(7401)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestHave(7499)"));

	// A requested completion waits for the processor's next update.
	ASSERT_TRUE(run("KV.DoQuestComplete(7401) KV.DoQuestComplete(7403)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestDone(7401)"));
	proc()->Update();
	EXPECT_EQ(1.0f, number("KV.IsQuestDone(7401)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestHave(7401)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestDone(7403)"));

	// A completed quest is not started again.
	ASSERT_TRUE(run("KV.AddQuest(7401)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestHave(7401)"));
	EXPECT_EQ(1.0f, number("KV.IsQuestDone(7401)"));

	// Forcing an active quest leaves it active as well; the completion log holds it once.
	ASSERT_TRUE(run("KV.DoQuestCompleteForce(7402) KV.DoQuestCompleteForce(7402) KV.DoQuestCompleteForce(7498)"));
	EXPECT_EQ(1.0f, number("KV.IsQuestHave(7402)"));
	EXPECT_EQ(1.0f, number("KV.IsQuestDone(7402)"));
	EXPECT_EQ(0.0f, number("KV.IsQuestDone(7498)"));
	const std::vector<pelune::u32>& log = proc()->GetCompletionLog();
	EXPECT_EQ(1, std::count(log.begin(), log.end(), 7402u));
}

TEST_F(GlueQuest, RewardsGoToTheRewardTable)
{
	CQuestReward::GetInstance()->Clear();
	ASSERT_TRUE(run("KV.SetQuestReward(7501, 1, 300) KV.SetQuestReward(7501, 2, -4)"));
	const CQuestReward::_tQuestReward* reward = CQuestReward::GetInstance()->GetReward(7501);
	ASSERT_NE(nullptr, reward);
	ASSERT_EQ(2u, reward->elements.size());
	EXPECT_EQ(1u, reward->elements[0].kind);
	EXPECT_EQ(300u, reward->elements[0].value);
	// A negative uint argument becomes 0.
	EXPECT_EQ(0u, reward->elements[1].value);
	CQuestReward::GetInstance()->Clear();
}

// The quest script builds a quest, starts it, requests its completion a frame later and
// waits until the processor has completed it.
TEST_F(GlueQuest, FamilyScriptRunsAsACoroutine)
{
	ASSERT_NE(0u, startScript("glue_quest.lua"));
	frames(3);
	EXPECT_EQ("requested", text("glue_quest_stage"));
	proc()->Update();
	frames(2);
	EXPECT_EQ("done", text("glue_quest_stage"));
	EXPECT_EQ(1.0f, number("glue_quest_had"));
	EXPECT_TRUE(proc()->IsQuestDone(7601));
	EXPECT_FALSE(proc()->IsQuestHave(7601));
	ASSERT_NE(nullptr, dic()->GetQuest(7601));
	EXPECT_EQ(1u, dic()->GetQuest(7601)->targets.size());
	EXPECT_EQ(2000, dic()->GetTitle(7601));
	EXPECT_EQ(7u, CTrophyProc::GetInstance()->GetTrophy(7)->Point);
}
