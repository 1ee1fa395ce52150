// The equipment and status screen over a movie written by swfwrite whose timeline functions
// write each call into the root's "calls" member. The party listing comes from a real party;
// members' data, items and the popup come from a fake game.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Inven.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Checks UI_Inven by the text of the calls it makes into a movie that only records them. A test
// fills the fake game and the real party, opens the screen with initInven, throws away the
// opening's calls, sends a command through OnFSCommand and compares what calls() returns. The
// fake's Log shows the other direction, what the screen asked of the game. The movie is built once
// for the suite, while party, fake and screen are new for each test. Two tests leave this pattern:
// one loads the game's own movie, and one takes the fake away so that the game's own data is used.
std::string equipWriteMovie()
{
	std::string actions;
	for (const char* name : {"setStr", "setPartyInfo", "setStatValue", "setStateValueIncDec", "setInvenBtn0",
			 "setInvenBtn1", "setInvenBtn2", "setInvenBtn3", "setItemButton", "setSkillButton", "initInven"})
		actions += menuTestRecorder(name, 30, "this");
	return menuTestCompileMovie("equip_recorder", menuTestRecorderMovieText(actions));
}

// The magic figures are one above the physical ones, and both critical figures are fixed. Attack 5
// and defence 7 give magic attack 6 and magic defence 8, so swapped arguments show up in the
// recorded text. Between two such items the critical differences are 0; against an empty slot they
// are 3 and 4.
CItem equipItem(unsigned id, float hp, float mp, unsigned attack, unsigned defence, unsigned evade, unsigned serial = 0)
{
	CItem item;
	item.m_nID = id;
	item.m_nSerial = serial;
	item.m_Stat.HP = hp;
	item.m_Stat.MP = mp;
	item.m_Stat.Attack = pelune::u16(attack);
	item.m_Stat.Defence = pelune::u16(defence);
	item.m_Stat.MagicAttack = pelune::u16(attack + 1);
	item.m_Stat.MagicDefence = pelune::u16(defence + 1);
	item.m_Stat.Critical = 3;
	item.m_Stat.CriticalDamage = 4;
	item.m_Stat.Evade = pelune::u16(evade);
	return item;
}

//! Members' data by roster index; the party listing is the default's (the registered party).
class EquipFakeGame : public IScreenHost
{
public:
	// Having an entry in Abilities is what makes a member known. Clearing that map while the party
	// keeps its players gives the case of a listed member that the game lacks.
	bool hasMember(int roster) const override { return Abilities.count(roster) != 0; }
	GameCommon::SCharStat ability(int roster) const override
	{
		const auto found = Abilities.find(roster);
		return found == Abilities.end() ? GameCommon::SCharStat() : found->second;
	}
	// Roster 2 gets level 12, so the level in a panel also tells whose panel it is.
	unsigned level(int roster) const override { return unsigned(roster) + 10; }
	unsigned gold() const override { return 4321; }
	CItem wornItem(int roster, unsigned tab) const override
	{
		// Worn and Lists share this key: roster 2 with tab 1 is 21.
		const auto found = Worn.find(roster * 10 + int(tab));
		return found == Worn.end() ? CItem() : found->second;
	}
	std::vector<CItem> equipList(int roster, unsigned tab) const override
	{
		const auto found = Lists.find(roster * 10 + int(tab));
		return found == Lists.end() ? std::vector<CItem>() : found->second;
	}
	CItem absoluteItem(int roster, unsigned id, unsigned serial) const override
	{
		// Logging the serial lets a test tell whether the worn item was looked up with its own
		// serial or with 0.
		Log += "abs " + std::to_string(roster) + " " + std::to_string(id) + " " + std::to_string(serial) + ";";
		const auto found = Absolute.find(id);
		return found == Absolute.end() ? CItem() : found->second;
	}
	bool changeEquipment(int roster, unsigned id, unsigned tab) override
	{
		// The request is logged before the answer, so a refused change still leaves a trace.
		Log += "change " + std::to_string(roster) + " " + std::to_string(id) + " " + std::to_string(tab) + ";";
		return AcceptChange;
	}
	bool autoEquip(int roster) override
	{
		Log += "auto " + std::to_string(roster) + ";";
		return hasMember(roster);
	}
	std::vector<int> memberSkills(int roster) const override
	{
		const auto found = Skills.find(roster);
		return found == Skills.end() ? std::vector<int>() : found->second;
	}
	std::string displayName(const std::string& key) const override { return "N_" + key; }
	std::string itemName(unsigned id) const override { return "name" + std::to_string(id); }
	std::string itemDescription(unsigned id) const override { return "desc" + std::to_string(id); }
	std::string text(unsigned id) const override { return "t" + std::to_string(id); }
	void setPopup(UI_Inven::PopupAnswer answer, const char* message, const char* yes, const char* no) override
	{
		// The popup is not answered here. The function is kept, and the test calls it later with
		// true or false, as the player's choice would.
		Answer = answer;
		Log += std::string("popup ") + message + " " + yes + " " + no + ";";
	}
	void reopenInGameMenu() override { Log += "menu;"; }

