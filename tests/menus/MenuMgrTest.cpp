// The menu manager over screen movies written by swfwrite: a 200 x 200 pixel "btn" clip at
// (100, 100) of a 1024 x 600 stage whose onRelease sends the fscommand "probe", and a text
// field "field" holding "hello".

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "swfrt/player/player.h"
#include "tests/support/FscommandRecorder.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace
{

// Coordinates are in twips, 20 to a pixel: the 4000 wide shape is 200 pixels and the matrix offset
// 2000 is 100, so the button covers 100 to 300 on both axes. The field stands at (0, 400), clear
// of it. The frame's actions attach onRelease to the clip, so the button answers after the first
// frame has run.
const char* const kMenuMgrScreenMovie = R"(movie fws version 8 size 0,20480,0,12000 rate 24 frames 1
shape id 1 rect 0,4000,0,4000 fill 255,0,0 edges 4000,0;0,4000;-4000,0;0,-4000
sprite id 2 frames 1
place2 depth 1 id 1
show
endsprite
edittext id 3 rect 0,4000,0,400 text "hello"
place2 depth 1 id 2 name btn matrix 2000,2000
place2 depth 2 id 3 name field matrix 0,8000
doaction
Push "btn"
GetVariable
Push "onRelease"
DefineFunction ""
GetURL "FSCommand:probe" "released"
EndFunction
SetMember
endactions
show
end
)";

// Returns an empty string if a command fails, which SetUp checks. The stream is a temporary, so
// the source is closed on disk before swfwrite reads it.
std::string menuMgrWriteMovie()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/menumgr_" + std::to_string(::getpid());
	const std::string source = dir + "/screen.txt";
	const std::string movie = dir + "/screen.swf";
	if (std::system(("mkdir -p " + dir).c_str()) != 0)
		return std::string();
	std::ofstream(source) << kMenuMgrScreenMovie;
	if (std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + movie).c_str()) != 0)
		return std::string();
	return movie;
}

class MenuMgrTestHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { Events.push_back(event); }
	void toggleInterfaceDrawing() override { ++Toggles; }

	std::vector<_FxMenuEvent> Events;
	int Toggles = 0;
};

class MenuMgrTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The Flash layer comes up first and goes down last: the manager, its movies and the
		// recorder are created after it here and released before it in TearDown.
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		Recorder.reset(new pelune::test::FscommandRecorder());
		Movie = menuMgrWriteMovie();
		ASSERT_FALSE(Movie.empty());
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		// The options are static and would carry over from one test to the next.
		GameOption::setLanguage(0);
		GameOption::setCustomizeJoystic(0);
	}

	void TearDown() override
	{
		Mgr.reset();
		Recorder.reset();
		RenderFX::Finalize();
		GameOption::setLanguage(0);
	}

	//! Builds the slot on the fixture movie and enables it, stretched over the window.
	IMenuBase* show(int slot)
	{
		// The order matters: LoadSwf makes the screen with its own path, Create swaps in the
		// fixture movie while nothing is loaded, and enabling then loads what is recorded. The
		// viewport is set on the loaded movie, and at 1024 x 600 one window pixel is one stage
		// pixel, so touches can be given in stage coordinates.
		Mgr->LoadSwf(slot);
		IMenuBase* screen = Mgr->getSlot(slot);
		screen->Create(Movie.c_str());
		Mgr->setUIProcessEnable(slot, 1);
		screen->SetViewport(0, 0, 1024, 600);
		return screen;
	}

	bool touch(int kind, int x, int y, int id = 0)
	{
		pelune::SEvent event;
		event.EventType = pelune::EET_MOUSE_INPUT_EVENT;
		event.MouseInput.ID = id;
		event.MouseInput.X = x;
		event.MouseInput.Y = y;
		event.MouseInput.Wheel = 0;
		event.MouseInput.Event = static_cast<pelune::EMOUSE_INPUT_EVENT>(kind);
		return Mgr->onEvent(event);
	}

	static bool pressedOn(IMenuBase* screen) { return screen->GetController(0)->pressed.get_ptr() != nullptr; }

	// Declared before Mgr, so it is destroyed after the manager that was given its address.
	MenuMgrTestHost Host;
	std::unique_ptr<MenuMgr> Mgr;
	std::string Movie;
	//! The fscommands the movies sent.
	std::unique_ptr<pelune::test::FscommandRecorder> Recorder;
};

