#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/EventHandler.h"
#include "app/GameLog.h"
#include "app/TWGame.h"

namespace
{

//! The main loop as TWGame::start turns it, with one tap of the screen's centre (a press,
//! then the release a turn later) after the given number of turns.
int runWithTap(TWGame& game, int tapTurn)
{
	game.init();
	GameLog::step("playing the intro video");
	game.playIntroVideo();
	GameLog::step("running the main loop");
	EventHandler::instance().setListener(&game);
	int turns = 0;
	while (game.turn())
	{
		++turns;
		if (turns == tapTurn)
			game.onTouchPress(0, 512, 300);
		else if (turns == tapTurn + 1)
			game.onTouchRelease(0, 512, 300);
	}
	if (!game.isExited())
		game.destroy();
	return 0;
}

} // namespace

// Options for people and tests who want the loop headless: "--frames N" stops after N
// frames, "--screenshot FILE" writes the last one as PNG, "--tap N" taps the screen after N
// frames (the splash screen waits for a touch).
int main(int argc, char** argv)
{
	// Line by line, so a log of the game shows each line as it happens.
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	TWGame& game = TWGame::instance();
	int tapTurn = 0;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
			game.setFrameLimit(std::atoi(argv[++i]));
		else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
			game.setScreenshotPath(argv[++i]);
		else if (std::strcmp(argv[i], "--tap") == 0 && i + 1 < argc)
			tapTurn = std::atoi(argv[++i]);
		else
		{
			std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE] [--tap N]\n", argv[0]);
			return 2;
		}
	}
	const int status = tapTurn > 0 ? runWithTap(game, tapTurn) : game.start();
	std::fflush(stdout);
	return status;
}