	std::map<int, GameCommon::SCharStat> Abilities;
	std::map<int, CItem> Worn;
	std::map<int, std::vector<CItem>> Lists;
	std::map<unsigned, CItem> Absolute;
	std::map<int, std::vector<int>> Skills;
	bool AcceptChange = true;
	UI_Inven::PopupAnswer Answer = nullptr;
	// Mutable because absoluteItem is const and still has to log.
	mutable std::string Log;
};

class EquipmentScreenTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The flag tells the teardown whether this suite started the Flash runtime; it is handed
		// back to menuTestFinishFlash unchanged.
		s_startedFlash = menuTestStartFlash();
		s_movie = equipWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test's body from running, so an empty movie path
		// stops here.
		ASSERT_FALSE(s_movie.empty());
		ASSERT_EQ(nullptr, MenuMgr::getInstance());
		CPartySystem::RegisterGameParty(&Party);
		MenuMgr::setScreenHost(&Game);
		Screen.Create(s_movie.c_str());
		ASSERT_TRUE(Screen.Load(Screen.m_swfPath, nullptr));
		// One update passes before a test makes the screen call the movie's functions.
		Screen.Update(40, true);
	}

	void TearDown() override
	{
		// Host and party are registered as plain pointers to members of this fixture, so both are
		// withdrawn before the fixture goes away.
		MenuMgr::setScreenHost(nullptr);
		CPartySystem::RegisterGameParty(nullptr);
		Party.ReleaseAll();
	}

	//! Adds the party member of that roster key, with distinct statistics.
	void addMember(const char* key)
	{
		Party.AddPartyMembers(key, new CPlayer());
		// The roster index depends on the key and not on the order of joining: zadozod is 0, lysty
		// 1 and taric 2.
		const int roster = Party.GetCharIndex(key);
		GameCommon::SCharStat& s = Game.Abilities[roster];
		// The fractions show that the panel cuts off and does not round: taric's 152.9 is sent as
		// 152, and the regeneration of 2.75 and 1.5 below as 2 and 1.
		s.HP = 150.9f + float(roster);
		s.MP = 30.2f;
		s.MaxHP = 200;
		s.MaxMP = 40;
		s.Attack = 11;
		s.Defence = 12;
		s.MagicAttack = 13;
		s.MagicDefence = 14;
		s.Critical = 15;
		s.CriticalDamage = 16;
		s.Evade = 17;
		s.EXP = 500;
		s.MaxEXP = 900;
		s.HPRegen = 2.75f;
		s.MPRegen = 1.5f;
	}

	//! The calls since the last look, with the unpassed parameters left out.
	std::string calls()
	{
		swfrt::character* root = Screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		// Emptying the record after reading it makes the next call return only what was sent in
		// between. Tests also call this method just to drop the opening's calls.
		Screen.SetMember("_root", "calls", "");
		// A call without arguments needs its own pattern, since the second one wants a comma
		// before the first undefined. This one turns "(undefined,undefined)" into "()"; the next
		// turns "(1,undefined,undefined)" into "(1)". An undefined in front of a passed value
		// stays visible.
		const std::string text = std::regex_replace(value.to_string(), std::regex("\\(undefined(,undefined)*\\)"), "()");
		return std::regex_replace(text, std::regex("(,undefined)+\\)"), ")");
	}

	static std::string s_movie;
	static bool s_startedFlash;
	CPartySystem Party;
	EquipFakeGame Game;
	UI_Inven Screen;
};

