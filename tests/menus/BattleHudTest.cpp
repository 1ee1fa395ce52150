// The battle HUD against a fake battle manager and a movie written by swfwrite whose timeline
// functions write each call into the root's "calls" member.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/Singleton.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeBattleHudSink.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

//! A function stored under the exact name on _root that appends "name(a,b,...);" to calls.
std::string battleHudRecorder(const std::string& name, int arity)
{
	// The pushed _root and name wait on the stack while the function is built, and the SetMember
	// after EndFunction uses them to store it. Passing the name as a pushed string keeps it exact,
	// which "setHaveLimitBreak " needs for its trailing space.
	std::string text = "Push \"_root\"\nGetVariable\nPush \"" + name + "\"\nDefineFunction \"\"";
	// Arity 2 gives " params p0,p1"; arity 0 adds no params clause at all.
	for (int i = 0; i < arity; ++i)
		text += (i ? ",p" : " params p") + std::to_string(i);
	// The body computes _root.calls = _root.calls + text. The target object and member name are
	// pushed first and stay under the growing string until the body's own SetMember takes all
	// three.
	text += "\nPush \"_root\"\nGetVariable\nPush \"calls\"\nPush \"_root\"\nGetVariable\nPush \"calls\"\nGetMember\n";
	text += "Push \"" + name + "(\"\nAdd2\n";
	for (int i = 0; i < arity; ++i)
	{
		if (i)
			text += "Push \",\"\nAdd2\n";
		text += "Push \"p" + std::to_string(i) + "\"\nGetVariable\nAdd2\n";
	}
	// Two SetMember actions with different jobs: the one before EndFunction writes the longer log
	// when the function is called, the one after it stores the function on _root when the movie
	// defines it.
	text += "Push \");\"\nAdd2\nSetMember\nEndFunction\nSetMember\n";
	return text;
}

std::string battleHudWriteMovie()
{
	// The number beside each name is how many arguments get logged. An argument passed beyond that
	// count would not appear in the log, so raise it here when a call gains a parameter.
	const std::vector<std::pair<std::string, int>> functions = {{"setLanguage", 1}, {"setStr", 13}, {"initSWF", 1},
		{"setWindButton", 1}, {"SetAction", 1}, {"visibleCharUI", 3}, {"setCharLimitBreakGauge", 2}, {"setCharHp", 3},
		{"setCharMp", 3}, {"setAiTypeStr", 2}, {"allhideCommond", 0}, {"setTotTapScroll", 8}, {"initTabButton", 0},
		{"setTotTapScrollItem", 6}, {"setItemEnd", 0}, {"completeSetItemButton", 0}, {"updateMonsterList", 9},
		{"setCurrentCharIndex", 1}, {"setQueue", 8}, {"setPauseAni", 1}, {"setRunAwayVisible", 1},
		{"setStateCommandBtn", 1}, {"setSkillEnd", 0}, {"completeSetSkillButton", 0}, {"setFullPartyControlMode", 1},
		{"setHaveLimitBreak ", 1}, {"setDamageTotal", 4}, {"SetDamage", 4}, {"setHeal", 4}, {"showDodge", 2},
		{"showCritical", 2}, {"setParalizeUI", 3}, {"removeSilenceUI", 1}, {"setSenseUI", 7}, {"removeSenseUI", 1},
		{"setDetailSenseUI", 11}, {"setSkillNamePopup", 1}, {"setSkillNamePopupCutScean", 2}, {"ShowAction", 1},
		{"HideAction", 1}, {"initFlashEfFromCpp", 2}};
	std::string actions;
	for (const auto& function : functions)
		actions += battleHudRecorder(function.first, function.second);
	// "this.setHaveLimitBreak " is a path; the player resolves its head as a member of the root.
	actions += "Push \"_root\"\nGetVariable\nPush \"this\" \"_root\"\nGetVariable\nSetMember\n";
	// The frame is given in twips, 20 to the pixel, so 9600 by 6400 is 480 by 320 pixels, the
	// window size BattleHudHost reports. Change both together or the popup coordinates expected
	// below will be scaled.
	return menuTestCompileMovie("battle_hud", menuTestRecorderMovieText(actions, "0,9600,0,6400"));
}

//! The battle as the HUD sees it.
typedef FakeBattleHudSink BattleHudFakeBattle;

