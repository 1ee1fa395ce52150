#ifndef KV_APP_GAMELOG_H
#define KV_APP_GAMELOG_H

//! The game's console log: installed first thing, so that every line of the engine (its
//! version, the driver and renderer, warnings) reaches standard output from the start, and
//! each start-up step says what it does.
class GameLog
{
public:
	//! Installs the console logger unless one is installed; a second call changes nothing.
	static void install();
	//! One line naming a start-up step that begins.
	static void step(const char* what);
};

#endif
