#ifndef KV_MENUS_IBATTLEHUDSINK_H
#define KV_MENUS_IBATTLEHUDSINK_H

#include <string>
#include <vector>

#include "core/Types.h"

//! A fighter as the battle HUD shows it.
struct BattleHudFighter
{
	//! 0-5, party first.
	int slot = -1;
	int charId = -1;
	std::string name;
	//! The state word; its top byte is the kind (0xD dead, 0xE out of the battle).
	pelune::u32 state = 0;
	int hp = 0;
	int maxHp = 0;
	int mp = 0;
	int maxMp = 0;
	int aiType = 0;

	bool isDown() const
	{
		const pelune::u32 kind = state >> 24;
		return kind == 0xD || kind == 0xE;
	}
};

//! One command of the controlled member's queue as the HUD shows it.
struct BattleHudQueued
{
	int skillId = -1;
	//! The element-chain effect, 0 for none.
	int effectId = 0;
};

//! What the battle HUD needs of the battle manager and the game state. The battle registers
//! one with UI_Battle::setBattle; without one the HUD's commands go nowhere.
class IBattleHudSink
{
public:
	virtual ~IBattleHudSink() {}

	//! CBattleManager::OnBattleCommand.
	virtual void OnBattleCommand(int command, const std::vector<int>& values) = 0;
	//! A whole target group (2 all allies, 3 all enemies, 5 every fighter) of a team.
	virtual void SelectTargetList(int type, int team) = 0;
	//! The fighters the player points at.
	virtual void SelectedTarget(const std::vector<int>& slots) = 0;
	virtual void SetPause(bool pause, bool allSounds) = 0;
	virtual bool IsPause() const = 0;
	virtual void SetBattleWin() = 0;
	virtual bool IsExistLimitBreakSkill() const = 0;
	virtual void RunAwayCancel() = 0;
	virtual void SetCheatSkill(bool on) = 0;

	//! The fighters of a side (party or enemies), in slot order.
	virtual std::vector<BattleHudFighter> GetFighters(bool party) const = 0;

	//! The game state's full-party-control flag.
	virtual bool getFullPartyControlMode() const = 0;
	//! The application's in-game menu request (loadfromSwf; 2 opens it in battle mode).
	virtual void requestInGameMenu(int mode) = 0;
};

#endif