// The gauges are derived from the slot so that a logged value tells which fighter it came from:
// slot 1 has 101 of 200 HP, 11 of 50 MP and AI type 1. State 0 stands for a fighter still on its
// feet.
BattleHudFighter battleHudFighter(int slot, int charId, const char* name, pelune::u32 state = 0)
{
	BattleHudFighter fighter;
	fighter.slot = slot;
	fighter.charId = charId;
	fighter.name = name;
	fighter.state = state;
	fighter.hp = 100 + slot;
	fighter.maxHp = 200;
	fighter.mp = 10 + slot;
	fighter.maxMp = 50;
	fighter.aiType = slot % 5;
	return fighter;
}

//! The movie's design space is the window: no scaling.
class BattleHudHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 480; }
	int getWindowHeight() const override { return 320; }
	void onFxMenuEvent(const _FxMenuEvent&) override {}
};

class BattleHudTest : public ::testing::Test
{
protected:
	// The movie is written once and every test loads the same file. Whatever menuTestStartFlash
	// returned is kept for TearDownTestSuite to hand back.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = battleHudWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		// A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a HUD
		// without a movie.
		ASSERT_FALSE(s_movie.empty());
		manager.setHost(&host);
		manager.init();
		UI_Battle::setBattle(&battle);
		hud.Create(s_movie.c_str());
		ASSERT_TRUE(hud.Load(hud.m_swfPath, nullptr));
		hud.Update(40, true);
		// Drops whatever loading and the first update logged, so each test starts from an empty
		// log.
		takeCalls();
	}

	void TearDown() override
	{
		// The battle is registered statically but lives in the fixture, so it must be unregistered
		// before the fixture object is destroyed.
		UI_Battle::setBattle(nullptr);
		hud.Unload();
	}

	// Reading empties the log. A test that needs two looks at one batch must keep the returned
	// string, and a step whose calls are of no interest still needs a takeCalls() before the next
	// exact comparison.
	std::string takeCalls()
	{
		swfrt::character* root = hud.GetFlashRoot();
		// This text equals no expected log, not even the empty one, so a lost movie cannot pass
		// for a HUD that made no calls.
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		hud.SetMember("_root", "calls", "");
		return text;
	}

	//! The values of the first call of that function in text, "" when there is none.
	static std::string argsOf(const std::string& text, const std::string& name)
	{
		// With "SetDamage(77,200,60,0);" and the name "SetDamage" the result is "77,200,60,0". The
		// match is case-sensitive and takes the first occurrence. A call without arguments also
		// yields "", the same as no call, so check those against the whole log.
		const std::size_t at = text.find(name + "(");
		if (at == std::string::npos)
			return std::string();
		const std::size_t start = at + name.size() + 1;
		return text.substr(start, text.find(");", start) - start);
	}

	// Static because SetUpTestSuite fills them before any fixture object exists.
	static std::string s_movie;
	static bool s_startedFlash;

	// Members are destroyed in reverse order, so the HUD goes first and the host that the manager
	// was given goes last. Keep this order when adding members.
	BattleHudHost host;
	MenuMgr manager;
	BattleHudFakeBattle battle;
	UI_Battle hud;
};

std::string BattleHudTest::s_movie;
bool BattleHudTest::s_startedFlash = false;

TEST_F(BattleHudTest, CommandRoundGivesTheBattleCommandsAndMovieCalls)
{
	battle.enemies = {battleHudFighter(3, -1, ""), battleHudFighter(4, -1, "")};
	// An empty queue makes member 2 the one choosing; the "cmd 5 [2]" at the end of the test
	// carries this index.
	hud.setQueue(1, {}, 2);
	EXPECT_EQ(2, hud.getCurrentCharIndex());
	takeCalls();
	battle.take();

	// Locked on purpose, so that command 24 can be seen to release the lock.
	hud.setLeftButtonDisable(true);
	EXPECT_TRUE(hud.isTargetListLocked());
	hud.OnFSCommand("24", "");
	EXPECT_FALSE(hud.isTargetListLocked());
	EXPECT_EQ("setStateCommandBtn(true);initTabButton();setSkillEnd();completeSetSkillButton();", takeCalls());
	EXPECT_EQ("cmd 8 [];", battle.take());

	hud.OnFSCommand("5", "301");
	EXPECT_EQ("cmd 0 [301];", battle.take());

	hud.OnFSCommand("22", "1");
	// Each of the three places is a slot, a character id and a name. Two enemies fill the last two
	// places, and the first gets -1,-1 and an empty name.
	EXPECT_EQ("updateMonsterList(-1,-1,,3,-1,,4,-1,);", takeCalls());
	EXPECT_EQ("", battle.take());

	hud.OnFSCommand("18", "3");
	EXPECT_EQ("target 3;", battle.take());
	hud.OnFSCommand("13", "3");
	EXPECT_EQ("cmd 4 [3];", battle.take());
	hud.OnFSCommand("14", "");
	EXPECT_EQ("cmd 5 [2];", battle.take());
}

