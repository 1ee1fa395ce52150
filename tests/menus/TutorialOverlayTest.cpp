// The tutorial overlay over the built "tutorial" movie: its pointer space, the scripted drag
// that presses the screens below it, its commands and visible flags, and what its movie
// functions show.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Splash.h"
#include "menus/UI_Tutorial.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/sprite_instance.h"

namespace
{

//! More than one frame of the movies' 30 a second.
const int TutorialFrameTime = 34;

// Its size fields are writable so that a test can change the window between two calls. Codes keeps
// the events in order of arrival, so comparing the whole list catches a missing, extra or repeated
// event. A test clears it after its own preparation, just before the step it checks.
class TutorialTestHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return Width; }
	int getWindowHeight() const override { return Height; }
	void onFxMenuEvent(const _FxMenuEvent& event) override
	{
		// Touch events of the manager are not the overlay's.
		if (event.code != 20000 && event.code != 20001)
			Codes.push_back(event.code);
	}

	int Width = 1024;
	int Height = 600;
	std::vector<int> Codes;
};

class TutorialTestLinks : public IScreenHost
{
public:
	void reopenInGameMenu() override { ++Reopened; }
	int Reopened = 0;
};

std::string tutorialMovie(const char* name) { return std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + name; }

// Gives each test a fresh manager with the overlay's slot built and enabled. Overlay is a plain
// pointer taken from the manager's slot: the fixture does not delete it, and it must not be used
// once Mgr is reset.
class TutorialOverlayTest : public ::testing::Test
{
protected:
	// The order matters: the renderer is initialized before a manager exists, and both hosts are
	// set before the first movie is created. If a closing assertion fails, the test body is
	// skipped but TearDown still runs.
	void SetUp() override
	{
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		MenuMgr::setScreenHost(&Links);
		Overlay = dynamic_cast<UI_Tutorial*>(show(MenuMgr::SlotTutorial, "tutorial_ipad.swf"));
		ASSERT_NE(nullptr, Overlay);
		ASSERT_NE(nullptr, Overlay->GetRoot());
	}

	void TearDown() override
	{
		// The screen host is set through a static call, so it would outlive this test; clearing it
		// keeps a pointer to the destroyed Links from reaching the next one.
		MenuMgr::setScreenHost(nullptr);
		// The manager and its screens go before the renderer is finalized, the reverse of SetUp.
		Mgr.reset();
		RenderFX::Finalize();
	}

	//! Builds the slot on a built movie and enables it.
	IMenuBase* show(int slot, const char* movie)
	{
		// LoadSwf has to come before getSlot, because the screen returned there is used at once,
		// without a null check.
		Mgr->LoadSwf(slot);
		IMenuBase* screen = Mgr->getSlot(slot);
		screen->Create(tutorialMovie(movie).c_str());
		Mgr->setUIProcessEnable(slot, 1);
		return screen;
	}

	swfrt::character* find(const char* path) { return Overlay->Find(path); }
	bool visible(const char* path)
	{
		swfrt::character* ch = find(path);
		// A character that is not found counts as hidden, so a false result alone does not prove
		// that the path exists.
		return ch && ch->get_visible();
	}
	//! The character's position in stage pixels.
	float x(const char* path) { return find(path) ? find(path)->get_matrix().m_[0][2] / 20.0f : -1.0f; }
	// The matrix holds its translation in twips, twenty to a pixel: 6000 becomes 300. A missing
	// character gives -1.
	float y(const char* path) { return find(path) ? find(path)->get_matrix().m_[1][2] / 20.0f : -1.0f; }

	static RenderFX::Controller& controller(IMenuBase* screen) { return *screen->GetController(0); }

	TutorialTestHost Host;
	TutorialTestLinks Links;
	std::unique_ptr<MenuMgr> Mgr;
	UI_Tutorial* Overlay = nullptr;
};

