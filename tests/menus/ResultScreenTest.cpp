// The battle and chapter result screens over a movie written by swfwrite whose timeline
// functions write each call into the root's "calls" member, and over the game's compiled
// result movies. Texts come from a table made by kvprep: text n reads "t<n>".

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_BattleResult.h"
#include "menus/UI_ChapterResult.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/FakeResultScreenGame.h"
#include "tests/support/FscommandRecorder.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Feeds the battle and chapter result screens fixed data and compares what reaches their movies.
// With the recorder movie built here, a test loads a screen, calls its show function and reads the
// joined call text back through calls(); with the game's movies it reads text fields and
// visibility instead. Commands going the other way are checked through the logs of the fake game,
// the menu host and the recorder. The screens also read shared singletons, so the fixture fills
// these before each test and empties them afterwards.
std::string resultWriteMovie()
{
	std::string actions;
	// A function that isn't listed here leaves no trace in "calls". The longest call expected
	// below is ShowResult_multi3 with 19 arguments: five for each of three members and four for
	// the battle.
	for (const char* name : {"setLanguage", "setStr", "setINC_EXP_VAL", "setItemSingle", "setItemMulti",
			 "ShowResult_single", "ShowResult_single_monster", "ShowResult_multi2", "ShowResult_multi3",
			 "ShowResult_multi_monster", "init", "setCharBtn"})
		actions += menuTestRecorder(name, 20, "this");
	return menuTestCompileMovie("result_recorder", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost ResultScreenHost;
typedef FakeResultScreenGame ResultScreenGame;

// Gives each test a fresh menu manager, fake hosts and text tables, while the movie file is shared
// by the suite. GameState and the character manager outlive a test, so whatever addMember puts
// into them is taken out in TearDown.
class ResultScreenTest : public gamedata::GameDataFixture
{
protected:
	// Runs once per suite, and again for ResultMovieTest, which inherits it. The start result is
	// kept because the finish call needs it.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = resultWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		GameDataFixture::SetUp();
		// An empty path means the recorder movie wasn't built; the fatal check keeps the test body
		// from running.
		ASSERT_FALSE(s_movie.empty());
		// The table has to reach past t9452, the highest text the tests expect.
		table("TEXT_VALUE.she", menuTestNumberedTextTable(9500));
		// Only 21001 and 21002 get names. Drop 30000 has no row on purpose, and the tests expect
		// "npt" for it.
		table("ITEM_TEXT.she", "id:int\tname:text\tdesc:text\n21001\tPotion\ta\n21002\tEther\tb\n");
		// Cleared first so that texts left by an earlier user of the singleton can't answer for
		// this table.
		texts()->Clear();
		texts()->Set(CTextManager::GetLanguageTable(0));
		Singleton<CItemManager>::GetInstance()->SetLanguage(0);
		GameOption::setLanguage(0);

		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		// Set on the class, not on Mgr, so it would outlast this fixture if TearDown didn't reset
		// it to null.
		MenuMgr::setScreenHost(&Game);
		Recorder.reset(new pelune::test::FscommandRecorder());
	}

	void TearDown() override
	{
		Recorder.reset();
		MenuMgr::setScreenHost(nullptr);
		Mgr.reset();
		GameState* state = GameState::GetInstance();
		// The party slots are plain pointers into Members, so they're nulled before Members frees
		// the players.
		for (CPlayer*& member : state->m_pPartyMember)
			member = nullptr;
		Members.clear();
		// Display names sit in a singleton's map; erasing the keys keeps them from showing up in
		// later tests.
		for (const std::string& key : Keys)
			CCharacterManager::GetInstance()->m_mapCharInfo.erase(key);
		Keys.clear();
		texts()->Clear();
		GameDataFixture::TearDown();
	}

	static CTextManager* texts() { return Singleton<CTextManager>::GetInstance(); }

	//! Loads the screen's movie (the recorder unless given) and runs its first frame.
	static bool load(IMenuBase& screen, const char* movie = nullptr)
	{
		// The order matters: Load takes the path from m_swfPath, and the timeline functions exist
		// only once the first frame has run, so a call made before the update would be lost.
		screen.Create(movie ? movie : s_movie.c_str());
		if (!screen.Load(screen.m_swfPath, nullptr))
			return false;
		screen.Update(40, true);
		return true;
	}

	//! The calls since the last look, with the unpassed parameters left out.
	static std::string calls(RenderFX& screen)
	{
		// Returns a marker instead of an empty string, so an unloaded screen can't pass for one
		// that made no calls.
		swfrt::character* root = screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		// Emptied after reading, so each look returns just the calls made since the previous one.
		screen.SetMember("_root", "calls", "");
		// Strips the run of undefined values before a closing bracket:
		// "setLanguage(0,undefined,undefined)" becomes "setLanguage(0)". An undefined followed by
		// a real argument stays and makes the comparison fail.
		return std::regex_replace(value.to_string(), std::regex("(,undefined)+\\)"), ")");
	}

	//! Puts a member with that roster key into party slot, its display name known.
	CPlayer* addMember(int slot, unsigned rosterIndex, const char* display, unsigned level, float hp)
	{
		// The player carries the roster key, while the screens show the name stored under that
		// key, so both must be set for the display name to appear.
		const std::string key = CPartySystem().GetCharName(rosterIndex);
		Keys.push_back(key);
		CCharacterManager::GetInstance()->m_mapCharInfo[key].Name = display;
		Members.emplace_back(new CPlayer());
		CPlayer* member = Members.back().get();
		member->m_Name = key;
		member->m_Level = level;
		member->m_Stat.HP = hp;
		// Derived from the level so that expected texts identify member and field: level 12 gives
		// 1012 and 2012, level 9 gives 1009 and 2009.
		member->m_Stat.EXP = 1000 + level;
		member->m_Stat.MaxEXP = 2000 + level;
		GameState::GetInstance()->m_pPartyMember[slot] = member;
		return member;
	}

	static std::string s_movie;
	static bool s_startedFlash;
	ResultScreenHost Host;
	ResultScreenGame Game;
	std::unique_ptr<MenuMgr> Mgr;
	// Owns the players; GameState only points at them.
	std::vector<std::unique_ptr<CPlayer>> Members;
	// The roster keys given a display name, remembered for removal in TearDown.
	std::vector<std::string> Keys;
	//! The fscommands the movies sent.
	std::unique_ptr<pelune::test::FscommandRecorder> Recorder;
};

std::string ResultScreenTest::s_movie;
bool ResultScreenTest::s_startedFlash = false;

// Mind the argument order: the id comes before the final experience, whereas the movie receives
// them the other way round. ("Astrian", 100, 250, 0, 180) is recorded as Astrian,100,250,180,0. A
// test that needs expLevelUp sets it afterwards.
GameCommon::ResultChar_ resultLine(const char* name, int before, int next, int id, int after)
{
	GameCommon::ResultChar_ line;
	line.name = name;
	line.expBefore = before;
	line.expNext = next;
	line.charId = id;
	line.expAfter = after;
	return line;
}

// Fills in nothing but the IDs; an empty list gives no drops.
std::vector<SDropItem> resultDrops(std::vector<int> ids)
{
	std::vector<SDropItem> drops(ids.size());
	for (std::size_t i = 0; i < ids.size(); ++i)
		drops[i].ID = ids[i];
	return drops;
}

// Sets the index and name of each monster, in list order.
std::vector<CCharacterInfo> resultMonsters(std::vector<std::pair<int, const char*>> list)
{
	std::vector<CCharacterInfo> monsters(list.size());
	for (std::size_t i = 0; i < list.size(); ++i)
	{
		monsters[i].Index = list[i].first;
		monsters[i].Name = list[i].second;
	}
	return monsters;
}

TEST_F(ResultScreenTest, ResultFunctionsFollowThePartySize)
{
	// Sent for every party size, even when no result line follows.
	const std::string head = "setLanguage(0);setLanguage(0);setStr(t1005,t1006,t2214,t1008,t1009,t1010,t1012,t2367,t1013);"
							 "setINC_EXP_VAL(3);";
	const GameCommon::ResultChar_ a = resultLine("Astrian", 100, 250, 0, 180);
	const GameCommon::ResultChar_ b = resultLine("Lysty", 40, 90, 5, 95);
	const GameCommon::ResultChar_ c = resultLine("Zadozod", 7, 8, 3, 7);
	struct Row
	{
		const char* name;
		std::vector<GameCommon::ResultChar_> lines;
		std::vector<int> drops;
		std::vector<std::pair<int, const char*>> monsters;
		std::string tail;
	};
	// One line selects the single functions, two or three the multi ones; with none or four, the
	// items are still sent but no ShowResult or monster call follows. Four item places and three
	// monster places exist, so the fifth drop and Golem are left out. Unused places get -1 and an
	// empty name, and an empty drop list puts 0 and t9452 in the first.
	const Row rows[] = {
		{"one member, one drop", {a}, {21001}, {{501, "Wolf"}},
			"setItemSingle(21001,Potion,-1,,-1,,-1,);ShowResult_single(Astrian,100,250,180,0,1234,50000,1,2);"
			"ShowResult_single_monster(501,-1,-1,Wolf,,);"},
		{"two members, five drops", {a, b}, {21001, 21002, 30000, 21001, 21002},
			{{501, "Wolf"}, {502, "Bat"}, {503, "Slime"}, {504, "Golem"}},
			"setItemMulti(21001,Potion,21002,Ether,30000,npt,21001,Potion);"
			"ShowResult_multi2(Astrian,100,250,180,0,Lysty,40,90,95,5,1234,50000,1,2);"
			"ShowResult_multi_monster(501,502,503,Wolf,Bat,Slime);"},
		{"three members, no drops", {a, b, c}, {}, {},
			"setItemMulti(0,t9452,-1,,-1,,-1,);"
			"ShowResult_multi3(Astrian,100,250,180,0,Lysty,40,90,95,5,Zadozod,7,8,7,3,1234,50000,1,2);"
			"ShowResult_multi_monster(-1,-1,-1,,,);"},
		{"no result line", {}, {21001}, {{501, "Wolf"}}, "setItemMulti(21001,Potion,-1,,-1,,-1,);"},
		{"four result lines", {a, b, c, a}, {}, {}, "setItemMulti(0,t9452,-1,,-1,,-1,);"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.name);
		UI_BattleResult screen;
		ASSERT_TRUE(load(screen));
		// Loading may log too; clearing leaves only what ShowResultVector causes.
		Game.Log.clear();
		screen.ShowResultVector(
			row.lines, 1234, UI_BattleResult::kResultValue, 1, 2, resultDrops(row.drops), resultMonsters(row.monsters));
		EXPECT_EQ(head + row.tail, calls(screen));
		EXPECT_EQ("3d off;", Game.Log);
		EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotBattleResult).hideCounter);
	}
}

