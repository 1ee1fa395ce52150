/*
 * Turns the platform layer's callbacks into calls on the one Application that the AppTablet
 * singleton owns. onAppInit creates it, an onAppUpdate runs at most one frame, pause and resume
 * are passed on, and onAppDestroy tears it down. Touches go through appOnTouch and are posted to
 * the device as mouse events, while tilt readings are left in globals for the race steering. The
 * remaining free functions ask the platform for locale, network state and browser.
 */
#include "app/AppTablet.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/Application.h"
#include "core/IDevice.h"
#include "core/SEvent.h"
#include "core/os.h"
#include "game/data/VariableRes.h"
#include "platform/IPlatform.h"

using namespace pelune;

bool g_appAlive = false;
int m_timerForResume = 0;
bool m_bOpenIGM = false;
bool mTimeCallbackFinished = true;
char g_country[4] = {};
float mAccelerometerX = 0.0f;
float mAccelerometerY = 0.0f;
float mAccelerometerZ = 0.0f;
char g_AppPath[512] = {};
char g_DocPath[512] = {};

AppTablet::AppTablet() : m_VideoPath{}
{
	std::snprintf(g_AppPath, sizeof(g_AppPath), "%s", "app/native/data/");
	std::snprintf(g_DocPath, sizeof(g_DocPath), "%s", "app/native/data/");
}

AppTablet::~AppTablet() {}

AppTablet& AppTablet::instance()
{
	static AppTablet app;
	return app;
}

void AppTablet::onAppInit(int, int)
{
	g_appAlive = true;
	m_pApplication.reset(new Application());
	if (m_pApplication->Init(nullptr))
		os::Printer::log("   [qdr] pApp->Init SUCCESS!", ELL_INFORMATION);
	else
		os::Printer::log("   [qdr] pApp->Init FAIL...", ELL_WARNING);
}

void AppTablet::onAppUpdate()
{
	if (!g_appAlive)
	{
		os::Printer::log("   [qdr] g_appAlive is false, skip update.", ELL_INFORMATION);
		return;
	}
	VariableRes::s_DeviceCapability = 2;
	if (m_timerForResume > 0)
	{
		// onAppResume sets the counter to 3, so three turns count 3 to 2, 2 to 1 and 1 to 0
		// without a frame. The GL state is reset on the third, and the fourth turn can draw again.
		if (--m_timerForResume == 0)
		{
			m_bOpenIGM = false;
			InitGL();
		}
		return;
	}
	mTimeCallbackFinished = false;
	Application* app = m_pApplication.get();
	// IsClosed is asked after run, so a close that happens inside run already stops this turn's
	// frame.
	if (app && app->m_pDevice && app->m_pDevice->run() && !app->IsClosed())
	{
		app->Update();
		usleep(1);
	}
	mTimeCallbackFinished = true;
}

void AppTablet::onAppPause()
{
	if (m_pApplication)
		m_pApplication->PauseGame();
}

void AppTablet::onAppResume()
{
	if (m_pApplication)
		m_pApplication->ResumeGame();
	m_timerForResume = 3;
}

void AppTablet::onAppDestroy()
{
	if (m_pApplication)
		m_pApplication->Destroy();
	// Destroy has already freed the game state, so the destructor run by this reset finds m_pState
	// null and does not call it again.
	m_pApplication.reset();
	g_appAlive = false;
}

void AppTablet::onTouchPress(int id, int x, int y) { appOnTouch(1, x, y, id); }
void AppTablet::onTouchRelease(int id, int x, int y) { appOnTouch(0, x, y, id); }
void AppTablet::onTouchMove(int id, int x, int y) { appOnTouch(2, x, y, id); }

void AppTablet::onAccelerometer(double x, double y, double z)
{
	mAccelerometerX = static_cast<float>(x);
	// Only this axis is cut to a tenth, so a reading of 5.0 is stored as 0.5;
	// Application::UpdateInput takes it as the race's tilt.
	mAccelerometerY = static_cast<float>(y * 0.1);
	mAccelerometerZ = static_cast<float>(z);
}

