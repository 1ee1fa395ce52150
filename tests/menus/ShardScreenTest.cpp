// The shard screen over a movie written by swfwrite whose root functions append each call to
// the root's "calls" member, with a party of the game state wearing items from a small table.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Shard.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Tests the shard screen by feeding it commands and reading back what it sends to its movie. A
// small generated movie logs each call it receives, and the fixture's takeCalls() reads and
// empties that log, so a test drops the calls of its preparation before the step it checks. Party
// members, worn items and shards come from the shared game state; they are put in place first,
// then an item is chosen, and only then can a shard be mounted in it. The second fixture swaps in
// the game's own movie and checks visible fields and clips after button presses.
std::string shardScreenWriteMovie()
{
	static const struct
	{
		const char* name;
		// Number of arguments the logged call shows between its brackets: setHaveItemCnt with 4
		// appears as "setHaveItemCnt(1,0,1,0)". It has to match what the expected strings in the
		// tests spell out.
		int params;
	} functions[] = {{"setStr", 7}, {"initShard", 0}, {"setShow", 1}, {"setMaxScroll", 1},
		{"initScrollYFirst", 0}, {"setItemButton", 10}, {"setShardList", 7}, {"setShardListLengthNumber", 1},
		{"setSharListPageNum", 2}, {"setShardInfoSlot", 7}, {"setShardInfo", 3}, {"setHaveItemCnt", 4},
		{"hideNotify", 0}};
	std::string actions;
	for (const auto& f : functions)
		actions += menuTestRecorder(f.name, f.params);
	return menuTestCompileMovie("shard_screen", menuTestRecorderMovieText(actions));
}

class ShardScreenLinks : public IScreenHost
{
public:
	// Counts instead of opening a menu, so a test can tell that closing the screen asked for the
	// in-game menu exactly once.
	void reopenInGameMenu() override { ++reopened; }
	int reopened = 0;
};

typedef FakeMenuHost ShardScreenHost;

