// The screen fade, the debug overlay and the splash screen over a movie written by swfwrite
// whose timeline functions write each call into the root's "calls" member.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/DebugDialog.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Splash.h"
#include "menus/UI_Transition.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// One movie serves all three screens, so it holds the functions of each: the four Ani calls for
// the transition, setText for the debug overlay, the rest for the splash. Each recorder appends
// text such as "showAni2();" to "calls". SetUp stops a test if the returned path is empty.
std::string smallScreenWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("showAni", 0, "this");
	actions += menuTestRecorder("hideAni", 0, "this");
	actions += menuTestRecorder("showAni2", 0, "this");
	actions += menuTestRecorder("hideAni2", 0, "this");
	actions += menuTestRecorder("setText", {"a", "b", "c", "d", "e"}, "this");
	actions += menuTestRecorder("init", {"t"}, "this");
	actions += menuTestRecorder("enableTouch", 0, "this");
	actions += menuTestRecorder("hideTouchScreen", 0, "this");
	return menuTestCompileMovie("small_screens", menuTestRecorderMovieText(actions));
}

// The flash runtime and the movie are made once for the suite, while each test builds its own
// screen. A test drives the screen and then compares what takeCalls returns with the exact calls
// it expects.
class SmallScreenTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = smallScreenWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override { ASSERT_FALSE(s_movie.empty()); }

	//! Loads the screen's movie and runs its first frame, which defines the functions.
	static bool load(IMenuBase& screen)
	{
		if (!screen.Load(screen.m_swfPath, nullptr))
			return false;
		screen.Update(40, true);
		return true;
	}

	//! The calls the screen's movie recorded since the last look.
	static std::string takeCalls(RenderFX& screen)
	{
		// A missing root gives "(no movie)" and not an empty text, so a test that expects no calls
		// cannot pass merely because nothing was loaded.
		swfrt::character* root = screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		// Without this reset the next look would return the old calls in front of the new ones,
		// and the exact comparisons would fail.
		screen.SetMember("_root", "calls", "");
		return text;
	}

	// Static because SetUpTestSuite fills it before a test object exists.
	static std::string s_movie;
	// Keeps the result of menuTestStartFlash until the suite's teardown hands it to
	// menuTestFinishFlash.
	static bool s_startedFlash;
};

std::string SmallScreenTest::s_movie;
bool SmallScreenTest::s_startedFlash = false;

TEST_F(SmallScreenTest, TransitionLayersFollowTheShowTable)
{
	// Each row gives a starting state, one SetShow call and what must follow: both layer flags,
	// the calls the movie got and whether the slot was enabled.
	struct Row
	{
		const char* name;
		int shownBefore; // -1 none, else the layer shown first
		bool show;
		int layer;
		bool force;
		bool shown0;
		bool shown1;
		const char* call;
		// True in just those rows where a show reaches the movie. A hide or an ignored call leaves
		// the slot alone.
		bool enablesSlot;
	};
	// The layers exclude each other: in "show 1 over 0" layer 0 is shown first, then SetShow(true,
	// 1, false) clears its flag and the movie gets showAni2() alone, with no hideAni(). Force
	// repeats a call that would change nothing, but it does not make layers 2 or -1 valid.
	const Row rows[] = {
		{"show 0", -1, true, 0, false, true, false, "showAni();", true},
		{"show 1 over 0", 0, true, 1, false, false, true, "showAni2();", true},
		{"show 0 over 1", 1, true, 0, false, true, false, "showAni();", true},
		{"show 0 again", 0, true, 0, false, true, false, "", false},
		{"show 0 again forced", 0, true, 0, true, true, false, "showAni();", true},
		{"hide 0 while hidden", -1, false, 0, false, false, false, "", false},
		{"hide 0 while hidden forced", -1, false, 0, true, false, false, "hideAni();", false},
		{"hide 1 while shown", 1, false, 1, false, false, false, "hideAni2();", false},
		{"hide 0 while 1 shown", 1, false, 0, false, false, true, "", false},
		{"layer 2", -1, true, 2, true, false, false, "", false},
		{"layer -1", 0, false, -1, true, true, false, "", false},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.name);
		UI_Transition screen(s_movie.c_str());
		ASSERT_TRUE(load(screen));
		EXPECT_FALSE(screen.IsShow(-1));
		if (row.shownBefore >= 0)
		{
			// The starting state is set under a manager of its own, which is gone before the next
			// one is made. The slot check below therefore sees only what the call under test
			// enabled.
			MenuMgr before;
			before.init();
			screen.SetShow(true, row.shownBefore, false);
		}
		// Drops the calls of the starting state so that only the tested call is compared.
		takeCalls(screen);

		MenuMgr manager;
		manager.init();
		screen.SetShow(row.show, row.layer, row.force);
		EXPECT_EQ(row.call, takeCalls(screen));
		EXPECT_EQ(row.shown0, screen.IsShow(0));
		EXPECT_EQ(row.shown1, screen.IsShow(1));
		// Layer -1 asks whether either layer is shown.
		EXPECT_EQ(row.shown0 || row.shown1, screen.IsShow(-1));
		EXPECT_FALSE(screen.IsShow(2));
		EXPECT_EQ(row.enablesSlot, manager.getSlotState(MenuMgr::SlotTransition).visible != 0);
		screen.Unload();
	}
}

