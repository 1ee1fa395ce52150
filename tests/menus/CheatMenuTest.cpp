// The developer cheat menu over a movie written by swfwrite whose functions append each call
// to the root's "calls" member, with a party state of the test's own and the real inventory.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Cheat.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// The number after each name is how many arguments the recorder writes down, and it has to match
// what the screen passes, as the expected strings list each argument. Returns the path of the
// compiled movie, and SetUp takes an empty one as a failure.
std::string cheatMenuWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("initCheat", 2) + menuTestRecorder("setMapButton", 4) +
		menuTestRecorder("setCheatPage", 1) + menuTestRecorder("setVersionText", 1);
	return menuTestCompileMovie("cheat_menu", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost CheatMenuHost;

// A party whose field character and first member are the same pointer, with the other slots empty.
// While the pointer is null it stands for the title screen, where there is no player character.
class CheatMenuParty : public IPartyState
{
public:
	int GetCurrentState() const override { return 8; }
	CPlayer* GetFieldCharacter() const override { return player; }
	CPlayer* GetPartyMember(int slot) const override { return slot == 0 ? player : nullptr; }
	CPlayer* player = nullptr;
};

class CheatMenuLinks : public IScreenHost
{
public:
	void setWinButton(int on) override { winButton.push_back(on); }
	void setUseAllSkill(int on) override { allSkills.push_back(on); }
	const char* getVersionText() const override { return "1.2.3"; }
	std::vector<int> winButton, allSkills;
};

class CheatMenuTest : public ::testing::Test
{
protected:
	// The movie is compiled once for the suite and its path kept in a static member, while each
	// test loads a fresh screen from it.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = cheatMenuWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	// The registered party and the purse are shared by the whole process, so both are saved before
	// the test's own replace them. 500 is the gold that the tests below expect to find.
	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		m_savedParty = IPartyState::Get();
		IPartyState::Register(&m_party);
		m_savedGold = inventory()->GetGold();
		inventory()->SetGold(500, false);
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		m_screen.Create(s_movie.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	// The screen is unloaded first, while the host and the party are still registered. Then the
	// global registrations go back, since the links and the party are members that end with this
	// test.
	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		inventory()->SetGold(m_savedGold, false);
		IPartyState::Register(m_savedParty);
	}

	static CInventory* inventory() { return Singleton<CInventory>::GetInstance(); }

	// Reading also empties the record, so each call returns what the movie was told since the one
	// before. A test that skips a call finds the older entries in front of the new ones.
	std::string takeCalls()
	{
		swfrt::character* root = m_screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		m_screen.SetMember("_root", "calls", "");
		return text;
	}

	static std::string s_movie;
	static bool s_startedFlash;
	const IPartyState* m_savedParty = nullptr;
	pelune::u32 m_savedGold = 0;
	CheatMenuParty m_party;
	CheatMenuHost m_host;
	CheatMenuLinks m_links;
	MenuMgr m_manager;
	UI_Cheat m_screen;
};

std::string CheatMenuTest::s_movie;
bool CheatMenuTest::s_startedFlash = false;

TEST_F(CheatMenuTest, InitShowsGoldLevelZeroWithoutAPlayerAndTheFortyTwoWarps)
{
	EXPECT_FALSE(m_screen.isOpen());
	EXPECT_EQ(0, m_screen.m_nTestItems);
	m_screen.init();
	// 500 is the purse from SetUp. The level is 0 because the test's party has no player yet.
	std::string expected = "initCheat(500,0);";
	for (int i = 0; i < UI_Cheat::kWarpCount; ++i)
		expected += "setMapButton(true," + std::to_string(i) + "," + UI_Cheat::getWarpLabel(i) + "," +
			std::to_string(100 + i) + ");";
	expected += "setCheatPage(1);setVersionText(1.2.3);";
	EXPECT_EQ(expected, takeCalls());
	EXPECT_STREQ("(ch0)arena_out", UI_Cheat::getWarpLabel(0));
	EXPECT_STREQ("(spe)airship", UI_Cheat::getWarpLabel(41));
	// 42 is one past the last index, and the label is null there rather than read from beyond the
	// table.
	EXPECT_EQ(nullptr, UI_Cheat::getWarpLabel(42));
	EXPECT_TRUE(m_screen.isOpen());
#ifdef KV_DEVELOPER_BUILD
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotCheat).visible);
#else
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotCheat).visible) << "the slot has no screen to show";
#endif

	m_screen.OnFSCommand("5", "0");
	EXPECT_FALSE(m_screen.isOpen());
	// Closing has to leave the hide counter of the slot at zero, so that opening and closing the
	// menu is balanced.
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotCheat).hideCounter);
}

TEST_F(CheatMenuTest, OnlyTheWarpButtonsValuesAreForwardedAsWarps)
{
	struct Row
	{
		const char* command;
		int event; // 0: none
	};
	// A command from 100 to 141 becomes the event 10000 + (command - 100), so 120 gives 10020. The
	// other rows lie just outside that range at either end, are negative, do not fit an int or are
	// no number at all, and these must send nothing.
	const Row rows[] = {
		{"100", 10000},
		{"120", 10020},
		{"141", 10041},
		{"142", 0},
		{"10100", 0},
		{"99", 0},
		{"6", 0},
		{"-5", 0},
		{"99999999999", 0},
		{"warp", 0},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.command);
		m_host.events.clear();
		m_screen.OnFSCommand(row.command, "0");
		EXPECT_EQ(row.event ? std::vector<int>{row.event} : std::vector<int>{}, m_host.events);
	}
	// The purse still holds the 500 from SetUp, so none of the rows was taken for the gold command
	// either.
	EXPECT_EQ(500u, inventory()->GetGold()) << "a non-numeric command is not command 1";
}

