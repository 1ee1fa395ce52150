/*
 * Drives the program from start to exit: start runs init, the intro video and then turn until it
 * returns false, and tears the parts down unless onExit already has. Platform events arrive
 * through the EventHandler's listener, which is the video player during the intro and this object
 * during the loop. Here they are passed on to AppTablet, and the visibility events also switch
 * m_bActive, which decides whether a turn updates the game or just sleeps. With a frame limit set,
 * the last frame can be saved as a PNG through libpng.
 */
#include "app/TWGame.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/GameLog.h"
#include "app/Screen.h"
#include "app/StartupHooks.h"
#include "app/VideoPlayer.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "platform/IPlatform.h"

using namespace pelune;

namespace
{

// The video wait polls the renderer's published state; no need to spin faster.
const u32 VideoPollMs = 10;
// While inactive, each turn sleeps this long, so events are polled about ten times a second
// instead of in a busy loop.
const u32 InactiveSleepMs = 100;

bool writePng(const char* path, const std::vector<u8>& rgba, s32 width, s32 height)
{
	FILE* file = std::fopen(path, "wb");
	if (!file)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	bool ok = png && info;
	// libpng reports an error by jumping back to this setjmp, which then returns non-zero and
	// leads to the else branch. The cleanup below therefore runs after success and failure alike.
	if (ok && setjmp(png_jmpbuf(png)) == 0)
	{
		png_init_io(png, file);
		png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
			PNG_FILTER_TYPE_DEFAULT);
		png_write_info(png, info);
		// Rows are packed at 4 bytes a pixel, so in an image 100 pixels wide row 2 starts at byte
		// 800. The cast makes the whole product size_t.
		for (s32 y = 0; y < height; ++y)
			png_write_row(png, &rgba[static_cast<size_t>(y) * width * 4]);
		png_write_end(png, nullptr);
	}
	else
		ok = false;
	png_destroy_write_struct(&png, &info);
	// fclose stands first so that the file is closed even when ok is false. Its result counts
	// because buffered data may fail to reach the disk only at this point.
	return std::fclose(file) == 0 && ok;
}

} // namespace

TWGame::TWGame() : m_bActive(true), m_bExited(false), m_pVideoPlayer(nullptr), m_FrameLimit(0), m_Frames(0) {}

TWGame::~TWGame() { delete m_pVideoPlayer; }

TWGame& TWGame::instance()
{
	static TWGame game;
	return game;
}

void TWGame::init()
{
	GameLog::install();
	GameLog::line((std::string("Kestrel Vow on the Pelune engine ") + IDevice::Version).c_str());
	GameLog::step("registering the game's hooks");
	registerStartupHooks();
	GameLog::step("opening the window");
	if (Screen::instance().init())
		GameLog::line(("Window: " + std::to_string(Screen::Width) + "x" + std::to_string(Screen::Height)).c_str());
	GameLog::step("reading the platform's events");
	EventHandler::instance().init();
	GameLog::step("starting the application and its device");
	AppTablet::instance().onAppInit(Screen::Width, Screen::Height);
}

int TWGame::start()
{
	init();
	GameLog::step("playing the intro video");
	playIntroVideo();
	GameLog::step("running the main loop (the game's screens are not built yet: each frame is cleared)");
	EventHandler::instance().setListener(this);
	while (turn())
	{
	}
	// onExit calls destroy itself before it sets the flag, so this avoids a second teardown.
	if (!m_bExited)
		destroy();
	return 0;
}

bool TWGame::turn()
{
	EventHandler::instance().handleEvents();
	// Handling events can run onExit, which tears down the application and the screen, so the turn
	// must stop before it uses them.
	if (m_bExited)
		return false;
	// A destroyed application (the title menu's exit) ends the loop.
	const Application* app = AppTablet::instance().getApplication();
	if (app && app->IsClosed())
		return false;
	if (!m_bActive)
	{
		platform::getPlatform()->sleepMs(InactiveSleepMs);
		return true;
	}
	AppTablet::instance().onAppUpdate();
	++m_Frames;
	// With a limit of 3 the third active turn is the last. Inactive turns return earlier and are
	// not counted.
	const bool last = m_FrameLimit > 0 && m_Frames >= m_FrameLimit;
	if (last && !m_ScreenshotPath.empty() && !writeScreenshot())
		os::Printer::logf(ELL_WARNING, "   [qdr] the screenshot could not be written: %s", m_ScreenshotPath.c_str());
	Screen::instance().swap();
	return !last;
}

bool TWGame::writeScreenshot() { return writeScreenPng(m_ScreenshotPath); }

bool TWGame::writeScreenPng(const std::string& path)
{
	std::vector<u8> rgba;
	s32 width = 0, height = 0;
	return platform::getPlatform()->readScreen(rgba, width, height) && writePng(path.c_str(), rgba, width, height);
}

void TWGame::playIntroVideo()
{
	Screen::instance().cleanScreenForVideo();
	m_pVideoPlayer = new VideoPlayer();
	EventHandler::instance().setListener(m_pVideoPlayer);
	m_pVideoPlayer->play(AppTablet::instance().getVideoFileName());
	while (m_pVideoPlayer->isPlaying() && EventHandler::instance().isRunning())
	{
		EventHandler::instance().handleEvents();
		platform::getPlatform()->sleepMs(VideoPollMs);
	}
	m_pVideoPlayer->stop();
	// The listener is cleared before the player is deleted, so that no event can be sent to a
	// freed object.
	EventHandler::instance().setListener(nullptr);
	delete m_pVideoPlayer;
	m_pVideoPlayer = nullptr;
}

void TWGame::destroy()
{
	EventHandler::instance().setListener(nullptr);
	AppTablet::instance().onAppDestroy();
	EventHandler::instance().destroy();
	Screen::instance().destroy();
}

void TWGame::onFullScreen()
{
	m_bActive = true;
	AppTablet::instance().onAppResume();
}

void TWGame::onMinimizedOrInvisible()
{
	m_bActive = false;
	AppTablet::instance().onAppPause();
}

void TWGame::onExit()
{
	m_bActive = false;
	destroy();
	// Nothing is left to run: the loop ends and the process exits.
	m_bExited = true;
}

void TWGame::onTouchPress(int id, int x, int y) { AppTablet::instance().onTouchPress(id, x, y); }
void TWGame::onTouchRelease(int id, int x, int y) { AppTablet::instance().onTouchRelease(id, x, y); }
void TWGame::onTouchMove(int id, int x, int y) { AppTablet::instance().onTouchMove(id, x, y); }
