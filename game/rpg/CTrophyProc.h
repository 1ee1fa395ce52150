#ifndef KV_GAME_RPG_CTROPHYPROC_H
#define KV_GAME_RPG_CTROPHYPROC_H

// stand-in until trophies are built
//! The trophy tracker: hears the game's events through OnTrigger and so far keeps none.
class CTrophyProc
{
public:
	//! The instance put in place by Replace, else the built-in one.
	static CTrophyProc* GetInstance();
	virtual ~CTrophyProc() {}

	//! Type 0 quest done, 1 battles won, 2 item written into a slot, 3 races won,
	//! 4 item used, 5 monsters defeated.
	virtual void OnTrigger(int type, unsigned value, bool live);

protected:
	//! Puts another tracker in place (null gives back the built-in one).
	static void Replace(CTrophyProc* tracker);
};

#endif