// Each test gets its own manager, hosts and screen, while the generated movie and the Flash start
// flag are shared by the suite. The game state is reached through singletons, so SetUp and
// TearDown of the base class bracket everything done here.
class ShardScreenTest : public rpgtest::Possessions
{
protected:
	// Runs once per suite, not per test. ShardScreenMovieTest inherits it, so the recorder movie
	// is written for that suite as well and SetUp's check on s_movie holds there too.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = shardScreenWriteMovie();
	}

	static void TearDownTestSuite()
	{
		// Hands back the result of menuTestStartFlash, so the finish matches the start made by
		// this same suite.
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		// The base fixture has to be ready first, since the tables, the inventory and the party
		// used below belong to it.
		Possessions::SetUp();
		ASSERT_FALSE(s_movie.empty());
		std::string rows = "id:text\tkey:text\ttext:text\n";
		// Fills ids T0 to T1880 with a predictable text, so T42 reads "text 42". Rows 1873 and
		// 1874 carry the names that the tests expect for the members "zadozod" and "lysty", with a
		// capital letter.
		for (unsigned i = 0; i <= 1880; ++i)
		{
			std::string text = "text " + std::to_string(i);
			if (i == 1873)
				text = "Zadozod";
			else if (i == 1874)
				text = "Lysty";
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
		}
		table("TEXT_VALUE.she", rows);
		Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		// 31002 has no text: its name is "npt" and its info empty.
		table("ITEM_TEXT.she", "id:int\tname:text\tdesc:text\n10001\tIron Helm\tA plain helm\n"
							   "12001\tShort Sword\tA short blade\n31001\tRuby\tBurns\n");
		// Done after ITEM_TEXT.she has been written, so that the item names and descriptions come
		// from the rows above.
		items()->SetLanguage(0);
		m_manager.setHost(&m_host);
		m_manager.init();
		// The screen host is set through a static call and points into this fixture, so TearDown
		// has to clear it before m_links goes away.
		MenuMgr::setScreenHost(&m_links);
		// moviePath() is virtual and called here rather than in a constructor, so the derived
		// fixture's movie is the one loaded.
		m_screen.Create(moviePath().c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
		// Throws away whatever loading and the first update logged; each test starts from an empty
		// log.
		takeCalls();
	}

	void TearDown() override
	{
		// The movie is released while the host and the game state still exist; the base class
		// takes its state down last.
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		Possessions::TearDown();
	}

	//! The calls since the last take, one "name(args)" each.
	std::vector<std::string> takeCalls()
	{
		std::vector<std::string> list;
		swfrt::character* root = m_screen.GetFlashRoot();
		// A missing root gives one odd entry rather than an empty list, so a check that nothing
		// was sent fails instead of passing by accident.
		if (!root)
			return {"(no movie)"};
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		// The text is copied before the member is reset on the next line; the reset makes the
		// following take start with new calls only.
		const std::string text = calls.to_string();
		m_screen.SetMember("_root", "calls", "");
		size_t start = 0;
		// Each entry ends in ");". The closing bracket is kept and the semicolon dropped:
		// "a();b(1);" finds its first end at 2, cuts "a()", goes on at 4 and cuts "b(1)". This
		// relies on no argument containing ");" itself.
		for (size_t end; (end = text.find(");", start)) != std::string::npos; start = end + 2)
			list.push_back(text.substr(start, end + 1 - start));
		return list;
	}

	//! The calls of one function only.
	std::vector<std::string> callsOf(const std::string& name)
	{
		std::vector<std::string> out;
		for (const std::string& call : takeCalls())
			if (call.compare(0, name.size() + 1, name + "(") == 0)
				out.push_back(call);
		return out;
	}

	//! Puts the member into the party slot wearing the items (loaded with fresh serials).
	void seat(int slot, CPlayer& member, std::vector<unsigned> ids)
	{
		// A refused item leaves this helper only, before the party slot is filled; the calling
		// test carries on.
		for (unsigned id : ids)
			ASSERT_TRUE(member.AddItemToEquipment_Load(id, 0)) << id;
		// Stores the address of the caller's object, so the member must live as long as the party
		// slot is read.
		GameState::GetInstance()->m_pPartyMember[slot] = &member;
	}

	//! Adds shards to the inventory; their serials in the order of the shard list.
	std::vector<unsigned> addShards(unsigned id, int count)
	{
		// Adds them one by one, so that each gets a serial of its own; a negative result means the
		// item was not taken.
		for (int i = 0; i < count; ++i)
			EXPECT_GE(inventory()->AddItemID(id, -1, 1), 0);
		// Reads the whole shard list, not just the new entries. With shards already held the
		// result is longer than count, and with count 0 it lists what was there before.
		std::vector<unsigned> serials;
		for (const CItem& item : inventory()->GetShardItemList())
			serials.push_back(item.m_nSerial);
		return serials;
	}

	// Decides which movie SetUp loads; a derived fixture overrides it to run the same preparation
	// over another movie.
	virtual std::string moviePath() const { return s_movie; }

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	bool visible(const char* path) { return menuTestClipShown(m_screen, path); }

	// A button that cannot be pressed is reported but does not end the test, so later checks may
	// fail as a consequence.
	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	static std::string name(unsigned id) { return items()->GetItemUIName(id); }
	static std::string info(unsigned id) { return UI_Shard::getInfoText(id); }

	static std::string s_movie;
	static bool s_startedFlash;
	// The screen is declared last and is therefore destroyed first, before the manager, links and
	// host that it may use.
	ShardScreenHost m_host;
	ShardScreenLinks m_links;
	MenuMgr m_manager;
	UI_Shard m_screen;
};

std::string ShardScreenTest::s_movie;
bool ShardScreenTest::s_startedFlash = false;