TEST_F(BattleHudTest, FscommandTable)
{
	// With both flags on, rows 25 and 27 expect a 1 in the movie call and nothing sent to the
	// battle.
	battle.limitBreak = true;
	battle.fullControl = true;
	// Two standing members: Auto has one to lead.
	battle.partyFighters = {battleHudFighter(0, 1, "Ayla"), battleHudFighter(1, 2, "Bram")};
	// Both logs are compared exactly, so "" means the command must leave that side alone. Commands
	// 8, 10 and 12 send their number less 8. For command 18 an argument such as 10003 is a group
	// and becomes list 3, while 2 is a single target. "abc" has the same effect as "0".
	const struct
	{
		const char* command;
		const char* args;
		const char* battleLog;
		const char* calls;
	} rows[] = {
		{"0", "", "cmd 11 [];", "initTabButton();"},
		{"3", "", "cmd 1 [0];", "initTabButton();"},
		{"4", "", "cmd 1 [1];", ""},
		{"7", "21003", "cmd 12 [21003];", ""},
		{"8", "", "cmd 2 [0];", ""},
		{"10", "", "cmd 2 [2];", ""},
		{"12", "", "cmd 2 [4];", ""},
		{"15", "1", "cmd 6 [1];", ""},
		{"16", "", "cmd 7 [145];", ""},
		{"18", "10003", "list 3 0;", ""},
		{"18", "10002", "list 2 0;", ""},
		{"18", "2", "target 2;", ""},
		{"23", "", "pause 10;menu 2;", "setPauseAni(true);"},
		{"25", "", "", "setFullPartyControlMode(1);"},
		{"26", "", "cmd 10 [];", "initTabButton();"},
		{"27", "", "", "setHaveLimitBreak (1);"},
		{"28", "", "cmd 13 [];", "initTabButton();"},
		{"29", "", "runaway cancel;", ""},
		{"999", "", "cmd 9 [];", "initTabButton();"},
		{"1", "", "", ""},
		{"17", "", "", ""},
		{"abc", "", "cmd 11 [];", "initTabButton();"},
	};
	for (const auto& row : rows)
	{
		// Names the failing row in the report, since all rows share the same EXPECT lines.
		SCOPED_TRACE(std::string(row.command) + " " + row.args);
		hud.OnFSCommand(row.command, row.args);
		EXPECT_EQ(row.battleLog, battle.take());
		EXPECT_EQ(row.calls, takeCalls());
	}
	// Alone, the controlled member has nobody for Auto to lead: the toggle is not sent.
	battle.partyFighters = {battleHudFighter(0, 1, "Ayla"), battleHudFighter(1, 2, "Bram", 0x0D000000u)};
	hud.OnFSCommand("999", "");
	EXPECT_EQ("", battle.take());
	// The null command is covered by the check that follows: the battle log may hold only the
	// entry from command 5, whose null argument counts as 0.
	hud.OnFSCommand(nullptr, nullptr);
	hud.OnFSCommand("5", nullptr);
	EXPECT_EQ("cmd 0 [0];", battle.take());
}

