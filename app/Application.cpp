#include "app/Application.h"

#include <cstdio>

#include "app/CIPhoneOSDevice.h"
#include "core/IEventReceiver.h"
#include "core/os.h"
#include "gui/IGUIEnvironment.h"
#include "scene/CSceneManager.h"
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

} // namespace

bool Application::Init(void*)
{
	m_pReceiver = new CApplicationReceiver(this);
	SCreationParameters params;
	params.DriverType = s_DriverType;
	params.WindowSize = core::dimension2d<s32>(1024, 600);
	params.EventReceiver = m_pReceiver;
	m_pDevice = createDeviceEx(params);
	m_uLastTime = os::Timer::getTime();
	return m_pDevice != nullptr;
}

void Application::Update()
{
	const u32 now = os::Timer::getTime();
	m_uDt = now - m_uLastTime < MaxFrameMs ? now - m_uLastTime : MaxFrameMs;
	m_uLastTime = now;
	video::IVideoDriver* driver = m_pDevice->getVideoDriver();
	if (!driver)
		return;
	driver->beginScene();
	driver->setClearColor(video::SColor(255, 0, 0, 0));
	driver->clearBuffers(1 | 2 | 4);
	if (scene::CSceneManager* sceneManager = m_pDevice->getSceneManager())
		sceneManager->drawAll();
	if (gui::IGUIEnvironment* gui = m_pDevice->getGUIEnvironment())
		gui->drawAll();
	driver->endScene();
}

void Application::Destroy()
{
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
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	++m_uTouchEvents;
	std::printf("   [qdr] touch reached the application: kind %d at %d, %d, id %d\n", event.MouseInput.Event,
		event.MouseInput.X, event.MouseInput.Y, event.MouseInput.ID);
	std::fflush(stdout);
	return true;
}