TEST_F(ShardScreenTest, ShardPagesHoldSixAndWrapToTheFirst)
{
	struct Row
	{
		int shards;
		const char* command; // "" calls getShardList(page)
		// For a row with a command this is the page opened beforehand, from which the command
		// moves on or back.
		int page;
		int shown;        // filled positions
		int firstIndex;   // entry index at position 0, -1 none
		const char* pageNum;
	} rows[] = {
		{0, "", 1, 0, -1, "setSharListPageNum(1,1)"},
		{0, "", 5, 0, -1, "setSharListPageNum(1,1)"},
		{7, "", 1, 6, 0, "setSharListPageNum(1,2)"},
		{7, "", 2, 1, 6, "setSharListPageNum(2,2)"},
		{7, "", 3, 6, 0, "setSharListPageNum(1,2)"},
		{7, "", -4, 6, 0, "setSharListPageNum(1,2)"},
		{7, "3", 2, 6, 0, "setSharListPageNum(1,2)"}, // on from the last page
		{7, "2", 1, 6, 0, "setSharListPageNum(1,2)"}, // back from the first
		{7, "3", 1, 1, 6, "setSharListPageNum(2,2)"},
		{12, "", 2, 6, 6, "setSharListPageNum(2,2)"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::to_string(row.shards) + " shards, page " + std::to_string(row.page) + " " + row.command);
		// Rows do not build on each other: the shards of the previous row would otherwise be
		// counted in the next one.
		inventory()->Clear_All();
		const std::vector<unsigned> serials = addShards(31001, row.shards);
		ASSERT_EQ(size_t(row.shards), serials.size());
		m_screen.getShardList(row.page);
		if (*row.command)
		{
			// Drops the eight calls of opening the first page, leaving those of the command alone.
			takeCalls();
			m_screen.OnFSCommand(row.command, "");
		}
		const std::vector<std::string> calls = takeCalls();
		// Six positions, the length and the page number. Empty positions are sent too, so entries
		// of an earlier page do not stay on show.
		ASSERT_EQ(8u, calls.size());
		int shown = 0;
		for (int h = 0; h < 6; ++h)
		{
			const std::string& call = calls[size_t(h)];
			// 18 is the length of "setShardList(true,", the start of a filled position's call.
			if (call.compare(0, 18, "setShardList(true,") == 0)
				++shown;
			else
				EXPECT_EQ("setShardList(false," + std::to_string(h) + ",,,-1,-1,-1)", call);
		}
		EXPECT_EQ(row.shown, shown);
		if (row.firstIndex >= 0)
		{
			// The last argument is the index in the whole list, not on the page: page 2 of seven
			// shards starts at (2 - 1) * 6 = 6 and shows that one entry.
			EXPECT_EQ("setShardList(true,0," + name(31001) + "," + info(31001) + ",31001," +
						  std::to_string(serials[size_t(row.firstIndex)]) + "," + std::to_string(row.firstIndex) + ")",
				calls[0]);
		}
		EXPECT_EQ("setShardListLengthNumber(" + std::to_string(row.shards) + ")", calls[6]);
		EXPECT_EQ(row.pageNum, calls[7]);
	}
}