std::string EquipmentScreenTest::s_movie;
bool EquipmentScreenTest::s_startedFlash = false;

// The tenth text is the title: "Equipment" (1017) in mode 0, "Status" (1015) otherwise.
std::string equipStr(pelune::u32 mode)
{
	// Modes 1 and 2 share one title. The other 25 texts do not depend on the mode.
	return std::string("setStr(t1071,t1072,t1073,t1074,t1075,t1076,t1077,t1078,t1059,") + (mode == 0 ? "t1017" : "t1015") +
		",t2218,t2219,t2220,t2221,t2579,t1061,t1062,t1063,t1064,t1065,t1066,t1067,t1068,t1069,t1070,t2202);";
}
// Opening sends this after the member's panel. It has eleven figures, as many as the differences
// that end a setItemButton call. Stepping to another member does not send it again.
const char* const kEquipNoPreview =
	"setStateValueIncDec(-999999,-999999,-999999,-999999,-999999,-999999,-999999,-999999,-999999,-999999,-999999);";
// taric (roster 2) lists before zadozod (roster 0): the order they joined the party in.
const char* const kEquipParty = "setPartyInfo(2,2,0,-1,-1,-1,-1,-1,-1);";
// The figures follow from addMember and the fake: roster 2, level 2 + 10 = 12, experience 500 of
// 900, gold 4321, then the maxima 200 and 40 ahead of the current 152 and 30.
const char* const kEquipTaricPanel = "setStatValue(2,N_taric,12,500,900,4321,200,40,152,30,11,12,13,14,15,16,2,1,17);";
const char* const kEquipZadozodPanel =
	"setStatValue(0,N_zadozod,10,500,900,4321,200,40,150,30,11,12,13,14,15,16,2,1,17);";
// What setWearItemVal sends for a member with nothing worn: the same two texts for each of the
// four slots.
const char* const kEquipEmptyWorn =
	"setInvenBtn0(t1028,t1029);setInvenBtn1(t1028,t1029);setInvenBtn2(t1028,t1029);setInvenBtn3(t1028,t1029);";

TEST_F(EquipmentScreenTest, OpeningSendsTheScreenInOrderForEachMode)
{
	// Taric joins first although its roster index is higher, so the expected listing 2, 0 shows
	// that joining order counts.
	addMember("taric");
	addMember("zadozod");
	const struct
	{
		pelune::u32 mode;
		std::string tail;
	} rows[] = {
		{0, std::string(kEquipEmptyWorn) + "initInven();"},
		{1, "initInven(1);"},
		{2, ""},
	};
	for (const auto& row : rows)
	{
		// The screen is opened again without being closed, so each mode must also send its full
		// head when the screen is already open.
		Screen.initInven(row.mode);
		const std::string head = equipStr(row.mode) + kEquipParty + kEquipTaricPanel + kEquipNoPreview;
		EXPECT_EQ(head + row.tail, calls()) << "mode " << row.mode;
		EXPECT_TRUE(Screen.checkVisible());
		EXPECT_EQ(row.mode, Screen.getMode());
		EXPECT_EQ(2, Screen.getMemberCount());
		// Entries map a place in the listing to a roster index; getCurrentMember, used in later
		// tests, gives the place.
		EXPECT_EQ(2, Screen.getMemberEntry(0));
		EXPECT_EQ(0, Screen.getMemberEntry(1));
	}
}

TEST_F(EquipmentScreenTest, WornItemsShowNamesOrTheEmptySlotTexts)
{
	addMember("taric");
	Game.Worn[2 * 10 + 1] = equipItem(20005, 1, 1, 1, 1, 1);
	Game.Worn[2 * 10 + 3] = equipItem(40007, 1, 1, 1, 1, 1);
	// Mode 1 sends no worn items on opening, so the call below is the only source of the slots'
	// texts.
	Screen.initInven(1);
	calls();
	Screen.setWearItemVal();
	EXPECT_EQ("setInvenBtn0(t1028,t1029);setInvenBtn1(name20005,desc20005);setInvenBtn2(t1028,t1029);"
			  "setInvenBtn3(name40007,desc40007);",
		calls());
}

