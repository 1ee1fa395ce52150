// Field input: the joystick and hand-button quarters, the camera touch and its hand-over
// between fingers, the camera turn and zoom of a frame, and the leader's joystick move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "core/SEvent.h"
#include "game/actors/CCharNPC.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/TEAM_TYPE.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

// The event is zeroed first, so whatever is not set here reaches the state as zero; wheel matters
// only to a wheel event.
SEvent fieldInputTouch(EMOUSE_INPUT_EVENT kind, s32 id, s32 x, s32 y, f32 wheel = 0.0f)
{
	SEvent event = {};
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.ID = id;
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	event.MouseInput.Wheel = wheel;
	event.MouseInput.Event = kind;
	return event;
}

// Runs a GameState's input code without an application: the menus hold just the joystick, touches
// go in through onEvent, and the tests read the state's fields back. Every test gets a new state
// and new menus, while the flash start is shared by the whole suite.
class FieldInput : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { s_flash = menuTestStartFlash(); }
	static void TearDownTestSuite() { menuTestFinishFlash(s_flash); }

	void SetUp() override
	{
		CBaseObjectIndex::GetInstance();
		// The joystick's side is a global option that outlives the test, so it is kept here and
		// put back in TearDown.
		SavedSide = GameOption::getCustomizeJoystic();
		GameOption::setCustomizeJoystic(0);
		Menus.reset(new MenuMgr());
		Menus->init();
		Menus->LoadSwf(MenuMgr::SlotJoystick);
		// The cast gives null for any other kind of menu, and the assertion then keeps the test
		// body from running with a null Joystick.
		Joystick = dynamic_cast<UI_Joystick*>(Menus->Get_Joystic());
		ASSERT_NE(nullptr, Joystick);
		// A hidden joystick makes Update_CameraControl drop the touch and the zoom, so the camera
		// tests need it shown.
		Joystick->m_bShown = true;
		// -1 stands for no finger; a finger whose id stands here cannot start a camera touch.
		Menus->m_nJoystickTouchID = -1;
		State.reset(new GameState());
		// With no application the quarters are reckoned on a screen of 1024 x 600, which the
		// coordinates in these tests rely on.
		State->m_pApp = nullptr;
		State->m_chProcMode = PROC_FIELD;
	}
	void TearDown() override
	{
		State.reset();
		Menus.reset();
		GameOption::setCustomizeJoystic(SavedSide);
		CBaseObjectIndex::GetInstance()->Clear();
	}

	void send(EMOUSE_INPUT_EVENT kind, s32 id, s32 x, s32 y) { State->onEvent(fieldInputTouch(kind, id, x, y)); }

	static bool s_flash;
	std::unique_ptr<MenuMgr> Menus;
	// Borrowed from Menus; the fixture does not delete it.
	UI_Joystick* Joystick = nullptr;
	std::unique_ptr<GameState> State;
	int SavedSide = 0;
};

bool FieldInput::s_flash = false;

} // namespace

// 1024 x 600: nx = x / 1024, ny = y / 600; the quarters are strict on every side.
TEST_F(FieldInput, QuartersAreStrictAndFollowTheJoystickSide)
{
	CCharNPC focus;
	struct Case
	{
		// Side 0 has the joystick at the left and the hand button at the right, side 1 the
		// reverse. At x = 255, nx is 0.249 and still inside; at y = 301, ny is 0.502 and just
		// inside.
		int x, y, side;
		bool joystick, handWithFocus;
	} cases[] = {
		{100, 450, 0, true, false},
		{255, 450, 0, true, false},
		{256, 450, 0, false, false}, // nx = 0.25
		{100, 300, 0, false, false}, // ny = 0.5
		{100, 301, 0, true, false},
		{100, 600, 0, false, false}, // ny = 1
		{0, 450, 0, false, false},   // nx = 0
		{900, 450, 0, false, true},
		{768, 450, 0, false, false}, // nx = 0.75
		{500, 450, 0, false, false},
		{900, 200, 0, false, false},
		{900, 450, 1, true, false},
		{100, 450, 1, false, true},
		{256, 450, 1, false, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " side " << c.side);
		GameOption::setCustomizeJoystic(c.side);
		// Without a focus object the hand button has no area at all, even at points that lie in
		// its quarter.
		State->m_pFocusObject = nullptr;
		EXPECT_EQ(c.joystick, State->IsInJoystickArea(c.x, c.y));
		EXPECT_FALSE(State->IsInHandButtonArea(c.x, c.y));
		State->m_pFocusObject = &focus;
		EXPECT_EQ(c.handWithFocus, State->IsInHandButtonArea(c.x, c.y));
	}
	// The focus is a local of this test and dies before TearDown drops the state, so the pointer
	// is cleared first.
	State->m_pFocusObject = nullptr;
}

