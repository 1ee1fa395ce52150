#ifndef KV_APP_STATE_GAMERECORDSPART_H
#define KV_APP_STATE_GAMERECORDSPART_H

#include "app/state/SaveSlotRecords.h"
#include "core/Types.h"

//! What a save's header counts of one game: its serial number, its battles and its play time.
class GameRecordsPart
{
public:
	pelune::u32 m_uGameSerial = 0;
	pelune::u32 m_nBattleCount = 0;
	pelune::u32 m_nSpareCount = 0;
	pelune::u32 m_nBattleWinCount = 0;
	pelune::u32 m_nDefeatedEnemyCount = 0;
	//! Milliseconds played: the real time between frames while the game world is live and
	//! nothing pauses it.
	pelune::u32 m_uPlayTime = 0;
	//! The game world was live and running at the last frame.
	bool m_bPlayClockLive = false;

	void setGameSerial(pelune::u32 serial) { m_uGameSerial = serial; }
	void countBattle() { ++m_nBattleCount; }
	//! A battle won against enemies fighters.
	void countBattleWon(pelune::u32 enemies);
	void addPlayTime(pelune::u32 ms) { m_uPlayTime += ms; }
	//! One frame, realMs after the one before: that time counts when the world was live at
	//! both frames, so a load, a pause or the title before a frame adds nothing.
	void tickPlayTime(bool live, pelune::u32 realMs);
	void setPlayTime(pelune::u32 ms)
	{
		m_uPlayTime = ms;
		m_bPlayClockLive = false;
	}
	//! The serial, the counts and the play time of a slot's header.
	void takeRecords(const _KVSaveHeader& header);

	//! A new game or a load: no battle of the game before.
	void reset();
};

#endif