TEST_F(EquipmentScreenTest, ItemButtonsCarryAbsoluteStatsAndTheDifferenceToTheWornItem)
{
	addMember("taric");
	// The weapon tab has a worn item (its serial is used for its absolute values); the armour
	// tab has none, so the preview is the candidate itself.
	Game.Worn[2 * 10 + 0] = equipItem(10001, 0, 0, 0, 0, 0, 100010007);
	// The worn item in the slot has zeros while its absolute values are set. The expected
	// differences therefore come out right only if the worn item, too, goes through absoluteItem.
	Game.Absolute[10001] = equipItem(10001, 20.5f, 10.0f, 9, 4, 6);
	// The figures of 1 in the listed items must not reach the movie; only id and serial are used,
	// to ask for the absolute values below.
	Game.Lists[2 * 10 + 0] = {equipItem(10002, 1, 1, 1, 1, 1, 55), equipItem(10003, 1, 1, 1, 1, 1)};
	// The fractions fix the order of cutting and subtracting. The candidate is cut first: 120.7
	// becomes 120, and 120 - 20.5 = 99.5 is sent as 99. Subtracting first would give 100.2 and
	// send 100.
	Game.Absolute[10002] = equipItem(10002, 120.7f, 5.9f, 5, 7, 6);
	// This candidate differs from the worn item only in HP and evade. HP gives 20 - 20.5 = -0.5,
	// which is cut towards zero and sent as 0, while evade gives 1 - 6 = -5.
	Game.Absolute[10003] = equipItem(10003, 20.0f, 10.0f, 9, 4, 1);
	Game.Lists[2 * 10 + 1] = {equipItem(20002, 1, 1, 1, 1, 1)};
	Game.Absolute[20002] = equipItem(20002, 35.5f, 0, 2, 30, 8);
	Screen.initInven(1);
	calls();
	Game.Log.clear();

	// Commands 10 to 13 choose the tab by their last digit. Each row carries its own index, and
	// after the description a button number of 20 plus that index.
	Screen.OnFSCommand("10", nullptr);
	// HP: 120 - 20.5 = 99.5 -> 99; MP: 5 - 10 = -5; attack 5 - 9 = -4.
	EXPECT_EQ("setItemButton(10002,0,name10002,desc10002,20,120,5,5,7,6,8,3,4,10,10,6,"
			  "99,-5,-4,3,-4,3,0,0,0,0,0);"
			  "setItemButton(10003,1,name10003,desc10003,21,20,10,9,4,10,5,3,4,10,10,1,"
			  "0,0,0,0,0,0,0,0,0,0,-5);",
		calls());
	// Each row looks up its candidate first and then the worn item again. A listed item without a
	// serial is asked for with 0.
	EXPECT_EQ("abs 2 10002 55;abs 2 10001 100010007;abs 2 10003 0;abs 2 10001 100010007;", Game.Log);

	Screen.OnFSCommand("11", nullptr);
	EXPECT_EQ("setItemButton(20002,0,name20002,desc20002,20,35,0,2,30,3,31,3,4,10,10,8,"
			  "35,0,2,30,3,31,3,4,0,0,8);",
		calls());

	// An empty list sends nothing; tabs 2 and 3 come from commands 12 and 13.
	Screen.OnFSCommand("12", nullptr);
	Screen.OnFSCommand("13", nullptr);
	EXPECT_EQ("", calls());
}