TEST_F(ResultScreenTest, AnUnloadedResultScreenGetsItsTextsOnceItsSlotLoadsIt)
{
	Mgr->LoadSwf(MenuMgr::SlotBattleResult);
	UI_BattleResult* screen = dynamic_cast<UI_BattleResult*>(Mgr->getSlot(MenuMgr::SlotBattleResult));
	ASSERT_TRUE(screen) << "the menu manager builds the battle result in slot 3";
	// Unloaded, as after the slot's hiding at the end of the previous battle.
	screen->Create(s_movie.c_str());
	// Proves the starting state: the slot has its screen, but that screen has no movie.
	ASSERT_FALSE(screen->GetPlayer());
	// The full call list must arrive although the load happens inside this call; anything sent
	// before it would be missing from the text.
	screen->ShowResultVector({resultLine("Astrian", 1, 2, 0, 2)}, 5, UI_BattleResult::kResultValue, 0, 0, {}, {});
	EXPECT_EQ("setLanguage(0);setLanguage(0);setStr(t1005,t1006,t2214,t1008,t1009,t1010,t1012,t2367,t1013);"
			  "setINC_EXP_VAL(3);setItemSingle(0,t9452,-1,,-1,,-1,);ShowResult_single(Astrian,1,2,2,0,5,50000,0,0);"
			  "ShowResult_single_monster(-1,-1,-1,,,);",
		calls(*screen));
}