TEST_F(FieldInput, ScreenSizeOfTheApplicationNormalisesByLongerAndShorterSide)
{
	Application app;
	app.m_nWidth = 600;
	app.m_nHeight = 1024;
	State->m_pApp = &app;
	// Portrait: the same divisors, 1024 for x and 600 for y.
	EXPECT_TRUE(State->IsInJoystickArea(255, 450));
	EXPECT_FALSE(State->IsInJoystickArea(256, 450));
	// Twice the size doubles the edges: 511 / 2048 is 0.2495 and inside, 512 / 2048 is 0.25 and
	// outside; 601 / 1200 is just over a half, 600 / 1200 is the edge itself.
	app.m_nWidth = 2048;
	app.m_nHeight = 1200;
	EXPECT_TRUE(State->IsInJoystickArea(511, 601));
	EXPECT_FALSE(State->IsInJoystickArea(512, 601));
	EXPECT_FALSE(State->IsInJoystickArea(100, 600));
	State->m_pApp = nullptr;
}

TEST_F(FieldInput, CameraTouchStartsOutsideTheAreasAndTracksItsFinger)
{
	// A press in the joystick quarter, and one in the hand quarter with a focus, start nothing.
	send(EMIE_LMOUSE_PRESSED_DOWN, 3, 100, 450);
	EXPECT_FALSE(State->m_bTouchDown);
	CCharNPC focus;
	State->m_pFocusObject = &focus;
	send(EMIE_LMOUSE_PRESSED_DOWN, 3, 900, 450);
	EXPECT_FALSE(State->m_bTouchDown);
	// Without a focus the hand quarter is open ground for the camera.
	State->m_pFocusObject = nullptr;
	send(EMIE_LMOUSE_PRESSED_DOWN, 3, 900, 450);
	EXPECT_TRUE(State->m_bTouchDown);
	EXPECT_EQ(3, State->m_nTouchId);
	// A press only sets the point that the next move is measured from.
	EXPECT_EQ(0, State->m_nTouchDeltaX);

	// Its own finger keeps turning the camera inside the joystick quarter.
	send(EMIE_MOUSE_MOVED, 3, 100, 460);
	// 100 - 900 across and 460 - 450 down, from the point of the press.
	EXPECT_EQ(-800, State->m_nTouchDeltaX);
	EXPECT_EQ(10, State->m_nTouchDeltaY);
	send(EMIE_MOUSE_MOVED, 3, 110, 470);
	// Each move replaces the delta with the way from the last point, 110 - 100; adding up would
	// give -790.
	EXPECT_EQ(10, State->m_nTouchDeltaX);
	EXPECT_EQ(10, State->m_nTouchDeltaY);
	send(EMIE_LMOUSE_LEFT_UP, 3, 130, 470);
	EXPECT_FALSE(State->m_bTouchDown);
	EXPECT_EQ(-1, State->m_nTouchId);
	// The release still writes its own step, 130 - 110, though the touch is over;
	// Update_CameraControl later clears it without turning.
	EXPECT_EQ(20, State->m_nTouchDeltaX);
}