TEST_F(EquipmentScreenTest, MemberStepsWrapAroundThePartyAndAnEmptyPartyIgnoresThem)
{
	addMember("lysty");
	addMember("taric");
	addMember("zadozod");
	// The party's order: lysty (1), taric (2), zadozod (0).
	Screen.initInven(1);
	// The opening's calls are dropped, so that the steps below are compared alone.
	calls();
	ASSERT_EQ(1, Screen.getMemberEntry(0));
	// Command 14 steps back: from place 0 it wraps to place 2, which is zadozod with roster index
	// 0. The panel and the worn items are sent again, even though the page was opened in mode 1.
	Screen.OnFSCommand("14", nullptr);
	EXPECT_EQ(2, Screen.getCurrentMember());
	EXPECT_EQ(std::string(kEquipZadozodPanel) + kEquipEmptyWorn, calls());
	Screen.OnFSCommand("15", nullptr);
	EXPECT_EQ(0, Screen.getCurrentMember());
	// The calls are not read between the two forward steps, so the comparison below holds both
	// members' output in order: lysty after the wrap, then taric.
	Screen.OnFSCommand("15", nullptr);
	EXPECT_EQ(1, Screen.getCurrentMember());
	EXPECT_EQ(std::string("setStatValue(1,N_lysty,11,500,900,4321,200,40,151,30,11,12,13,14,15,16,2,1,17);") +
			  kEquipEmptyWorn + kEquipTaricPanel + kEquipEmptyWorn,
		calls());

	// Without members there is no index to step to and no count to wrap around.
	Party.ReleaseAll();
	// The listing comes from the party and the members' data from the fake, so both must be
	// emptied. Opening then leaves out setStatValue, since there is no member to describe.
	Game.Abilities.clear();
	Screen.initInven(0);
	EXPECT_EQ(equipStr(0) + "setPartyInfo(0,-1,-1,-1,-1,-1,-1,-1,-1);" + kEquipNoPreview + kEquipEmptyWorn +
			  "initInven();",
		calls());
	// Stepping, listing, both skill lists and equipping are all tried; the arguments "0|0" are
	// well formed, so only the missing member can stop command 20.
	for (const char* command : {"14", "15", "10", "16", "17", "20"})
	{
		Screen.OnFSCommand(command, "0|0");
		EXPECT_EQ(0, Screen.getCurrentMember()) << command;
		EXPECT_EQ("", calls()) << command;
	}
}

TEST_F(EquipmentScreenTest, EquipCommandsChangeOnlyAValidEntryAndRefreshWornItemsPanelAndList)
{
	// The fake has no absolute values for these ids and returns an empty item, hence the zeros in
	// figures and differences.
	const char* const kEquipTaricList =
		"setItemButton(30001,0,name30001,desc30001,20,0,0,0,0,0,0,0,0,10,10,0,0,0,0,0,0,0,0,0,0,0,0);"
		"setItemButton(30002,1,name30002,desc30002,21,0,0,0,0,0,0,0,0,10,10,0,0,0,0,0,0,0,0,0,0,0,0);";
	addMember("taric");
	Game.Lists[2 * 10 + 2] = {equipItem(30001, 1, 1, 1, 1, 1), equipItem(30002, 1, 1, 1, 1, 1)};
	Screen.initInven(1);
	calls();
	// An empty change means the command must be turned down before the game is asked. The
	// arguments are tab and entry. Numbers 20 to 49 are accepted, and the entry comes from the
	// arguments and not from the number: 49 with "2|0" wears entry 0. Entry 2 is just past the
	// list's end, and 19 and 50 lie just outside the range. A missing or unreadable part is not
	// taken as 0.
	const struct
	{
		const char* command;
		const char* args;
		bool accept;
		const char* change;
	} rows[] = {
		{"20", "2|1", true, "change 2 30002 2;"},
		{"49", "2|0", true, "change 2 30001 2;"},
		{"21", "2|1", false, "change 2 30002 2;"},
		{"20", "2|2", true, ""},
		{"20", "2|-1", true, ""},
		{"20", "7|0", true, ""},
		{"20", "-1|0", true, ""},
		{"20", "2", true, ""},
		{"20", "2|", true, ""},
		{"20", "x|y", true, ""},
		{"20", "", true, ""},
		{"20", nullptr, true, ""},
		{"50", "2|0", true, ""},
		{"19", "2|0", true, ""},
	};
	for (const auto& row : rows)
	{
		Game.AcceptChange = row.accept;
		Game.Log.clear();
		Screen.OnFSCommand(row.command, row.args);
		const std::string label = std::string(row.command) + " " + (row.args ? row.args : "(null)");
		// Two things must hold for a refresh: the game was asked and it agreed. Command 21 is
		// asked but refused, so its change is logged and the movie gets nothing.
		const bool refreshed = row.accept && *row.change;
		// An item worn makes the tab's list again, against what is now worn.
		const std::string relisted = "abs 2 30001 0;abs 2 30002 0;";
		// Only the candidates are looked up, because the slot is empty and there is no worn item
		// to ask for.
		EXPECT_EQ(std::string(row.change) + (refreshed ? relisted : std::string()), Game.Log) << label;
		// After a change the worn items go out first, then the panel with the member's figures,
		// then the tab's list.
		EXPECT_EQ(refreshed ? std::string(kEquipEmptyWorn) + kEquipTaricPanel + kEquipTaricList : std::string(), calls())
			<< label;
	}
}