TEST_F(ResultScreenTest, RanksAtTheirLimits)
{
	struct Row
	{
		unsigned ms;
		int rank;
	};
	// The limits belong to the better rank: 60000 still gives 0 and 60001 gives 1.
	for (const Row& row : {Row{0, 0}, Row{60000, 0}, Row{60001, 1}, Row{120000, 1}, Row{120001, 2}})
		EXPECT_EQ(row.rank, UI_BattleResult::timeRank(row.ms)) << row.ms;
	struct DamageRow
	{
		unsigned lost;
		unsigned total;
		int rank;
	};
	// The rank goes by whole percent, rounded down: 209 of 1000 is 20 and keeps rank 0, 210 is 21
	// and gets 1; 501 is 50 and keeps 1, 510 is 51 and gets 2. A total of 0 must give rank 0
	// without a division. In the last row, lost times 100 exceeds 32 bits; wrapped, it would come
	// out as 0 percent instead of 100.
	const DamageRow damage[] = {
		{0, 1000, 0}, {200, 1000, 0}, {209, 1000, 0}, {210, 1000, 1}, {500, 1000, 1}, {501, 1000, 1},
		{510, 1000, 2}, {1000, 1000, 2}, {0, 0, 0}, {4000000000u, 4000000000u, 2}};
	for (const DamageRow& row : damage)
		EXPECT_EQ(row.rank, UI_BattleResult::damageRank(row.lost, row.total)) << row.lost << " of " << row.total;
}