TEST_F(BattleHudTest, TargetListsAreRightAlignedInThreePlaces)
{
	// The nonzero state marks slot 1 as fallen, as it does enemy slot 4 below. The letters never
	// show up in the lists, because the name is looked up by character id and -1 has no record.
	battle.partyFighters = {battleHudFighter(0, -1, "a"), battleHudFighter(1, -1, "b", 0x0D000000u),
		battleHudFighter(2, -1, "c")};
	battle.enemies = {battleHudFighter(3, -1, ""), battleHudFighter(4, -1, "", 0x0E000001u),
		battleHudFighter(5, -1, ""), battleHudFighter(6, -1, ""), battleHudFighter(7, -1, "")};
	// Types 0 and 1 list the standing party members and enemies, 6 and 7 the fallen ones. Types 4
	// and 5 offer groups, with 10000 plus the list number in both number fields. For type 1 slots
	// 3, 5, 6 and 7 are standing, and the fourth of them is dropped. The unlisted type 9 leaves
	// all places at -1.
	const struct
	{
		int type;
		const char* values;
	} rows[] = {
		{0, "-1,-1,,0,-1,,2,-1,"},
		{6, "-1,-1,,-1,-1,,1,-1,"},
		{1, "3,-1,,5,-1,,6,-1,"},
		{7, "-1,-1,,-1,-1,,4,-1,"},
		{4, "-1,-1,,10002,10002,,10003,10003,"},
		{5, "-1,-1,,-1,-1,,10005,10005,"},
		{9, "-1,-1,,-1,-1,,-1,-1,"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.type);
		hud.getMonsterList(row.type);
		EXPECT_EQ(row.values, argsOf(takeCalls(), "updateMonsterList"));
	}

	// One living enemy takes the third place; four show the first three.
	battle.enemies = {battleHudFighter(3, -1, "")};
	hud.getMonsterList(1);
	EXPECT_EQ("-1,-1,,-1,-1,,3,-1,", argsOf(takeCalls(), "updateMonsterList"));
	battle.enemies = {battleHudFighter(2, -1, ""), battleHudFighter(3, -1, ""), battleHudFighter(4, -1, ""),
		battleHudFighter(5, -1, "")};
	hud.getMonsterList(1);
	EXPECT_EQ("2,-1,,3,-1,,4,-1,", argsOf(takeCalls(), "updateMonsterList"));
}

TEST_F(BattleHudTest, TargetNamesComeFromTheCharacterDatabase)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	CCharacterInfo record;
	// The lookup goes by Index, not by the map key, which is why any unique key will do. Enemy 4
	// has an id without a record and must still be listed, only without a name.
	record.Index = 412;
	record.Name = "Rock Crab";
	database->m_mapCharInfo["battle_hud_test_crab"] = record;
	battle.enemies = {battleHudFighter(3, 412, ""), battleHudFighter(4, 9999, "")};
	hud.getMonsterList(1);
	EXPECT_EQ("-1,-1,,3,412,Rock Crab,4,9999,", argsOf(takeCalls(), "updateMonsterList"));
	EXPECT_EQ("", hud.getCharName(-1));
	EXPECT_EQ("", hud.getCharName(20000));
	// The database is a singleton shared by the whole test process, so the record must not outlive
	// this test.
	database->m_mapCharInfo.erase("battle_hud_test_crab");
}

TEST_F(BattleHudTest, ItemTabTakesTheTargetTypeOfTheItemsSkill)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	CItemManager* table = Singleton<CItemManager>::GetInstance();
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	// Skill 0 is overwritten below and put back from this copy at the end. The subscript also
	// creates the entry if it did not exist.
	const SSkillInfo savedSkill0 = database->m_mapSkillInfo[0];
	database->m_mapSkillIndex["battle_hud_test_heal"] = 9701;
	database->m_mapSkillInfo[9701].TargetType = 6;
	// Skill 0 gets a target type different from the heal's 6, so a 5 in the log proves that the
	// unknown skill key fell back to id 0.
	database->m_mapSkillInfo[0].TargetType = 5;

	CItem heal;
	heal.m_nID = 21901;
	heal.m_strSkill = "battle_hud_test_heal";
	heal.m_nCount = 3;
	heal.m_nSortKey = 1;
	CItem odd = heal;
	odd.m_nID = 21902;
	odd.m_strSkill = "battle_hud_test_nothing";
	odd.m_nCount = 1;
	odd.m_nSortKey = 2;
	// The sword goes into the inventory but not into the item table, and the expected log has no
	// button for it.
	CItem sword = heal;
	sword.m_nID = 30001;
	table->AddItemTable(heal);
	table->AddItemTable(odd);
	inventory->Add(heal, 0);
	inventory->Add(odd, 1);
	inventory->Add(sword, 2);

	hud.setLeftButtonDisable(true);
	takeCalls();
	hud.OnFSCommand("2", "");
	EXPECT_FALSE(hud.isTargetListLocked());
	// After the item id come target type, count and tab index. The heal has type 6 through skill
	// 9701, count 3 and getTabIndex(6), which is 2; the odd item has type 5 through skill 0, count
	// 1 and getTabIndex(5), which is 1.
	EXPECT_EQ("initTabButton();setTotTapScrollItem(7," + table->GetItemUIName(21901) + ",21901,6,3,2);setTotTapScrollItem(7," +
			table->GetItemUIName(21902) + ",21902,5,1,1);setItemEnd();completeSetItemButton();",
		takeCalls());
	// The unknown key was entered with skill id 0.
	ASSERT_EQ(1u, database->m_mapSkillIndex.count("battle_hud_test_nothing"));
	// The count has to be checked before this line, because the subscript would itself insert a
	// missing key with 0 and the comparison would always hold.
	EXPECT_EQ(0, database->m_mapSkillIndex["battle_hud_test_nothing"]);

	// Inventory, item table and database are singletons, so everything entered above is taken out
	// again for the tests that follow.
	inventory->Clear_All();
	table->RemoveItemTable(21901);
	table->RemoveItemTable(21902);
	database->m_mapSkillIndex.erase("battle_hud_test_heal");
	database->m_mapSkillIndex.erase("battle_hud_test_nothing");
	database->m_mapSkillInfo.erase(9701);
	database->m_mapSkillInfo[0] = savedSkill0;
}