TEST_F(EquipmentScreenTest, AutoEquipAsksFirstAndRefreshesOnlyTheWornItems)
{
	addMember("taric");
	Screen.initInven(1);
	calls();
	// The question alone changes nothing; the fake keeps the answer function for the steps below.
	Screen.OnFSCommand("1", nullptr);
	EXPECT_EQ("popup t2197 t377 t378;", Game.Log);
	ASSERT_NE(nullptr, Game.Answer);

	Game.Log.clear();
	// Answering no must reach neither the game nor the movie.
	Game.Answer(false);
	EXPECT_EQ("", Game.Log);
	EXPECT_EQ("", calls());

	// The screen asks a second time. The log is cleared after that, so what follows comes from the
	// answer alone.
	Screen.OnFSCommand("1", nullptr);
	Game.Log.clear();
	Game.Answer(true);
	EXPECT_EQ("auto 2;", Game.Log);
	EXPECT_EQ(kEquipEmptyWorn, calls());

	// A member the party lacks: the message, and the worn items all the same.
	Game.Abilities.clear();
	::testing::internal::CaptureStdout();
	// With Abilities empty the fake's autoEquip returns false, which leads to the message naming
	// roster 2. The answer is given directly, without a popup.
	Screen.selectAutoEquip(true);
	// Text still held in the stdio buffer would be missing from the capture.
	std::fflush(stdout);
	EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStdout().find("Not Find Player : 2\n"));
	EXPECT_EQ(kEquipEmptyWorn, calls());
}

TEST_F(EquipmentScreenTest, SkillListsComeFromTheMemberOrItsRecordWithoutTheBasicAttack)
{
	addMember("taric");
	CCharacterManager* characters = CCharacterManager::GetInstance();
	// The tables are shared with other tests: what this test adds is taken back at the end.
	const std::map<std::string, CCharacterInfo> savedRecords = characters->m_mapCharInfo;
	const std::map<int, SSkillInfo> savedSkills = characters->m_mapSkillInfo;
	CCharacterInfo& record = characters->m_mapCharInfo["taric"];
	// The basic attack stands in the list twice and both must go. The rows left are numbered 0 and
	// 1 with buttons 200 and 201, not by their places 1 and 3 in the record.
	record.Skills = {2, 71, 2, 72};
	record.BasicAttack = 2;
	characters->m_mapSkillInfo[71].Name = "Slash";
	characters->m_mapSkillInfo[71].Description = "cuts";
	characters->m_mapSkillInfo[72].Name = "Guard";
	characters->m_mapSkillInfo[72].Description = "holds";
	// Skill 90 has no name or description, so its row is still sent, with both texts empty.
	Game.Skills[2] = {72, 90};
	Screen.initInven(1);
	calls();

	// Command 16 lists the skills of the character's record, command 17 those the game reports for
	// the member.
	Screen.OnFSCommand("16", nullptr);
	EXPECT_EQ("setSkillButton(0,71,Slash,cuts,200);setSkillButton(1,72,Guard,holds,201);", calls());
	Screen.OnFSCommand("17", nullptr);
	EXPECT_EQ("setSkillButton(0,72,Guard,holds,200);setSkillButton(1,90,,,201);", calls());

	// An empty current list, or a member the party lacks, sends nothing.
	Game.Skills[2].clear();
	Screen.OnFSCommand("17", nullptr);
	Game.Skills[2] = {72};
	Game.Abilities.clear();
	Screen.OnFSCommand("17", nullptr);
	EXPECT_EQ("", calls());

	// Putting back whole copies also removes entries that were added to the tables during the
	// test.
	characters->m_mapCharInfo = savedRecords;
	characters->m_mapSkillInfo = savedSkills;
}

