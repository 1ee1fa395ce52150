// The party order screen over a recording movie (each movie function appends its call to the
// root's "calls" member) and over the game's own movie, with links and a host that log the
// return to the in-game menu and the menu events in one list.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_LeaderChange.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Checks how the party order screen fills its movie and how it accepts or refuses the order that
// comes back. The first tests use a generated movie that records calls and pass orders by hand
// through OnFSCommand; the later ones load the game's leaderChange_ipad movie and press its
// buttons. The manager's host and the screen links are one object with one log, so the sequence of
// menu return and event can be compared. The cycle is init, then setChar for the seven places,
// then a confirm or cancel, which closes the screen; a further round starts with init again.
std::string partyOrderWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("setStr", 7) + menuTestRecorder("setPlaceStr", 1) + menuTestRecorder("init", 0) +
		menuTestRecorder("setCharButton", 10) +
		menuTestRecorder("refreshCharButton", 0) + menuTestRecorder("hideNotify", 0);
	return menuTestCompileMovie("party_order", menuTestRecorderMovieText(actions));
}

// Both interfaces write to the same list: "menu" for the return to the in-game menu, "ev" and the
// code for a menu event. Two separate logs could not show which came first.
class PartyOrderLog : public MenuMgr::Host, public IScreenHost
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { log.push_back("ev" + std::to_string(event.code)); }
	void reopenInGameMenu() override { log.push_back("menu"); }
	std::vector<std::string> log;
};

// The position is the place in the party, with the leader at 0, and the value is the member's
// roster index, or -1 for an empty place.
typedef std::vector<int> PartyOrder;

class PartyOrderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_log);
		m_manager.init();
		MenuMgr::setScreenHost(&m_log);
		// setChar is given a key and the screen looks up the name to show, so the character
		// manager needs an entry for it. The manager is a singleton; TearDown removes the entry.
		CCharacterManager::GetInstance()->m_mapCharInfo["partyorder_probe"].Name = "Probe Knight";
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		CCharacterManager::GetInstance()->m_mapCharInfo.erase("partyorder_probe");
		menuTestFinishFlash(m_startedFlash);
	}

	void load(const std::string& path)
	{
		ASSERT_FALSE(path.empty());
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	// Hands over the calls recorded since the last take and clears the log, so consecutive checks
	// do not see each other's calls.
	std::string takeCalls()
	{
		swfrt::character* root = m_screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		m_screen.SetMember("_root", "calls", "");
		return calls.to_string();
	}

	// Copies the seven places out of the screen's array, so that orders compare by content and not
	// by pointer.
	PartyOrder order() const { return PartyOrder(m_screen.getPartyOrder(), m_screen.getPartyOrder() + 7); }

	//! The game's filling for members of roster indices 0 and 3.
	void fillTwo()
	{
		// After the place come the roster index and the name key, then level, HP, MP, maximum HP
		// and maximum MP. These numbers read as Lv 5, HP 40/50, MP 10/20.
		m_screen.setChar(true, 0, 0, "partyorder_probe", 5, 40, 10, 50, 20);
		m_screen.setChar(true, 1, 3, "partyorder_probe", 4, 30, 5, 30, 9);
		// The places without a member are sent too, with index -1 and no name, so that all seven
		// are set after each init.
		for (int i = 2; i < 7; ++i)
			m_screen.setChar(false, i, -1, nullptr, 0, 0, 0, 0, 0);
	}

	bool m_startedFlash = false;
	PartyOrderLog m_log;
	MenuMgr m_manager;
	UI_LeaderChange m_screen;
};

TEST_F(PartyOrderTest, InitAndTheButtonsOfTheCharacters)
{
	load(partyOrderWriteMovie());
	EXPECT_FALSE(m_screen.isOpen());
	m_screen.init();
	const CTextManager* texts = CTextManager::GetInstance();
	std::string strs = "setStr(";
	for (int i = 0; i < 7; ++i)
		strs += std::string(i ? "," : "") + texts->GetStr(UI_LeaderChange::kTextIds[i]);
	EXPECT_EQ(strs + ");setPlaceStr(" + texts->GetStr(UI_LeaderChange::kFirstPlaceText) + ");init();", takeCalls());
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotLeaderChange).visible);

	// Each setChar makes two movie calls, the button's data and a refresh. The roster index goes
	// out twice, the key is replaced by the name, and a key without an entry gives an empty name,
	// as for place 1.
	m_screen.setChar(true, 0, 2, "partyorder_probe", 5, 40, 10, 50, 20);
	m_screen.setChar(true, 1, 4, "partyorder_nobody", 3, 1, 2, 3, 4);
	m_screen.setChar(false, 2, -1, nullptr, 0, 0, 0, 0, 0);
	EXPECT_EQ("setCharButton(true,0,2,2,Probe Knight,5,40,10,50,20);refreshCharButton();"
			  "setCharButton(true,1,4,4,,3,1,2,3,4);refreshCharButton();"
			  "setCharButton(false,2,-1,-1,,0,0,0,0,0);refreshCharButton();",
		takeCalls());

	m_screen.hideNotify();
	EXPECT_EQ("hideNotify();", takeCalls());
	// With no movie loaded, hideNotify must return quietly and must not create a player.
	UI_LeaderChange unloaded;
	unloaded.hideNotify();
	EXPECT_EQ(nullptr, unloaded.GetPlayer());
	EXPECT_TRUE(m_log.log.empty());
}

