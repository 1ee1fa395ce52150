// The application runs the menus: global loading builds every screen and shows the splash
// screen, input reaches the menus first, and the exit takes the menus and the Flash layer down.

#include <gtest/gtest.h>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/state/GameState.h"
#include "app/TWGame.h"
#include "core/IDevice.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Splash.h"
#include "menus/UI_Transition.h"
#include "tests/app/ScriptedPlatform.h"

using namespace pelune;
using namespace pelune::platform;

namespace
{

class MenuApplication : public ::testing::Test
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
		ASSERT_NE(nullptr, app());
		ASSERT_NE(nullptr, app()->m_pDevice);
	}

	void TearDown() override
	{
		if (!Game.isExited())
			Game.destroy();
		Application::s_DriverType = EDDT_OGLES2;
		setPlatform(nullptr);
	}

	Application* app() { return AppTablet::instance().getApplication(); }

	//! Frames until global loading hands over to the splash state; false when it never does.
	bool loadToTheSplash()
	{
		for (int frame = 0; frame < 300; ++frame)
		{
			if (GameState::HasInstance() && GameState::GetInstance()->m_chProcMode == PROC_SPLASH)
				return true;
			app()->Update();
		}
		return false;
	}

	ScriptedPlatform Platform;
	TWGame Game;
};

} // namespace

TEST_F(MenuApplication, StartUpBuildsEveryScreenAndEnablesTheSplashScreen)
{
	EXPECT_EQ(nullptr, app()->getMenuMgr()) << "the menu manager comes with global loading";
	ASSERT_TRUE(loadToTheSplash());
	MenuMgr* menus = app()->getMenuMgr();
	ASSERT_NE(nullptr, menus);
	EXPECT_EQ(menus, MenuMgr::getInstance());
	EXPECT_EQ(app(), menus->getHost());
	EXPECT_NE(nullptr, RenderFX::s_default_context);
	for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
	{
#ifndef KV_DEVELOPER_BUILD
		if (slot == MenuMgr::SlotCheat)
		{
			EXPECT_EQ(nullptr, menus->getSlot(slot));
			continue;
		}
#endif
		ASSERT_NE(nullptr, menus->getSlot(slot)) << slot;
		// Global loading enables the title menu under the splash screen.
		const bool shown = slot == MenuMgr::SlotSplash || slot == MenuMgr::SlotMainMenu;
		EXPECT_EQ(shown, menus->getSlotState(slot).visible != 0) << slot;
	}
	EXPECT_NE(nullptr, dynamic_cast<UI_Splash*>(menus->getSplash()));
	EXPECT_NE(nullptr, dynamic_cast<UI_Transition*>(menus->GetTransition()));
	// Frames run the countdown of the enabled splash screen: it stays.
	app()->Update();
	app()->Update();
	EXPECT_EQ(1, menus->getSlotState(MenuMgr::SlotSplash).visible);
}

TEST_F(MenuApplication, TouchesReachTheMenusBeforeTheGameAndTheExitStopsTheFlashLayer)
{
	// Past the splash screen, which takes the first press for itself.
	ASSERT_TRUE(loadToTheSplash());
	Platform.push(EPD_SCREEN, ESE_TOUCH, 0, 500, 300, 0);
	EventHandler::instance().handleEvents();
	app()->m_pDevice->run();
	app()->Update();
	ASSERT_EQ(PROC_MAIN_MENU, GameState::GetInstance()->m_chProcMode);
	app()->m_uTouchEvents = 0;

	Platform.push(EPD_SCREEN, ESE_TOUCH, 0, 40, 50, 3);
	Platform.push(EPD_SCREEN, ESE_MOVE, 0, 41, 52, 3);
	EventHandler::instance().handleEvents();
	app()->m_pDevice->run();
	MenuMgr* menus = app()->getMenuMgr();
	EXPECT_EQ(41.0f, menus->m_Cursor.x);
	EXPECT_EQ(52.0f, menus->m_Cursor.y);
	EXPECT_EQ(3, menus->m_nCurrentTouchID);
	EXPECT_EQ(2u, app()->m_uTouchEvents);

	Platform.push(EPD_NAVIGATOR, ENC_EXIT);
	EXPECT_FALSE(Game.turn());
	EXPECT_EQ(nullptr, MenuMgr::getInstance());
	EXPECT_EQ(nullptr, RenderFX::s_default_context);
}