const int kMenuMgrPress = pelune::EMIE_LMOUSE_PRESSED_DOWN;
const int kMenuMgrRelease = pelune::EMIE_LMOUSE_LEFT_UP;
const int kMenuMgrMove = pelune::EMIE_MOUSE_MOVED;

} // namespace

TEST_F(MenuMgrTest, ADisabledScreenRunsSixMoreDrawnUpdatesAndIsHiddenAndUnloadedByTheSeventh)
{
	IMenuBase* screen = show(MenuMgr::SlotInGameMenu);
	ASSERT_NE(nullptr, screen->GetRoot());
	// An enabled slot counts up from 100, one for each update, while a disabled one starts again
	// at 0. The ranges tell the two apart while both are still drawn.
	EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotInGameMenu).hideCounter);
	Mgr->Update(16);
	EXPECT_EQ(101, Mgr->getSlotState(MenuMgr::SlotInGameMenu).hideCounter);

	Mgr->setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
	for (int update = 1; update <= 6; ++update)
	{
		Mgr->Update(16);
		// A second disable in the countdown does not restart it.
		if (update == 3)
			Mgr->setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
		EXPECT_EQ(update, Mgr->getSlotState(MenuMgr::SlotInGameMenu).hideCounter);
		// Still drawn: visible with a running movie.
		EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotInGameMenu).visible) << "update " << update;
		EXPECT_NE(nullptr, screen->GetRoot()) << "update " << update;
	}
	// The seventh update hides the slot and drops the movie, but the screen object stays in the
	// slot with its recorded path. The counter then rests at 7.
	Mgr->Update(16);
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotInGameMenu).visible);
	EXPECT_EQ(nullptr, screen->GetPlayer());
	EXPECT_EQ(screen, Mgr->getSlot(MenuMgr::SlotInGameMenu));
	Mgr->Update(16);
	EXPECT_EQ(7, Mgr->getSlotState(MenuMgr::SlotInGameMenu).hideCounter);

	// Enabling again reloads from the recorded path and runs a first frame at once.
	Mgr->setUIProcessEnable(MenuMgr::SlotInGameMenu, 1);
	EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotInGameMenu).hideCounter);
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotInGameMenu).visible);
	ASSERT_NE(nullptr, screen->GetRoot());
	EXPECT_STREQ(Movie.c_str(), screen->GetFileName());

	// A slot never enabled only turns its counter to 0 and stays hidden.
	Mgr->setUIProcessEnable(MenuMgr::SlotShard, 0);
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotShard).hideCounter);
	Mgr->Update(16);
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotShard).visible);
	EXPECT_EQ(nullptr, Mgr->getSlot(MenuMgr::SlotShard));
}

TEST_F(MenuMgrTest, SlotIndicesOutsideTheTableDoNothing)
{
	// -1 and 26 lie just outside the slots 0 to 25, where an off-by-one check would fail first.
	for (int index : {-1, 26, 1000, -1000})
	{
		Mgr->LoadSwf(index);
		Mgr->setUIProcessEnable(index, 1);
		Mgr->setUIProcessEnable(index, 0);
		EXPECT_EQ(nullptr, Mgr->getSlot(index));
	}
	// The calls above must not have touched a neighbouring slot: each still has its starting
	// values, hidden with a counter of 1000.
	for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
	{
		EXPECT_EQ(nullptr, Mgr->getSlot(slot));
		EXPECT_EQ(0, Mgr->getSlotState(slot).visible);
		EXPECT_EQ(1000, Mgr->getSlotState(slot).hideCounter);
	}
	EXPECT_EQ(nullptr, MenuMgr::GetSlotName(26));
}