TEST_F(FieldInput, SecondFingerTakesOverAndEitherReleaseEndsTheTouch)
{
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	send(EMIE_MOUSE_MOVED, 1, 520, 210);
	send(EMIE_LMOUSE_PRESSED_DOWN, 2, 600, 100);
	EXPECT_EQ(2, State->m_nTouchId);
	EXPECT_EQ(80, State->m_nTouchDeltaX); // from the first finger's last point
	// 100 - 210, the first finger's last y.
	EXPECT_EQ(-110, State->m_nTouchDeltaY);
	// The first finger is now another finger: its moves do nothing, its release ends the touch.
	send(EMIE_MOUSE_MOVED, 1, 700, 300);
	// Still the 80 of the take-over; had the first finger's move counted, the delta would have
	// changed.
	EXPECT_EQ(80, State->m_nTouchDeltaX);
	send(EMIE_LMOUSE_LEFT_UP, 1, 700, 300);
	EXPECT_FALSE(State->m_bTouchDown);
	// The touch ends although finger 2, which held it, has not been released.
	EXPECT_EQ(-1, State->m_nTouchId);

	// The same with the new finger released instead.
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	send(EMIE_LMOUSE_PRESSED_DOWN, 2, 600, 100);
	send(EMIE_LMOUSE_LEFT_UP, 2, 600, 100);
	EXPECT_FALSE(State->m_bTouchDown);

	// Another finger inside a quarter neither takes over nor ends the touch.
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	send(EMIE_LMOUSE_PRESSED_DOWN, 2, 100, 450);
	EXPECT_EQ(1, State->m_nTouchId);
	// This release lies in the joystick quarter and so is ignored, unlike the release on open
	// ground above.
	send(EMIE_LMOUSE_LEFT_UP, 2, 100, 450);
	EXPECT_TRUE(State->m_bTouchDown);
	EXPECT_EQ(1, State->m_nTouchId);
}

TEST_F(FieldInput, BlockedStartsAndTheJoysticksFingerAreIgnored)
{
	// The point pressed is open ground, so it is the finger's id alone that keeps the camera touch
	// from starting.
	Menus->m_nJoystickTouchID = 4;
	send(EMIE_LMOUSE_PRESSED_DOWN, 4, 500, 200);
	EXPECT_FALSE(State->m_bTouchDown);

	State->m_bPauseByButton = true;
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	EXPECT_FALSE(State->m_bTouchDown);
	// Each block is lifted before the next is tried, so that only one can be the cause.
	State->m_bPauseByButton = false;
	Menus->m_bTutorialOnly = 1;
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	EXPECT_FALSE(State->m_bTouchDown);

	// A touch already down goes on through a tutorial.
	Menus->m_bTutorialOnly = 0;
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	Menus->m_bTutorialOnly = 1;
	send(EMIE_MOUSE_MOVED, 1, 510, 200);
	EXPECT_EQ(10, State->m_nTouchDeltaX);
	Menus->m_bTutorialOnly = 0;

	State->onEvent(fieldInputTouch(EMIE_MOUSE_WHEEL, 9, 0, 0, -1.257f));
	// -1.257 times 100 is -125.7, cut toward zero to -125; rounding would give -126.
	EXPECT_EQ(-125, State->m_nZoomDelta);
}