TEST_F(ResultScreenTest, BattleResultAnswersLeaveTheBattle)
{
	UI_BattleResult screen;
	ASSERT_TRUE(load(screen));
	// Near misses: the command must match in case and in full, and neither a number nor null may
	// leave the battle.
	for (const char* command : {"battle_result", "BATTLE_RESULT2", "3", "", "20002"})
		screen.OnFSCommand(command, "");
	screen.OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", Game.Log);
	screen.OnFSCommand("BATTLE_RESULT", "");
	EXPECT_EQ("3d on;command 3 0;", Game.Log);
	EXPECT_EQ("", calls(screen));
}

TEST_F(ResultScreenTest, ChapterTextsAndCharacterButtons)
{
	addMember(0, 0, "Astrian", 12, 30.0f);
	// Half a hit point is above zero, yet the button's flag is expected to be false.
	addMember(1, 5, "Lysty", 9, 0.5f);
	const std::string first = CPartySystem().GetCharName(0);
	const std::string sixth = CPartySystem().GetCharName(5);
	// The buttons carry roster indices, so name and index have to convert both ways.
	ASSERT_EQ(0, CPartySystem().GetCharIndex(first.c_str()));
	const std::string buttons = "setCharBtn(true,0,0,t1211,Astrian,12,true,1012,2012);"
								"setCharBtn(true,1,5,t1211,Lysty,9,false,1009,2009);"
								"setCharBtn(false,2,0,0,0,0,0,0);";
	struct Row
	{
		int chapter;
		const char* init;
	};
	// The two line texts advance by two per chapter from t2181, so chapter 5 gives 2181 + 8 =
	// t2189. Chapter 6 departs from this with t2377 and t2378, and a chapter without texts gets
	// empty strings.
	const Row rows[] = {
		{1, "init(1,t2374,t2181,t2182,t1013);"},
		{3, "init(3,t2374,t2185,t2186,t1013);"},
		{5, "init(5,t2374,t2189,t2190,t1013);"},
		{6, "init(6,t2374,t2377,t2378,t1013);"},
		{7, "init(7,t2374,t2193,t2194,t1013);"},
		{-2000, "init(-2000,t2374,,,t1013);"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.chapter);
		UI_ChapterResult screen;
		ASSERT_TRUE(load(screen));
		EXPECT_FALSE(screen.isShown());
		screen.init(row.chapter);
		EXPECT_EQ(buttons + row.init, calls(screen));
		EXPECT_TRUE(screen.isShown());
		EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotChapterResult).hideCounter);
	}
}