TEST_F(PartyOrderTest, ConfirmStoresTheSevenPositionsThenReopensTheMenuBeforeEvent11)
{
	load(partyOrderWriteMovie());
	// Before any confirm the stored order is seven times -1.
	EXPECT_EQ((PartyOrder{-1, -1, -1, -1, -1, -1, -1}), order());
	m_screen.init();
	fillTwo();
	// Command 2 confirms. The text lists the places from the leader on, separated by bars: 3 first
	// and 0 second makes roster member 3 the leader.
	m_screen.OnFSCommand("2", "3|0|-1|-1|-1|-1|-1");
	EXPECT_EQ((PartyOrder{3, 0, -1, -1, -1, -1, -1}), order());
	// The confirm closed the screen, so it is opened and filled again, and the log is cleared to
	// hold only the next confirm.
	m_screen.init();
	fillTwo();
	m_log.log.clear();
	m_screen.OnFSCommand("2", "0|3|-1|-1|-1|-1|-1");
	EXPECT_EQ((PartyOrder{0, 3, -1, -1, -1, -1, -1}), order());
	EXPECT_EQ((std::vector<std::string>{"menu", "ev11"}), m_log.log);
	EXPECT_FALSE(m_screen.isOpen());
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotLeaderChange).hideCounter);

	m_screen.init();
	fillTwo();
	m_log.log.clear();
	// Command 1 cancels. It carries a valid order on purpose: the stored 0, 3 must stay, and the
	// log shows the return to the menu without event 11.
	m_screen.OnFSCommand("1", "3|0|-1|-1|-1|-1|-1");
	EXPECT_EQ((PartyOrder{0, 3, -1, -1, -1, -1, -1}), order()) << "a cancel keeps the order";
	EXPECT_EQ(std::vector<std::string>{"menu"}, m_log.log);
	EXPECT_FALSE(m_screen.isOpen());

	m_log.log.clear();
	m_screen.OnFSCommand("7", "");
	m_screen.OnFSCommand("20000", "/etc/passwd");
	EXPECT_TRUE(m_log.log.empty());
}

TEST_F(PartyOrderTest, ABadOrderFromTheMovieIsRefusedAndThePartyStaysAsItWas)
{
	load(partyOrderWriteMovie());
	// With members 0 and 3 offered, an acceptable order has exactly seven numbers, a member in the
	// first place, 0 and 3 once each and -1 elsewhere. Each entry breaks at least one of these
	// rules.
	const char* const bad[] = {
		"0|0|-1|-1|-1|-1|-1", // a member twice
		"3|3|-1|-1|-1|-1|-1",
		"-1|0|3|-1|-1|-1|-1", // no leader
		"-1|-1|-1|-1|-1|-1|-1",
		"0|-1|-1|-1|-1|-1|-1", // a member dropped
		"0|3|5|-1|-1|-1|-1", // a character that was not offered
		"0|8|-1|-1|-1|-1|-1", // past the roster
		"0|-2|-1|-1|-1|-1|-1",
		"0|3", // short
		"0|3|-1|-1|-1|-1|-1|-1", // long
		"0|x|-1|-1|-1|-1|-1",
		"0||-1|-1|-1|-1|-1",
		"",
		nullptr,
	};
	for (const char* args : bad)
	{
		SCOPED_TRACE(args ? args : "(null)");
		// A refused order closes the screen as well, so each entry needs its own init and filling.
		m_screen.init();
		fillTwo();
		m_log.log.clear();
		m_screen.OnFSCommand("2", args);
		// No entry before this one was accepted either, so the order is still the initial one.
		EXPECT_EQ((PartyOrder{-1, -1, -1, -1, -1, -1, -1}), order());
		EXPECT_EQ(std::vector<std::string>{"menu"}, m_log.log) << "the screen closes as on a cancel";
		EXPECT_FALSE(m_screen.isOpen());
	}
}