TEST_F(FieldInput, CameraControlClampsPitchByTheFieldCamerasFront)
{
	// fy after the [-0.2, 0.2] clamp and the limit of the front's z.
	struct Case
	{
		// A pixel down counts 0.01, so 15 gives 0.15 and 50 is clamped from 0.5 to 0.2. The values
		// fit a front z less fy kept between -0.55 and 0.05: from -0.45 a tilt of 0.15 is cut to
		// 0.1, from -0.05 one of -0.15 to -0.1, and a front already past a limit gets 0 that way.
		float frontZ;
		int deltaY;
		float expectedFy;
	} cases[] = {
		{0.1f, -15, 0.0f},   {0.1f, 15, 0.15f},   {-0.05f, -15, -0.1f}, {-0.05f, 50, 0.2f},
		{-0.7f, 15, 0.0f},   {-0.7f, -50, -0.2f}, {-0.45f, 15, 0.1f},   {-0.45f, -15, -0.15f},
		{-0.3f, 15, 0.15f},  {-0.3f, -50, -0.2f},
	};
	// One twin for all the cases: the drags follow one another as on the field camera, which
	// weighs a drag's tilt against the drags just before it.
	CBoundCamera twin;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << "front z " << c.frontZ << " delta " << c.deltaY);
		// X is chosen to make the front a unit vector for the given z.
		const core::vector3df front(std::sqrt(1.0f - c.frontZ * c.frontZ), 0.0f, c.frontZ);
		// Both cameras start each case from the same front, so a difference in the wanted
		// direction can come only from the drag.
		twin.SetDir(front);
		twin.SetViewDirection_Immediate(front);
		State->m_FieldCamera.SetDir(front);
		State->m_FieldCamera.SetViewDirection_Immediate(front);
		State->m_pCurCamera = &State->m_FieldCamera;
		// The touch is set by hand, without events, so the deltas are exactly those of the case.
		State->m_bTouchDown = true;
		State->m_nTouchDeltaX = 30;
		State->m_nTouchDeltaY = c.deltaY;
		State->Update_CameraControl();
		// 30 pixels across, at 2.5 radians a screen's width.
		twin.AddDirectionValue(30.0f * 2.5f / 1024.0f, c.expectedFy);
		const core::vector3df got = State->m_FieldCamera.GetWantedDirection();
		const core::vector3df want = twin.GetWantedDirection();
		EXPECT_NEAR(want.X, got.X, 1e-5f);
		EXPECT_NEAR(want.Y, got.Y, 1e-5f);
		EXPECT_NEAR(want.Z, got.Z, 1e-5f);
		// The frame uses the drag up; left in place, it would turn the camera again on the next
		// one.
		EXPECT_EQ(0, State->m_nTouchDeltaX);
		EXPECT_EQ(0, State->m_nTouchDeltaY);
	}
}

TEST_F(FieldInput, ReleaseMovementDoesNotTurnAndHiddenJoystickResetsTheTouch)
{
	State->m_pCurCamera = &State->m_FieldCamera;
	const core::vector3df front(1.0f, 0.0f, -0.3f);
	State->m_FieldCamera.SetViewDirection_Immediate(front);
	const core::vector3df before = State->m_FieldCamera.GetWantedDirection();
	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	// The finger goes 60 across and 20 down within the release itself, with no move event before
	// it.
	send(EMIE_LMOUSE_LEFT_UP, 1, 560, 220);
	State->Update_CameraControl();
	const core::vector3df after = State->m_FieldCamera.GetWantedDirection();
	EXPECT_FLOAT_EQ(before.X, after.X);
	EXPECT_FLOAT_EQ(before.Y, after.Y);
	EXPECT_EQ(0, State->m_nTouchDeltaX);

	// Zoom on the field camera moves its wanted distance by the negated value.
	State->m_nZoomDelta = -120;
	const float distance = State->m_FieldCamera.GetWantedDistance();
	State->Update_CameraControl();
	EXPECT_EQ(0, State->m_nZoomDelta);
	// The wanted distance grows by 120 and is held between 150 and 2000.
	EXPECT_FLOAT_EQ(std::min(2000.0f, std::max(150.0f, distance + 120.0f)), State->m_FieldCamera.GetWantedDistance());

	send(EMIE_LMOUSE_PRESSED_DOWN, 1, 500, 200);
	// A touch and a zoom are both pending when the joystick hides, and one call must drop the two.
	State->m_nZoomDelta = 40;
	Joystick->m_bShown = false;
	State->Update_CameraControl();
	EXPECT_FALSE(State->m_bTouchDown);
	EXPECT_EQ(-1, State->m_nTouchId);
	EXPECT_EQ(0, State->m_nZoomDelta);
}