TEST_F(ShardScreenTest, SlotsOfAnItemFollowItsSlotCountAndMountedShards)
{
	CPlayer zadozod("zadozod", 1);
	seat(0, zadozod, {12001});
	const std::vector<unsigned> pieces = addShards(31001, 1);
	m_screen.setItemInfo(0, 0);
	const unsigned sword = m_screen.getSelectSerial();
	ASSERT_NE(0u, sword);
	// The choice is kept as the serial of the worn item, which is what the shard slots are looked
	// up by.
	EXPECT_EQ(zadozod.GetEquipmentSerial_UI(0), sword);
	// slot, selector, -, shard serial, serial in the slot, tab, -
	m_screen.OnFSCommand("1", ("1|1|0|" + std::to_string(pieces[0]) + "|-1|0|0").c_str());
	// Everything after this depends on the mounted shard, so the test ends here if mounting
	// failed.
	ASSERT_EQ(31001u, shards()->GetShardSlotItemID(sword, 1));
	takeCalls();

	m_screen.setItemInfo(0, 0);
	std::vector<std::string> calls = takeCalls();
	ASSERT_EQ(12u, calls.size()) << "a page of shards, three slots and the info";
	// True with blank fields is a slot that exists and is empty; the false sent for position 2 is
	// a slot this sword does not have.
	EXPECT_EQ("setShardInfoSlot(true,0,,,-1,-1,-1)", calls[8]);
	EXPECT_EQ("setShardInfoSlot(true,1,Ruby,Burns\n,31001," + std::to_string(pieces[0]) + ",undefined)",
		calls[9]);
	EXPECT_EQ("setShardInfoSlot(false,2,,,-1,-1,-1)", calls[10]);
	EXPECT_EQ("setShardInfo(12001,A short blade\n,Short Sword)", calls[11]);
	EXPECT_EQ(1, m_screen.getCurrentPage());

	// The button row shows the mounted shard ids and the wearer.
	m_screen.OnFSCommand("10", "");
	calls = takeCalls();
	ASSERT_EQ(3u, calls.size());
	EXPECT_EQ("setMaxScroll(1)", calls[0]);
	EXPECT_EQ("initScrollYFirst()", calls[1]);
	// The three numbers before the wearer are the shard ids by slot, 0 for none: the Ruby in slot
	// 1 gives 0,31001,0. The description comes without the line break that setShardInfo adds.
	EXPECT_EQ("setItemButton(true,0,12001,Short Sword,A short blade,20,0,31001,0,Zadozod)", calls[2]);
}

TEST_F(ShardScreenTest, CommandOneMountsRemovesOrIgnoresBySelectorAndSerials)
{
	CPlayer zadozod("zadozod", 1);
	// The armour is worn as well, so that the step naming tab 1 finds an item there and is still
	// refused because its serial is not the sword's.
	seat(0, zadozod, {12001, 11001});
	const std::vector<unsigned> pieces = addShards(31002, 2);
	m_screen.setItemInfo(0, 0);
	const unsigned sword = m_screen.getSelectSerial();
	const std::string a = std::to_string(pieces[0]), b = std::to_string(pieces[1]);
	takeCalls();
	struct Step
	{
		std::string args;
		unsigned slot0; // shard id in the sword's slot 0 afterwards
		// The steps run on from each other, in this order. Held and mounted shards add up to two
		// after every step, so none is lost or doubled: the swap puts b in the slot and returns a,
		// which leaves the count at 1, and the removal after it brings the count back to 2.
		unsigned held;  // shards left in the inventory
	} steps[] = {
		{"0|0|0|-1|-1|0|0", 0, 2},         // removing from an empty slot
		{"0|1|0|" + a + "|-1|1|0", 0, 2},  // the sword is not worn on the armour tab
		{"0|1|0|" + a + "|-1|0|0", 31002, 1},
		{"0|1|0|" + a + "|-1|0|0", 31002, 1}, // that serial left the inventory
		{"0|7|0|0|" + a + "|0|0", 31002, 1},  // serial 0: only a log line
		{"0|-1|0|-1|" + a + "|0|0", 31002, 1}, // any other
		{"0|1|0|" + b + "|" + a + "|0|0", 31002, 1}, // a swap: the old one comes back
		{"0|0|0|-1|" + b + "|0|0", 0, 2},
		{"0|1|0", 0, 2},                   // too short
		{"0|1|0|x|-1|0|0", 0, 2},          // not a number
		{"0|1|0|" + a + "|-1|9|0", 0, 2},  // no such tab
	};
	for (const Step& step : steps)
	{
		SCOPED_TRACE(step.args);
		m_screen.OnFSCommand("1", step.args.c_str());
		EXPECT_EQ(step.slot0, shards()->GetShardSlotItemID(sword, 0));
		EXPECT_EQ(step.held, inventory()->GetItemIDCount(31002));
	}
	// Mounting and removing change the game state without telling the movie; the movie has to ask
	// for the new contents itself.
	EXPECT_TRUE(takeCalls().empty()) << "command 1 sends nothing";
}