TEST_F(ResultScreenTest, ChapterResultClosesOnCommandZeroOnly)
{
	UI_ChapterResult screen;
	ASSERT_TRUE(load(screen));
	screen.init(2);
	calls(screen);
	// Other numbers, a negative one and null must leave the screen open and the host without
	// events.
	for (const char* command : {"7", "1", "-3", "20000"})
		screen.OnFSCommand(command, "");
	screen.OnFSCommand(nullptr, nullptr);
	EXPECT_TRUE(screen.isShown());
	EXPECT_TRUE(Host.events.empty());
	EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotChapterResult).hideCounter);

	struct Row
	{
		const char* command;
	};
	// "close" has no digits and acts like "0", so both rows expect the same result.
	for (const Row& row : {Row{"0"}, Row{"close"}})
	{
		SCOPED_TRACE(row.command);
		// Each row must produce its own single event, so the previous row's is dropped.
		Host.events.clear();
		screen.init(2);
		screen.OnFSCommand(row.command, "");
		EXPECT_FALSE(screen.isShown());
		EXPECT_EQ(std::vector<int>{30}, Host.events);
		EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotChapterResult).hideCounter);
	}
	EXPECT_EQ("", Game.Log);
}

//! The game's compiled result movies.
class ResultMovieTest : public ResultScreenTest
{
protected:
	// A wrong path yields "(none)", which shows up in the failure text instead of looking like an
	// empty field.
	static std::string text(IMenuBase& screen, const char* path)
	{
		swfrt::character* clip = screen.Find(path);
		if (!clip)
			return "(none)";
		swfrt::as_value value;
		clip->get_member(swfrt::kx_stringi("text"), &value);
		return value.to_string();
	}

	// A clip that isn't found counts as hidden, so a false result alone doesn't prove that the
	// path exists.
	static bool visible(IMenuBase& screen, const char* path)
	{
		swfrt::character* clip = screen.Find(path);
		return clip && clip->get_visible();
	}
};

TEST_F(ResultMovieTest, BattleResultCountsTheExperienceAndLeaves)
{
	UI_BattleResult screen;
	ASSERT_TRUE(load(screen, KV_ASSET_DIR "/data/swf/Menus/battleResult_ipad.swf"));
	// Astrian goes from 100 to 300, past his 250, and must show a level-up; Lysty stays at 40 and
	// must not.
	screen.ShowResultVector({resultLine("Astrian", 100, 250, 0, 300), resultLine("Lysty", 40, 90, 5, 40)}, 1234,
		UI_BattleResult::kResultValue, 1, 0, resultDrops({21001}), resultMonsters({{501, "Wolf"}}));
	EXPECT_EQ("t1005", text(screen, "str1_txt"));
	EXPECT_EQ("t1013", text(screen, "close_btn.label_txt"));
	EXPECT_EQ("Astrian", text(screen, "name1_txt"));
	EXPECT_EQ("Lysty", text(screen, "name2_txt"));
	EXPECT_TRUE(visible(screen, "mem2_bg"));
	EXPECT_FALSE(visible(screen, "mem3_bg"));
	EXPECT_EQ("1234", text(screen, "gold_txt"));
	EXPECT_EQ("t2362", text(screen, "time_txt")) << "the word of time rank 1";
	EXPECT_EQ("t2364", text(screen, "damage_txt")) << "the word of damage rank 0";
	EXPECT_EQ("t2360", text(screen, "str7_txt"));
	EXPECT_EQ("t1012", text(screen, "lvup1_txt"));
	EXPECT_EQ("Potion", text(screen, "item1_txt"));
	EXPECT_TRUE(visible(screen, "item1_txt"));
	EXPECT_FALSE(visible(screen, "item2_txt"));
	EXPECT_EQ("Wolf", text(screen, "mon1_txt"));
	EXPECT_FALSE(visible(screen, "mon2_txt"));

	// Stops as soon as the target is shown; the limit of 120 updates makes a stuck count fail
	// instead of looping forever.
	for (int i = 0; i < 120 && text(screen, "exp1_txt") != "300"; ++i)
		screen.Update(40, true);
	EXPECT_EQ("300", text(screen, "exp1_txt"));
	EXPECT_EQ("40", text(screen, "exp2_txt"));
	EXPECT_TRUE(visible(screen, "lvup1_txt"));
	EXPECT_FALSE(visible(screen, "lvup2_txt"));
	// One more update lets the movie send 20002 after the last counting step.
	screen.Update(40, true);
	EXPECT_EQ("20001 ;20002 ;", Recorder->text()) << "the score sound runs while the experience counts";

	// Goes through the movie's own button handler, so this covers the command it sends as well as
	// the screen's answer.
	screen.InvokeASCallback("close_btn", "onRelease", nullptr, 0);
	EXPECT_EQ("3d off;3d on;command 3 0;", Game.Log);
}

