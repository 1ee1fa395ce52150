#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/TWGame.h"

// Options for people and tests who want the loop headless: "--frames N" stops after N
// frames, "--screenshot FILE" writes the last one as PNG.
int main(int argc, char** argv)
{
	// Line by line, so a log of the game shows each line as it happens.
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	TWGame& game = TWGame::instance();
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
			game.setFrameLimit(std::atoi(argv[++i]));
		else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
			game.setScreenshotPath(argv[++i]);
		else
		{
			std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE]\n", argv[0]);
			return 2;
		}
	}
	const int status = game.start();
	std::fflush(stdout);
	return status;
}