TEST_F(FieldInput, JoystickMovesTheLeaderOutsideTheDeadZone)
{
	CPlayer leader;
	State->m_pFieldCharacter = &leader;
	CCustomCamera camera;
	// Both axes have a z part, yet the pushes expected are flat: the leader is driven along the
	// ground however the camera tilts.
	camera.SetDir(core::vector3df(0.0f, 1.0f, -0.5f));
	camera.SetRight(core::vector3df(1.0f, 0.0f, 0.2f));
	State->m_pCurCamera = &camera;
	struct Case
	{
		// The dead zone goes by axis, not by length: (0.3, 0.3) is 0.42 long and still does
		// nothing. Outside it the push is 2 long however far the stick is moved, and 1.5 on a
		// slope whose normal has z 0.7; a negative jy is forward.
		float jx, jy, normalZ;
		bool moves;
		core::vector3df push;
	} cases[] = {
		{0.3f, 0.3f, 1.0f, false, {}},
		{-0.3f, -0.3f, 1.0f, false, {}},
		{0.0f, -0.31f, 1.0f, true, {0.0f, 2.0f, 0.0f}},
		{0.0f, -1.0f, 0.7f, true, {0.0f, 1.5f, 0.0f}},
		{0.5f, 0.5f, 0.9f, true, {1.41421356f, -1.41421356f, 0.0f}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.jx << "," << c.jy);
		// A mark no case expects as a push: it must stay untouched in the dead zone and be
		// replaced, not added to, when the leader moves.
		leader.m_vPushDir = core::vector3df(9.0f, 9.0f, 9.0f);
		leader.m_vLastCollisionNormal = core::vector3df(0.0f, 0.0f, c.normalZ);
		Joystick->m_fMovedX = c.jx;
		Joystick->m_fMovedY = c.jy;
		State->Update_CharControl();
		const core::vector3df want = c.moves ? c.push : core::vector3df(9.0f, 9.0f, 9.0f);
		EXPECT_NEAR(want.X, leader.m_vPushDir.X, 1e-4f);
		EXPECT_NEAR(want.Y, leader.m_vPushDir.Y, 1e-4f);
		EXPECT_NEAR(want.Z, leader.m_vPushDir.Z, 1e-4f);
	}
	// Outside the field state nothing moves.
	State->m_chProcMode = PROC_CINEMATIC;
	// The joystick still holds the last case's 0.5, 0.5, so a push left at zero is due to the
	// state alone.
	leader.m_vPushDir = core::vector3df();
	State->Update_CharControl();
	EXPECT_FLOAT_EQ(0.0f, leader.m_vPushDir.getLength());
	State->m_pFieldCharacter = nullptr;
	Joystick->m_fMovedX = Joystick->m_fMovedY = 0.0f;
}

TEST_F(FieldInput, DeveloperLevelKeysStopAtFiftyAndOne)
{
	CCharacterLogic high, low;
	high.m_CharInfo.Level = 49;
	low.m_CharInfo.Level = 2;
	CCharacterManager* characters = CCharacterManager::GetInstance();
	// The manager is a singleton that outlives the test, so its party count is kept and restored.
	const u16 savedParty = characters->m_nPartyNum;
	characters->m_nPartyNum = 2;
	characters->m_pCharacterLogic[0] = &high;
	characters->m_pCharacterLogic[1] = &low;
	State->m_chProcMode = PROC_BATTLE_PROG;
	auto key = [&](int code) {
		SEvent event = {};
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = static_cast<EKEY_CODE>(code);
		event.KeyInput.PressedDown = true;
		State->onEvent(event);
	};
	key(0xBE);
	key(0xBE);
	// The first key press takes 49 to 50 and the second leaves it there, while the other member
	// goes from 2 to 4.
	EXPECT_EQ(50, high.m_CharInfo.Level);
	EXPECT_EQ(4, low.m_CharInfo.Level);
	// The level change also leaves the health full.
	EXPECT_FLOAT_EQ(static_cast<float>(high.m_CharInfo.Stat.MaxHP), high.m_CharInfo.Stat.HP);
	for (int i = 0; i < 5; ++i)
		key(0xBC);
	EXPECT_EQ(45, high.m_CharInfo.Level);
	// Five presses take 50 down to 45, but 4 stops at 1 after three.
	EXPECT_EQ(1, low.m_CharInfo.Level);
	// Both logics are locals, so the manager must not keep their addresses.
	characters->m_pCharacterLogic[0] = nullptr;
	characters->m_pCharacterLogic[1] = nullptr;
	characters->m_nPartyNum = savedParty;
}