TEST_F(ShardScreenTest, ASlotPastTheThirdIsRefusedBeforeAnythingIsMade)
{
	CPlayer lysty("lysty", 1);
	seat(0, lysty, {12002});
	const std::vector<unsigned> pieces = addShards(31001, 1);
	m_screen.setItemInfo(0, 0);
	const unsigned bow = m_screen.getSelectSerial();
	ASSERT_NE(0u, bow);
	// The two values just outside the accepted slots 0 to 2.
	for (const char* slot : {"3", "-1"})
	{
		SCOPED_TRACE(slot);
		m_screen.OnFSCommand("1", (std::string(slot) + "|1|0|" + std::to_string(pieces[0]) + "|-1|0|0").c_str());
		EXPECT_EQ(0, shards()->IsFindItem(bow)) << "no holder made for a slot that does not exist";
		EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));
	}
	// The same limit holds when the methods are called directly. Note the order of the last two
	// arguments: adding takes the item's serial and then the shard's, removing takes the shard's
	// and then the item's.
	EXPECT_FALSE(m_screen.AddShardItemEquip(0, 3, bow, pieces[0]));
	EXPECT_EQ(0, shards()->IsFindItem(bow));
	EXPECT_TRUE(m_screen.AddShardItemEquip(0, 2, bow, pieces[0]));
	// A refused removal must leave the shard where it is, which the check on slot 2 confirms.
	EXPECT_FALSE(m_screen.RemoveShardItemEquip(0, 3, pieces[0], bow));
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(bow, 2));
	EXPECT_TRUE(m_screen.RemoveShardItemEquip(0, 2, pieces[0], bow));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));
}

TEST_F(ShardScreenTest, ABadIndexLeavesNoItemForMounting)
{
	CPlayer zadozod("zadozod", 1);
	seat(0, zadozod, {12001});
	const std::vector<unsigned> pieces = addShards(31001, 1);
	// Choosing a real item first matters: it gives the screen a serial that the bad index below
	// has to replace.
	m_screen.OnFSCommand("20", "0|0");
	const unsigned sword = m_screen.getSelectSerial();
	ASSERT_NE(0u, sword);
	m_screen.getShardList(2);
	takeCalls();

	// Only one weapon is worn, so index 4 names nothing. The index is remembered as asked but the
	// serial becomes 0, and neither slots nor item info are sent, which makes 8 calls instead of
	// 12.
	m_screen.OnFSCommand("21", "0|4");
	EXPECT_EQ(8u, takeCalls().size()) << "only the shard list, on page 1";
	EXPECT_EQ(1, m_screen.getCurrentPage());
	EXPECT_EQ(0, m_screen.getSelectTab());
	EXPECT_EQ(4, m_screen.getSelectIndex());
	EXPECT_EQ(0u, m_screen.getSelectSerial());
	m_screen.OnFSCommand("1", ("0|1|0|" + std::to_string(pieces[0]) + "|-1|0|0").c_str());
	EXPECT_EQ(0u, shards()->GetShardSlotItemID(sword, 0)) << "the sword is not on show";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));

	// Both fields must be present and numeric; otherwise the command is dropped before it sends
	// anything.
	for (const char* args : {"", "0", "a|b", "1|"})
	{
		m_screen.OnFSCommand("20", args);
		EXPECT_TRUE(takeCalls().empty()) << '"' << args << '"';
	}
}

TEST_F(ShardScreenTest, TutorialTabSkipsTheTabsWithoutItems)
{
	struct Row
	{
		std::vector<unsigned> worn;
		// The lowest tab with an item moves to the front and the tabs before it shift by one. With
		// only a helmet, tab 2 answers t = 0, then t = 1 gives 0, t = 2 gives 1, and t = 3 stays
		// 3.
		int expected[4]; // for t = 0..3
	} rows[] = {
		{{12001}, {0, 1, 2, 3}},        // weapons: as asked
		{{}, {0, 1, 2, 3}},             // nothing anywhere
		{{11001}, {1, 0, 2, 3}},        // armour first
		{{10001}, {2, 0, 1, 3}},        // helmet first
		{{10001, 11001}, {1, 0, 2, 3}}, // the lowest tab counts
	};
	for (const Row& row : rows)
	{
		CPlayer member("zadozod", 1);
		seat(0, member, row.worn);
		for (int t = 0; t < 4; ++t)
			EXPECT_EQ(row.expected[t], m_screen.getshardTabID(t)) << "t " << t << ", " << row.worn.size() << " worn";
		// The member ends with this round of the loop, so its address must not stay in the party.
		GameState::GetInstance()->m_pPartyMember[0] = nullptr;
	}
}