TEST_F(BattleHudTest, LockBlocksTargetListsUntilATabOrAttack)
{
	battle.enemies = {battleHudFighter(3, -1, "")};
	// The lock closes for false here just as it does for true in other tests; the argument only
	// reaches the movie.
	hud.setLeftButtonDisable(false);
	EXPECT_EQ("setStateCommandBtn(false);", takeCalls());
	EXPECT_TRUE(hud.isTargetListLocked());
	hud.OnFSCommand("22", "1");
	EXPECT_EQ("", takeCalls());
	hud.OnFSCommand("0", "");
	EXPECT_FALSE(hud.isTargetListLocked());
	hud.OnFSCommand("22", "1");
	EXPECT_EQ("-1,-1,,-1,-1,,3,-1,", argsOf(takeCalls(), "updateMonsterList"));
}

TEST_F(BattleHudTest, QueueShowsTheWaitingCommands)
{
	const std::vector<BattleHudQueued> four = {{10, 1}, {20, 2}, {30, 0}, {40, 4}};
	// The movie gets the full count, then three ids, then their three second values. Of four
	// commands the last three are shown, so 10 drops out although the count stays 4.
	hud.setQueue(0, four, 7);
	// Queued: the list of the choice shuts.
	EXPECT_EQ("setQueue(0,4,20,30,40,2,0,4);initTabButton();", takeCalls());
	EXPECT_EQ(-1, hud.getCurrentCharIndex());

	const std::vector<BattleHudQueued> three(four.begin(), four.end() - 1);
	// Nobody is choosing any more after the previous call, so this time no initTabButton follows.
	hud.setQueue(3, three, 7);
	EXPECT_EQ("setQueue(3,3,10,20,30,1,2,0);", takeCalls());

	// A short queue is padded with -1 for the ids and 0 for the second values. With 2 as first
	// argument the movie is also told the member index, yet the HUD's own index ends at -1 because
	// a command is waiting.
	hud.setQueue(2, {{55, 9}}, 4);
	EXPECT_EQ("setCurrentCharIndex(4);setQueue(2,1,55,-1,-1,9,0,0);initTabButton();", takeCalls());
	EXPECT_EQ(-1, hud.getCurrentCharIndex());
	hud.setQueue(1, {}, 1);
	EXPECT_EQ("setQueue(1,0,-1,-1,-1,0,0,0);", takeCalls());
	EXPECT_EQ(1, hud.getCurrentCharIndex());
}