// Each axis scales on its own: x * width / 480 and y * height / 320. In a 1024x600 window 240
// gives 512 and 160 gives 300, so the space is stretched, not letterboxed.
TEST_F(TutorialOverlayTest, PointerPositionsAreA480By320SpaceStretchedOverTheWindow)
{
	struct Row
	{
		int width, height, x, y;
		float screenX, screenY;
	};
	// The 854x480 row expects fractions, so nothing is rounded to whole pixels. The last row lies
	// outside the space and expects -187.5 for y, so negative places are not clamped.
	const Row rows[] = {
		{1024, 600, 240, 160, 512.0f, 300.0f},
		{1024, 600, 0, 0, 0.0f, 0.0f},
		{1024, 600, 480, 320, 1024.0f, 600.0f},
		{960, 640, 100, 50, 200.0f, 100.0f},
		{854, 480, 1, 1, 854.0f / 480.0f, 1.5f},
		{1024, 600, -100, -100, -1024.0f * 100.0f / 480.0f, -187.5f},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
		// The size changes under the same manager, so the row passes only if toScreen asks for the
		// size at each call.
		Host.Width = row.width;
		Host.Height = row.height;
		float sx = 0, sy = 0;
		UI_Tutorial::toScreen(row.x, row.y, sx, sy);
		EXPECT_FLOAT_EQ(row.screenX, sx);
		EXPECT_FLOAT_EQ(row.screenY, sy);
	}
}

TEST_F(TutorialOverlayTest, ADragPressesTheScreensBelowButNeitherTheJoystickNorTheOverlay)
{
	IMenuBase* stick = show(MenuMgr::SlotJoystick, "joystick_ipad.swf");
	IMenuBase* hud = show(MenuMgr::SlotGetItem, "getItem_ipad.swf");
	UI_Splash* splash = dynamic_cast<UI_Splash*>(show(MenuMgr::SlotSplash, "splash_ipad.swf"));
	ASSERT_NE(nullptr, splash);
	splash->setEnableTouch();
	// The drag walks over the other screens, so one slot is left without show's Create and
	// enabling to prove that it gets past such a slot.
	Mgr->LoadSwf(MenuMgr::SlotDialog); // built, never shown

	// (240, 250) is the stage point (512, 468.75): on the splash's touch_btn.
	Overlay->setCursorXY(240, 250);
	Overlay->CursorDragStart();
	EXPECT_TRUE(Overlay->isDragging());
	for (IMenuBase* screen : {static_cast<IMenuBase*>(splash), hud})
	{
		EXPECT_FLOAT_EQ(512.0f, controller(screen).x);
		EXPECT_FLOAT_EQ(468.75f, controller(screen).y);
		EXPECT_EQ(1, controller(screen).state);
	}
	ASSERT_NE(nullptr, controller(splash).pressed.get_ptr());
	EXPECT_STREQ("touch_btn", controller(splash).pressed->get_name().c_str());
	// Zero is the value of a controller that nothing has written to; the joystick and the overlay
	// must still have it after the drag has started.
	for (IMenuBase* screen : {stick, static_cast<IMenuBase*>(Overlay)})
	{
		EXPECT_FLOAT_EQ(0.0f, controller(screen).x);
		EXPECT_EQ(0, controller(screen).state);
	}

	// While dragging, a touch of the overlay's own sends the pointer's place again.
	Overlay->setCursorXY(300, 250);
	RenderFX::Cursor own;
	own.x = 10;
	own.y = 20;
	own.state = 1;
	// One call has two effects here: the overlay's controller takes the touch itself, x 10, while
	// the splash gets the pointer's place, 300 * 1024 / 480 = 640, still pressed.
	Overlay->UpdateCursor(own, 0);
	EXPECT_FLOAT_EQ(10.0f, controller(Overlay).x) << "the overlay's movie has its own touch";
	EXPECT_FLOAT_EQ(640.0f, controller(splash).x);
	EXPECT_EQ(1, controller(splash).state);
	EXPECT_FLOAT_EQ(0.0f, controller(stick).x);

	Overlay->CursorDrop();
	EXPECT_FALSE(Overlay->isDragging());
	EXPECT_EQ(0, controller(splash).state);
	EXPECT_EQ(0, controller(hud).state);
	EXPECT_EQ(nullptr, controller(splash).pressed.get_ptr());
	EXPECT_EQ(0, controller(stick).state);

	// Not dragging: the overlay's touches stay its own.
	Overlay->setCursorXY(100, 100);
	Overlay->UpdateCursor(own, 0);
	// A pointer at 100 would have given about 213, so the 640 left from the drag shows that
	// nothing was sent.
	EXPECT_FLOAT_EQ(640.0f, controller(splash).x);
}