TEST_F(MenuMgrTest, RebuildingASlotReleasesTheScreenItReplaces)
{
	// LeakSanitizer checks at exit that the replaced screens (one of them loaded) were freed.
	IMenuBase* loaded = show(MenuMgr::SlotDialog);
	ASSERT_NE(nullptr, loaded->GetRoot());
	// The first call replaces a loaded screen, the second one that was not loaded. The pointer in
	// loaded dangles from here on, so the new screen is fetched again.
	Mgr->LoadSwf(MenuMgr::SlotDialog);
	Mgr->LoadSwf(MenuMgr::SlotDialog);
	IMenuBase* rebuilt = Mgr->getSlot(MenuMgr::SlotDialog);
	ASSERT_NE(nullptr, rebuilt);
	EXPECT_EQ(nullptr, rebuilt->GetPlayer());
	// The new object runs nothing until it is enabled again.
	Mgr->Update(16);
	Mgr->setUIProcessEnable(MenuMgr::SlotDialog, 1);
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotDialog).visible);
}

TEST_F(MenuMgrTest, SlotsTakeTheirMoviePathsAndTheJoystickForgetsItsTouch)
{
	char path[128];
	// Slot 0 has a movie for each of the four widths, slots 3 and 25 have an ipad one for 1024,
	// and slots 4, 6 and 24 take the plain name even at 1024.
	const struct
	{
		int slot;
		int width;
		const char* path;
	} cases[] = {
		{0, 1024, "data/swf/Menus/joystick_ipad.swf"},
		{0, 960, "data/swf/Menus/joystick_960.swf"},
		{0, 854, "data/swf/Menus/joystick_854.swf"},
		{0, 800, "data/swf/Menus/joystick.swf"},
		{3, 960, "data/swf/Menus/battleResult.swf"},
		{3, 1024, "data/swf/Menus/battleResult_ipad.swf"},
		{4, 1024, "data/swf/Menus/transition.swf"},
		{6, 1024, "data/swf/Menus/dialog_debug.swf"},
		{24, 1024, "data/swf/Menus/charTab.swf"},
		{25, 1024, "data/swf/Menus/chapterResult_ipad.swf"},
	};
	for (const auto& c : cases)
	{
		MenuMgr::GetSlotPath(c.slot, c.width, path, sizeof(path));
		EXPECT_STREQ(c.path, path) << c.slot << " at width " << c.width;
	}
	// A touch held from before: building the joystick must drop it, or the new screen would start
	// with a finger it has not seen.
	Mgr->m_nJoystickTouchID = 4;
	Mgr->LoadSwf(MenuMgr::SlotJoystick);
	EXPECT_EQ(-1, Mgr->m_nJoystickTouchID);
	EXPECT_STREQ("joystick_ipad.swf", Mgr->Get_Joystic()->GetSwfPath());
}

TEST_F(MenuMgrTest, TouchesGoFromTheTopSlotDownAndTheFirstScreenThatTakesOneEndsTheWalk)
{
	// The four screens run the same movie, so the press at (150, 150) would hit the button in
	// each; the slot order alone decides who gets it.
	IMenuBase* top = show(MenuMgr::SlotChapterResult);
	IMenuBase* below = show(MenuMgr::SlotInGameMenu);
	IMenuBase* bottom = show(MenuMgr::SlotMapTitle);
	IMenuBase* joystick = show(MenuMgr::SlotJoystick);

	EXPECT_TRUE(touch(kMenuMgrPress, 150, 150, 3));
	EXPECT_TRUE(pressedOn(top));
	EXPECT_FALSE(pressedOn(below));
	EXPECT_FALSE(pressedOn(bottom));
	// The joystick never gets a touch that is not its own.
	EXPECT_EQ(0.0f, joystick->GetController(0)->x);
	EXPECT_EQ(150.0f, top->GetController(0)->x);
	EXPECT_EQ(0.0f, below->GetController(0)->x);

	// The release is not reported as taken, yet the button under it fires. The single "probe
	// released;" shows that one screen handled it.
	EXPECT_FALSE(touch(kMenuMgrRelease, 150, 150, 3));
	EXPECT_EQ("probe released;", Recorder->text());
	// The manager's touch events (a screen may send its own besides).
	std::vector<_FxMenuEvent> touches;
	for (const _FxMenuEvent& event : Host.Events)
	{
		// A press goes out as 20000 and a release as 20001; for the release the window point is
		// checked in a and b.
		if (event.code == 20000 || event.code == 20001)
			touches.push_back(event);
	}
	ASSERT_EQ(2u, touches.size());
	EXPECT_EQ(20000, touches[0].code);
	EXPECT_EQ(20001, touches[1].code);
	EXPECT_EQ(150, touches[1].a);
	EXPECT_EQ(150, touches[1].b);

	// A press on nothing is taken by no screen: every screen down to slot 1 sees it.
	EXPECT_FALSE(touch(kMenuMgrPress, 900, 50, 3));
	EXPECT_EQ(900.0f, below->GetController(0)->x);
	EXPECT_EQ(900.0f, bottom->GetController(0)->x);
	EXPECT_EQ(0.0f, joystick->GetController(0)->x);
}