// Both pages open on the party's leader, whatever its place in the listing, with its learned
// skills already listed under the tabs.
TEST_F(EquipmentScreenTest, BothPagesOpenOnTheLeaderWithItsLearnedSkillsListed)
{
	addMember("lysty");
	addMember("taric");
	addMember("zadozod");
	// Zadozod joined last, so opening on the first place would not pass as opening on the leader.
	Party.m_pLeader = Party.GetPartyMember("zadozod");
	// addMember gives only the key to the party, so the player's own name is set here by hand.
	Party.m_pLeader->m_Name = "zadozod";
	CCharacterManager* characters = CCharacterManager::GetInstance();
	const std::map<std::string, CCharacterInfo> savedRecords = characters->m_mapCharInfo;
	const std::map<int, SSkillInfo> savedSkills = characters->m_mapSkillInfo;
	// The fake's Skills stay empty, so a skill row seen on opening can come only from this record.
	characters->m_mapCharInfo["zadozod"].Skills = {71};
	characters->m_mapSkillInfo[71].Name = "Slash";
	characters->m_mapSkillInfo[71].Description = "cuts";
	for (pelune::u32 mode : {0u, 1u})
	{
		SCOPED_TRACE(mode);
		Screen.initInven(mode);
		const std::string sent = calls();
		EXPECT_EQ(2, Screen.getCurrentMember()) << "lysty, taric, zadozod: the leader is the third";
		EXPECT_NE(std::string::npos, sent.find(kEquipZadozodPanel)) << sent;
		// The first listed member's panel must not be sent even briefly before the leader's.
		EXPECT_EQ(std::string::npos, sent.find("N_lysty")) << sent;
		const std::size_t skills = sent.find("setSkillButton(0,71,Slash,cuts,200);");
		// This check also guards the comparison below: npos is the largest value and would count
		// as standing after initInven.
		EXPECT_NE(std::string::npos, skills) << sent;
		EXPECT_GT(skills, sent.find("initInven(")) << "after the movie has laid the page out";
	}
	// Stepping on keeps the learned list up for the member stepped to.
	characters->m_mapCharInfo["lysty"].Skills = {72};
	characters->m_mapSkillInfo[72].Name = "Hex";
	// From the third place the step wraps to lysty. Hex has no description, hence the two commas
	// in the row.
	Screen.OnFSCommand("15", nullptr);
	EXPECT_NE(std::string::npos, calls().find("setSkillButton(0,72,Hex,,200);"));
	characters->m_mapCharInfo = savedRecords;
	characters->m_mapSkillInfo = savedSkills;
}

TEST_F(EquipmentScreenTest, EachSkillShowsOnceAndOnlyOnItsOwnersPage)
{
	addMember("zadozod");
	addMember("taric");
	CCharacterManager* characters = CCharacterManager::GetInstance();
	// Only the skill table is changed here; what each member has comes from the fake.
	const std::map<int, SSkillInfo> savedSkills = characters->m_mapSkillInfo;
	characters->m_mapSkillInfo[1].Name = "Strike";
	characters->m_mapSkillInfo[146].Name = "Kestrel Dive";
	characters->m_mapSkillInfo[9].Name = "Sling";
	for (int id : {1, 146, 9})
		characters->m_mapSkillInfo[id].Description = "";
	// A record filled twice over lists the limit break twice.
	Game.Skills[Party.GetCharIndex("zadozod")] = {1, 146, 146};
	Game.Skills[Party.GetCharIndex("taric")] = {9};

	// A second screen with the game's own movie is used, because the question is which rows remain
	// visible, and a record of calls cannot show that.
	UI_Inven screen;
	screen.Create(KV_ASSET_DIR "/data/swf/Menus/inven_ipad.swf");
	ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	screen.Update(40, true);
	screen.initInven(1);
	// An empty row still adds its separator, so equal strings mean the same skills in the same
	// rows.
	const auto lines = [&screen]() {
		std::string shown;
		for (int k = 0; k < 7; ++k)
			shown += menuTestFieldText(screen, ("_root.skill_txt" + std::to_string(k)).c_str()) + "|";
		return shown;
	};
	const auto count = [](const std::string& text, const std::string& part) {
		int n = 0;
		// The search goes on one character after each hit, so repeated names are all counted.
		for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			++n;
		return n;
	};
	// Command 17 switches to the lists the game reports, where zadozod has skill 146 twice.
	screen.OnFSCommand("17", nullptr);
	const std::string first = lines();
	screen.OnFSCommand("15", nullptr);
	const std::string second = lines();
	// The pages are told apart by their content, so the checks do not depend on which member is
	// listed first.
	const bool zadozodFirst = count(first, "Strike") == 1;
	const std::string& zadozod = zadozodFirst ? first : second;
	const std::string& taric = zadozodFirst ? second : first;
	// The skill given twice must fill one row only.
	EXPECT_EQ(1, count(zadozod, "Kestrel Dive")) << zadozod;
	EXPECT_EQ(1, count(zadozod, "Strike")) << zadozod;
	EXPECT_EQ(0, count(zadozod, "Sling")) << zadozod;
	// Zadozod fills two rows and taric one. A second row not emptied on the step would still show
	// the other member's skill here.
	EXPECT_EQ(0, count(taric, "Kestrel Dive")) << "the other member's page: " << taric;
	EXPECT_EQ(1, count(taric, "Sling")) << taric;
	screen.OnFSCommand("14", nullptr);
	EXPECT_EQ(first, lines()) << "back to the first member";
	screen.Unload();
	characters->m_mapSkillInfo = savedSkills;
}

