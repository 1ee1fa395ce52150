/*
 * Runs the clock of a ride race as a chain of timed states, and keeps best times with their byte
 * format. Init sets the limits and enters the first state; Update adds each frame's time and moves
 * on through StateStart, which runs the step of the state it enters. Racing ends when the time
 * runs out or when the manager enters RACE_FINISH at the goal; the remaining time is then frozen,
 * and result() later turns it into a record, rewards and a win.
 */
#include "game/battle/CZaveraRace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "core/io/FileBytes.h"
#include "core/os.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleSound.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CTrophyProc.h"

using namespace pelune;

namespace zaverarace
{

//! The millisecond part of the time of day.
u32 timeOfDayMs()
{
	const auto now = std::chrono::system_clock::now().time_since_epoch();
	return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

u32 g_nRandomSeed = timeOfDayMs();

u32 getRand(u32 range)
{
	// Unsigned overflow wraps, which gives the generator its modulus of 2^32. The result comes
	// from the high 16 bits because the low bits of such a sequence repeat quickly; range must not
	// be 0.
	g_nRandomSeed = g_nRandomSeed * 1664525u + 1013904223u;
	return (g_nRandomSeed >> 16) % range;
}

void callScript(const char* name) { CScriptManager::GetInstance()->CallFunction(name, false, 0); }

void playBeat(const char* name) { IBattleSound::PlayBeat(name, false, false); }

const u8 RecordsMagic[4] = {'K', 'V', 'R', 'T'};
const u32 RecordsVersion = 1;
const std::size_t RecordsHeader = 12;
//! Name length (2), level (4), time (4) around the name bytes.
const std::size_t RecordFixed = 10;
const std::size_t RecordNameMax = 255;

void putU32(std::vector<u8>& out, u32 v)
{
	for (int i = 0; i < 4; ++i)
		out.push_back(static_cast<u8>(v >> (8 * i)));
}

// The top byte is widened to u32 first: as a promoted int, a value of 128 or more shifted by 24
// would reach the sign bit.
u32 getU32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

} // namespace zaverarace

CZaveraRace::CZaveraRace()
	: m_nFlagCount(0), m_nRemainTime(0), m_nLimitTime(0), m_nStateTime(0), m_nYellTime(0), m_ePrevState(RACE_NONE),
	  m_eState(RACE_NONE), m_nStateLimit()
{
}

void CZaveraRace::Init(int level, SZaveraRaceInfo& info)
{
	// A level without a limit reads 0; racing then ends on its first update as a run out of time.
	const int limit = info.limitTime[level];
	m_nLimitTime = m_nRemainTime = limit;
	m_nYellTime = 0;
	const CZaveraRaceManager* manager = CZaveraRaceManager::GetInstance();
	m_nStateLimit[RACE_START_READY] = manager->GetReadyTime();
	m_nStateLimit[RACE_START] = manager->GetCountTime();
	m_nStateLimit[RACE_RACING] = limit;
	m_nStateLimit[RACE_FINISH] = manager->GetFinishTime();
	m_nStateLimit[RACE_CEREMONY] = manager->GetCeremonyTime();
	m_nStateLimit[RACE_RESULT] = manager->GetResultTime();
	m_RaceInfo = info;
	m_RaceInfo.level = level;
	m_nFlagCount = 0;
	StateStart(RACE_START_READY);
	showTime(limit);
	zaverarace::callScript("ZaveraInit");
}

// Init overwrites the limits of states 1 to 6, so a hold has to be set after it.
void CZaveraRace::SetStateLimit(int state, int ms)
{
	if (state >= 0 && state < StateCount)
		m_nStateLimit[state] = ms;
}

void CZaveraRace::StateStart(int state)
{
	m_ePrevState = m_eState;
	m_eState = static_cast<ERaceState>(state);
	startStep(state);
	// Time past the old state's limit is dropped, not carried over: with a limit of 3000, two
	// updates of 1600 leave the next state at 0, not 200.
	m_nStateTime = 0;
}

void CZaveraRace::startStep(int state)
{
	IRaceGame* game = IRaceGame::Get();
	switch (state)
	{
	case RACE_START_READY:
		zaverarace::playBeat("Sound_zavera_yell");
		zaverarace::callScript("ZaveraStartReady");
		break;
	case RACE_START:
		if (game)
			game->SetStart();
		zaverarace::callScript("ZaveraStartCount");
		break;
	case RACE_RACING:
		zaverarace::playBeat("Sound_race_start");
		zaverarace::callScript("ZaveraRaceStart");
		break;
	case RACE_FINISH:
		zaverarace::playBeat("Sound_race_goal");
		if (game)
			game->DisplayFinish();
		zaverarace::callScript("ZaveraFinishInit");
		break;
	case RACE_CEREMONY:
		zaverarace::callScript("ZaveraCeremonyInit");
		break;
	case RACE_RESULT:
		result();
		break;
	default:
		break;
	}
}

void CZaveraRace::Update(int ms)
{
	m_nStateTime += ms;
	switch (m_eState)
	{
	case RACE_START_READY:
	case RACE_START:
	case RACE_FINISH:
	case RACE_CEREMONY:
	case RACE_RESULT:
		if (m_nStateLimit[m_eState] != -1 && m_nStateTime >= m_nStateLimit[m_eState])
			StateStart(m_eState + 1);
		break;
	case RACE_RACING:
		if (m_nYellTime < 1000)
			m_nYellTime += ms;
		else
		{
			m_nYellTime = 0;
			// Rolled on the update after the counter reaches 1000, so at most about once a second.
			// 14 of the 100 values pass: ten multiples of 11 and five of 20, with 0 in both.
			const u32 r = zaverarace::getRand(100);
			if (r % 11 == 0 || r % 20 == 0)
				zaverarace::playBeat("Sound_zavera_yell");
		}
		if (m_nStateTime < m_nStateLimit[RACE_RACING])
		{
			m_nRemainTime -= ms;
			showTime(m_nRemainTime);
		}
		else
		{
			// Exactly 0, whatever the last frame overshot, so that result() gets taken equal to
			// limit and treats the run as not finished.
			m_nRemainTime = 0;
			showTime(0);
			StateStart(RACE_FINISH);
		}
		break;
	default:
		break;
	}
}

void CZaveraRace::UnInit() { zaverarace::callScript("ZaveraUnInit"); }

void CZaveraRace::result()
{
	const int limit = m_nLimitTime;
	const int taken = limit - m_nRemainTime;
	zaverarace::callScript("ZaveraResultInit");
	RaceBestTimes& times = IRaceGame::BestTimes();
	const std::pair<std::string, int> key(m_RaceInfo.name, m_RaceInfo.level);
	// Only a finished run is a time: a run that ran out stores nothing, and a record at the
	// limit (an old save's run out of time) is no record.
	const bool finished = taken < limit;
	auto found = times.find(key);
	const bool hasBest = found != times.end() && found->second < limit;
	// Read before the table changes, so the screen gets the best time from before this run; -1
	// means none.
	const int shownBest = hasBest ? found->second : -1;
	bool give = false;
	// A missing record and one at or above the limit are handled alike: this run's time is stored
	// and the rewards are given. Later finishes can only lower the time.
	if (finished && !hasBest)
	{
		times[key] = taken;
		give = true;
	}
	else if (finished && taken < found->second)
		found->second = taken;
	int reward = -1;
	if (give)
	{
		for (int id : m_RaceInfo.rewards[m_RaceInfo.level])
		{
			if (!Singleton<CInventory>::GetInstance()->AddItemID(static_cast<u32>(id), -1, 1))
				os::Printer::logf(ELL_WARNING, "race: no room for reward %d", id);
			reward = id;
		}
	}
	IRaceGame* game = IRaceGame::Get();
	if (game)
		game->DisplayResult(taken, shownBest, limit, reward);
	if (taken < limit && game)
	{
		const int won = game->GetRaceWinCount() + 1;
		game->SetRaceWinCount(won);
		CTrophyProc::GetInstance()->OnTrigger(3, static_cast<unsigned>(won), true);
	}
}

void CZaveraRace::SplitTime(int ms, int& minutes, int& seconds, int& hundredths)
{
	// 83456 ms gives 1 minute, 83 - 60 = 23 seconds and 8345 - 8300 = 45 hundredths; the rest is
	// cut off, not rounded.
	minutes = ms / 60000;
	seconds = ms / 1000 - minutes * 60;
	hundredths = ms / 10 - (ms / 1000) * 100;
}

void CZaveraRace::showTime(int ms) const
{
	IRaceGame* game = IRaceGame::Get();
	if (!game)
		return;
	int minutes, seconds, hundredths;
	SplitTime(ms, minutes, seconds, hundredths);
	game->DisplayTime(minutes, seconds, hundredths);
}

void CZaveraRace::SetRandomSeed(u32 seed) { zaverarace::g_nRandomSeed = seed; }

u32 CZaveraRace::GetRandomSeed() { return zaverarace::g_nRandomSeed; }

std::vector<u8> CZaveraRace::EncodeBestTimes(const RaceBestTimes& table)
{
	std::vector<u8> out(zaverarace::RecordsMagic, zaverarace::RecordsMagic + 4);
	zaverarace::putU32(out, zaverarace::RecordsVersion);
	// The count precedes the records, so names too long to store are left out here by the same
	// test as in the loop below; otherwise decoding would fail.
	u32 count = 0;
	for (const auto& entry : table)
		count += entry.first.first.size() <= zaverarace::RecordNameMax;
	zaverarace::putU32(out, count);
	for (const auto& entry : table)
	{
		const std::string& name = entry.first.first;
		if (name.size() > zaverarace::RecordNameMax)
			continue;
		out.push_back(static_cast<u8>(name.size()));
		out.push_back(0);
		out.insert(out.end(), name.begin(), name.end());
		zaverarace::putU32(out, static_cast<u32>(entry.first.second));
		zaverarace::putU32(out, static_cast<u32>(entry.second));
	}
	return out;
}

bool CZaveraRace::DecodeBestTimes(const u8* bytes, std::size_t size, RaceBestTimes& table)
{
	if (!bytes || size < zaverarace::RecordsHeader || !std::equal(bytes, bytes + 4, zaverarace::RecordsMagic) ||
		zaverarace::getU32(bytes + 4) != zaverarace::RecordsVersion)
		return false;
	const u32 count = zaverarace::getU32(bytes + 8);
	// Each record takes at least 10 bytes, so a count that cannot fit is refused before the loop:
	// 32 bytes leave room for 20 / 10 = 2 records at most.
	if (count > (size - zaverarace::RecordsHeader) / zaverarace::RecordFixed)
		return false;
	RaceBestTimes read;
	std::size_t at = zaverarace::RecordsHeader;
	for (u32 i = 0; i < count; ++i)
	{
		if (size - at < zaverarace::RecordFixed)
			return false;
		const std::size_t length = bytes[at] | bytes[at + 1] << 8;
		// Compares against the bytes left, which cannot wrap: at never passes size, and the test
		// above ensured 10 more bytes.
		if (length > zaverarace::RecordNameMax || size - at - zaverarace::RecordFixed < length)
			return false;
		const std::string name(reinterpret_cast<const char*>(bytes + at + 2), length);
		at += 2 + length;
		const int level = static_cast<int>(zaverarace::getU32(bytes + at));
		const int ms = static_cast<int>(zaverarace::getU32(bytes + at + 4));
		at += 8;
		// A second record for the same name and level fails emplace and refuses the whole table.
		if (ms < 0 || !read.emplace(std::make_pair(name, level), ms).second)
			return false;
	}
	if (at != size)
		return false;
	table.swap(read);
	return true;
}

bool CZaveraRace::SaveBestTimes(const std::string& path, const RaceBestTimes& table)
{
	const std::vector<u8> bytes = EncodeBestTimes(table);
	if (!io::WriteFileReplacing(path, bytes.data(), bytes.size()))
	{
		os::Printer::logf(ELL_WARNING, "race: cannot save %s", path.c_str());
		return false;
	}
	return true;
}

bool CZaveraRace::LoadBestTimes(const std::string& path, RaceBestTimes& table)
{
	std::vector<u8> bytes;
	// A missing file is no records yet; a read error or bad bytes are logged.
	if (!io::ReadFileBytes(path, bytes))
	{
		if (errno != ENOENT)
			os::Printer::logf(ELL_WARNING, "race: cannot read %s", path.c_str());
		return false;
	}
	if (!DecodeBestTimes(bytes.data(), bytes.size(), table))
	{
		os::Printer::logf(ELL_WARNING, "race: %s is no race record file", path.c_str());
		return false;
	}
	return true;
}