TEST_F(BattleHudTest, FirstScreenSendsTheStoredWinButtonAndThePartyPanels)
{
	battle.partyFighters = {battleHudFighter(0, 1, "Ayla"), battleHudFighter(1, 2, "Bram")};
	// Before the first screen the value is only stored; SetFirstScreen sends it later.
	hud.setWinButton(1);
	EXPECT_EQ("", takeCalls());
	EXPECT_EQ(1, hud.getWinButton());

	hud.SetFirstScreen(4, true);
	EXPECT_TRUE(hud.isHudShown());
	const std::string calls = takeCalls();
	EXPECT_EQ("1", argsOf(calls, "initSWF"));
	EXPECT_EQ("1", argsOf(calls, "setWindButton"));
	// Actions are counted from 1 in the movie, so action 4 arrives as 5.
	EXPECT_EQ("5", argsOf(calls, "SetAction"));
	// Ayla's values are those battleHudFighter derives for slot 0. The panel calls must follow
	// each other without a gap, one member after the other.
	EXPECT_NE(std::string::npos, calls.find("visibleCharUI(true,0,Ayla);setCharLimitBreakGauge(0,0);setCharHp(0,100,200);"
											"setCharMp(0,10,50);setAiTypeStr(0,0);visibleCharUI(true,1,Bram);"));
	EXPECT_LT(calls.find("setLanguage("), calls.find("setStr("));
	EXPECT_LT(calls.find("setStr("), calls.find("initSWF("));
	EXPECT_LT(calls.find("initSWF("), calls.find("setWindButton("));

	hud.setWinButton(0);
	EXPECT_EQ("setWindButton(0);", takeCalls());
	hud.SetEndScreen();
	EXPECT_FALSE(hud.isHudShown());
	EXPECT_EQ("allhideCommond();visibleCharUI(false,0,);visibleCharUI(false,1,);", takeCalls());
	// Once the HUD is hidden a new value no longer reaches the movie.
	hud.setWinButton(5);
	EXPECT_EQ("", takeCalls());
}

TEST_F(BattleHudTest, InstantWinNeedsTheWinButton)
{
	// Without the cheat menu's win button the command must not end the battle.
	battle.paused = true;
	hud.OnFSCommand("1000", "");
	EXPECT_EQ("", battle.take());

	hud.setWinButton(1);
	hud.OnFSCommand("1000", "");
#ifdef KV_DEVELOPER_BUILD
	// The pause is lifted before the win is sent. The second time the battle is no longer paused,
	// so the win goes out alone.
	EXPECT_EQ("pause 00;win;", battle.take());
	hud.OnFSCommand("1000", "");
	EXPECT_EQ("win;", battle.take());
#else
	// In other builds the command does nothing even with the win button on.
	EXPECT_EQ("", battle.take());
#endif
}

TEST_F(BattleHudTest, PauseUseAllSkillsAndButtonTexts)
{
	hud.setPause(false);
	EXPECT_EQ("pause 00;", battle.take());
	EXPECT_EQ("setPauseAni(false);", takeCalls());
	hud.setUseAllSkill(3);
	EXPECT_EQ(3, hud.getUseAllSkill());
	// The HUD keeps the 3 it was given, but the battle is told 1.
	EXPECT_EQ("cheat skill 1;", battle.take());

	hud.setSkillButton("Fire", 12, 8, 1, true, false);
	hud.setSkillButton("Cure", 13, 5, 6, false, false);
	hud.setItemButton("Potion", 21001, 0, 3);
	// The last argument is the tab index worked out from the target type: Fire has type 1 and gets
	// 1, Cure type 6 and Potion type 0 get 2.
	EXPECT_EQ("setTotTapScroll(5,Fire,12,8,1,true,false,1);setTotTapScroll(5,Cure,13,5,6,false,false,2);"
			  "setTotTapScrollItem(7,Potion,21001,0,3,2);",
		takeCalls());
	for (int type = 0; type < 8; ++type)
		EXPECT_EQ(type == 0 || type == 2 || type == 6 ? 2 : 1, UI_Battle::getTabIndex(type)) << type;
}

