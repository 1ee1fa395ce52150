#ifndef KV_APP_LINKS_BATTLEGAMELINK_H
#define KV_APP_LINKS_BATTLEGAMELINK_H

#include <string>
#include <vector>

#include "core/vector3d.h"
#include "game/actors/IBattleEventsSink.h"
#include "game/battle/GAME_STATE.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IRaceGame.h"
#include "menus/IBattleHudSink.h"

class AuvraSoundManager;
class CBattleManager;
class CCharNPC;
class CPartySystem;
class CZaveraRaceManager;
class GameState;

//! The game's side of the battle and the race: the sound manager behind the battle's sound
//! calls, the game state and the race screen behind the race, the battle manager behind the
//! battle HUD, and the battle manager's animation-event hook behind the actors, and the game
//! state behind the battle's IBattleGame. Every call finds its target when it is made
//! (the sound manager's instance, the registered battle manager, the game state's instance,
//! the menus), so a missing one makes the call do nothing.
class BattleGameLink : public IBattleSound,
                       public IRaceGame,
                       public IBattleHudSink,
                       public IBattleEventsSink
{
public:
	//! Registers the one link with every interface; calling it again changes nothing.
	static void Register();
	//! Takes the link out of every interface that still holds it.
	static void Unregister();
	static BattleGameLink& Instance();

	// Battle-loading rules the game state applies.

	//! The encounter type from the leader's and the monster's positions and facings in the
	//! ground plane.
	static GameCommon::ENCOUNT_TYPE EncounterType(const pelune::core::vector3df& leaderPos,
	                                              const pelune::core::vector3df& leaderDir,
	                                              const pelune::core::vector3df& monsterPos,
	                                              const pelune::core::vector3df& monsterDir);
	//! The party's names in the first three positions of its order, empty ones skipped.
	static std::vector<std::string> BattlePartyNames(const CPartySystem& party);
	//! Up to three names of the monster's encounter list, or its own monster name when the
	//! list is empty; false for a character without encounter data.
	static bool EncounterEnemyNames(const CCharNPC& monster, std::vector<std::string>& names);

	// IBattleSound over AuvraSoundManager::s_instance.
	void PlayMusicName(const std::string& name, bool loop, bool resume) override;
	void StopMusicName() override;
	std::string GetMusicName() const override;
	void PlayAmbient(const std::string& name, bool loop, bool flag) override;
	void StopAmbient() override;
	std::string GetAmbientName() const override;
	void PauseBeat() override;
	void ResumeBeat() override;
	int GetSoundMapID(const std::string& name) const override;
	void Stop(int id, bool fade) override;
	void PlayBeatName(const std::string& name, bool loop, bool flag) override;
	void Ani_PlaySoundName(const std::string& name) override;
	void PlayBeatByFileName(const std::string& file) override;
	void SetBeatPitch(float pitch) override;

	// IRaceGame over the game state and the race screen.
	float GetRaceSpeed() const override;
	void SetRaceSpeed(float speed) override;
	void OnGuideTargetChanged() override;
	bool GetFieldCharacterPosition(pelune::core::vector3df& out) const override;
	pelune::core::vector3df GetSaftyZPos(const pelune::core::vector3df& point) const override;
	int GetRaceWinCount() const override;
	void SetRaceWinCount(int count) override;
	RaceBestTimes& GetRaceBestTimes() override;
	void DisplayTime(int minutes, int seconds, int hundredths) override;
	void DisplayFlag(int taken, int total) override;
	void SetStart() override;
	void DisplayFinish() override;
	void DisplayResult(int time, int record, int limit, int reward) override;

	// IBattleHudSink over the registered battle manager.
	void OnBattleCommand(int command, const std::vector<int>& values) override;
	void SelectTargetList(int type, int team) override;
	void SelectedTarget(const std::vector<int>& slots) override;
	void SetPause(bool pause, bool allSounds) override;
	bool IsPause() const override;
	void SetBattleWin() override;
	bool IsExistLimitBreakSkill() const override;
	void RunAwayCancel() override;
	void SetCheatSkill(bool on) override;
	std::vector<BattleHudFighter> GetFighters(bool party) const override;
	bool getFullPartyControlMode() const override;
	void requestInGameMenu(int mode) override;

	// The race HUD's calls (through the screens' host) over the race manager.
	void setRacePause(bool pause);
	void speedButtonPressed();
	void setRaceState(int state);
	float getMaxSpeed() const;
	float getHandlingSense() const;
	float getSpeedMultiplier() const;
	void setJoystickShown(bool shown);
	void openInGameMenuFromRace();

	// IBattleEventsSink over the registered battle manager.
	bool IsInBattle() const override;
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;

private:
	BattleGameLink() = default;

	static CBattleManager* battle();
	static GameState* game();
	static AuvraSoundManager* sound();
};

#endif