TEST_F(PartyOrderTest, TheGameMovieSwapsTwoPlacesAndSendsTheOrder)
{
	load(menuTestGameMovie("leaderChange_ipad"));
	m_screen.init();
	m_screen.setChar(true, 0, 0, "partyorder_probe", 5, 40, 10, 50, 20);
	// The members 3 and 6 use a key without an entry, so their captions are empty. That makes the
	// swap below visible in the first place's label.
	m_screen.setChar(true, 1, 3, "partyorder_nobody", 4, 30, 5, 30, 9);
	m_screen.setChar(true, 2, 6, "partyorder_nobody", 4, 30, 5, 30, 9);
	for (int i = 3; i < 7; ++i)
		m_screen.setChar(false, i, -1, nullptr, 0, 0, 0, 0, 0);
	swfrt::edit_text_character* label =
		swfrt::cast_to<swfrt::edit_text_character>(m_screen.Find("_root.slot0_btn.label_txt"));
	ASSERT_NE(nullptr, label);
	EXPECT_STREQ("Probe Knight", label->get_text_value().c_str());

	auto press = [this](const char* button) {
		EXPECT_TRUE(m_screen.InvokeASCallback((std::string("_root.") + button).c_str(), "onRelease", nullptr, 0))
			<< button;
	};
	// The first press picks a place and the second swaps with it: 0, 3, 6 becomes 6, 3, 0. The
	// first label turns empty because member 6 has no name.
	press("slot0_btn");
	press("slot2_btn");
	EXPECT_STREQ("", label->get_text_value().c_str());
	m_log.log.clear();
	press("ok_btn");
	EXPECT_EQ((PartyOrder{6, 3, 0, -1, -1, -1, -1}), order());
	EXPECT_EQ((std::vector<std::string>{"menu", "ev11"}), m_log.log);

	// Swapping the leader with an empty place leaves no leader: refused.
	m_screen.init();
	m_screen.setChar(true, 0, 0, "partyorder_probe", 5, 40, 10, 50, 20);
	for (int i = 1; i < 7; ++i)
		m_screen.setChar(false, i, -1, nullptr, 0, 0, 0, 0, 0);
	press("slot0_btn");
	press("slot4_btn");
	m_log.log.clear();
	press("ok_btn");
	// This is the order confirmed in the first half; the refused one, with the leader moved to
	// place 4, has not replaced it.
	EXPECT_EQ((PartyOrder{6, 3, 0, -1, -1, -1, -1}), order());
	EXPECT_EQ(std::vector<std::string>{"menu"}, m_log.log);
	m_log.log.clear();
	press("cancel_btn");
	EXPECT_EQ(std::vector<std::string>{"menu"}, m_log.log);
}

// A party of two fills two of the seven places: the others look empty (faint) until a member
// is moved into one, and the place the member left looks empty then.
TEST_F(PartyOrderTest, TheEmptyPlacesOfTheGameMovieLookEmpty)
{
	load(menuTestGameMovie("leaderChange_ipad"));
	m_screen.init();
	fillTwo();
	// Reads how opaque a place's button is: 100 for a filled place, below 50 for an empty one.
	auto alpha = [this](int place) {
		swfrt::as_value value;
		const std::string path = "_root.slot" + std::to_string(place) + "_btn";
		if (swfrt::character* button = m_screen.Find(path.c_str()))
			button->get_member(swfrt::kx_stringi("_alpha"), &value);
		return value.to_number();
	};
	EXPECT_EQ(100.0, alpha(0));
	EXPECT_EQ(100.0, alpha(1));
	for (int place = 2; place < 7; ++place)
		EXPECT_LT(alpha(place), 50.0) << "place " << place << " is empty";

	// Pressing place 1 and then the empty place 5 moves the member, so the two swap their look.
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.slot1_btn", "onRelease", nullptr, 0));
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.slot5_btn", "onRelease", nullptr, 0));
	EXPECT_EQ(100.0, alpha(5)) << "the member moved in";
	EXPECT_LT(alpha(1), 50.0) << "the place the member left";
}