TEST_F(MenuMgrTest, WithTheTutorialOnlyFlagTouchesReachTheTutorialAndTheJoysticksOwnTouch)
{
	IMenuBase* menu = show(MenuMgr::SlotInGameMenu);
	IMenuBase* tutorial = show(MenuMgr::SlotTutorial);
	IMenuBase* joystick = show(MenuMgr::SlotJoystick);
	Mgr->m_bTutorialOnly = 1;
	Mgr->m_nJoystickTouchID = 7;

	// Touch 7 belongs to the joystick, so both the joystick and the tutorial see it. The point is
	// left of the button, so no screen takes the move.
	EXPECT_FALSE(touch(kMenuMgrMove, 50, 130, 7));
	EXPECT_EQ(50.0f, joystick->GetController(0)->x);
	EXPECT_EQ(50.0f, tutorial->GetController(0)->x);
	EXPECT_EQ(0.0f, menu->GetController(0)->x);
	touch(kMenuMgrRelease, 50, 130, 7);

	EXPECT_TRUE(touch(kMenuMgrPress, 150, 150, 2));
	EXPECT_TRUE(pressedOn(tutorial));
	EXPECT_FALSE(pressedOn(menu));
	EXPECT_EQ(50.0f, joystick->GetController(0)->x);

	Mgr->m_bTutorialOnly = 0;
	touch(kMenuMgrRelease, 150, 150, 2);
	tutorial->setEventResult(false);
	// Clearing the flag is not enough for this check: the tutorial is still visible and runs the
	// same button, so it is disabled and given its seven updates to unload.
	Mgr->setUIProcessEnable(MenuMgr::SlotTutorial, 0);
	for (int i = 0; i < 7; ++i)
		Mgr->Update(16);
	EXPECT_TRUE(touch(kMenuMgrPress, 150, 150, 2));
	EXPECT_TRUE(pressedOn(menu));
}