TEST_F(SmallScreenTest, TransitionWithoutMovieOrManagerOnlyKeepsItsFlags)
{
	// No movie is loaded and no manager is created here, so SetShow has only its flags to change.
	UI_Transition screen;
	screen.SetShow(true, 1, false);
	EXPECT_TRUE(screen.IsShow(1));
	screen.SetShow(false, 1, false);
	EXPECT_FALSE(screen.IsShow(-1));
}

TEST_F(SmallScreenTest, DebugTextIsSetAndOnlyAShownOneEnablesTheOverlay)
{
	DebugDialog screen(s_movie.c_str());
	ASSERT_TRUE(load(screen));
	{
		// The quiet draw gets a manager in its own scope. The shown draw below starts with a fresh
		// one, so its visible slot cannot be left over from here.
		MenuMgr manager;
		manager.init();
		screen.drawDebug(1, "quiet", 2, 3, false);
		EXPECT_EQ("setText(1,quiet,2,3,false);", takeCalls(screen));
		EXPECT_EQ(0, manager.getSlotState(MenuMgr::SlotDebugDialog).visible);
	}
	MenuMgr manager;
	manager.init();
	screen.drawDebug(0, "slot list", 10, 10, true);
	EXPECT_EQ("setText(0,slot list,10,10,true);", takeCalls(screen));
	EXPECT_EQ(1, manager.getSlotState(MenuMgr::SlotDebugDialog).visible);
	// A null text reaches the movie as an empty argument, hence the two commas in a row.
	screen.drawDebug(0, nullptr, 0, 0, false);
	EXPECT_EQ("setText(0,,0,0,false);", takeCalls(screen));
	screen.Unload();
}

TEST_F(SmallScreenTest, SplashCallsItsMovieAndEnablesItsSlot)
{
	UI_Splash screen(s_movie.c_str());
	ASSERT_TRUE(load(screen));
	MenuMgr manager;
	manager.init();
	screen.init();
	// The expected text is read from the text manager by the same id, so the check does not depend
	// on the language in use.
	EXPECT_EQ(std::string("init(") + CTextManager::GetInstance()->GetStr(UI_Splash::kTouchTextId) + ");",
		takeCalls(screen));
	EXPECT_EQ(1, manager.getSlotState(MenuMgr::SlotSplash).visible);
	screen.setEnableTouch();
	EXPECT_EQ("enableTouch();", takeCalls(screen));
	screen.hideTouchScreenStr();
	EXPECT_EQ("hideTouchScreen();", takeCalls(screen));
	// Nothing but the click sound is taken, and nothing is sent to the game.
	screen.OnFSCommand("20001", "UI_Click.wav");
	screen.OnFSCommand("click", "UI_Click.wav");
	screen.OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", takeCalls(screen));
	screen.Unload();
}

} // namespace
