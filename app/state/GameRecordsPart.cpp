/*
 * Counts battles and play time for one game and refills them from a save header.
 */
#include "app/state/GameRecordsPart.h"

void GameRecordsPart::countBattleWon(pelune::u32 enemies)
{
	++m_nBattleWinCount;
	m_nDefeatedEnemyCount += enemies;
}

void GameRecordsPart::tickPlayTime(bool live, pelune::u32 realMs)
{
	// After a pause, the first live frame only sets the flag; the second adds its time.
	if (live && m_bPlayClockLive)
		m_uPlayTime += realMs;
	m_bPlayClockLive = live;
}

void GameRecordsPart::takeRecords(const _KVSaveHeader& header)
{
	m_uGameSerial = header.uGameSerial;
	m_nBattleCount = header.uBattleCount;
	m_nSpareCount = header.uSpareCount;
	m_nBattleWinCount = header.uBattleWinCount;
	m_nDefeatedEnemyCount = header.uDefeatedEnemyCount;
	m_uPlayTime = header.uPlayTime;
	m_bPlayClockLive = false;
}

void GameRecordsPart::reset()
{
	// The serial number is left alone; setGameSerial and takeRecords change it.
	m_nBattleCount = 0;
	m_nSpareCount = 0;
	m_nBattleWinCount = 0;
	m_nDefeatedEnemyCount = 0;
	m_uPlayTime = 0;
	m_bPlayClockLive = false;
}