TEST_F(MenuMgrTest, APressInTheJoystickAreaTakesTheJoystickAndShowsItsRestCentre)
{
	IMenuBase* joystick = show(MenuMgr::SlotJoystick);
	IMenuBase* menu = show(MenuMgr::SlotInGameMenu);
	// restX is a share of the window width: about 151.5 on the left and 872.5 on the right, which
	// mirror each other. The height is 600 * 0.775 = 465, below the button, so the menu does not
	// take the press.
	const struct
	{
		int side;
		int x, y;
		float restX;
	} cases[] = {
		{0, 100, 500, 1024 * 0.14791666f},
		{1, 950, 500, 1024 * 0.8520833f},
	};
	for (const auto& c : cases)
	{
		GameOption::setCustomizeJoystic(c.side);
		// Frees the joystick, so the coming press counts as a first one and moves the cursor to
		// the rest centre.
		Mgr->initJoystickEventID();
		Host.Events.clear();
		touch(kMenuMgrPress, c.x, c.y, 5);
		EXPECT_EQ(5, Mgr->m_nJoystickTouchID);
		EXPECT_FLOAT_EQ(c.restX, Mgr->m_Cursor.x);
		EXPECT_FLOAT_EQ(600 * 0.775f, Mgr->m_Cursor.y);
		EXPECT_FLOAT_EQ(c.restX, joystick->GetController(0)->x);
		EXPECT_FLOAT_EQ(c.restX, menu->GetController(0)->x);
		// The game hears the touch point itself.
		ASSERT_LE(1u, Host.Events.size());
		EXPECT_EQ(20000, Host.Events[0].code);
		EXPECT_EQ(c.x, Host.Events[0].a);
		EXPECT_EQ(c.y, Host.Events[0].b);
		touch(kMenuMgrRelease, c.x, c.y, 5);
	}
	GameOption::setCustomizeJoystic(0);

	// Another finger in the area takes the joystick over but shows its own point.
	touch(kMenuMgrPress, 110, 510, 6);
	// No initJoystickEventID came before this press, so the cursor stays under the finger.
	EXPECT_EQ(6, Mgr->m_nJoystickTouchID);
	EXPECT_EQ(110.0f, Mgr->m_Cursor.x);
	// Outside the area the joystick keeps its touch; a hidden joystick never shows its centre.
	touch(kMenuMgrPress, 600, 500, 8);
	EXPECT_EQ(6, Mgr->m_nJoystickTouchID);
	Mgr->initJoystickEventID();
	Mgr->setUIProcessEnable(MenuMgr::SlotJoystick, 0);
	for (int i = 0; i < 7; ++i)
		Mgr->Update(16);
	touch(kMenuMgrPress, 100, 500, 9);
	EXPECT_EQ(100.0f, Mgr->m_Cursor.x);
	EXPECT_EQ(9, Mgr->m_nJoystickTouchID);
}

TEST_F(MenuMgrTest, AmountsTakeSeparatorsFromTenThousandOn)
{
	// 9999 stays whole and 10000 is grouped. The html flag turns each space into &nbsp;, both
	// between groups and before the currency sign. -12345 is grouped as well, so the limit applies
	// to the size and not the signed value.
	const struct
	{
		int amount;
		bool html, currency;
		const char* text;
	} cases[] = {
		{0, false, false, "0"},
		{0, true, true, "0&nbsp;$"},
		{7, false, true, "7 $"},
		{9999, false, false, "9999"},
		{9999, true, true, "9999&nbsp;$"},
		{10000, false, true, "10 000 $"},
		{100000, false, false, "100 000"},
		{1234567, true, false, "1&nbsp;234&nbsp;567"},
		{2147483647, true, true, "2&nbsp;147&nbsp;483&nbsp;647&nbsp;$"},
		{-12345, false, false, "-12 345"},
	};
	for (const auto& c : cases)
		EXPECT_STREQ(c.text, Mgr->formatAmount(c.amount, c.html, c.currency)) << c.amount;
}

TEST_F(MenuMgrTest, OnlySwitchesIntoOutOfOrBetweenJapaneseKoreanAndChineseClearTheFonts)
{
	IMenuBase* screen = show(MenuMgr::SlotDialog);
	ASSERT_STREQ("hello", screen->GetText("field"));
	EXPECT_EQ(0, Mgr->SetLocalization(0, false));
	// The rows form a chain: each switch starts from the language the row before set. The fonts
	// are cleared when the language changes and either side is 5, 6 or 7, so 0 to 8 keeps them and
	// 8 to 7 clears them. Forcing the language already set returns 1 but clears nothing.
	const struct
	{
		int language;
		bool force;
		bool clears;
	} cases[] = {
		{1, false, false},
		{6, false, true},
		{5, false, true},
		{5, true, false},
		{0, false, true},
		{8, false, false},
		{7, false, true},
		{7, true, false},
		{2, false, true},
	};
	for (const auto& c : cases)
	{
		const int from = GameOption::getLanguage();
		// Refilled on each pass, since a clearing switch leaves the field reading empty.
		screen->SetText("field", "hello", false);
		EXPECT_EQ(1, Mgr->SetLocalization(c.language, c.force)) << from << " to " << c.language;
		EXPECT_EQ(c.language, GameOption::getLanguage());
		EXPECT_EQ(c.clears, MenuMgr::SwitchClearsFonts(from, c.language)) << from << " to " << c.language;
		EXPECT_STREQ(c.clears ? "" : "hello", screen->GetText("field")) << from << " to " << c.language;
	}
	// The last row left language 2 in place, and asking for the same language without force
	// returns 0.
	EXPECT_EQ(0, Mgr->SetLocalization(2, false));
}

