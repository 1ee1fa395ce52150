#ifndef KV_GAME_BATTLE_IRACEGAME_H
#define KV_GAME_BATTLE_IRACEGAME_H

#include <map>
#include <string>
#include <utility>

#include "core/vector3d.h"

//! Best race times in ms, by race name and race level.
typedef std::map<std::pair<std::string, int>, int> RaceBestTimes;

//! What the ride race needs of the game state, its field character and the race screen
//! (UI_Race), which sit above this folder; the game registers itself here. Until one is
//! registered the speed reads 0, no field character exists, ground points are the points
//! themselves, nothing is shown and the best times live in a table of the process alone.
class IRaceGame
{
public:
	virtual ~IRaceGame() = default;

	//! The race speed the mounted character moves with.
	virtual float GetRaceSpeed() const = 0;
	virtual void SetRaceSpeed(float speed) = 0;
	//! The guide arrow's target moved; the arrow reads it again.
	virtual void OnGuideTargetChanged() = 0;
	//! The field character's position; false when there is none.
	virtual bool GetFieldCharacterPosition(pelune::core::vector3df& out) const = 0;
	//! The point moved onto the ground (GameState::GetSaftyZPos).
	virtual pelune::core::vector3df GetSaftyZPos(const pelune::core::vector3df& point) const = 0;
	//! The count of races won.
	virtual int GetRaceWinCount() const = 0;
	virtual void SetRaceWinCount(int count) = 0;
	//! The best-time table that the save game keeps.
	virtual RaceBestTimes& GetRaceBestTimes() = 0;

	//! The race screen.
	virtual void DisplayTime(int minutes, int seconds, int hundredths) = 0;
	virtual void DisplayFlag(int taken, int total) = 0;
	virtual void SetStart() = 0;
	virtual void DisplayFinish() = 0;
	//! Times in ms; record and reward -1 when there is none.
	virtual void DisplayResult(int time, int record, int limit, int reward) = 0;

	static void Register(IRaceGame* game) { s_pGame = game; }
	static IRaceGame* Get() { return s_pGame; }

	static float Speed() { return s_pGame ? s_pGame->GetRaceSpeed() : 0.0f; }
	static void SetSpeed(float speed)
	{
		if (s_pGame)
			s_pGame->SetRaceSpeed(speed);
	}
	static void GuideTargetChanged()
	{
		if (s_pGame)
			s_pGame->OnGuideTargetChanged();
	}
	static pelune::core::vector3df Ground(const pelune::core::vector3df& point)
	{
		return s_pGame ? s_pGame->GetSaftyZPos(point) : point;
	}
	static RaceBestTimes& BestTimes()
	{
		static RaceBestTimes own;
		return s_pGame ? s_pGame->GetRaceBestTimes() : own;
	}

private:
	static inline IRaceGame* s_pGame = nullptr;
};

#endif
