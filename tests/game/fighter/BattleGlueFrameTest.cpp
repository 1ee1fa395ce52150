// The battle script library's frame: the library opens with the battle, in its order, and
// every function checks its arguments before it touches the battle.
#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "BattleGlueFixture.h"
#include "game/actors/CBattleCamera.h"
#include "game/battle/BattleGlue.h"
#include "game/data/CScriptManager.h"

using blgluetest::GlueBattle;

namespace
{

// Checks what holds for the library as a whole: its opening, its order and its handling of
// arguments. The script loaded last in the set-up supplies the list of names, the table of bad
// calls and the helper that tries them, and the tests compare these with the C++ registration
// table. Snapshots taken around a call show whether a refused one left the battle alone.
class BlFrame : public GlueBattle
{
protected:
	void SetUp() override
	{
		GlueBattle::SetUp();
		AddCast();
		Game.Camera = &Camera;
		ASSERT_TRUE(LoadBattleScript("battle_glue_frame.lua"));
	}

	// A member rather than a local of the set-up, because Game keeps its address throughout the
	// test.
	CBattleCamera Camera;
};

} // namespace

TEST_F(BlFrame, TheBattleOpensAllFunctionsInTheirOrder)
{
	// The manager of the fixture was constructed after the registration: its start-up opened BL.
	EXPECT_EQ("", Text("glue_missing()"));
	EXPECT_EQ(107, Num("#glue_names"));
	std::vector<std::string> registered;
	// The registration table has no stored length; an entry with a null name ends it.
	for (const BattleGlue::Function* f = BattleGlue::regBattleGlue; f->name; ++f)
		registered.push_back(f->name);
	ASSERT_EQ(107u, registered.size());
	for (size_t i = 0; i < registered.size(); ++i)
		EXPECT_EQ(Text("glue_names[" + std::to_string(i + 1) + "]"), registered[i]) << "position " << i + 1;
}

TEST_F(BlFrame, AWrongArgumentRaisesAnErrorAndLeavesTheBattleAlone)
{
	const int rows = static_cast<int>(Num("#bad_calls"));
	ASSERT_EQ(107, rows);
	std::vector<std::string> seen;
	for (int i = 1; i <= rows; ++i)
	{
		// Taken anew for each row, because a row that is not expected to fail may change the
		// battle.
		const std::string before = Snapshot();
		// The chunk itself must succeed: the helper catches the error of the bad call and hands it
		// back as a flag.
		ASSERT_TRUE(Run("glue_failed, glue_expected, glue_name = glue_try_bad(" + std::to_string(i) + ")")) << Output;
		const std::string name = Text("glue_name");
		seen.push_back(name);
		// Num reads numbers only, so the Lua booleans are turned into 1 and 0.
		const bool expected = Num("glue_expected and 1 or 0") == 1;
		EXPECT_EQ(expected, Num("glue_failed and 1 or 0") == 1) << name;
		if (expected)
		{
			EXPECT_EQ(before, Snapshot()) << name;
		}
	}
	// Every registered function has its row.
	for (const BattleGlue::Function* f = BattleGlue::regBattleGlue; f->name; ++f)
		EXPECT_EQ(1, std::count(seen.begin(), seen.end(), std::string(f->name))) << f->name;
}

TEST_F(BlFrame, MissingArgumentsFailAndStringsStandInForNumbers)
{
	const std::string before = Snapshot();
	const char* const calls[] = {"BL.SetStat(0, 0, 1)", "BL.KillCharacter(0)", "BL.SetNextAIAction(21, 1, 0, 2, 3)",
	                             "BL.SetSwitch()", "BL.ScriptPlayEffect('k', 0, 0, 'fa_wolf_effect', '')"};
	for (const char* call : calls)
	{
		// pcall keeps the error from the host, so Run succeeds and 0 stands for a call that raised
		// one.
		EXPECT_EQ(0, Num(std::string("pcall(function() ") + call + " end) and 1 or 0")) << call;
		EXPECT_EQ(before, Snapshot()) << call;
	}
	// Numeric text is a number to Lua's check, and a number is text to the string check.
	EXPECT_EQ(37, Num("(function() BL.SetStat('0', '0', '1', '37.9') return BL.GetStat(0, 0, 1) end)()"));
	// The number 7 and the text '7' name the same switch.
	EXPECT_EQ(1, Num("(function() BL.SetSwitch(7, 1) return BL.GetSwitch('7') end)()"));
	// Extra arguments are ignored.
	EXPECT_EQ(4, Num("BL.GetTotalNum(1, 2, 3)"));
}

TEST_F(BlFrame, PlaceholdersTakeAnythingAndAnswerNothing)
{
	const std::string before = Snapshot();
	for (const char* name : {"SetSkillInfo", "SetCharacterInfo", "PlayCutscene", "ChangeTargetCharacter",
	                         "AddCooperationSkillInfo", "SetAmbientColor"})
	{
		// select('#') counts the returned values, which tells no answer at all from an answer of
		// nil.
		EXPECT_EQ(0, Num(std::string("select('#', BL.") + name + "({}, 'x', 1, nil, 2))")) << name;
		EXPECT_EQ(0, Num(std::string("select('#', BL.") + name + "())")) << name;
	}
	EXPECT_EQ(before, Snapshot());
}

TEST_F(BlFrame, OpeningTwiceKeepsOneTableAndWithoutARegistrationNothingOpens)
{
	// A foreign field in the table: it survives only if the second opening keeps the table instead
	// of building a new one.
	ASSERT_TRUE(Run("BL.marker = 5"));
	CScriptManager::GetInstance()->BattleInit();
	EXPECT_EQ(5, Num("BL.marker"));
	EXPECT_EQ("function", Type("BL.GetStat"));

	CScriptManager::SetBattleLibrary(nullptr);
	// Without this the table from the set-up would still be there and hide that nothing was
	// opened.
	ASSERT_TRUE(Run("BL = nil"));
	CScriptManager::GetInstance()->BattleInit();
	EXPECT_EQ("nil", Type("BL"));
	BattleGlue::Register();
	CScriptManager::GetInstance()->BattleInit();
	EXPECT_EQ("function", Type("BL.GetStat"));
	// Neither the repeated openings nor the readings may leave anything on the shared stack.
	EXPECT_EQ(0, lua_gettop(CScriptManager::GetInstance()->GetState()));
}

TEST_F(GlueBattle, EveryNewBattleManagerOpensTheLibraryByItself)
{
	// With both hooks cleared and the table removed, only the construction of the new manager can
	// bring the library back.
	CBattleManager::SetBattleLibraryOpener(nullptr);
	CScriptManager::SetBattleLibrary(nullptr);
	ASSERT_TRUE(Run("BL = nil"));
	{
		testing::internal::CaptureStdout();
		CBattleManager another(App.get());
		// Ends the capture before Type is called, since Run starts a capture of its own.
		testing::internal::GetCapturedStdout();
		EXPECT_EQ("function", Type("BL.SetNextAIAction"));
	}
	// Makes the fixture's battle current again once the second manager is gone.
	CBattleManager::SetCurrent(Battle.get());
}
