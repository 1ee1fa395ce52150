// The virtual stick: its deflection commands, its touch ownership in the menu manager, and
// showing and hiding it over the built "joystick" movie with touches routed by the manager.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/SEvent.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

//! One frame of the movies' 30 a second.
const int JoystickFrameTime = 34;

class JoystickTestHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { Events.push_back(event); }

	std::vector<_FxMenuEvent> Events;
};

TEST(JoystickDeflection, ReadsTwoDecimalFractionsAndZeroForAnythingElse)
{
	struct Row
	{
		const char* args;
		float x;
		float y;
	};
	// A missing side of the bar reads as 0 and a third part is ignored. Words, nan and inf give 0,
	// and so do numbers too big for a float: 1e400 passes even a double's range, while -1e39 fits
	// a double but not a float, whose limit is about 3.4e38.
	const Row rows[] = {
		{"0.25|-0.9", 0.25f, -0.9f},
		{"0.3|0.3", 0.3f, 0.3f},
		{"-1|1", -1.0f, 1.0f},
		{"0.5", 0.5f, 0.0f},
		{"0.5|", 0.5f, 0.0f},
		{"|0.5", 0.0f, 0.5f},
		{"", 0.0f, 0.0f},
		{nullptr, 0.0f, 0.0f},
		{"left|up", 0.0f, 0.0f},
		{"nan|inf", 0.0f, 0.0f},
		{"1e400|-1e39", 0.0f, 0.0f},
		{"0.75|-0.25|9", 0.75f, -0.25f},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.args ? row.args : "(null)");
		// Starting both outputs at 7 shows that the parser writes them every time, for null and
		// empty text too.
		float x = 7.0f;
		float y = 7.0f;
		UI_Joystick::parseDeflection(row.args, x, y);
		EXPECT_FLOAT_EQ(row.x, x);
		EXPECT_FLOAT_EQ(row.y, y);
	}
}

TEST(JoystickCommands, OnlyTheExactTextCommandsActAndReleaseKeepsTheDeflection)
{
	MenuMgr manager;
	manager.init();
	// This creates the slot's screen without giving it a movie, so the commands below come from
	// the test alone.
	manager.LoadSwf(MenuMgr::SlotJoystick);
	UI_Joystick* stick = dynamic_cast<UI_Joystick*>(manager.getSlot(MenuMgr::SlotJoystick));
	ASSERT_NE(nullptr, stick);
	EXPECT_FLOAT_EQ(0.0f, stick->GetMovedJoysticX());
	EXPECT_FALSE(stick->isShown());
	EXPECT_EQ(-1, manager.m_nJoystickTouchID);

	stick->OnFSCommand("Joystick", "0.25|-0.9");
	EXPECT_FLOAT_EQ(0.25f, stick->GetMovedJoysticX());
	EXPECT_FLOAT_EQ(-0.9f, stick->GetMovedJoysticY());
	EXPECT_FLOAT_EQ(0.25f, manager.GetMovedJoysticX()) << "the game reads it through the manager";
	EXPECT_FLOAT_EQ(-0.9f, manager.GetMovedJoysticY());

	manager.m_nCurrentTouchID = 3;
	stick->OnFSCommand("press", "ignored");
	EXPECT_EQ(3, manager.m_nJoystickTouchID);
	// The current touch is changed between press and release: the release must file the stick's
	// owner, 3, as the last touch, and not the current touch, 5.
	manager.m_nCurrentTouchID = 5;
	stick->OnFSCommand("release", "");
	EXPECT_EQ(3, manager.m_nLastJoystickTouchID);
	EXPECT_EQ(-1, manager.m_nJoystickTouchID);
	EXPECT_FLOAT_EQ(0.25f, stick->GetMovedJoysticX()) << "a release keeps the last deflection";
	EXPECT_FLOAT_EQ(-0.9f, stick->GetMovedJoysticY());

	// Wrong case, a trailing space and numeric names must all be ignored. If one were taken as a
	// deflection, X would turn from 0.25 to 0.5.
	for (const char* command : {"joystick", "Press", "RELEASE", "20000", "1", "", "Joystick "})
		stick->OnFSCommand(command, "0.5|0.5");
	stick->OnFSCommand(nullptr, nullptr);
	EXPECT_FLOAT_EQ(0.25f, stick->GetMovedJoysticX());
	EXPECT_EQ(-1, manager.m_nJoystickTouchID);
	EXPECT_EQ(3, manager.m_nLastJoystickTouchID);

	stick->OnFSCommand("Joystick", "0.3|0.3");
	EXPECT_FLOAT_EQ(0.3f, manager.GetMovedJoysticX());
	EXPECT_FLOAT_EQ(0.3f, manager.GetMovedJoysticY());
}

class JoystickScreenTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The renderer is started before the manager exists, and TearDown undoes this in reverse,
		// so the screens and their movies are gone before it is finalised.
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		// The side option is static and outlives a test, so it is put back to 0 both here and in
		// TearDown.
		GameOption::setCustomizeJoystic(0);
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
	}

	void TearDown() override
	{
		Mgr.reset();
		RenderFX::Finalize();
		GameOption::setCustomizeJoystic(0);
	}

	//! The stick of slot 0 on the movie file.
	UI_Joystick* build(const std::string& movie)
	{
		// LoadSwf makes the slot's screen and Create only names its movie file; the movie itself
		// is loaded when the stick is first shown.
		Mgr->LoadSwf(MenuMgr::SlotJoystick);
		UI_Joystick* stick = dynamic_cast<UI_Joystick*>(Mgr->getSlot(MenuMgr::SlotJoystick));
		if (stick)
			stick->Create(movie.c_str());
		return stick;
	}

	// Sends a finger as a mouse event with an ID, through the manager, so the manager's own
	// routing decides which screen receives it.
	bool touch(int kind, int x, int y, int id)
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

	// A clip that is not found counts as not visible, so a false result alone does not prove the
	// clip exists.
	static bool visible(UI_Joystick* stick, const char* path)
	{
		swfrt::character* ch = stick->Find(path);
		return ch && ch->get_visible();
	}

	static std::string movie() { return menuTestGameMovie("joystick_ipad"); }

	JoystickTestHost Host;
	std::unique_ptr<MenuMgr> Mgr;
};