TEST_F(EquipmentScreenTest, CloseClearsTheOpenFlagAndBringsTheMenuBack)
{
	addMember("taric");
	Screen.initInven(0);
	calls();
	// Command 0 closes the page and asks the game for the in-game menu again.
	Screen.OnFSCommand("0", nullptr);
	EXPECT_FALSE(Screen.checkVisible());
	EXPECT_EQ("menu;", Game.Log);
	// An unknown number and a null command must both pass without a call into the movie.
	Screen.OnFSCommand("99", nullptr);
	Screen.OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", calls());
}

} // namespace

namespace
{

TEST_F(EquipmentScreenTest, TheGamesOwnPartyFeedsThePanelAndTheWornItems)
{
	// Without a host the screen reads the registered party, the inventory and the character
	// records.
	MenuMgr::setScreenHost(nullptr);
	CPlayer* member = new CPlayer();
	member->m_Name = "lysty";
	member->m_Level = 9;
	member->m_Stat.HP = 77.8f;
	member->m_Stat.MaxHP = 80;
	member->m_Stat.Attack = 21;
	member->m_Stat.EXP = 3;
	member->m_Stat.MaxEXP = 4;
	Party.AddPartyMembers("lysty", member);
	// The inventory and the character table are shared by the whole process, so gold and records
	// are saved first and put back at the end.
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	const pelune::u32 savedGold = inventory->GetGold();
	inventory->SetGold(250, false);
	CCharacterManager* characters = CCharacterManager::GetInstance();
	const std::map<std::string, CCharacterInfo> savedRecords = characters->m_mapCharInfo;
	// The panel must show this name from the record and not the key "lysty", which is also the
	// player's own name.
	characters->m_mapCharInfo["lysty"].Name = "Lysty";

	Screen.setPartyInfo();
	EXPECT_EQ("setPartyInfo(1,1,-1,-1,-1,-1,-1,-1,-1);", calls());
	// The argument is the place in the listing; the first value sent is lysty's roster index, 1.
	// HP 77.8 is cut to 77, and figures not set above go out as 0.
	Screen.setCharAbilityInfo(0);
	EXPECT_EQ("setStatValue(1,Lysty,9,3,4,250,80,0,77,0,21,0,0,0,0,0,0,0,0);", calls());
	Screen.setWearItemVal();
	// The slot texts now come from the game's text table, so the expected string is built from the
	// same table.
	const std::string empty = std::string("(") + CTextManager::GetInstance()->GetStr(1028) + "," +
							  CTextManager::GetInstance()->GetStr(1029) + ");";
	EXPECT_EQ("setInvenBtn0" + empty + "setInvenBtn1" + empty + "setInvenBtn2" + empty + "setInvenBtn3" + empty,
		calls());

	characters->m_mapCharInfo = savedRecords;
	inventory->SetGold(savedGold, false);
}

} // namespace
