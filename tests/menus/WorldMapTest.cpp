// The world map over a movie written by swfwrite whose timeline functions write each call into
// the root's "calls" member, with a text table of numbered texts and a recording game.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

std::string worldMapWriteMovie()
{
	// Each named function is given the same recording body, so anything the screen sends to the
	// movie ends up as text that calls() can compare in order.
	std::string actions;
	for (const char* name : {"setOrgMapName", "setStr", "init", "setMapState", "initAirShip", "setMapIcon",
			 "confirmPopupOK", "cancelPopup", "hideBack"})
		actions += menuTestRecorder(name, 24, "this");
	return menuTestCompileMovie("world_map_recorder", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost WorldMapTestHost;

//! The game and the item-use screen as the world map sees them, recording what is asked.
class WorldMapTestLinks : public IScreenHost
{
public:
	int getWorldMapState(const char* identifier) override
	{
		// An unknown name answers -7, a value that region % 3 cannot give for a real region (0 to
		// 2), so a lookup with a wrong identifier would show up in the recorded setMapState calls.
		const int region = UI_WorldMap::findRegion(identifier);
		return region < 0 ? -7 : region % 3;
	}
	const char* getCurrentMapName() override { return Current.c_str(); }
	void set3DRenderEnable(bool enable) override { Log += std::string("3d ") + (enable ? "on;" : "off;"); }
	// A null identifier is logged as "(null)" because appending a null char pointer to a
	// std::string is undefined.
	void onMapMove(const char* identifier) override { Log += std::string("move ") + (identifier ? identifier : "(null)") + ";"; }
	void setVenderMainWindowVisible(bool visible) override
	{
		Log += std::string("vender window ") + (visible ? "shown;" : "hidden;");
	}
	void releaseVender() override { Log += "vender freed;"; }
	void reopenInGameMenu() override { Log += "in-game menu;"; }
	// The log gets only the two button texts. The message and the answer function are kept apart
	// so that a test can compare the exact message and check which callback was handed over.
	void setPopup(UI_WorldMap::PopupAnswer answer, const char* message, const char* yes, const char* no) override
	{
		Answer = answer;
		Message = message;
		Log += std::string("popup ") + yes + "/" + no + ";";
	}

	// getCurrentMapName() hands out a pointer into this string, so assigning a new value ends the
	// use of an earlier pointer. The tests change it only between calls of init().
	std::string Current = "city1";
	std::string Log;
	std::string Message;
	UI_WorldMap::PopupAnswer Answer = nullptr;
};

class WorldMapTest : public gamedata::GameDataFixture
{
protected:
	// The movie is compiled once and its path shared, since the tests only load it. What
	// menuTestStartFlash() returned is kept because menuTestFinishFlash() takes it back at the end
	// of the suite.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = worldMapWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	// The text table, the manager and both hosts are in place before the screen is built, since
	// its calls go through them. A failed ASSERT leaves this method early with Screen possibly
	// still null; googletest then skips the test body but still runs TearDown.
	void SetUp() override
	{
		GameDataFixture::SetUp();
		ASSERT_FALSE(s_movie.empty());
		writeTexts("t");
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		MenuMgr::setScreenHost(&Links);
		Screen.reset(new UI_WorldMap(s_movie.c_str()));
		ASSERT_TRUE(Screen->Load(Screen->m_swfPath, nullptr));
		Screen->Update(40, true);
	}

	// The screen goes first, while the manager and its hosts still exist. The screen host is set
	// through a static function, so without the reset to null it would still point at this
	// fixture's Links after the fixture is gone.
	void TearDown() override
	{
		Screen.reset();
		MenuMgr::setScreenHost(nullptr);
		Mgr.reset();
		texts()->Clear();
		GameDataFixture::TearDown();
	}

	//! Texts "<prefix><row>" up to row 2600; row 2509 the travel question.
	void writeTexts(const std::string& prefix, const std::string& question = "Fly to %s?")
	{
		// Row i carries the text "<prefix>i", so an expected string names the text row it came
		// from: with prefix "t", row 2278 reads "t2278". Calling this again with another prefix
		// acts as a change of language in the middle of a test.
		std::string rows = "id:text\tkey:text\ttext:text\n";
		for (unsigned i = 0; i < 2600; ++i)
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" +
				(i == UI_WorldMap::kQuestionText ? question : prefix + std::to_string(i)) + "\n";
		table("TEXT_VALUE.she", rows);
		texts()->Clear();
		texts()->Set(CTextManager::GetLanguageTable(0));
	}

	static CTextManager* texts() { return CTextManager::GetInstance(); }

	// Reading also empties the record, so the result holds just the calls made since the last
	// reading. Tests call it and drop the result when they want to ignore what init() sent.
	std::string calls()
	{
		swfrt::character* root = Screen->GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		std::string text = value.to_string();
		Screen->SetMember("_root", "calls", "");
		// Arguments that were not passed are recorded as "undefined". "init(undefined,undefined)"
		// first loses the trailing run and becomes "init(undefined)", then the second expression
		// makes it "init()". An undefined passed on purpose as the last argument would vanish as
		// well.
		text = std::regex_replace(text, std::regex("(,undefined)+\\)"), ")");
		return std::regex_replace(text, std::regex("\\(undefined\\)"), "()");
	}

	const MenuMgr::SlotState& slot(int index) const { return Mgr->getSlotState(index); }

	static std::string s_movie;
	static bool s_startedFlash;
	WorldMapTestHost Host;
	WorldMapTestLinks Links;
	std::unique_ptr<MenuMgr> Mgr;
	std::unique_ptr<UI_WorldMap> Screen;
};

std::string WorldMapTest::s_movie;
bool WorldMapTest::s_startedFlash = false;

TEST_F(WorldMapTest, InitSendsTheTextsEveryRegionStateAndTheAirship)
{
	// Checks that the table is really loaded; otherwise each text below would differ for a reason
	// that has nothing to do with the screen.
	ASSERT_STREQ("t2278", texts()->GetStr(2278));
	struct Row
	{
		const char* current;
		int airship;
	};
	// The second value is the region index expected for the current map. A map that is no region,
	// or an empty name, gives -1, and then no region is marked as the current one.
	const Row rows[] = {{"city1", 0}, {"plain", 4}, {"moon_final_level", 20}, {"arena_inside", -1}, {"", -1}};
	for (const Row& row : rows)
	{
		Links.Current = row.current;
		// The screen is opened again without being closed in between, and each opening has to send
		// the whole sequence anew. calls() at the end of the loop keeps the rows apart.
		Screen->init();
		EXPECT_TRUE(Screen->isOpen());
		std::string expected = "setOrgMapName(";
		// There are 20 names but 21 regions, because region 20 has no name of its own and borrows
		// that of region 19.
		for (int i = 0; i < 20; ++i)
			expected += std::string(i ? "," : "") + m_pMapName[i];
		expected += ");setStr(";
		for (int id = 2278; id <= 2297; ++id)
			expected += "t" + std::to_string(id) + ",";
		expected += "t1058,t1059);init();";
		for (int i = 0; i < 21; ++i)
		{
			// This repeats the rule of getWorldMapState() above. The third argument is 3 for the
			// region the player is in and the plain state elsewhere: with "plain" as the current
			// map, region 4 gives setMapState(4,1,3) and region 5 gives setMapState(5,2,2).
			const int state = i % 3;
			expected += "setMapState(" + std::to_string(i) + "," + std::to_string(state) + "," +
				std::to_string(i == row.airship ? 3 : state) + ");";
		}
		expected += "initAirShip(" + std::to_string(row.airship) + ");";
		EXPECT_EQ(expected, calls()) << row.current;
	}
	EXPECT_EQ(1, slot(MenuMgr::SlotWorldMap).visible);

	Screen->setMapIcon(4, 2);
	EXPECT_EQ("setMapIcon(4,2);", calls());
}

TEST_F(WorldMapTest, TheNameTableFollowsTheLanguageAndKeepsTheFirstName)
{
	Screen->initMapUiName();
	// The 21 entries come from the 20 texts 2278 to 2297, the last text being used twice.
	EXPECT_EQ(21u, Screen->getNameTable().size());
	EXPECT_STREQ("t2278", Screen->getUiMapName("city1"));
	EXPECT_STREQ("t2297", Screen->getUiMapName("oracle_temple"));
	EXPECT_STREQ("t2297", Screen->getUiMapName("moon_final_level")) << "the last region shares the temple's name";
	EXPECT_EQ(nullptr, Screen->getUiMapName("arena_inside"));
	EXPECT_EQ(nullptr, Screen->getUiMapName(nullptr));

	// Setting a name for a key that is already there changes nothing, while a new key is added and
	// then keeps its first value too.
	Screen->setUiMapName("city1", "Elsewhere");
	Screen->setUiMapName("training_room", "Hall");
	Screen->setUiMapName("training_room", "Other hall");
	EXPECT_STREQ("t2278", Screen->getUiMapName("city1"));
	EXPECT_STREQ("Hall", Screen->getUiMapName("training_room"));

	writeTexts("fr");
	// The table is rebuilt rather than topped up. As an existing key keeps its first name, the old
	// language would otherwise stay, and so would the added "training_room".
	Screen->initMapUiName();
	EXPECT_STREQ("fr2278", Screen->getUiMapName("city1")) << "a new language replaces every name";
	EXPECT_EQ(nullptr, Screen->getUiMapName("training_room"));
	Screen->clearMap();
	EXPECT_EQ(nullptr, Screen->getUiMapName("city1"));
}

TEST_F(WorldMapTest, TheTravelQuestionFillsTheTextWithoutReadingItsOtherFormats)
{
	struct Row
	{
		const char* question;
		std::string destination;
		std::string message;
	};
	// Longer than the longest message, so the row that uses it has to be cut: "Go " and 496
	// letters make 499 bytes.
	const std::string longName(600, 'x');
	// Only the first %s takes the destination and %% becomes a single %. Other sequences, a second
	// %s and a lone % at the end are copied as they stand, so a text from the table cannot make
	// the formatter read arguments that were not passed.
	const Row rows[] = {
		{"Fly to %s?", "Sky Dock", "Fly to Sky Dock?"},
		{"%s: %n%d%x %s 50%%", "Cave", "Cave: %n%d%x %s 50%"},
		{"No destination", "Cave", "No destination"},
		{"Go %s", longName, "Go " + longName.substr(0, 496)},
		{"Trailing %", "Cave", "Trailing %"},
	};
	for (const Row& row : rows)
	{
		// The question is replaced in the table for each row, so the check covers the path from
		// the table through command "2" to the popup and not just the formatting.
		writeTexts("t", row.question);
		Links.Log.clear();
		Screen->OnFSCommand("2", row.destination.c_str());
		EXPECT_EQ(row.message, Links.Message) << row.question;
		EXPECT_EQ("popup t377/t378;", Links.Log);
		EXPECT_EQ(&UI_WorldMap::selectPopupProcess, Links.Answer);
	}
	// A cut never splits a character.
	EXPECT_EQ(std::string(497, 'a') + "\xC3\xA9", UI_WorldMap::formatQuestion("%s", (std::string(497, 'a') + "\xC3\xA9").c_str()));
	// The accented character takes two bytes. After 497 letters the total is 499 and fits; after
	// 498 it would be 500, so both bytes are dropped instead of leaving half a character.
	EXPECT_EQ(std::string(498, 'a'), UI_WorldMap::formatQuestion("%s", (std::string(498, 'a') + "\xC3\xA9").c_str()));
	EXPECT_EQ("", UI_WorldMap::formatQuestion(nullptr, nullptr));
}

TEST_F(WorldMapTest, TheAnswerClosesTheMenusOrCancels)
{
	Screen->init();
	calls();
	// The callback is static and gets no screen, yet its effect must arrive in the movie of the
	// screen held by this fixture.
	UI_WorldMap::selectPopupProcess(false);
	EXPECT_EQ("cancelPopup();", calls());
	EXPECT_TRUE(Host.events.empty());

	// Both slots are enabled first so that the zero counters checked below can be seen as the work
	// of the answer.
	Mgr->setUIProcessEnable(MenuMgr::SlotVender, 1);
	Mgr->setUIProcessEnable(MenuMgr::SlotInGameMenu, 1);
	UI_WorldMap::selectPopupProcess(true);
	EXPECT_EQ("confirmPopupOK();hideBack();", calls());
	EXPECT_EQ("vender freed;", Links.Log);
	EXPECT_EQ(std::vector<int>{28}, Host.events);
	EXPECT_EQ(0, slot(MenuMgr::SlotVender).hideCounter) << "the item-use screen goes";
	EXPECT_EQ(0, slot(MenuMgr::SlotInGameMenu).hideCounter) << "the in-game menu goes";
	EXPECT_TRUE(Screen->isOpen()) << "the move waits for command 3";
}

TEST_F(WorldMapTest, CommandsCloseAndTravelOnlyToKnownRegions)
{
	Screen->init();
	Screen->OnFSCommand("3", "desert_temple");
	EXPECT_EQ("3d on;move desert_temple;", Links.Log);
	EXPECT_FALSE(Screen->isOpen());
	// The counter tells the two ways of closing apart: it stays at 100 after command "3" and is 0
	// after command "1" at the end of this test.
	EXPECT_EQ(100, slot(MenuMgr::SlotWorldMap).hideCounter) << "a travel leaves the slot enabled";

	// The destination comes from the movie and has to match a region name exactly. A path, a
	// trailing space, an empty string and a map that is not a region all close the screen without
	// a move.
	for (const char* bad : {"../../save/slot0", "city1 ", "", "arena_inside"})
	{
		Links.Log.clear();
		Screen->init();
		Screen->OnFSCommand("3", bad);
		EXPECT_EQ("3d on;", Links.Log) << "no move to \"" << bad << "\"";
		EXPECT_FALSE(Screen->isOpen());
	}
	Links.Log.clear();
	Screen->OnFSCommand("3", nullptr);
	EXPECT_EQ("3d on;", Links.Log);

	Links.Log.clear();
	Screen->init();
	calls();
	// The command is compared as a whole and not by its leading digit, so "3x" does not travel.
	for (const char* other : {"4", "0", "3x", "", "-1"})
		Screen->OnFSCommand(other, "city1");
	Screen->OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", Links.Log);
	EXPECT_EQ("", calls());
	EXPECT_TRUE(Screen->isOpen());

	Screen->OnFSCommand("1", "");
	EXPECT_EQ("vender window shown;", Links.Log);
	EXPECT_FALSE(Screen->isOpen());
	EXPECT_EQ(0, slot(MenuMgr::SlotWorldMap).hideCounter);
}

// Opened from the mini map, Back returns to the Map page, filled again: neither the item
// screen's window (a black screen that took no touch) nor the in-game menu.
TEST_F(WorldMapTest, BackFromTheMiniMapsWorldMapReturnsToTheMapPage)
{
	Screen->initFromMiniMap();
	// Drops whatever the opening itself logged, so that the checks below see the effect of Back
	// alone.
	Links.Log.clear();
	Host.events.clear();
	Screen->OnFSCommand("1", "");
	EXPECT_EQ("", Links.Log) << "no in-game menu, no item screen";
	EXPECT_EQ(1, slot(MenuMgr::SlotMiniMap).visible);
	EXPECT_EQ(std::vector<int>{menuEventCode(MenuEvent::FillMiniMap)}, Host.events);
	EXPECT_FALSE(Screen->isOpen());

	// Opened another way, Back goes to the item screen as before.
	Links.Log.clear();
	// A plain init() has to forget that the screen was once opened from the mini map, or this Back
	// would lead to the Map page again.
	Screen->init();
	Screen->OnFSCommand("1", "");
	EXPECT_EQ("vender window shown;", Links.Log);
}

} // namespace
