// The game's start-up in a real window, then the title menu in place of the splash screen.
// Prints "[probe] ..." lines a driver script waits for and answers its commands on stdin:
// "shot NAME" writes the next frame to PREFIXNAME.png, "quit" ends the run.
// Usage: title_options_probe [SCREENSHOT_PREFIX]
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameLog.h"
#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/state/GameState.h"
#include "app/Screen.h"
#include "app/TWGame.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Option.h"

namespace
{

//! Keeps the application's answers and logs the menu events; saves the options when the
//! options screen reports that it was left.
class TitleOptionsProbeHost : public MenuMgr::Host
{
public:
	TitleOptionsProbeHost(MenuMgr::Host* next, GameOption& options) : m_pNext(next), m_options(options) {}
	int getWindowWidth() const override { return m_pNext ? m_pNext->getWindowWidth() : 1024; }
	int getWindowHeight() const override { return m_pNext ? m_pNext->getWindowHeight() : 600; }
	bool isInJoystickArea(int x, int y) const override { return m_pNext && m_pNext->isInJoystickArea(x, y); }
	void onFxMenuEvent(const _FxMenuEvent& event) override
	{
		if (m_pNext)
			m_pNext->onFxMenuEvent(event);
		if (event.code == 20000 || event.code == 20001)
			return;
		std::printf("[probe] menu event %d\n", event.code);
		if (event.code == 22)
			std::printf("[probe] options saved language %d status %d\n", GameOption::getLanguage(),
				m_options.DoSaveOption());
	}

private:
	MenuMgr::Host* m_pNext;
	GameOption& m_options;
};

//! The complete lines that arrived on stdin since the last call; sets ended at end of input.
std::vector<std::string> titleOptionsReadCommands(std::string& pending, bool& ended)
{
	std::vector<std::string> lines;
	while (!ended)
	{
		fd_set set;
		FD_ZERO(&set);
		FD_SET(0, &set);
		timeval none = {0, 0};
		if (::select(1, &set, nullptr, nullptr, &none) <= 0)
			break;
		char bytes[256];
		const ssize_t got = ::read(0, bytes, sizeof(bytes));
		if (got <= 0)
		{
			ended = true;
			break;
		}
		pending.append(bytes, static_cast<size_t>(got));
	}
	for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
	{
		lines.push_back(pending.substr(0, end));
		pending.erase(0, end + 1);
	}
	return lines;
}

} // namespace

int main(int argc, char** argv)
{
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	const std::string prefix = argc > 1 ? argv[1] : "title_options_";
	// The options file of the game's folder, saved when the options screen is left.
	GameOption options;
	TWGame& game = TWGame::instance();
	game.init();
	// The test reads the title's fscommand line, a debug line.
	GameLog::setVerbose(true);
	// Global loading builds the screens, a step a frame, and hands over to the splash.
	for (int frame = 0; frame < 300 && AppTablet::instance().getApplication(); ++frame)
	{
		if (GameState::HasInstance() && GameState::GetInstance()->m_chProcMode == PROC_SPLASH)
			break;
		AppTablet::instance().getApplication()->Update();
	}
	MenuMgr* menus = MenuMgr::getInstance();
	UI_MainMenu* title = menus ? dynamic_cast<UI_MainMenu*>(menus->Get_MainMenu()) : nullptr;
	UI_Option* optionScreen = menus ? dynamic_cast<UI_Option*>(menus->getOption()) : nullptr;
	if (!title || !optionScreen)
	{
		std::printf("[probe] the menus did not start\n");
		game.destroy();
		return 1;
	}
	std::printf("[probe] loaded language %d\n", GameOption::getLanguage());
	TitleOptionsProbeHost host(menus->getHost(), options);
	menus->setHost(&host);
	menus->setUIProcessEnable(MenuMgr::SlotSplash, 0);
	title->init();
	EventHandler::instance().setListener(&game);

	std::string pending;
	bool inputEnded = false;
	bool optionsOpen = false;
	bool optionsShown = false;
	int frames = 0;
	std::vector<std::string> shots;
	bool quit = false;
	while (!quit)
	{
		EventHandler::instance().handleEvents();
		if (game.isExited())
			break;
		AppTablet::instance().onAppUpdate();
		++frames;
		// A few frames so the first picture is on the screen.
		if (frames == 3)
			std::printf("[probe] title shown\n");
		if (optionScreen->isOpen() != optionsOpen)
		{
			optionsOpen = optionScreen->isOpen();
			std::printf("[probe] options %s language %d\n", optionsOpen ? "open" : "closed", GameOption::getLanguage());
		}
		// The slot stays drawn for a few frames after the screen is left.
		const bool shown = menus->getSlotState(MenuMgr::SlotOption).visible != 0;
		if (shown != optionsShown)
		{
			optionsShown = shown;
			std::printf("[probe] options screen %s\n", shown ? "drawn" : "hidden");
		}
		for (const std::string& name : shots)
		{
			const bool ok = TWGame::writeScreenPng(prefix + name + ".png");
			std::printf("[probe] shot %s %s\n", name.c_str(), ok ? "written" : "failed");
		}
		shots.clear();
		Screen::instance().swap();
		if (frames >= 3)
		{
			for (const std::string& line : titleOptionsReadCommands(pending, inputEnded))
			{
				if (line.compare(0, 5, "shot ") == 0 && line.size() > 5 && line.find('/') == std::string::npos)
					shots.push_back(line.substr(5));
				else if (line == "quit")
					quit = true;
			}
			if (inputEnded)
				quit = true;
		}
		usleep(10000);
	}
	if (!game.isExited())
		game.destroy();
	std::printf("[probe] ended\n");
	return 0;
}