TEST_F(ShardScreenTest, TabCountsAndWearerNamesSkipTheAccessory)
{
	CPlayer zadozod("zadozod", 1), lysty("lysty", 1);
	// Slots 2 and 5, with empty ones before and between, show that the search covers the party
	// beyond its first member and passes over gaps.
	seat(2, zadozod, {12001, 13001});
	seat(5, lysty, {10001});
	m_screen.OnFSCommand("4", "");
	// One count per tab: the sword in tab 0 and the helmet in tab 2. The accessory 13001 is worn
	// too, yet the fourth count stays 0.
	EXPECT_EQ(std::vector<std::string>{"setHaveItemCnt(1,0,1,0)"}, takeCalls());
	EXPECT_EQ("", m_screen.GetPlayerNameToItemSerial(zadozod.GetEquipmentSerial_UI(3)));
	EXPECT_EQ("Lysty", m_screen.GetPlayerNameToItemSerial(lysty.GetEquipmentSerial_UI(2)));
	EXPECT_EQ("Zadozod", m_screen.GetPlayerNameToItemSerial(zadozod.GetEquipmentSerial_UI(0)));
	EXPECT_EQ("", m_screen.GetPlayerNameToItemSerial(0)) << "nothing worn is no match";
	const std::vector<CItem> helmets = m_screen.GetShardEquipList(2);
	ASSERT_EQ(1u, helmets.size());
	EXPECT_EQ(10001u, helmets[0].m_nID);
	// A tab number out of range gives an empty list.
	EXPECT_TRUE(m_screen.GetShardEquipList(7).empty());
	// A description gets a line break at its end, while a missing one stays wholly empty.
	EXPECT_EQ("Burns\n", UI_Shard::getInfoText(31001));
	EXPECT_EQ("", UI_Shard::getInfoText(31002)) << "no text for the id";
}

TEST_F(ShardScreenTest, OpeningAndClosing)
{
	m_screen.initShard();
	std::vector<std::string> calls = takeCalls();
	const CTextManager* texts = CTextManager::GetInstance();
	std::string strs = "setStr(";
	for (int i = 0; i < 7; ++i)
		strs += std::string(i ? "," : "") + texts->GetStr(UI_Shard::kTextIds[i]);
	// The texts and the list are sent before setShow(true), so the movie is filled by the time it
	// appears. Nobody is seated in the party, hence a scroll maximum of 0.
	EXPECT_EQ((std::vector<std::string>{strs + ")", "initShard()", "setMaxScroll(0)", "initScrollYFirst()", "setShow(true)"}),
		calls);
	EXPECT_TRUE(m_screen.isShown());
	// Page 0 means that no shard list has been asked for yet; the first choice of an item makes it
	// 1.
	EXPECT_EQ(0, m_screen.getCurrentPage());

	// Closing goes through the host and the shown flag; no call to the movie is logged for it.
	m_screen.OnFSCommand("0", "");
	EXPECT_FALSE(m_screen.isShown());
	EXPECT_EQ(1, m_links.reopened);
	EXPECT_TRUE(takeCalls().empty());

	m_screen.hideNotify();
	EXPECT_EQ(std::vector<std::string>{"hideNotify()"}, takeCalls());
	UI_Shard unloaded;
	unloaded.hideNotify(); // no movie: nothing
	// An unknown command and null pointers are both ignored without a call to the movie.
	m_screen.OnFSCommand("99", "");
	m_screen.OnFSCommand(nullptr, nullptr);
	EXPECT_TRUE(takeCalls().empty());
}

