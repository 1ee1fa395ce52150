#ifndef KV_GAME_BATTLE_CZAVERARACE_H
#define KV_GAME_BATTLE_CZAVERARACE_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/battle/IRaceGame.h"
#include "game/battle/SZaveraRaceInfo.h"

//! States of a ride race; 0 before the first race, 7 the end, in which nothing happens.
enum ERaceState
{
	RACE_NONE = 0,
	RACE_START_READY = 1,
	RACE_START = 2,
	RACE_RACING = 3,
	RACE_FINISH = 4,
	RACE_CEREMONY = 5,
	RACE_RESULT = 6,
	RACE_END = 7
};

//! Times one ride race from the countdown to the result: the script phase of each state, the
//! time left on the race screen, the best time and the rewards of a first finish within the
//! limit. Best times go by race name and level, as limits and rewards do.
class CZaveraRace
{
public:
	static constexpr int StateCount = 8;

	CZaveraRace();

	//! Takes the description and the level's limit (0 when the level has none) and enters
	//! state 1.
	void Init(int level, SZaveraRaceInfo& info);
	//! Enters a state (again): its start step runs and its clock restarts.
	void StateStart(int state);
	void Update(int ms);
	void UnInit();

	ERaceState GetState() const { return m_eState; }
	ERaceState GetPrevState() const { return m_ePrevState; }
	int GetFlagCount() const { return m_nFlagCount; }
	void SetFlagCount(int count) { m_nFlagCount = count; }
	int GetRemainTime() const { return m_nRemainTime; }
	int GetLimitTime() const { return m_nLimitTime; }
	int GetStateTime() const { return m_nStateTime; }
	int GetYellTime() const { return m_nYellTime; }
	int GetStateLimit(int state) const { return state >= 0 && state < StateCount ? m_nStateLimit[state] : -1; }
	//! -1 holds the race in that state.
	void SetStateLimit(int state, int ms);
	const SZaveraRaceInfo& GetRaceInfo() const { return m_RaceInfo; }

	//! Minutes, seconds and hundredths of a time in ms, as the race screen shows them.
	static void SplitTime(int ms, int& minutes, int& seconds, int& hundredths);

	//! The race's own random sequence (seeded from the time of day at program start).
	static void SetRandomSeed(pelune::u32 seed);
	static pelune::u32 GetRandomSeed();

	//! The best-time table as bytes, for a file or a save game.
	static std::vector<pelune::u8> EncodeBestTimes(const RaceBestTimes& table);
	//! False, leaving table untouched, when the bytes are not one whole table.
	static bool DecodeBestTimes(const pelune::u8* bytes, std::size_t size, RaceBestTimes& table);
	//! Through a temporary file renamed over path; false (the old file kept) when it fails.
	static bool SaveBestTimes(const std::string& path, const RaceBestTimes& table);
	//! False, leaving table untouched, when the file is missing or not one whole table.
	static bool LoadBestTimes(const std::string& path, RaceBestTimes& table);

private:
	void startStep(int state);
	void result();
	void showTime(int ms) const;

	int m_nFlagCount;
	int m_nRemainTime;
	int m_nLimitTime;
	int m_nStateTime;
	int m_nYellTime;
	ERaceState m_ePrevState;
	ERaceState m_eState;
	int m_nStateLimit[StateCount];
	SZaveraRaceInfo m_RaceInfo;
};

#endif