// The ridge's victory as a new party ends it: Taric, who joined at level 1 without experience,
// gains twice what the others gain and reaches level 2.
TEST_F(ResultMovieTest, EveryMembersCountEndsAtHisExperienceAfterTheBattle)
{
	UI_BattleResult screen;
	ASSERT_TRUE(load(screen, KV_ASSET_DIR "/data/swf/Menus/battleResult_ipad.swf"));
	GameCommon::ResultChar_ taric = resultLine("Taric", 0, 400, 2, 294);
	// The level-up mark depends on this value and not on the next limit: 294 is past 100 but below
	// 400.
	taric.expLevelUp = 100;
	screen.ShowResultVector({resultLine("Zadozod", 171, 400, 0, 318), resultLine("Lysty", 105, 400, 1, 252), taric},
		360, UI_BattleResult::kResultValue, 0, 0, resultDrops({}), resultMonsters({{8, "Wolf"}}));
	// A fixed number of updates, long enough for the largest gain, 294 against 147 for the others.
	// Running on after the shorter counts end also shows that they stop at their targets.
	for (int i = 0; i < 300; ++i)
		screen.Update(40, true);
	EXPECT_EQ("318", text(screen, "exp1_txt"));
	EXPECT_EQ("252", text(screen, "exp2_txt"));
	EXPECT_EQ("294", text(screen, "exp3_txt"));
	EXPECT_EQ("400", text(screen, "next3_txt"));
	EXPECT_TRUE(visible(screen, "lvup3_txt")) << "past the 100 of level 1";
	EXPECT_FALSE(visible(screen, "lvup1_txt"));
}

TEST_F(ResultMovieTest, ChapterResultShowsThePartyAndCloses)
{
	addMember(0, 0, "Astrian", 12, 30.0f);
	addMember(1, 5, "Lysty", 9, 0.0f);
	UI_ChapterResult screen;
	ASSERT_TRUE(load(screen, KV_ASSET_DIR "/data/swf/Menus/chapterResult_ipad.swf"));
	screen.init(2);
	EXPECT_EQ("2", text(screen, "chapter_txt"));
	EXPECT_EQ("t2374", text(screen, "title_txt"));
	EXPECT_EQ("t2183", text(screen, "line1_txt"));
	EXPECT_EQ("t2184", text(screen, "line2_txt"));
	EXPECT_EQ("Astrian", text(screen, "char0_btn.label_txt"));
	EXPECT_EQ("t1211 12", text(screen, "lv0_txt"));
	EXPECT_EQ("1012 / 2012", text(screen, "exp0_txt"));
	EXPECT_TRUE(visible(screen, "char1_btn"));
	EXPECT_FALSE(visible(screen, "char2_btn"));
	// A member without hit points keeps a visible button, but it must be drawn fainter than full
	// opacity.
	swfrt::character* fallen = screen.Find("char1_btn");
	ASSERT_TRUE(fallen);
	swfrt::as_value alpha;
	fallen->get_member(swfrt::kx_stringi("_alpha"), &alpha);
	EXPECT_GT(100.0, alpha.to_number());

	screen.InvokeASCallback("close_btn", "onRelease", nullptr, 0);
	EXPECT_FALSE(screen.isShown());
	EXPECT_EQ(std::vector<int>{30}, Host.events);
}

} // namespace