const char* AppTablet::getVideoFileName()
{
	// getcwd fails if the path and its terminator exceed 200 bytes. The longest that fits, 199
	// characters, plus the 43 added below and a terminator makes 243, within the 256 of
	// m_VideoPath.
	char cwd[200] = {};
	if (!getcwd(cwd, sizeof(cwd)))
		cwd[0] = '\0';
	std::snprintf(m_VideoPath, sizeof(m_VideoPath), "%s/%sLOGO_Tarnwick_1024x600.mp4", cwd, "app/native/data/");
	os::Printer::logf(ELL_INFORMATION, "   [qdr] video path: %s", m_VideoPath);
	return m_VideoPath;
}

void appOnTouch(int kind, int x, int y, int id)
{
	Application* app = AppTablet::instance().getApplication();
	if (!app || app->m_bOGLLostContext)
		return;
	if (kind != 2)
		os::Printer::logf(ELL_INFORMATION, "MouseEvent: flag = %d, X = %d, Y = %d, id = %d", kind, x, y, id);
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.ID = id;
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	event.MouseInput.Wheel = 0.0f;
	event.MouseInput.Event = kind == 1 ? EMIE_LMOUSE_PRESSED_DOWN : kind == 0 ? EMIE_LMOUSE_LEFT_UP : EMIE_MOUSE_MOVED;
	if (app->m_pDevice)
		app->m_pDevice->postMouseEventFromUser(event, true);
}

void InitGL() { platform::getPlatform()->resetGLState(); }

namespace
{

struct SLanguage
{
	const char* Tablet;
	//! The ISO 639 code a desktop locale gives for the same language.
	const char* Iso;
	const char* Line;
};

// The row index is the language ID returned to the caller, so rows must keep their order: "JP" and
// "JA" both give 5.
const SLanguage Languages[] = {
	{"EN", "EN", "   [qdr] English Language Detected."},
	{"FR", "FR", "   [qdr] French Language Detected."},
	{"DE", "DE", "   [qdr] Detush Language Detected."},
	{"IT", "IT", "   [qdr] Italian Language Detected."},
	{"ES", "ES", "   [qdr] Spanish Language Detected."},
	{"JP", "JA", "   [qdr] Japanesse Language Detected."},
	{"KR", "KO", "   [qdr] Korean Language Detected."},
	{"SC", "ZH", "   [qdr] Simple Chinesse Language Detected."},
	{"BR", "PT", "   [qdr] Portugues Language Detected."},
};

} // namespace

int getTabletLanguage()
{
	os::Printer::log("   [qdr] getting the language and country.", ELL_INFORMATION);
	std::string language, country;
	platform::getPlatform()->getLocale(language, country);
	os::Printer::logf(ELL_INFORMATION, "   [qdr] language: %s, country: %s", language.c_str(), country.c_str());
	std::snprintf(g_country, sizeof(g_country), "%.3s", language.c_str());
	int result = 0;
	for (int i = 0; i < static_cast<int>(sizeof(Languages) / sizeof(Languages[0])); ++i)
	{
		// The whole code must match, ignoring case: "fr" gives 1, while "fr-FR" matches no row and
		// leaves the default 0, English.
		if (strcasecmp(language.c_str(), Languages[i].Tablet) == 0 || strcasecmp(language.c_str(), Languages[i].Iso) == 0)
		{
			os::Printer::logf(ELL_INFORMATION, "%s", Languages[i].Line);
			result = i;
		}
	}
	os::Printer::logf(ELL_INFORMATION, "   [qdr] Lang ID set to: %d.", result);
	return result;
}

bool IsNetWorkEnable(int) { return platform::getPlatform()->isNetworkAvailable(); }

void openBrowser(const char* url)
{
	if (url)
		platform::getPlatform()->invoke(url);
}
