#include "app/Application.h"

#include <cstdio>

#include "app/CIPhoneOSDevice.h"
#include "core/IEventReceiver.h"
#include "core/os.h"
#include "gui/IGUIEnvironment.h"
#include "menus/GameOption.h"
#include "menus/RenderFX.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Splash.h"
#include "scene/CSceneManager.h"
#include "swfrt/player/player.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;

namespace
{

//! Hands the device's delivered events to the application.
class CApplicationReceiver : public IEventReceiver
{
public:
	explicit CApplicationReceiver(Application* app) : m_pApp(app) {}
	bool onEvent(const SEvent& event) override { return m_pApp->onEvent(event); }

private:
	Application* m_pApp;
};

const u32 MaxFrameMs = 99;

//! The Flash layer's own fscommand handler, which hands a command to its movie's screen.
swfrt::fscommand_callback s_MovieCommandHandler = nullptr;

//! Logs every fscommand of a movie, then hands it on to the movie's screen.
void logMovieCommand(swfrt::character* movie, const char* command, const char* args)
{
	std::printf("   [qdr] fscommand \"%s\" \"%s\"\n", command ? command : "", args ? args : "");
	std::fflush(stdout);
	if (s_MovieCommandHandler)
		s_MovieCommandHandler(movie, command, args);
}

} // namespace

Application::~Application()
{
	stopMenus();
	if (m_Instance == this)
		m_Instance = nullptr;
	if (DataFiles::GetMode() == this)
		DataFiles::SetMode(nullptr);
}

bool Application::Init(void*)
{
	m_pReceiver = new CApplicationReceiver(this);
	SCreationParameters params;
	params.DriverType = s_DriverType;
	params.WindowSize = core::dimension2d<s32>(m_nWindowWidth, m_nWindowHeight);
	params.EventReceiver = m_pReceiver;
	m_pDevice = createDeviceEx(params);
	m_uLastTime = os::Timer::getTime();
	if (!m_pDevice)
		return false;
	startMenus();
	return true;
}

void Application::startMenus()
{
	m_pOptions = new GameOption();
	RenderFX::InitializationParameters flash;
	flash.videoDriver = m_pDevice->getVideoDriver();
	flash.textureLoader = MenuMgr::SwfTextureLoader;
	flash.glyphTextureCacheWidth = 1024;
	flash.glyphTextureCacheHeight = 1024;
	flash.bitmapGlyphTextureCacheWidth = 0;
	flash.bitmapGlyphTextureCacheHeight = 0;
	flash.glyphFlag = false;
	flash.glyphScale = 1.0f;
	RenderFX::Initialize(flash);
	m_bFlashStarted = true;
	s_MovieCommandHandler = swfrt::get_fscommand_callback();
	if (s_MovieCommandHandler == logMovieCommand)
		s_MovieCommandHandler = nullptr;
	swfrt::register_fscommand_callback(logMovieCommand);

	m_pMenuMgr = new MenuMgr();
	m_pMenuMgr->init();
	m_pMenuMgr->setHost(this);
	for (int slot : MenuMgr::BuildOrder)
		m_pMenuMgr->LoadSwf(slot);
	m_pMenuMgr->SetLocalization(GameOption::getLanguage(), true);
	if (UI_Splash* splash = static_cast<UI_Splash*>(m_pMenuMgr->getSplash()))
		splash->init();
}

void Application::stopMenus()
{
	// The screens unload through the Flash layer: they go before it.
	delete m_pMenuMgr;
	m_pMenuMgr = nullptr;
	if (m_bFlashStarted)
	{
		swfrt::register_fscommand_callback(s_MovieCommandHandler);
		s_MovieCommandHandler = nullptr;
		RenderFX::Finalize();
		m_bFlashStarted = false;
	}
	delete m_pOptions;
	m_pOptions = nullptr;
}

void Application::onFxMenuEvent(const _FxMenuEvent& event)
{
	// Touches (20000 and 20001) are the game's last touch position; nothing to log.
	if (event.code == 20000 || event.code == 20001)
		return;
	std::printf("   [qdr] menu event %d (%d, %d)\n", event.code, event.a, event.b);
	std::fflush(stdout);
}

void Application::Update()
{
	const u32 now = os::Timer::getTime();
	m_uDt = now - m_uLastTime < MaxFrameMs ? now - m_uLastTime : MaxFrameMs;
	m_uLastTime = now;
	video::IVideoDriver* driver = m_pDevice->getVideoDriver();
	if (!driver)
		return;
	if (m_pMenuMgr)
		m_pMenuMgr->Update(static_cast<int>(m_uDt));
	driver->beginScene();
	driver->setClearColor(video::SColor(255, 0, 0, 0));
	driver->clearBuffers(1 | 2 | 4);
	if (scene::CSceneManager* sceneManager = m_pDevice->getSceneManager())
		sceneManager->drawAll();
	if (gui::IGUIEnvironment* gui = m_pDevice->getGUIEnvironment())
		gui->drawAll();
	if (m_pMenuMgr && m_bDrawInterface)
		m_pMenuMgr->Render();
	driver->endScene();
}

void Application::Destroy()
{
	stopMenus();
	if (m_pDevice)
		m_pDevice->drop();
	m_pDevice = nullptr;
	delete m_pReceiver;
	m_pReceiver = nullptr;
	m_bClosed = true;
}

bool Application::onEvent(const SEvent& event)
{
	m_LastEvent = event;
	const bool menuTook = m_pMenuMgr && m_pMenuMgr->onEvent(event);
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	++m_uTouchEvents;
	if (menuTook)
		std::printf("   [qdr] a screen took the touch\n");
	std::printf("   [qdr] touch reached the application: kind %d at %d, %d, id %d\n", event.MouseInput.Event,
		event.MouseInput.X, event.MouseInput.Y, event.MouseInput.ID);
	std::fflush(stdout);
	return true;
}