TEST_F(MenuMgrTest, KeysWithoutTheOwnMovieAreDroppedAndListenersFanOutToVisibleScreens)
{
	show(MenuMgr::SlotDialog);
	pelune::SEvent key;
	key.EventType = pelune::EET_KEY_INPUT_EVENT;
	key.KeyInput.Char = 0;
	key.KeyInput.Key = pelune::KEY_RETURN;
	key.KeyInput.PressedDown = true;
	key.KeyInput.Shift = false;
	key.KeyInput.Control = false;
	EXPECT_FALSE(Mgr->onEvent(key));
	EXPECT_EQ(0, Mgr->DispatchFSCommand("22", ""));
	EXPECT_EQ(-1, Mgr->getCheatNum(500, 300));
	EXPECT_EQ(0, Mgr->getCheatNum(512, 50));
	EXPECT_EQ(3, Mgr->getCheatNum(1000, 550));
	// Edges are outside.
	EXPECT_FALSE(MenuMgr::checkColision(0, 550, 0, 500, 100, 100));
	EXPECT_TRUE(MenuMgr::checkColision(1, 501, 0, 500, 100, 100));
	// The character manager is a process-wide singleton, so the entry is erased again below.
	CCharacterManager::GetInstance()->m_mapCharInfo["menumgr_probe"].Name = "Probe Knight";
	EXPECT_STREQ("Probe Knight", Mgr->getCharUIName("menumgr_probe"));
	EXPECT_EQ(nullptr, Mgr->getCharUIName("menumgr_nobody"));
	EXPECT_EQ(nullptr, Mgr->getCharUIName(nullptr));
	CCharacterManager::GetInstance()->m_mapCharInfo.erase("menumgr_probe");
	// The 480 x 320 space of the battle movies, truncated.
	int x = 100, y = 300;
	// 100 * 480 / 1024 is 46.875, cut to 46, and 300 * 320 / 600 is exactly 160.
	Mgr->scaleXY(x, y);
	EXPECT_EQ(46, x);
	EXPECT_EQ(160, y);
}

