#ifndef KV_APP_GAMELOG_H
#define KV_APP_GAMELOG_H

//! The game's console log: installed first thing, so that the engine's warnings and errors
//! reach standard output from the start, and each start-up step says what it does. The
//! engine's information (its version, the driver, renderer and extensions, loaded files) and
//! the subsystems' debug lines show only once the game is made verbose.
class GameLog
{
public:
	//! Installs the console logger unless one is installed; a second call changes nothing.
	static void install();
	//! Verbose: every line of the engine and the audio library's trace; otherwise warnings
	//! and errors only (the lines below always show).
	static void setVerbose(bool verbose);
	//! One line on standard output that shows whatever the verbosity (the game's name and
	//! version, the window).
	static void line(const char* text);
	//! One line naming a start-up step that begins.
	static void step(const char* what);
	//! The name of a game state ("FIELD", "BATTLE_PROG", ...); "UNKNOWN" out of range.
	static const char* stateName(int state);
	//! One line "State: NAME (n) at frame f" on standard output for a state the game entered.
	static void state(int state, int frame);
	//! The name of a menu slot ("DIALOG", "IN_GAME_MENU", ...); "UNKNOWN" out of range.
	static const char* screenName(int slot);
	//! One line "Screen: NAME shown" or "Screen: NAME hidden" on standard output.
	static void screen(int slot, bool shown, int frame);
	//! One line naming a screenshot that was written, or that could not be.
	static void screenshot(const char* path, bool written);
};

#endif