TEST_F(JoystickScreenTest, AFingerOnTheStickDeflectsItAndHidingLetsGoAtTheOrigin)
{
	// The item screen is set up first, because showing and hiding the stick also switches the
	// pause button that lives there.
	Mgr->LoadSwf(MenuMgr::SlotGetItem);
	UI_GetItem* hud = dynamic_cast<UI_GetItem*>(Mgr->getSlot(MenuMgr::SlotGetItem));
	ASSERT_NE(nullptr, hud);
	hud->Create((menuTestGameMovie("getItem_ipad")).c_str());
	UI_Joystick* stick = build(movie());
	ASSERT_NE(nullptr, stick);
	stick->setShow(true);
	ASSERT_NE(nullptr, stick->GetRoot()) << "showing loads the movie";
	for (const char* function : {"SetJoystickShow", "SetJoystickHide", "initJoystickMode"})
	{
		swfrt::as_value value;
		EXPECT_TRUE(stick->GetFlashRoot()->get_member(swfrt::kx_stringi(function), &value) && value.is_function())
			<< function;
	}
	EXPECT_TRUE(hud->isPauseButtonShown()) << "the field pause button comes with the stick";
	EXPECT_TRUE(stick->isShown());
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotJoystick).visible);
	EXPECT_TRUE(visible(stick, "stick_btn"));
	EXPECT_TRUE(visible(stick, "knob_mc"));
	EXPECT_EQ(-1, Mgr->m_nJoystickTouchID);

	// The press lands on the rest centre, the movie takes the touch.
	touch(pelune::EMIE_LMOUSE_PRESSED_DOWN, 100, 500, 4);
	// The touch is owned as soon as the event is handled, before any update of the manager.
	EXPECT_EQ(4, Mgr->m_nJoystickTouchID);
	Mgr->Update(JoystickFrameTime);
	EXPECT_NEAR(0.0f, stick->GetMovedJoysticX(), 0.01f);
	EXPECT_NEAR(0.0f, stick->GetMovedJoysticY(), 0.01f);

	// Half the radius right, the whole radius up.
	touch(pelune::EMIE_MOUSE_MOVED, 196, 375, 4);
	Mgr->Update(JoystickFrameTime);
	EXPECT_NEAR(0.494f, stick->GetMovedJoysticX(), 0.01f);
	EXPECT_NEAR(-1.0f, stick->GetMovedJoysticY(), 0.01f);
	EXPECT_FLOAT_EQ(stick->GetMovedJoysticX(), Mgr->GetMovedJoysticX());

	// Far outside the plate the deflection stays within one.
	touch(pelune::EMIE_MOUSE_MOVED, 700, 590, 4);
	Mgr->Update(JoystickFrameTime);
	// Both axes reach 1 together, so each is limited on its own; a limit on the length would give
	// about 0.71 on each.
	EXPECT_FLOAT_EQ(1.0f, stick->GetMovedJoysticX());
	EXPECT_FLOAT_EQ(1.0f, stick->GetMovedJoysticY());

	// Hiding while the finger is down: a lifted touch at (0, 0) and the touch freed.
	stick->setShow(false);
	// Controller 0 is the movie's pointer. Hiding must leave it up and with nothing pressed, or
	// the movie would go on holding the stick when shown again.
	RenderFX::Controller* controller = stick->GetController(0);
	EXPECT_FLOAT_EQ(0.0f, controller->x);
	EXPECT_FLOAT_EQ(0.0f, controller->y);
	EXPECT_EQ(0, controller->state);
	EXPECT_EQ(nullptr, controller->pressed.get_ptr()) << "the movie let go of the stick";
	EXPECT_EQ(-1, Mgr->m_nJoystickTouchID);
	// The release command alone keeps the last deflection, so this zero has to come from the movie
	// sending a new one.
	EXPECT_FLOAT_EQ(0.0f, stick->GetMovedJoysticX()) << "the movie reported the stick back at rest";
	EXPECT_FLOAT_EQ(0.0f, stick->GetMovedJoysticY());
	EXPECT_FALSE(stick->isShown());
	EXPECT_FALSE(hud->isPauseButtonShown());
	EXPECT_FALSE(visible(stick, "stick_btn"));
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotJoystick).hideCounter) << "slot 0 counts down to its hiding";

	// After its countdown slot 0 is hidden and its movie unloaded.
	for (int i = 0; i < 7; ++i)
		Mgr->Update(JoystickFrameTime);
	// The movie stays loaded during the countdown, which is why clips could still be looked up
	// above. After these seven updates the player is gone.
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotJoystick).visible);
	EXPECT_EQ(nullptr, stick->GetPlayer());
}

TEST_F(JoystickScreenTest, TheRightSideOptionPlacesTheStickOnTheRight)
{
	// The option is set before the stick is built and shown, so that showing it can choose the
	// side.
	GameOption::setCustomizeJoystic(1);
	UI_Joystick* stick = build(movie());
	ASSERT_NE(nullptr, stick);
	stick->setShow(true);
	swfrt::character* area = stick->Find("stick_btn");
	ASSERT_NE(nullptr, area);
	// Movie matrices hold positions in twips, 20 to a pixel, so x = 768 pixels is stored as 15360.
	EXPECT_FLOAT_EQ(768.0f * 20.0f, area->get_matrix().m_[0][2]);

	touch(pelune::EMIE_LMOUSE_PRESSED_DOWN, 900, 500, 2);
	EXPECT_EQ(2, Mgr->m_nJoystickTouchID);
	EXPECT_NE(nullptr, stick->GetController(0)->pressed.get_ptr()) << "the press lands on the stick";
	// The finger goes to (782, 465), 90 pixels left of x = 872. Y must then read 0 although the
	// press was at y = 500, so the deflection is measured from the stick's centre and not from
	// where the finger came down.
	touch(pelune::EMIE_MOUSE_MOVED, 872 - 90, 465, 2);
	Mgr->Update(JoystickFrameTime);
	EXPECT_NEAR(-1.0f, stick->GetMovedJoysticX(), 0.01f);
	EXPECT_NEAR(0.0f, stick->GetMovedJoysticY(), 0.01f);
	touch(pelune::EMIE_LMOUSE_LEFT_UP, 872 - 90, 465, 2);
	// No update runs between the lift and these checks: the release takes effect while the event
	// is handled.
	EXPECT_EQ(-1, Mgr->m_nJoystickTouchID) << "the movie's release frees the touch";
	EXPECT_EQ(2, Mgr->m_nLastJoystickTouchID);
	EXPECT_FLOAT_EQ(0.0f, stick->GetMovedJoysticX());
}

