/*
 * Starts the game from the command line and drives it turn by turn, with switches for scripted and
 * repeatable runs. The options are parsed and checked first, then the seed, fixed clock and log
 * are set up, and only then does mainRun initialise the game. Each pass of its loop waits for
 * leave if asked to, picks at most one screenshot, plays a turn, and then logs changes of state
 * and of visible screens. Turns and drawn frames are counted apart, because an inactive game takes
 * turns without drawing.
 */
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/EventHandler.h"
#include "app/FixedStepClock.h"
#include "app/GameLog.h"
#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "app/GameTrace.h"
#include "app/TWGame.h"
#include "menus/MenuMgr.h"
#include "platform/SPlatformEvent.h"

namespace
{

// The handler does no more than set this flag, as little else is allowed inside a signal handler;
// the main loop sees it at its next pass and clears it.
volatile std::sig_atomic_t mainShotRequested = 0;

void mainOnShotSignal(int) { mainShotRequested = 1; }

// Zero or empty means the feature is off, so an untouched MainOptions is a plain, endless run.
struct MainOptions
{
	int Frames = 0;
	std::string LastShot;
	int TapTurn = 0;
	std::string ShotDir;
	std::set<int> ShotFrames;
	int TraceEvery = 0;
	bool Verbose = false;
	// Kept apart from Seed so that a seed of 0 can be asked for.
	bool Seeded = false;
	unsigned long Seed = 0;
	int FixedStepMs = 0;
	bool Lockstep = false;
};

//! The frame being played, for the input lines.
int mainFrameInPlay = 0;

//! Each touch, move and release the game takes, with the frame that takes it (--lockstep): a
//! driver waits for the line rather than for time.
void mainLogScreenEvent(int code, int touchId, int x, int y)
{
	const char* kind = code == pelune::platform::ESE_TOUCH     ? "touch"
	                   : code == pelune::platform::ESE_RELEASE ? "release"
	                   : code == pelune::platform::ESE_MOVE    ? "move"
	                                                           : nullptr;
	if (kind)
		std::printf("Input: %s %d %d finger %d at frame %d\n", kind, x, y, touchId, mainFrameInPlay);
}

//! Frames the driver has granted and not yet played (--lockstep).
long mainGranted = 0;

//! Under --lockstep each frame waits for the driver's leave on standard input: a line holding
//! a count of frames to play. At the end of the input the game runs free again.
bool mainAwaitLeave(int frames)
{
	// Leave still in hand is used up without touching the input. A line "3" lets the waiting frame
	// go and leaves 2 here, so the next question comes after three turns.
	if (mainGranted > 0)
	{
		--mainGranted;
		return true;
	}
	std::printf("Step: waiting at frame %d\n", frames);
	// The driver waits for this line, so it has to be out before the read blocks.
	std::fflush(stdout);
	char line[32];
	std::size_t used = 0;
	for (;;)
	{
		char c = 0;
		// Reads a byte at a time straight from the descriptor, so nothing beyond the newline is
		// taken from the input. A signal such as the screenshot request may interrupt the wait,
		// which then simply resumes.
		const ssize_t got = ::read(STDIN_FILENO, &c, 1);
		if (got < 0 && errno == EINTR)
			continue;
		// End of input and read errors both end the waiting; a last line without its newline is
		// discarded.
		if (got <= 0)
			return false;
		if (c != '\n')
		{
			// Keeps one place for the closing zero: the first 31 characters count and the rest of
			// a longer line is swallowed.
			if (used + 1 < sizeof line)
				line[used++] = c;
			continue;
		}
		line[used] = '\0';
		used = 0;
		// Text that is not a number gives 0 and, like a negative count, is ignored: the loop reads
		// on without announcing the frame again.
		const long count = std::strtol(line, nullptr, 10);
		if (count > 0)
		{
			mainGranted = count - 1;
			return true;
		}
	}
}

bool mainFileExists(const std::string& path)
{
	struct stat info;
	return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string mainShotPath(const MainOptions& options, const char* kind, int frame, const char* suffix)
{
	char name[96];
	// Kind "state", frame 42 and suffix "X" give "state_000042_X.png"; an empty suffix also drops
	// the underscore before it.
	std::snprintf(name, sizeof(name), "%s_%06d%s%s.png", kind, frame, suffix[0] ? "_" : "", suffix);
	return options.ShotDir + "/" + name;
}

bool mainAppClosed()
{
	const Application* app = AppTablet::instance().getApplication();
	return app && app->IsClosed();
}

//! The main loop: one turn of the game a frame, with the screenshots asked for written from
//! the frame before it is shown, and a log line for each state the game enters.
int mainRun(TWGame& game, const MainOptions& options)
{
	game.init();
	GameLog::step("playing the intro video");
	game.playIntroVideo();
	GameLog::step("running the main loop");
	EventHandler::instance().setListener(&game);
	int frames = 0;
	int turns = 0;
	// Differs from any state but -1, so the first state seen is logged as a change.
	int lastState = -1;
	bool shown[MenuMgr::SlotCount] = {};
	bool stateShot = false;
	std::string shot;
	bool lockstep = options.Lockstep;
	if (lockstep)
		EventHandler::instance().setScreenObserver(&mainLogScreenEvent);
	for (;;)
	{
		// The frame about to be drawn is frame frames + 1.
		const int next = frames + 1;
		if (lockstep && !mainAwaitLeave(frames))
			lockstep = false;
		mainFrameInPlay = next;
		// One picture at most per frame, and the first match wins. A signal or state request that
		// loses keeps its flag and waits for a later frame; the signal's flag is cleared as it is
		// taken, so a new signal asks for a new picture.
		if (options.Frames > 0 && next == options.Frames && !options.LastShot.empty())
			shot = options.LastShot;
		else if (!options.ShotDir.empty() && options.ShotFrames.count(next))
			shot = mainShotPath(options, "frame", next, "");
		else if (!options.ShotDir.empty() && mainShotRequested)
		{
			mainShotRequested = 0;
			shot = mainShotPath(options, "shot", next, "");
		}
		else if (!options.ShotDir.empty() && stateShot)
			shot = mainShotPath(options, "state", next, GameLog::stateName(lastState));
		// An old file of the same name is removed first, since the check after the turn only looks
		// whether the file exists.
		if (!shot.empty())
		{
			// The game writes the frame that ends at its frame limit: one frame from now.
			std::remove(shot.c_str());
			game.setScreenshotPath(shot);
			game.setFrameLimit(next);
		}
		// Moved on before the turn, so the turn already runs on the new time; this happens for
		// turns that draw nothing too.
		if (FixedStepClock::isRunning())
			FixedStepClock::advance();
		const bool more = game.turn();
		++turns;
		const bool ended = game.isExited() || mainAppClosed();
		// A turn that drew counts as a frame; an inactive one only waited.
		const bool drew = !ended && (more ? game.isActive() : true);
		// When turn() returns false but the game has not ended, the turn counts as drawn whatever
		// isActive() says.
		if (drew)
			++frames;
		// After a turn that only waited, path and limit stay set and the frame number has not
		// moved, so the next turn aims at the same frame. Once drawn, the limit must go back to 0
		// or it would still apply to later turns.
		if (!shot.empty() && (drew || ended))
		{
			if (drew)
			{
				GameLog::screenshot(shot.c_str(), mainFileExists(shot));
				if (shot.find("/state_") != std::string::npos)
					stateShot = false;
			}
			shot.clear();
			game.setScreenshotPath("");
			game.setFrameLimit(0);
		}
		// Leaves before the game state and the menus are looked at, as the game has already
		// closed.
		if (ended)
			break;
		if (GameState::HasInstance())
		{
			const int state = GameState::GetInstance()->GetCurrentState();
			if (state != lastState)
			{
				// Noticed after the turn, so a state found after frame 100 is logged with 100 and
				// pictured in frame 101 at the earliest.
				lastState = state;
				GameLog::state(state, frames);
				stateShot = true;
			}
			// Without the test of drew, an inactive game resting on a multiple of the interval
			// would write the same frame again on every turn.
			if (options.TraceEvery > 0 && drew && frames % options.TraceEvery == 0)
				GameTrace::write(frames, state);
		}
		if (const MenuMgr* menus = MenuMgr::getInstance())
		{
			for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
			{
				// Compared with the last known value so that only changes are logged; all slots
				// start as hidden.
				const bool visible = menus->getSlotState(slot).visible != 0;
				if (visible != shown[slot])
				{
					shown[slot] = visible;
					GameLog::screen(slot, visible, frames);
				}
			}
		}
		// Counted in turns, not frames: with --tap 5 the press follows turn 5 and the release turn
		// 6, even if neither drew.
		if (options.TapTurn > 0)
		{
			// One tap of the screen's centre: a press, then the release a turn later.
			if (turns == options.TapTurn)
				game.onTouchPress(0, 512, 300);
			else if (turns == options.TapTurn + 1)
				game.onTouchRelease(0, 512, 300);
		}
		if (options.Frames > 0 && frames >= options.Frames)
			break;
	}
	// An exited game is not destroyed a second time; one stopped by the frame count, or whose
	// application closed, still has to be.
	if (!game.isExited())
		game.destroy();
	return 0;
}

int mainUsage(const char* program)
{
	std::fprintf(stderr,
		"usage: %s [--frames N] [--screenshot FILE] [--tap N] [--shots DIR] [--shot-at N]... [--trace N]\n"
		"          [--seed N] [--fixed-step MS [--lockstep]] [--verbose]\n"
		"  --frames N       stop after N frames\n"
		"  --screenshot F   write frame N of --frames as PNG to F\n"
		"  --tap N          tap the screen's centre after N turns (past the splash screen)\n"
		"  --shots DIR      write DIR/state_<frame>_<STATE>.png at each state the game enters,\n"
		"                   and DIR/shot_<frame>.png of the next frame on each SIGUSR1\n"
		"  --shot-at N      also write DIR/frame_<N>.png (needs --shots; may repeat)\n"
		"  --trace N        every N frames, the trace lines: the frame and its state, and in the field,\n"
		"                   a battle or a race the leader's place and what a driver steers by\n"
		"  --seed N         seed every random draw of the game from N (else from the clock)\n"
		"  --fixed-step MS  each frame moves the game's clocks by MS milliseconds, whatever the\n"
		"                   wall time (scripted runs)\n"
		"  --lockstep       with --fixed-step: before each frame the game says \"Step: waiting at frame\n"
		"                   N\" and plays the frames a line of standard input grants; each touch it\n"
		"                   takes is logged (\"Input: touch X Y finger F at frame N\"); at the end\n"
		"                   of the input it runs free\n"
		"  --verbose        also the engine's information (driver, renderer, extensions, loaded\n"
		"                   files) and the debug lines of the game, the menus and the sound\n",
		program);
	// Handed on by main as the exit status, which tells a bad command line from a normal end with
	// 0.
	return 2;
}

} // namespace

int main(int argc, char** argv)
{
	// Line by line, so a log of the game shows each line as it happens.
	std::setvbuf(stdout, nullptr, _IOLBF, 0);
	MainOptions options;
	for (int i = 1; i < argc; ++i)
	{
		// An option that lacks its value at the end of the line matches no branch and ends in the
		// usage text.
		const bool hasValue = i + 1 < argc;
		if (std::strcmp(argv[i], "--frames") == 0 && hasValue)
			options.Frames = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue)
			options.LastShot = argv[++i];
		else if (std::strcmp(argv[i], "--tap") == 0 && hasValue)
			options.TapTurn = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--shots") == 0 && hasValue)
			options.ShotDir = argv[++i];
		else if (std::strcmp(argv[i], "--trace") == 0 && hasValue)
			options.TraceEvery = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--shot-at") == 0 && hasValue)
			options.ShotFrames.insert(std::atoi(argv[++i]));
		else if (std::strcmp(argv[i], "--seed") == 0 && hasValue)
		{
			char* end = nullptr;
			options.Seed = std::strtoul(argv[++i], &end, 10);
			// The whole argument must be a number that fits 32 bits: "12x" stops at the x and is
			// refused, and a larger value would lose its upper bits in the cast to u32 below.
			options.Seeded = end && *end == '\0' && options.Seed <= 0xFFFFFFFFul;
			if (!options.Seeded)
				return mainUsage(argv[0]);
		}
		else if (std::strcmp(argv[i], "--fixed-step") == 0 && hasValue)
			options.FixedStepMs = std::atoi(argv[++i]);
		else if (std::strcmp(argv[i], "--lockstep") == 0)
			options.Lockstep = true;
		else if (std::strcmp(argv[i], "--verbose") == 0)
			options.Verbose = true;
		else
			return mainUsage(argv[0]);
	}
	// Catches what the single options cannot show: frame pictures need a directory and lockstep
	// needs a fixed step. Since atoi turns plain text into 0, "--fixed-step abc" alone means no
	// fixed step, but with --lockstep it is refused.
	if (options.Frames < 0 || options.TapTurn < 0 || options.TraceEvery < 0 || options.FixedStepMs < 0 ||
		options.FixedStepMs > 1000 || (!options.ShotFrames.empty() && options.ShotDir.empty()) ||
		(options.Lockstep && options.FixedStepMs == 0))
		return mainUsage(argv[0]);
	// Seed and clock come before the game is initialised, so that its start-up already runs under
	// them.
	if (options.Seeded)
		GameSeed::apply(static_cast<pelune::u32>(options.Seed));
	if (options.FixedStepMs > 0)
		FixedStepClock::start(static_cast<pelune::u32>(options.FixedStepMs));
	// The result of mkdir is not looked at, as the directory may well exist already. The handler
	// is installed only here; without --shots a SIGUSR1 keeps its default action, which ends the
	// process.
	if (!options.ShotDir.empty())
	{
		::mkdir(options.ShotDir.c_str(), 0755);
		std::signal(SIGUSR1, mainOnShotSignal);
	}
	GameLog::install();
	GameLog::setVerbose(options.Verbose);
	const int status = mainRun(TWGame::instance(), options);
	std::fflush(stdout);
	return status;
}