// The game's own movie from the asset folder: what the screen shows and what its buttons send.
class ShardScreenMovieTest : public ShardScreenTest
{
protected:
	// With this movie the tests read text fields and clip visibility after button presses, so they
	// also cover the commands the movie sends by itself.
	std::string moviePath() const override { return menuTestGameMovie("shard_ipad"); }
};

TEST_F(ShardScreenMovieTest, ChoosingAnItemASlotAndAShardMountsAndRemovesIt)
{
	CPlayer zadozod("zadozod", 1);
	seat(0, zadozod, {12001, 11001});
	const std::vector<unsigned> pieces = addShards(31001, 1);
	m_screen.initShard();
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_EQ(texts->GetStr(UI_Shard::kTextIds[4]), text("_root.title_txt"));
	// The tabs show pictures; the second text names the remove button.
	EXPECT_EQ("", text("_root.tab0_btn.label_txt"));
	EXPECT_TRUE(visible("_root.icon0_mc"));
	EXPECT_EQ(texts->GetStr(UI_Shard::kTextIds[1]), text("_root.remove_btn.label_txt"));
	// The label joins the item's name and its wearer with two spaces.
	EXPECT_EQ("Short Sword  Zadozod", text("_root.item0_btn.label_txt"));
	EXPECT_TRUE(visible("_root.item0_btn"));
	EXPECT_FALSE(visible("_root.item1_btn"));
	// Before an item is chosen there are no slots and no shard places, empty and unnamed.
	for (const char* none : {"_root.slot0_btn", "_root.slot2_btn", "_root.shard0_btn", "_root.shard5_btn"})
		EXPECT_FALSE(visible(none)) << none;

	press("item0_btn");
	const unsigned sword = zadozod.GetEquipmentSerial_UI(0);
	EXPECT_EQ(sword, m_screen.getSelectSerial());
	EXPECT_EQ(0u, text("_root.info_txt").find("Short Sword\n")) << "the name stands on a line of its own";
	EXPECT_EQ("Ruby", text("_root.shard0_btn.label_txt"));
	EXPECT_EQ("1 / 1", text("_root.page_txt"));
	EXPECT_EQ("1", text("_root.count_txt"));
	EXPECT_TRUE(visible("_root.slot1_btn"));
	EXPECT_FALSE(visible("_root.slot2_btn")) << "the sword has two slots";
	// An empty slot is named by its number; a place past the last shard held is no button.
	const std::string slotWord = CTextManager::GetInstance()->GetStr(UI_Shard::kTextIds[3]);
	EXPECT_EQ(slotWord + " 1", text("_root.slot0_btn.label_txt"));
	EXPECT_EQ(slotWord + " 2", text("_root.slot1_btn.label_txt"));
	EXPECT_TRUE(visible("_root.shard0_btn"));
	EXPECT_FALSE(visible("_root.shard1_btn"));
	EXPECT_FALSE(visible("_root.shard5_btn"));

	// A shard tapped before a slot is chosen only shows its text.
	press("shard0_btn");
	EXPECT_TRUE(visible("_root.notify_txt"));
	EXPECT_EQ("Burns\n", text("_root.notify_txt"));
	m_screen.hideNotify();
	EXPECT_FALSE(visible("_root.notify_txt"));
	EXPECT_EQ(0u, shards()->GetShardSlotItemID(sword, 0));

	// The slot goes first and the shard second; the movie puts both into one mount command.
	press("slot1_btn");
	press("shard0_btn");
	EXPECT_EQ(31001u, shards()->GetShardSlotItemID(sword, 1));
	// Mounting moves the shard out of the inventory, so the count shown drops to 0, and removing
	// it below returns it.
	EXPECT_EQ(0u, inventory()->GetItemIDCount(31001));
	EXPECT_EQ("Ruby", text("_root.slot1_btn.label_txt")) << "the movie asked for the refresh";
	EXPECT_EQ("0", text("_root.count_txt"));

	press("slot1_btn");
	press("remove_btn");
	EXPECT_EQ(0u, shards()->GetShardSlotItemID(sword, 1));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(31001));
	EXPECT_EQ(slotWord + " 2", text("_root.slot1_btn.label_txt")) << "empty again, it shows its number";

	press("tab1_btn");
	// The armour has a name of its own in the item data, but ITEM_TEXT.she has no row for 11001,
	// so the label falls back to "npt".
	EXPECT_EQ("leather armor", std::string(zadozod.GetEquipmentItem_UI(1).m_strName));
	EXPECT_EQ("npt  Zadozod", text("_root.item0_btn.label_txt")) << "the armour has no text";
	press("back_btn");
	EXPECT_FALSE(m_screen.isShown());
	EXPECT_EQ(1, m_links.reopened);
}

