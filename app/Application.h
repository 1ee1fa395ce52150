#ifndef KV_APP_APPLICATION_H
#define KV_APP_APPLICATION_H

#include "core/SCreationParameters.h"
#include "core/SEvent.h"
#include "core/Types.h"
#include "game/data/DataFiles.h"
#include "game/data/IDataFileMode.h"
#include "menus/MenuMgr.h"

class GameOption;

namespace pelune
{
class IDevice;
class IEventReceiver;
} // namespace pelune

// stand-in until the application shell is built
//! The application object; it tells the game's readers (registered with DataFiles) whether
//! data files come through the engine file system. The shell's calls (Init to Destroy) are defined in
//! Application.cpp: until the game exists, Init starts the Flash layer and the menu manager
//! with the splash screen, and an update clears the screen, draws the scene, the GUI and the
//! menus. Input events go to the menus first.
class Application : public IDataFileMode, public MenuMgr::Host
{
public:
	Application() : m_bEngineFileSystem(1)
	{
		m_Instance = this;
		DataFiles::SetMode(this);
	}
	~Application() override;

	//! True when the application exists and reads its data through the engine file system.
	static bool UsesEngineFileSystem() { return m_Instance && m_Instance->m_bEngineFileSystem; }
	bool ReadsThroughEngineFileSystem() const override { return m_bEngineFileSystem != 0; }

	//! Makes the device; false when it could not be made.
	bool Init(void* param);
	void Update();
	void PauseGame() { m_bPaused = true; }
	void ResumeGame() { m_bPaused = false; }
	void Destroy();
	bool IsClosed() const { return m_bClosed; }
	//! The device's user receiver delivers here; true when absorbed.
	bool onEvent(const pelune::SEvent& event);

	//! The menu manager, made by Init; null before and after.
	MenuMgr* getMenuMgr() const { return m_pMenuMgr; }
	int getWindowWidth() const override { return m_nWindowWidth; }
	int getWindowHeight() const override { return m_nWindowHeight; }
	//! Until the game state exists a menu event is only logged.
	void onFxMenuEvent(const _FxMenuEvent& event) override;
	void toggleInterfaceDrawing() override { m_bDrawInterface = !m_bDrawInterface; }

	static inline Application* m_Instance = nullptr;
	//! The driver Init asks for: GL ES 2 in the game, the null driver in tests.
	static inline pelune::s32 s_DriverType = pelune::EDDT_OGLES2;

	//! Set when the object is built: data files are opened through the engine file system
	//! and carry the header change of their first four bytes.
	pelune::u8 m_bEngineFileSystem;
	pelune::IDevice* m_pDevice = nullptr;
	pelune::IEventReceiver* m_pReceiver = nullptr;
	bool m_bOGLLostContext = false;
	bool m_bPaused = false;
	bool m_bClosed = false;
	pelune::u32 m_uDt = 0;
	pelune::u32 m_uLastTime = 0;
	pelune::u32 m_uTouchEvents = 0;
	pelune::SEvent m_LastEvent = {};
	pelune::s32 m_nWindowWidth = 1024;
	pelune::s32 m_nWindowHeight = 600;
	//! The menus are drawn only while it is set.
	bool m_bDrawInterface = true;
	MenuMgr* m_pMenuMgr = nullptr;
	//! The player's options, loaded at start-up.
	GameOption* m_pOptions = nullptr;
	//! Whether Init started the Flash layer (Destroy finalises it).
	bool m_bFlashStarted = false;

private:
	//! Starts the Flash layer, builds the screens in the game's order and shows the splash screen.
	void startMenus();
	void stopMenus();

	Application(const Application&) = delete;
	Application& operator=(const Application&) = delete;
};

#endif