// The current leader is shown apart from the seven places: a swap into the first place changes
// the first place at once, the current leader only with OK (which closes the screen).
TEST_F(PartyOrderTest, TheCurrentLeaderStaysAsItWasUntilOK)
{
	load(menuTestGameMovie("leaderChange_ipad"));
	m_screen.init();
	// A second named character lets the labels show who stands where. TearDown knows only the
	// probe, so this entry is removed at the end of the test.
	CCharacterManager::GetInstance()->m_mapCharInfo["partyorder_second"].Name = "Second Squire";
	m_screen.setChar(true, 0, 0, "partyorder_probe", 5, 40, 10, 50, 20);
	m_screen.setChar(true, 1, 3, "partyorder_second", 4, 30, 5, 30, 9);
	for (int i = 2; i < 7; ++i)
		m_screen.setChar(false, i, -1, nullptr, 0, 0, 0, 0, 0);
	auto text = [this](const char* path) { return menuTestFieldText(m_screen, path); };
	EXPECT_EQ("Probe Knight", text("_root.leader_name_txt"));
	EXPECT_EQ("Lv 5  HP 40/50  MP 10/20", text("_root.leader_info_txt"));
	EXPECT_EQ("Probe Knight", text("_root.slot0_btn.label_txt"));

	// The taps come in the opposite order to the swap test, second place first, and exchange the
	// two just the same.
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.slot1_btn", "onRelease", nullptr, 0));
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.slot0_btn", "onRelease", nullptr, 0));
	EXPECT_EQ("Second Squire", text("_root.slot0_btn.label_txt")) << "the first place takes the other";
	EXPECT_EQ("Probe Knight", text("_root.slot1_btn.label_txt"));
	EXPECT_EQ("Probe Knight", text("_root.leader_name_txt")) << "the current leader is still the first";
	EXPECT_EQ("Lv 5  HP 40/50  MP 10/20", text("_root.leader_info_txt"));

	// The card is no place to tap: its caption and the first place's stand apart above them.
	auto box = [this](const char* path, const char* member) {
		swfrt::as_value value;
		if (swfrt::character* clip = m_screen.Find(path))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	// Going right from the card comes the first place's caption, and below that caption the first
	// place itself, so neither overlaps the one before.
	EXPECT_GE(box("_root.first_txt", "_x"), box("_root.leader_card_mc", "_x") + box("_root.leader_card_mc", "_width"));
	EXPECT_GE(box("_root.slot0_btn", "_y"), box("_root.first_txt", "_y") + box("_root.first_txt", "_height"));
	EXPECT_EQ(CTextManager::GetInstance()->GetStr(UI_LeaderChange::kFirstPlaceText), text("_root.first_txt"));

	m_log.log.clear();
	EXPECT_TRUE(m_screen.InvokeASCallback("_root.ok_btn", "onRelease", nullptr, 0));
	// OK sends what the places show, 3 then 0, and only now does the stored order change.
	EXPECT_EQ((PartyOrder{3, 0, -1, -1, -1, -1, -1}), order());
	EXPECT_EQ((std::vector<std::string>{"menu", "ev11"}), m_log.log);
	CCharacterManager::GetInstance()->m_mapCharInfo.erase("partyorder_second");
}

} // namespace

// A leader alone stands in the first place, and the seven places stand together in the party's
// order, row by row, apart from the current leader's card: none is drawn under the card as if
// it were the card's.
TEST_F(PartyOrderTest, TheMembersStandInThePlacesTogether)
{
	load(menuTestGameMovie("leaderChange_ipad"));
	m_screen.init();
	m_screen.setChar(true, 0, 0, "partyorder_probe", 5, 40, 10, 50, 20);
	for (int i = 1; i < 7; ++i)
		m_screen.setChar(false, i, -1, nullptr, 0, 0, 0, 0, 0);
	auto box = [this](const std::string& path, const char* member) {
		swfrt::as_value value;
		if (swfrt::character* clip = m_screen.Find(path.c_str()))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	auto slot = [](int k) { return "_root.slot" + std::to_string(k) + "_btn"; };
	EXPECT_EQ("Probe Knight", menuTestFieldText(m_screen, "_root.slot0_btn.label_txt"));
	EXPECT_EQ(100.0, box(slot(0), "_alpha"));
	const double cardRight = box("_root.leader_card_mc", "_x") + box("_root.leader_card_mc", "_width");
	// The places form two columns filled row by row. Place 3, for instance, shares its _y with
	// place 2 and its _x with place 1, and starts below place 1's bottom edge. Place 6 stands
	// alone in the fourth row, which makes it the lowest.
	for (int k = 0; k < 7; ++k)
	{
		EXPECT_GE(box(slot(k), "_x"), cardRight) << "place " << k << " stands with the others";
		if (k % 2 == 1)
		{
			EXPECT_EQ(box(slot(k - 1), "_y"), box(slot(k), "_y")) << "places " << k - 1 << " and " << k << " share a row";
		}
		if (k >= 2)
		{
			EXPECT_EQ(box(slot(k - 2), "_x"), box(slot(k), "_x")) << "place " << k << " under place " << k - 2;
			EXPECT_GT(box(slot(k), "_y"), box(slot(k - 2), "_y") + box(slot(k - 2), "_height"));
		}
	}
	// The lowest place clears the OK and Cancel buttons.
	EXPECT_LE(box(slot(6), "_y") + box(slot(6), "_height") + 28, box("_root.ok_btn", "_y"));
}