TEST_F(JoystickScreenTest, AMovieThatFailsToLoadOnlyEnablesTheSlotAndRecordsTheStickShown)
{
	UI_Joystick* stick = build(std::string(KV_BINARY_DIR) + "/no_such_joystick.swf");
	ASSERT_NE(nullptr, stick);
	// A showing that works resets the touch to -1, so a 7 that survives proves setShow stopped at
	// the missing movie.
	Mgr->m_nJoystickTouchID = 7;
	stick->setShow(true);
	EXPECT_EQ(nullptr, stick->GetRoot());
	EXPECT_TRUE(stick->isShown());
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotJoystick).visible);
	EXPECT_EQ(7, Mgr->m_nJoystickTouchID) << "nothing past the missing movie";
	stick->setShow(false);
	EXPECT_FALSE(stick->isShown());
	// 100 is the counter of a slot that is not hiding, against the 0 seen right after a normal
	// hide.
	EXPECT_EQ(100, Mgr->getSlotState(MenuMgr::SlotJoystick).hideCounter) << "the slot is not switched off";
}

// The finger lifted where it pushed the knob, on the plate or off it: the knob is drawn back on
// the plate's centre and the movie reports the stick at rest.
TEST_F(JoystickScreenTest, TheKnobGoesBackToTheCentreWhenTheFingerLifts)
{
	UI_Joystick* stick = build(movie());
	ASSERT_NE(nullptr, stick);
	stick->setShow(true);
	ASSERT_NE(nullptr, stick->GetRoot());
	// Looks the knob up anew on each call, so every reading is its present position in the movie.
	auto at = [stick](const char* member) {
		swfrt::as_value value;
		if (swfrt::character* knob = stick->Find("knob_mc"))
			knob->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	Mgr->Update(JoystickFrameTime);
	// The resting position is read from the movie instead of being written down, so the test holds
	// wherever the plate is drawn.
	const double restX = at("_x"), restY = at("_y");
	const struct
	{
		int x, y;
	} lifts[] = {{151, 535}, {151, 590}, {400, 560}};
	for (const auto& lift : lifts)
	{
		// Folds the point into one number for the trace: (151, 535) shows as 151535.
		SCOPED_TRACE(lift.x * 1000 + lift.y);
		touch(pelune::EMIE_LMOUSE_PRESSED_DOWN, 151, 465, 0);
		Mgr->Update(JoystickFrameTime);
		for (int step = 1; step <= 5; ++step)
		{
			// Multiplying before dividing makes the last step land exactly on the lift point.
			// Towards x = 400 the offsets are 49, 99, 149, 199 and 249.
			touch(pelune::EMIE_MOUSE_MOVED, 151 + (lift.x - 151) * step / 5, 465 + (lift.y - 465) * step / 5, 0);
			Mgr->Update(JoystickFrameTime);
		}
		// Asserted first, because a knob that never moved would pass the return checks below. All
		// three lifts end at least 70 pixels lower than the press.
		ASSERT_GT(at("_y"), restY + 30) << "the knob follows the finger";
		touch(pelune::EMIE_LMOUSE_LEFT_UP, lift.x, lift.y, 0);
		// A few frames are allowed for the movie to draw the knob back.
		for (int i = 0; i < 3; ++i)
			Mgr->Update(JoystickFrameTime);
		// The comparison is exact on purpose: the knob must return to the same coordinates, with
		// no drift added by the earlier lifts.
		EXPECT_DOUBLE_EQ(restX, at("_x"));
		EXPECT_DOUBLE_EQ(restY, at("_y"));
		EXPECT_FLOAT_EQ(0.0f, stick->GetMovedJoysticY());
		EXPECT_EQ(-1, Mgr->m_nJoystickTouchID);
	}
}

} // namespace