TEST_F(TutorialOverlayTest, CommandsSetTheFlagsAndThePointerAndSendTheScriptsEvents)
{
	struct Row
	{
		const char* command;
		const char* args;
		std::vector<int> codes;
		bool popup;
		int cursorX, cursorY;
	};
	// Command 2 also clears the popup flag, and command 6 stores the pointer. For command 6 a
	// missing or unreadable part becomes 0, and a number too large for an int stops at the int's
	// limit. Unknown and null commands change nothing.
	const Row rows[] = {
		{"2", "", {23}, false, 5, 6},
		{"5", "", {24}, true, 5, 6},
		{"7", "", {29}, true, 5, 6},
		{"3", "1|2", {}, true, 5, 6},
		{"4", "", {}, true, 5, 6},
		{"6", "12|34", {}, true, 12, 34},
		{"6", "12", {}, true, 12, 0},
		{"6", "x|34", {}, true, 0, 34},
		{"6", nullptr, {}, true, 0, 0},
		{"6", "99999999999|-99999999999", {}, true, INT_MAX, INT_MIN},
		{"20000", "../secret.wav", {}, true, 5, 6},
		{"skip", "", {}, true, 5, 6},
		{nullptr, nullptr, {}, true, 5, 6},
	};
	Overlay->init();
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::string(row.command ? row.command : "(null)") + " " + (row.args ? row.args : "(null)"));
		// Pointer and popup are set again for each row, so that a row's outcome depends on its own
		// command and not on the one before.
		Overlay->setCursor(true, 5, 6);
		Overlay->setPopup(true, "popup");
		const float stageX = x("cursor_mc");
		Host.Codes.clear();
		Overlay->OnFSCommand(row.command, row.args);
		EXPECT_EQ(row.codes, Host.Codes);
		EXPECT_EQ(row.popup, Overlay->getVisibleFlag(UI_Tutorial::FlagPopup));
		EXPECT_EQ(row.cursorX, Overlay->getCursorX());
		EXPECT_EQ(row.cursorY, Overlay->getCursorY());
		// For "12|34" the stored x becomes 12, which would be 25.6 on the stage, yet cursor_mc
		// stays at the 10.67 that belongs to 5.
		EXPECT_FLOAT_EQ(stageX, x("cursor_mc")) << "the movie is not told";
		EXPECT_TRUE(Overlay->getVisibleFlag(UI_Tutorial::FlagActive));
	}
	EXPECT_EQ(0, Links.Reopened);

	// Close: the slot counts down, the in-game menu comes back, the overlay is no longer active.
	Overlay->OnFSCommand("1", "");
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotTutorial).hideCounter);
	EXPECT_EQ(1, Links.Reopened);
	EXPECT_FALSE(Overlay->getVisibleFlag(UI_Tutorial::FlagActive));
}