TEST_F(BattleHudTest, PopupPlacementTable)
{
	// Only y is corrected for damage numbers. It is at least 60, and at most 142 at x 100 or 244
	// at x 300, so the lower limit depends on the side of the screen.
	const struct
	{
		const char* name;
		int x;
		int y;
		int shownY;
	} damage[] = {
		{"above the top band", 200, 10, 60},
		{"left band", 100, 200, 142},
		{"right band", 300, 300, 244},
		{"negative y", 300, -5, 60},
	};
	for (const auto& row : damage)
	{
		SCOPED_TRACE(row.name);
		// Ending the screen forgets the numbers on show; otherwise the one from the previous row
		// could push this one away.
		hud.SetEndScreen();
		takeCalls();
		hud.SetDamage(0, 77, row.x, row.y);
		EXPECT_EQ("77," + std::to_string(row.x) + "," + std::to_string(row.shownY) + ",0", argsOf(takeCalls(), "SetDamage"));
	}

	// CRITICAL keeps to the bands by its word's height, so it follows the struck fighter.
	hud.showCritical(100, 10, 0);
	EXPECT_EQ("115,60", argsOf(takeCalls(), "showCritical"));
	hud.showCritical(300, 150, 0);
	EXPECT_EQ("300,150", argsOf(takeCalls(), "showCritical"));
	hud.showCritical(300, 250, 0);
	EXPECT_EQ("300,224", argsOf(takeCalls(), "showCritical"));
	hud.showDodge(10, 300, 0);
	// MISS stays 43 from either edge: 10 becomes 43 here, and 450 becomes 480 - 43 = 437 below.
	EXPECT_EQ("43,123", argsOf(takeCalls(), "showDodge"));
	hud.showDodge(450, 0, 0);
	EXPECT_EQ("437,60", argsOf(takeCalls(), "showDodge"));
	hud.setParalizeUI(2, 470, 400);
	EXPECT_EQ("2,372,276", argsOf(takeCalls(), "setParalizeUI"));
	hud.setSenseUI(1, -3, -3, 1, 2, 3, 4);
	EXPECT_EQ("1,0,0,1,2,3,4", argsOf(takeCalls(), "setSenseUI"));
}

TEST_F(BattleHudTest, StackedNumbersMoveApart)
{
	hud.SetDamage(0, 5, 200, 120);
	hud.SetDamage(0, 6, 200, 120);
	// The second number moves up by 14, from 120 to 106, which clears the 13 that a number takes
	// in height.
	EXPECT_EQ("SetDamage(5,200,120,0);SetDamage(6,200,106,0);", takeCalls());

	hud.SetEndScreen();
	hud.SetDamage(1, 5, 200, 60);
	hud.SetDamage(2, 6, 200, 60);
	const std::string calls = takeCalls();
	// Moving apart may go past the top limit: 60 - 14 = 46, although a number placed alone never
	// goes above 60.
	EXPECT_NE(std::string::npos, calls.find("SetDamage(6,200,46,2);")) << calls;

	// A heal of the same fighter keeps its own record and avoids the damage number.
	hud.SetEndScreen();
	hud.SetDamage(3, 5, 300, 150);
	hud.SetHeal(3, 9, 300, 150);
	EXPECT_EQ("9,300,136,3", argsOf(takeCalls(), "setHeal"));
	EXPECT_TRUE(hud.getPopupPos(3).active);
	EXPECT_EQ(150, hud.getPopupPos(3).y);
	// A heal is recorded at the slot plus 6, so fighter 3 has its damage in record 3 and its heal
	// in record 9.
	EXPECT_TRUE(hud.getPopupPos(9).active);
	EXPECT_EQ(136, hud.getPopupPos(9).y);
	hud.SetEndScreen();
	for (int i = 0; i < UI_Battle::kPopupCount; ++i)
		EXPECT_FALSE(hud.getPopupPos(i).active) << i;
}