#ifdef KV_DEVELOPER_BUILD
TEST_F(MenuMgrTest, DeveloperTapCodesOpenTheCheatMenuAndToggleTheScreensWithoutLoggingTaps)
{
	// Indexed by tap area: 0 top centre, 1 bottom centre, 2 bottom left, 3 bottom right.
	const int centres[4][2] = {{512, 50}, {512, 550}, {50, 550}, {974, 550}};
	auto tap = [&](int area) { touch(kMenuMgrRelease, centres[area][0], centres[area][1]); };
	testing::internal::CaptureStdout();
	// A wrong tap in the middle: the code starts over, and the wrong tap is no first tap.
	for (int i = 0; i < 3; ++i)
		tap(MenuMgr::CheatCode[i]);
	// Adding 1 modulo 4 gives an area that differs from the right one, for instance 0 in place of
	// 3. The four taps that follow finish the code but must not open the menu.
	tap((MenuMgr::CheatCode[3] + 1) % 4);
	for (int i = 3; i < 7; ++i)
		tap(MenuMgr::CheatCode[i]);
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotCheat).visible);
	// The second round shows that the code works again after use. In between, the slot is disabled
	// and run through its countdown, so that the visible flag starts at 0.
	for (int round = 0; round < 2; ++round)
	{
		for (int area : MenuMgr::CheatCode)
			tap(area);
		EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotCheat).visible) << "round " << round;
		Mgr->setUIProcessEnable(MenuMgr::SlotCheat, 0);
		for (int i = 0; i < 7; ++i)
			Mgr->Update(16);
	}
	for (int area : MenuMgr::DebugToggleCode)
		tap(area);
	EXPECT_EQ(1, Host.Toggles);
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotDebugDialog).visible);
	const std::string log = testing::internal::GetCapturedStdout();
	EXPECT_EQ(std::string::npos, log.find("cheatNum")) << log.substr(0, 200);
	EXPECT_EQ(std::string::npos, log.find("trying to cheat")) << log.substr(0, 200);
}
#else
TEST_F(MenuMgrTest, ReleaseBuildsHaveNoTapCodesNoCheatMenuAndLogNoTaps)
{
	// Tap-area centres: top centre, bottom centre, bottom left, bottom right.
	const int centres[4][2] = {{512, 50}, {512, 550}, {50, 550}, {974, 550}};
	testing::internal::CaptureStdout();
	// Every sequence of seven taps, each after a tap on no area.
	for (int code = 0; code < 4 * 4 * 4 * 4 * 4 * 4 * 4; ++code)
	{
		// 4 to the power of 7 is 16384 sequences. This tap keeps the tail of one from joining the
		// head of the next.
		touch(kMenuMgrRelease, 300, 300);
		// The base 4 digits of code give the areas, lowest first: code 6 taps area 2, then 1, then
		// 0 five times.
		for (int tap = 0, rest = code; tap < 7; ++tap, rest /= 4)
			touch(kMenuMgrRelease, centres[rest % 4][0], centres[rest % 4][1]);
	}
	const std::string log = testing::internal::GetCapturedStdout();
	EXPECT_EQ(0, Host.Toggles);
	EXPECT_EQ(nullptr, Mgr->getCheat());
	EXPECT_EQ(std::string::npos, log.find("cheat")) << log.substr(0, 200);
	// Asking for the cheat slot directly gives no screen either, and enabling it leaves it hidden.
	Mgr->LoadSwf(MenuMgr::SlotCheat);
	Mgr->setUIProcessEnable(MenuMgr::SlotCheat, 1);
	EXPECT_EQ(nullptr, Mgr->getCheat());
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotCheat).visible);
}
#endif

TEST(MenuMgrTextures, ExportedBitmapsTakeTheTextureManagersTextureOfTheirName)
{
	// A Flash layer another test left running has no driver.
	RenderFX::Finalize();
	pelune::init();
	pelune::video::IVideoDriver* driver = pelune::video::createNullDriver(nullptr);
	boost::intrusive_ptr<pelune::video::ITexture> texture = driver->getTextureManager()->addTexture(
		pelune::core::dimension2d<pelune::s32>(8, 8), "menu_portrait", pelune::video::EPF_R8G8B8A8, false);
	ASSERT_TRUE(texture);
	// The Flash layer has not been given a video driver yet, so the lookup gives null though the
	// texture exists.
	EXPECT_EQ(nullptr, MenuMgr::SwfTextureLoader("menu_portrait", 8, 8));
	RenderFX::InitializationParameters parameters;
	parameters.videoDriver = driver;
	RenderFX::Initialize(parameters);
	// The size asked for is 64 x 32 and the texture is 8 x 8: a mismatch does not stop the name
	// from matching.
	EXPECT_EQ(texture.get(), MenuMgr::SwfTextureLoader("menu_portrait", 64, 32));
	EXPECT_EQ(nullptr, MenuMgr::SwfTextureLoader("menu_missing", 8, 8));
	EXPECT_EQ(nullptr, MenuMgr::SwfTextureLoader(nullptr, 8, 8));
	// The manager keeps the texture: the lookups took no reference of their own.
	const pelune::s32 references = texture->getReferenceCount();
	MenuMgr::SwfTextureLoader("menu_portrait", 8, 8);
	EXPECT_EQ(references, texture->getReferenceCount());
	// The order is the reverse of the setup: the Flash layer goes before the driver it was given,
	// the texture reference held here is released next, and then the driver and the engine go.
	RenderFX::Finalize();
	texture.reset();
	driver->drop();
	pelune::exit();
}
