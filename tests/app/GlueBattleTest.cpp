// The scripted-battle family of the script library: the game state's battle request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/data/CObjectEventListener.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

// Each test calls a script function and reads the request it leaves in the game state: the stage
// name, the two name lists, the battle flag and the next mode. No battle is fought here. SetUp
// empties the request, so that what a test finds comes from its own calls.
class GlueBattle : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// A failed ASSERT in the base SetUp returns only from that function, so without this check
		// the lines below would go on with a state that may not be there.
		if (HasFatalFailure())
			return;
		State->m_vecScriptParty.clear();
		State->m_vecScriptEnemy.clear();
		State->m_bScriptBattle = false;
		State->m_chNextProcMode = -1;
		for (int i = 0; i < 3; ++i)
			GameGlue::SetMemorizedName(i, "");
	}
	void TearDown() override
	{
		// The remembered names are set through static functions and not through the state, so they
		// are emptied before and after each test.
		for (int i = 0; i < 3; ++i)
			GameGlue::SetMemorizedName(i, "");
		GameGlueFixture::TearDown();
	}
	//! A third party member, so that three slots are occupied.
	void addThird()
	{
		CCharacterInfo info;
		// The character's info is entered in the manager under the key before a player with that
		// key is made.
		info.Key = "taric";
		info.Skills = {4};
		CCharacterManager::GetInstance()->m_mapCharInfo["taric"] = info;
		State->m_PartySystem.AddPartyMembers("taric", new CPlayer("taric", 1));
	}
	void expectRequest(const std::string& stage)
	{
		EXPECT_EQ(stage, State->m_strScriptBattleName);
		EXPECT_EQ(PROC_BATTLE_LOADING, State->m_chNextProcMode);
		EXPECT_TRUE(State->m_bScriptBattle);
	}
	typedef std::vector<std::string> Names;
};

} // namespace

TEST_F(GlueBattle, DoBattleTakesNamesOfTwoCharactersOrMore)
{
	ASSERT_TRUE(run("KV.DoBattle('stage_plain', 'zadozod', '', '', 'wolf', 'wolf', '')"));
	EXPECT_EQ(Names({"zadozod"}), State->m_vecScriptParty);
	EXPECT_EQ(Names({"wolf", "wolf"}), State->m_vecScriptEnemy);
	expectRequest("stage_plain");

	// One character is a placeholder; two count. The lists are not emptied between calls.
	ASSERT_TRUE(run("KV.DoBattle('stage_cave', 'x', 'ly', 'lysty', 'y', 'bat', 'ab')"));
	// 'x' and 'y' are dropped, while 'ly' and 'ab' just reach the length that counts. The new
	// names are added behind those of the first call.
	EXPECT_EQ(Names({"zadozod", "ly", "lysty"}), State->m_vecScriptParty);
	EXPECT_EQ(Names({"wolf", "wolf", "bat", "ab"}), State->m_vecScriptEnemy);
	expectRequest("stage_cave");
}

TEST_F(GlueBattle, ABadArgumentChangesNothing)
{
	// The first call is one argument short and the second has a table in place of a name. The good
	// arguments in front of the bad one must leave no trace either, so nothing may be stored
	// before all are checked.
	EXPECT_NE("", error("KV.DoBattle('stage', 'zadozod', '', '', 'wolf', 'wolf')"));
	EXPECT_NE("", error("KV.DoBattle_Base('stage', 'wolf', {})"));
	EXPECT_TRUE(State->m_vecScriptParty.empty());
	EXPECT_TRUE(State->m_vecScriptEnemy.empty());
	EXPECT_FALSE(State->m_bScriptBattle);
	EXPECT_EQ(-1, State->m_chNextProcMode);
}

TEST_F(GlueBattle, DoBattleBaseTakesThePartySlots)
{
	// The resource name is made different from the member's own name, so the list shows which of
	// the two was taken.
	Leader->m_strResourceName = "zadozod_res";
	ASSERT_TRUE(run("KV.DoBattle_Base('stage_base', 'wolf', 'x', 'boar')"));
	// Occupied slots 0 and 1 give their resource names; the empty third gives none.
	EXPECT_EQ(Names({"zadozod_res", Second->m_strResourceName}), State->m_vecScriptParty);
	EXPECT_EQ(Names({"wolf", "boar"}), State->m_vecScriptEnemy);
	expectRequest("stage_base");
}