TEST_F(CheatMenuTest, GoldIsSetButANegativeAmountDoesNotWrapThePurse)
{
	m_screen.OnFSCommand("1", "12345");
	EXPECT_EQ(12345u, inventory()->GetGold());
	m_screen.OnFSCommand("1", "-1");
	EXPECT_EQ(12345u, inventory()->GetGold());
	// This amount is below the range of an int, so it must be refused as negative and not cut down
	// to some positive number.
	m_screen.OnFSCommand("1", "-99999999999");
	EXPECT_EQ(12345u, inventory()->GetGold());
	// Zero is a valid amount and empties the purse. The refusal starts below it.
	m_screen.OnFSCommand("1", "0");
	EXPECT_EQ(0u, inventory()->GetGold());
	m_screen.OnFSCommand("1", "99999999999");
	EXPECT_EQ(2147483647u, inventory()->GetGold()) << "a long digit run saturates";
}

TEST_F(CheatMenuTest, LevelGoesToThePlayerCharacterCappedAtFiftyAndNotBelowOne)
{
	CPlayer player;
	player.m_Level = 5;
	// The player exists but is not registered with the party yet, so the command finds no one and
	// the level stays 5.
	m_screen.OnFSCommand("2", "7");
	EXPECT_EQ(5u, player.m_Level) << "no player character on the title screen";

	m_party.player = &player;
	m_screen.init();
	// A find result of 0 means that the record starts with this call. The warp labels behind it
	// are checked in the test of init.
	EXPECT_EQ(0u, takeCalls().find("initCheat(500,5);"));
	struct Row
	{
		const char* value;
		unsigned level;
	};
	// The rows build on each other, as a refused value keeps the level of the row before. 99 is
	// capped to 50, -3 leaves that 50, 12 is taken as it is, 0 leaves the 12, and the value too
	// long for an int ends at the cap again.
	for (const Row& row : {Row{"99", 50}, Row{"-3", 50}, Row{"12", 12}, Row{"0", 12}, Row{"99999999999", 50}})
	{
		SCOPED_TRACE(row.value);
		m_screen.OnFSCommand("2", row.value);
		EXPECT_EQ(row.level, player.m_Level);
	}
	// The player is a local of this test and ends before TearDown runs, so the party must not keep
	// pointing at it.
	m_party.player = nullptr;
}

TEST_F(CheatMenuTest, BattleAidsGoToTheBattleHudAndTestItemsAreRemembered)
{
	// Command 0 carries the win button and command 3 the use of all skills, each passing its value
	// on to the links.
	m_screen.OnFSCommand("0", "1");
	m_screen.OnFSCommand("0", "0");
	m_screen.OnFSCommand("3", "1");
	EXPECT_EQ((std::vector<int>{1, 0}), m_links.winButton);
	EXPECT_EQ(std::vector<int>{1}, m_links.allSkills);
	// The flag becomes 1 although the value sent is "0": command 4 switches the test items on
	// whatever its argument.
	m_screen.OnFSCommand("4", "0");
	EXPECT_EQ(1, m_screen.m_nTestItems);
	EXPECT_TRUE(m_host.events.empty());
}

TEST_F(CheatMenuTest, WithoutLinksTheBattleAidsReachTheManagersBattleHud)
{
	// With no screen host registered the commands have to find the battle HUD through the manager,
	// so its slot is loaded first. The dynamic_cast proves that the slot holds the real HUD, whose
	// getters show the result.
	MenuMgr::setScreenHost(nullptr);
	m_manager.LoadSwf(MenuMgr::SlotBattle);
	UI_Battle* hud = dynamic_cast<UI_Battle*>(m_manager.Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	m_screen.OnFSCommand("3", "1");
	m_screen.OnFSCommand("0", "1");
	EXPECT_EQ(1, hud->getUseAllSkill());
	EXPECT_EQ(1, hud->getWinButton());
	m_screen.OnFSCommand("3", "0");
	EXPECT_EQ(0, hud->getUseAllSkill());
}

TEST(CheatMenuBuild, TheMenuManagerHasACheatMenuOnlyInDeveloperBuilds)
{
	MenuMgr manager;
	manager.init();
	manager.LoadSwf(MenuMgr::SlotCheat);
#ifdef KV_DEVELOPER_BUILD
	EXPECT_NE(nullptr, dynamic_cast<UI_Cheat*>(manager.getCheat()));
#else
	EXPECT_EQ(nullptr, manager.getCheat());
	// Enabling the slot must not create the menu by a side door in other builds: the pointer stays
	// null and the slot hidden.
	manager.setUIProcessEnable(MenuMgr::SlotCheat, 1);
	EXPECT_EQ(nullptr, manager.getCheat());
	EXPECT_EQ(0, manager.getSlotState(MenuMgr::SlotCheat).visible);
#endif
}

} // namespace
