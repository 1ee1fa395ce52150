#include <gtest/gtest.h>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/TWGame.h"
#include "core/IDevice.h"
#include "tests/app/ScriptedPlatform.h"

using namespace pelune;
using namespace pelune::platform;

namespace
{

//! The desktop's stand-in for the tablet's tilt: the pointer's last move right of the middle
//! leans right.
class PointerPlatform : public ScriptedPlatform
{
public:
	bool nextEvent(SPlatformEvent& event) override
	{
		if (!ScriptedPlatform::nextEvent(event))
			return false;
		if (event.Domain == EPD_SCREEN && event.Code == ESE_MOVE)
			Tilt = event.X > 512 ? 0.4 : 0.0;
		return true;
	}
	void readAccelerometer(double& x, double& y, double& z) override
	{
		x = Tilt;
		y = 0.0;
		z = -1.0;
	}
	double Tilt = 0.0;
};

class MainLoop : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setPlatform(&Platform);
		Application::s_DriverType = EDDT_NULL;
		m_timerForResume = 0;
		EventHandler::instance().init();
		AppTablet::instance().onAppInit(1024, 600);
		EventHandler::instance().setListener(&Game);
		ASSERT_NE(app(), nullptr);
		ASSERT_NE(app()->m_pDevice, nullptr);
		// The application receives the device's events from start-up step 5 on.
		for (int step = 0; step <= 5; ++step)
			app()->Init_Followup(step);
	}

	void TearDown() override
	{
		if (!Game.isExited())
			Game.destroy();
		Application::s_DriverType = EDDT_OGLES2;
		setPlatform(nullptr);
	}

	Application* app() { return AppTablet::instance().getApplication(); }
	size_t queued() { return app()->m_pDevice->getQueuedEventCount(); }

	PointerPlatform Platform;
	TWGame Game;
};

} // namespace

TEST_F(MainLoop, WindowStatesPauseAndFullScreenResumesAfterThreeSkippedTurns)
{
	for (s32 state : {1, 2})
	{
		Platform.push(EPD_NAVIGATOR, ENC_WINDOW_STATE, state);
		Platform.SleptMs = 0;
		EXPECT_TRUE(Game.turn());
		EXPECT_FALSE(Game.isActive());
		EXPECT_TRUE(app()->m_bPaused);
		EXPECT_EQ(Platform.SleptMs, 100u);
	}
	Platform.push(EPD_NAVIGATOR, ENC_WINDOW_STATE, 0);
	Platform.push(EPD_SCREEN, ESE_TOUCH, 0, 5, 6, 0);
	EXPECT_TRUE(Game.turn());
	EXPECT_TRUE(Game.isActive());
	EXPECT_FALSE(app()->m_bPaused);
	// The resume turn and the two after it run no update: the touch stays queued.
	EXPECT_TRUE(Game.turn());
	EXPECT_TRUE(Game.turn());
	EXPECT_EQ(queued(), 1u);
	EXPECT_EQ(app()->m_uTouchEvents, 0u);
	EXPECT_EQ(Platform.GLResets, 1);
	EXPECT_TRUE(Game.turn());
	EXPECT_EQ(queued(), 0u);
	EXPECT_EQ(app()->m_uTouchEvents, 1u);
}

TEST_F(MainLoop, KeyboardEventsAreIgnoredWhileInactive)
{
	Platform.push(EPD_NAVIGATOR, ENC_WINDOW_STATE, 1);
	Platform.push(EPD_VIRTUAL_KEYBOARD, EKC_HIDDEN);
	Game.turn();
	EXPECT_FALSE(Game.isActive());
	Platform.push(EPD_NAVIGATOR, ENC_WINDOW_STATE, 0);
	Platform.push(EPD_VIRTUAL_KEYBOARD, EKC_SHOWN);
	Game.turn();
	EXPECT_FALSE(Game.isActive());
}

TEST_F(MainLoop, TouchCodesBecomeQueuedMouseEventKinds)
{
	Platform.push(EPD_SCREEN, ESE_TOUCH, 0, 10, 20, 4);
	Platform.push(EPD_SCREEN, ESE_RELEASE, 0, 11, 21, 4);
	Platform.push(EPD_SCREEN, ESE_MOVE, 0, 12, 22, 4);
	EventHandler::instance().handleEvents();
	EXPECT_EQ(queued(), 3u);
	const EMOUSE_INPUT_EVENT kinds[] = {EMIE_LMOUSE_PRESSED_DOWN, EMIE_LMOUSE_LEFT_UP, EMIE_MOUSE_MOVED};
	for (int i = 0; i < 3; ++i)
	{
		app()->m_pDevice->run();
		if (i == 0)
		{
			EXPECT_EQ(app()->m_uTouchEvents, 3u);
		}
	}
	EXPECT_EQ(app()->m_LastEvent.MouseInput.Event, kinds[2]);
	EXPECT_EQ(app()->m_LastEvent.MouseInput.X, 12);
	EXPECT_EQ(app()->m_LastEvent.MouseInput.ID, 4);
}

// A turn's tilt is read after its events: the pointer moved and a tap made in one turn (Back on
// the race's pause menu) lean from where the pointer went, as the race's rest point reads it.
TEST_F(MainLoop, TheTiltOfATurnIsReadAfterItsEvents)
{
	Platform.push(EPD_SCREEN, ESE_MOVE, 0, 900, 300);
	EventHandler::instance().handleEvents();
	EXPECT_NEAR(0.9810, mAccelerometerY / 0.4, 1e-3) << "the tilt of before the move";
	Platform.push(EPD_SCREEN, ESE_MOVE, 0, 500, 300);
	EventHandler::instance().handleEvents();
	EXPECT_FLOAT_EQ(0.0f, mAccelerometerY);
}

TEST_F(MainLoop, ExitEndsTheLoop)
{
	Platform.push(EPD_NAVIGATOR, ENC_EXIT);
	EXPECT_FALSE(Game.turn());
	EXPECT_TRUE(Game.isExited());
	EXPECT_EQ(AppTablet::instance().getApplication(), nullptr);
}

TEST_F(MainLoop, ADestroyedApplicationEndsTheLoop)
{
	EXPECT_TRUE(Game.turn());
	// The title menu's exit destroys the application; the loop must not turn it again.
	app()->Destroy();
	ASSERT_TRUE(app()->IsClosed());
	EXPECT_FALSE(Game.turn());
}

TEST(TabletLanguage, LocaleLanguagesByTabletAndDesktopCodes)
{
	ScriptedPlatform platform;
	setPlatform(&platform);
	const struct
	{
		const char* language;
		int id;
	} cases[] = {{"fr", 1}, {"xx", 0}, {"EN", 0}, {"de", 2}, {"JP", 5}, {"ja", 5}, {"ko", 6}, {"KR", 6}, {"zh", 7}, {"SC", 7}, {"pt", 8}, {"BR", 8}};
	for (const auto& c : cases)
	{
		platform.Language = c.language;
		EXPECT_EQ(getTabletLanguage(), c.id) << c.language;
	}
	setPlatform(nullptr);
}