TEST_F(GlueBattle, DoBattleMemorizeGivesAnOccupiedSlotItsRememberedName)
{
	// Two members remembered, then a third joins: three occupied slots.
	GameGlue::SetMemorizedName(0, "zadozod");
	GameGlue::SetMemorizedName(1, "lysty");
	addThird();
	ASSERT_NE(nullptr, State->m_PartySystem.m_pPartyOrder[2]);
	ASSERT_TRUE(run("KV.DoBattle_Memorize('stage_mem', 'wolf', '', '')"));
	// The third slot is occupied but has no remembered name, so it adds an empty entry. The empty
	// enemy names in the same call are dropped.
	EXPECT_EQ(Names({"zadozod", "lysty", ""}), State->m_vecScriptParty);
	EXPECT_EQ(Names({"wolf"}), State->m_vecScriptEnemy);
	expectRequest("stage_mem");

	// With two occupied slots the third remembered name is not used.
	State->m_vecScriptParty.clear();
	State->m_PartySystem.DeletePartyMembers("taric");
	GameGlue::SetMemorizedName(2, "taric");
	ASSERT_TRUE(run("KV.DoBattle_Memorize('stage_mem', 'wolf', '', '')"));
	EXPECT_EQ(Names({"zadozod", "lysty"}), State->m_vecScriptParty);
}

TEST_F(GlueBattle, BattleDirectionIsAFlatUnitVector)
{
	struct Case
	{
		const char* args;
		float x, y;
	} const cases[] = {
		{"3, 4", 0.6f, 0.8f},
		{"-5, 0", -1.0f, 0.0f},
		{"0, 0.5", 0.0f, 1.0f},
		{"0, 0", 0.0f, 0.0f},
	};
	for (const Case& c : cases)
	{
		// Starting from 9 shows that all three parts are written, Z included, though the script
		// passes only two.
		State->m_vBattleDir = pelune::core::vector3df(9, 9, 9);
		ASSERT_TRUE(run(std::string("KV.SetCurBattleDir(") + c.args + ")"));
		EXPECT_NEAR(c.x, State->m_vBattleDir.X, 1e-6f) << c.args;
		EXPECT_NEAR(c.y, State->m_vBattleDir.Y, 1e-6f) << c.args;
		EXPECT_EQ(0.0f, State->m_vBattleDir.Z) << c.args;
	}
}

TEST_F(GlueBattle, CanEvadeGoesToTheBattleManager)
{
	// Without a battle manager nothing happens.
	if (!CBattleManager::GetCurrent())
	{
		EXPECT_TRUE(run("KV.SetBattleCanEvade(0)"));
	}
	// Constructing a manager is enough to make it the current one, which the next line confirms.
	CBattleManager battle(nullptr);
	ASSERT_EQ(&battle, CBattleManager::GetCurrent());
	ASSERT_TRUE(run("KV.SetBattleCanEvade(0)"));
	EXPECT_FALSE(battle.m_bCanEvade);
	// Whole numbers other than 1 count as true as well.
	ASSERT_TRUE(run("KV.SetBattleCanEvade(2)"));
	EXPECT_TRUE(battle.m_bCanEvade);
	ASSERT_TRUE(run("KV.SetBattleCanEvade(0.5)"));
	EXPECT_FALSE(battle.m_bCanEvade) << "the flag is cut to an integer first";
}

// The battle script starts a battle and waits for its end, then records what it saw.
TEST_F(GlueBattle, FamilyScriptWaitsForTheBattle)
{
	ASSERT_NE(0u, startScript("glue_battle.lua"));
	// These frames let the script make its request and come to rest in its wait.
	frames(2);
	expectRequest("stage_plain");
	EXPECT_EQ(Names({"zadozod", "lysty"}), State->m_vecScriptParty);
	EXPECT_EQ(Names({"wolf", "wolf"}), State->m_vecScriptEnemy);
	EXPECT_NEAR(0.6f, State->m_vBattleDir.X, 1e-6f);
	EXPECT_EQ("waiting", text("glue_battle_stage"));
	// The end of the battle is reported by hand; this is what lets the waiting script go on.
	CObjectEventListener::GetInstance()->OnBattleEnd();
	frames(2);
	EXPECT_EQ("over", text("glue_battle_stage"));
}