// Each number the screen shows says what it is: the shards held under their caption, the chosen
// slot by its word.
TEST_F(ShardScreenMovieTest, TheNumbersShownSayWhatTheyCount)
{
	CPlayer zadozod("zadozod", 1);
	seat(0, zadozod, {12001, 11001});
	addShards(31001, 1);
	m_screen.initShard();
	press("item0_btn");
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_EQ(texts->GetStr(UI_Shard::kTextIds[5]), text("_root.count_label_txt"));
	EXPECT_EQ("1", text("_root.count_txt"));
	EXPECT_TRUE(visible("_root.count_label_txt"));
	press("slot1_btn");
	// Slots count from 0 in the code and from 1 on the screen, so slot1_btn reads as number 2.
	EXPECT_EQ(std::string(texts->GetStr(UI_Shard::kTextIds[3])) + " 2", text("_root.sel_txt"));
}

// The chosen item and the chosen slot stand on a band, which follows the choice and goes with
// another tab.
TEST_F(ShardScreenMovieTest, TheChosenItemAndSlotAreMarked)
{
	CPlayer zadozod("zadozod", 1), lysty("lysty", 1);
	seat(0, zadozod, {12001, 11001});
	// A second weapon on another member gives tab 0 two item buttons, so the band has somewhere to
	// move.
	seat(1, lysty, {12002});
	m_screen.initShard();
	auto number = [this](const char* path, const char* member) {
		swfrt::as_value value;
		if (swfrt::character* clip = m_screen.Find(path))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	// The band stands behind the button: round it, a little larger.
	auto behind = [&number](const char* band, const char* button) {
		// Compares the two rectangles only, and equal edges count as enclosed. A band at 10 with
		// width 100 encloses a button at 12 with width 96, since 10 <= 12 and 110 >= 108; the same
		// has to hold vertically.
		return number(band, "_x") <= number(button, "_x") && number(band, "_y") <= number(button, "_y") &&
			number(band, "_x") + number(band, "_width") >= number(button, "_x") + number(button, "_width") &&
			number(band, "_y") + number(band, "_height") >= number(button, "_y") + number(button, "_height");
	};
	EXPECT_FALSE(visible("_root.item_sel_mc")) << "nothing chosen yet";
	EXPECT_FALSE(visible("_root.slot_sel_mc"));
	press("item1_btn");
	EXPECT_TRUE(visible("_root.item_sel_mc"));
	EXPECT_TRUE(behind("_root.item_sel_mc", "_root.item1_btn"));
	// Without this check a band large enough to span both buttons would pass as well.
	EXPECT_FALSE(behind("_root.item_sel_mc", "_root.item0_btn"));
	EXPECT_FALSE(visible("_root.slot_sel_mc"));
	press("slot1_btn");
	EXPECT_TRUE(visible("_root.slot_sel_mc"));
	EXPECT_TRUE(behind("_root.slot_sel_mc", "_root.slot1_btn"));
	// Changing the item must also clear the slot choice, since the slot belonged to the item
	// chosen before.
	press("item0_btn");
	EXPECT_TRUE(behind("_root.item_sel_mc", "_root.item0_btn"));
	EXPECT_FALSE(visible("_root.slot_sel_mc")) << "a new item has no slot chosen";
	press("tab1_btn");
	EXPECT_FALSE(visible("_root.item_sel_mc"));
}

} // namespace