// MISS and CRITICAL keep off the numbers on show, and a number keeps off them, whichever came
// first; a second MISS takes the place of the first.
TEST_F(BattleHudTest, WordsAndNumbersKeepApart)
{
	// The word is centred on its point and reaches hw and hh to each side; the number reaches 45
	// to each side of nx and from ny down to ny + 13. One clear axis is enough. A MISS at 200,150
	// spans y 134 to 166, so a number at the same x must have y above 166 or below 121.
	const auto apart = [](int wx, int wy, int hw, int hh, int nx, int ny) {
		return std::abs(wx - nx) > hw + 45 || wy + hh < ny || wy - hh > ny + 13;
	};
	const auto place = [this](const char* call) {
		const std::string args = argsOf(takeCalls(), call);
		const std::size_t comma = args.find(',');
		// stoi stops at the next comma, so further arguments do no harm. If the call is missing it
		// throws, which fails the test.
		return std::make_pair(std::stoi(args.substr(0, comma)), std::stoi(args.substr(comma + 1)));
	};
	const struct
	{
		const char* name;
		bool critical;
		int x, y;
	} rows[] = {{"MISS", false, 200, 150}, {"CRITICAL", true, 240, 150}, {"MISS high up", false, 200, 70}};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.name);
		const int hw = row.critical ? 100 : 43, hh = row.critical ? 17 : 16;
		hud.SetEndScreen();
		hud.SetDamage(0, 11, 200, row.y);
		takeCalls();
		if (row.critical)
			hud.showCritical(row.x, row.y, 0);
		else
			hud.showDodge(row.x, row.y, 0);
		// The position is read back from the movie call, since the HUD may have moved the word
		// from the point it was asked for.
		const auto word = place(row.critical ? "showCritical" : "showDodge");
		EXPECT_TRUE(apart(word.first, word.second, hw, hh, 200, hud.getPopupPos(0).y))
			<< "the word at " << word.first << ", " << word.second << " over the number";
		// A number that comes after keeps off the word.
		hud.SetDamage(1, 12, word.first, word.second);
		// SetDamage(amount, x, y, slot)
		const std::string args = argsOf(takeCalls(), "SetDamage");
		// Finds the second comma; the y of "12,200,y,1" starts right after it.
		const std::size_t second = args.find(',', args.find(',') + 1);
		const int ny = std::stoi(args.substr(second + 1));
		EXPECT_TRUE(apart(word.first, word.second, hw, hh, word.first, ny)) << "the number at y " << ny;
	}
	hud.SetEndScreen();
	hud.showDodge(200, 150, 0);
	hud.showDodge(200, 150, 0);
	EXPECT_EQ("200,150", argsOf(takeCalls(), "showDodge")) << "the one MISS moves off nothing but numbers";
}

TEST_F(BattleHudTest, PopupsScaleFromTheWindow)
{
	class WideHost : public BattleHudHost
	{
	public:
		int getWindowWidth() const override { return 960; }
		int getWindowHeight() const override { return 640; }
	} wide;
	manager.setHost(&wide);
	hud.SetDamage(0, 1, 200, 400);
	// The window is twice the movie's size, so 200,400 becomes 100,200 first, and only then does
	// the left side's limit bring y to 142. Limiting before scaling would give another result.
	EXPECT_EQ("1,100,142,0", argsOf(takeCalls(), "SetDamage"));
	// The tap point goes to the movie unscaled.
	hud.SetClickedPointXY(400, 400);
	EXPECT_EQ("initFlashEfFromCpp(400,400);", takeCalls());
	// The wide host is local to this test, so the manager must let go of it before it goes out of
	// scope.
	manager.setHost(&host);
}

TEST_F(BattleHudTest, GaugesAndMessages)
{
	// A negative total sends nothing, while 0 is a real total and is shown.
	hud.setTotalDamage(-1);
	EXPECT_EQ("", takeCalls());
	hud.setTotalDamage(0);
	hud.SetAction(0);
	hud.setCharacter_HP(1, 5, 9);
	hud.setCharacter_MP(2, 3, 4);
	hud.setLimitBreakValue(0, 100);
	hud.setAIType(1, 3);
	hud.removeSilenceUI(2);
	hud.removeSenseUI(3);
	// Each mark is 10 plus its index, so the log shows which ones are used: 11 to 14, 17 and 18
	// arrive, while indices 0, 5 and 6 are left out.
	const int marks[9] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
	hud.setSenseInfoPanel("Crab", 1, 2, 3, 4, marks);
	hud.setSkillNamePopup("Slash");
	hud.setSkillNamePopupCutScean("Steal", true);
	hud.Battle_DisplayAction(true, "Go");
	hud.Battle_DisplayAction(false, "");
	hud.setRunAwayVisible(true);
	EXPECT_EQ("setDamageTotal(0,350,40,);SetAction(1);setCharHp(1,5,9);setCharMp(2,3,4);"
			  "setCharLimitBreakGauge(0,100);setAiTypeStr(1,3);removeSilenceUI(2);removeSenseUI(3);"
			  "setDetailSenseUI(Crab,1,2,3,4,11,12,13,14,17,18);setSkillNamePopup(Slash);"
			  "setSkillNamePopupCutScean(Steal,true);ShowAction(Go);HideAction();setRunAwayVisible(true);",
		takeCalls());
}

} // namespace
