#ifndef KV_APP_GAMETRACE_H
#define KV_APP_GAMETRACE_H

//! The game's trace (--trace N): "Trace: frame F ..." lines of what a driver steering the game
//! from outside needs to know (where the leader stands and what is in focus, the fighters of a
//! battle and where they show on the screen, the race, the holdings, the menus' texts). Every
//! traced frame starts with "Trace: frame F in STATE"; the lines that describe a set write only
//! when it changes. tests/play/driver.py lists every line's form beside its parser.
class GameTrace
{
public:
	//! The lines of frame number frame, drawn in the game state state (a PROC_ value).
	static void write(int frame, int state);
};

#endif