TEST_F(TutorialOverlayTest, VisibleFlagsOutsideZeroToFourAreNeitherWrittenNorRead)
{
	for (int i = 0; i < UI_Tutorial::FlagCount; ++i)
		Overlay->setVisibleFlag(i, true);
	// In -1 every bit is set, so a false written over a byte of either coordinate would change it,
	// and the checks at the end would see that.
	Overlay->setCursorXY(-1, -1);
	for (int index : {-1, 5, 8, 9, 100, INT_MIN, INT_MAX})
	{
		SCOPED_TRACE(index);
		Overlay->setVisibleFlag(index, false);
		EXPECT_FALSE(Overlay->getVisibleFlag(index));
	}
	for (int i = 0; i < UI_Tutorial::FlagCount; ++i)
		EXPECT_TRUE(Overlay->getVisibleFlag(i)) << i;
	EXPECT_EQ(-1, Overlay->getCursorX()) << "nothing past the flags was written";
	EXPECT_EQ(-1, Overlay->getCursorY());
	// A valid index still takes false, so the setter has not simply ignored the calls above.
	Overlay->setVisibleFlag(2, false);
	EXPECT_FALSE(Overlay->getVisibleFlag(2));
}

TEST_F(TutorialOverlayTest, TheMovieShowsThePopupPointerHighlightAndSkipButton)
{
	// The functions are looked up by name in the movie's root, so renaming one in the movie alone
	// fails here with that name printed.
	for (const char* function : {"init", "setPopup", "hidePopup", "setCursor", "hideCursor", "setCurosrTarget",
			 "setCursorStyle", "setFlashPoint", "hideFlashPoint", "setVisibleSkip", "setSkipXY"})
	{
		swfrt::as_value value;
		EXPECT_TRUE(Overlay->GetFlashRoot()->get_member(swfrt::kx_stringi(function), &value) && value.is_function())
			<< function;
	}
	for (const char* button : {"popup_btn", "skip_btn"})
	{
		swfrt::sprite_instance* clip = swfrt::cast_to<swfrt::sprite_instance>(find(button));
		ASSERT_NE(nullptr, clip) << button;
		for (const char* label : {"focus_in", "focus_out", "pressed", "released"})
			EXPECT_TRUE(clip->goto_labeled_frame(swfrt::kx_stringi(label))) << button << " " << label;
		// Trying the labels leaves the clip on the last one; the first frame is restored before
		// the screen itself is tested.
		clip->goto_frame(0);
	}
	Overlay->init();
	EXPECT_TRUE(Overlay->getVisibleFlag(UI_Tutorial::FlagActive));
	EXPECT_FALSE(Overlay->getVisibleFlag(UI_Tutorial::FlagPopup));
	EXPECT_FALSE(visible("popup_btn"));
	EXPECT_FALSE(visible("cursor_mc"));
	EXPECT_FALSE(visible("flash_mc"));
	EXPECT_FALSE(visible("skip_btn"));

	Overlay->setCursor(true, 240, 160);
	EXPECT_TRUE(Overlay->getVisibleFlag(UI_Tutorial::FlagCursor));
	EXPECT_TRUE(visible("cursor_mc"));
	EXPECT_FLOAT_EQ(512.0f, x("cursor_mc"));
	EXPECT_FLOAT_EQ(300.0f, y("cursor_mc"));
	Overlay->setCursorStyle(1);
	swfrt::sprite_instance* pointer = swfrt::cast_to<swfrt::sprite_instance>(find("cursor_mc"));
	ASSERT_NE(nullptr, pointer);
	EXPECT_EQ(1, pointer->get_current_frame()) << "the pressing style is the second frame";

	Overlay->setPopup(true, "Drag the shard onto the sword");
	EXPECT_TRUE(Overlay->getVisibleFlag(UI_Tutorial::FlagPopup));
	EXPECT_STREQ("Drag the shard onto the sword", Overlay->GetText("popup_txt"));
	EXPECT_TRUE(visible("popup_btn"));
	// The popup's button hides it and tells the screen.
	Host.Codes.clear();
	// Runs the button's own handler in the movie. The outcome matches command 2: event 23 and a
	// cleared popup flag.
	Overlay->InvokeASCallback(find("popup_btn"), "onRelease", nullptr, 0);
	EXPECT_FALSE(visible("popup_btn"));
	EXPECT_FALSE(Overlay->getVisibleFlag(UI_Tutorial::FlagPopup));
	EXPECT_EQ(std::vector<int>{23}, Host.Codes);
	// A null text is shown as an empty one. The popup is visible again after this call, so the
	// next one has something to hide.
	Overlay->setPopup(true, nullptr);
	EXPECT_STREQ("", Overlay->GetText("popup_txt"));
	Overlay->setPopup(false, "ignored");
	EXPECT_FALSE(visible("popup_txt"));

	// The place is scaled like the pointer's: 120 * 1024 / 480 = 256 and 80 * 600 / 320 = 150.
	Overlay->setFlashPoint(true, 2, 120, 80);
	EXPECT_TRUE(visible("flash_mc"));
	EXPECT_FLOAT_EQ(256.0f, x("flash_mc"));
	EXPECT_FLOAT_EQ(150.0f, y("flash_mc"));
	Overlay->setFlashPoint(false, 0, 0, 0);
	EXPECT_FALSE(visible("flash_mc"));

	// The flag is raised by hand first, so that its clearing by setVisibleSkip can be seen.
	Overlay->setVisibleFlag(UI_Tutorial::FlagSkipSet, true);
	Overlay->setVisibleSkip(true, 1);
	EXPECT_FALSE(Overlay->getVisibleFlag(UI_Tutorial::FlagSkipSet));
	EXPECT_TRUE(visible("skip_btn"));
	EXPECT_FLOAT_EQ(532.0f, y("skip_btn")) << "mode 1 puts it at the bottom";
	Host.Codes.clear();
	Overlay->InvokeASCallback(find("skip_btn"), "onRelease", nullptr, 0);
	EXPECT_EQ(std::vector<int>{29}, Host.Codes);
	Overlay->setSkipXY(240, 0);
	EXPECT_FLOAT_EQ(512.0f, x("skip_btn"));
	EXPECT_FLOAT_EQ(0.0f, y("skip_btn"));
	Overlay->setVisibleSkip(false, 2);
	EXPECT_FALSE(visible("skip_btn"));

	// The place passed along with false is dropped: 240 and 160 remain, not -100.
	Overlay->setCursor(false, -100, -100);
	EXPECT_FALSE(Overlay->getVisibleFlag(UI_Tutorial::FlagCursor));
	EXPECT_FALSE(visible("cursor_mc"));
	EXPECT_EQ(240, Overlay->getCursorX()) << "hiding keeps the pointer where it was";
	EXPECT_EQ(160, Overlay->getCursorY());
}

TEST_F(TutorialOverlayTest, AMovingPointerReportsItsPlaceUntilItArrivesOnce)
{
	Overlay->setCursor(true, 240, 160);
	// The last argument is the step: x goes 240, 244, 248, then stops at 250 instead of
	// overshooting to 252.
	Overlay->setCurosrTarget(250, 150, 4);
	Host.Codes.clear();
	std::vector<int> xs;
	for (int i = 0; i < 6; ++i)
	{
		Mgr->Update(TutorialFrameTime);
		// Only changes are recorded, so the spare updates after the arrival add nothing to the
		// list; they are there to catch a second arrival event.
		if (xs.empty() || xs.back() != Overlay->getCursorX())
			xs.push_back(Overlay->getCursorX());
	}
	EXPECT_EQ((std::vector<int>{244, 248, 250}), xs);
	EXPECT_EQ(150, Overlay->getCursorY());
	EXPECT_EQ(std::vector<int>{24}, Host.Codes) << "the arrival, once";
	EXPECT_FLOAT_EQ(250.0f * 1024.0f / 480.0f, x("cursor_mc"));
}

} // namespace
