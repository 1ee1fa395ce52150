#ifndef KV_TESTS_APP_DEMOCONTENTAPP_H
#define KV_TESTS_APP_DEMOCONTENTAPP_H
// The application (null driver) started over the build's demo content in a fresh folder and
// taken through global loading up to the splash request, as the game starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Application.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "app/links/SoundHost.h"
#include "auvra/game/AuvraFileHooks.h"
#include "core/IDevice.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestReward.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "platform/IPlatform.h"
#include "tests/app/BuiltAssetsApp.h"
#include "tests/app/ScriptedPlatform.h"

namespace apptest
{

class DemoContentApp : public BuiltAssetsApp
{
protected:
	//! Starts the game in fixtures/<folder>_<pid> with the platform's locale language; Out holds
	//! what global loading printed.
	void startDemo(const std::string& folder, const char* language)
	{
		ASSERT_NO_FATAL_FAILURE(makeFolder(folder));
		// The version text is read from the folder the game runs in, beside the asset folder.
		const std::string runDir = std::filesystem::path(KV_ASSET_DIR).parent_path().parent_path().parent_path();
		std::filesystem::copy_file(runDir + "/version.txt", Dir + "/version.txt");
		SavedCapability = VariableRes::s_DeviceCapability;
		VariableRes::s_DeviceCapability = 1;
		Application::s_DriverType = pelune::EDDT_NULL;
		// Without an options file the language comes from the platform's locale.
		Platform.Language = language;
		pelune::platform::setPlatform(&Platform);
		// As the game starts: movies open through the application's file hooks, sounds through
		// its file system.
		register_flash_hooks();
		SoundHost::registerWithSoundManager();
		// The character database loads its tables on first use: from this folder.
		delete CCharacterManager::m_pInst;
		CCharacterManager::m_pInst = nullptr;
		DemoStarted = true;

		ASSERT_NO_FATAL_FAILURE(start());
		GameState* state = GameState::GetInstance();
		::testing::internal::CaptureStdout();
		// Frames as the game runs them: the first starts the sound manager, then global loading.
		for (int frame = 0; frame < 400 && state->m_chProcMode != PROC_SPLASH; ++frame)
			state->Update();
		Out = ::testing::internal::GetCapturedStdout();
		ASSERT_EQ(PROC_SPLASH, state->m_chProcMode) << Out;
	}

	//! Stops the game and takes back what global loading left behind: the script host's state
	//! with the content's scripts, the quests they defined, and the sound file hooks on the
	//! application's gone file system.
	void finishDemo()
	{
		stop();
		if (!DemoStarted)
			return;
		DemoStarted = false;
		CScriptManager::GetInstance()->CleanUp();
		*CQuestDictoinary::GetInstance() = CQuestDictoinary();
		// The next start runs the quest script again, which sets the rewards anew.
		CQuestReward::GetInstance()->Clear();
		AuvraFileHooks::Install(nullptr);
		pelune::platform::setPlatform(nullptr);
		Application::s_DriverType = pelune::EDDT_OGLES2;
		VariableRes::s_DeviceCapability = SavedCapability;
		GameState::g_CLIP_DISTANCE = 3000.0f;
		removeFolder();
	}

	//! A mouse event of the kind at the screen point, posted through the device as the window
	//! posts it, and taken in.
	void mouse(pelune::EMOUSE_INPUT_EVENT kind, int x, int y)
	{
		pelune::SEvent event;
		event.EventType = pelune::EET_MOUSE_INPUT_EVENT;
		event.MouseInput.ID = 0;
		event.MouseInput.X = x;
		event.MouseInput.Y = y;
		event.MouseInput.Wheel = 0.0f;
		event.MouseInput.Event = kind;
		App->getDevice()->postMouseEventFromUser(event, true);
		App->getDevice()->run();
	}

	ScriptedPlatform Platform;
	std::string Out;
	int SavedCapability = 0;
	bool DemoStarted = false;
};

//! The in-game menu opened from the field as its button opens it, a frame of the caller's
//! between; null when it does not open.
template <typename Frame>
UI_InGameMenu* openInGameMenuFromField(MenuMgr* menus, Frame frame)
{
	menus->setUIProcessEnable(MenuMgr::SlotInGameMenu, 1);
	frame();
	UI_InGameMenu* menu = dynamic_cast<UI_InGameMenu*>(menus->Get_InGameMenu());
	if (menu)
		menu->initFromField();
	return menu;
}

} // namespace apptest

#endif
