#ifndef KV_GAME_BATTLE_IBATTLEUI_H
#define KV_GAME_BATTLE_IBATTLEUI_H

#include <list>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CCharacterInfo.h"
#include "game/rpg/SDropItem.h"
#include "game/rpg/SSKILL_USE.h"

//! One party member's line of a won battle's result screen.
struct SBattleResultLine
{
	std::string Name;
	pelune::u32 ExpBefore = 0;
	//! The EXP at which the member's next level starts, after the battle's experience.
	pelune::u32 MaxExp = 0;
	pelune::s32 Index = 0;
	pelune::s32 ExpAfter = 0;
	//! The next level's EXP as the battle began: the counting shows the level-up line there.
	pelune::u32 LevelUpExp = 0;
};

//! The battle screens as the battle manager and the fighters drive them: the battle HUD of
//! menu slot 2, and through it the result screen and the screen fade. The HUD sits above this
//! folder and registers itself while it exists; until one is registered Get() is null and the
//! callers skip every call.
class IBattleUI
{
public:
	//! Damage numbers of slots 0-5, heal numbers of slots 0-5, then the last MISS and CRITICAL.
	static const int kPopupTimerCount = 14;

	virtual ~IBattleUI() {}

	// Start and end of the HUD.
	virtual void SetFirstScreen(int gauge, bool fullPartyControl) = 0;
	virtual void SetEndScreen() = 0;
	//! Does nothing.
	virtual void showCharacterUI(int slot, bool flag) = 0;

	// Party panels and the controlled member.
	virtual void setCharacter_HP(int slot, int hp, int maxHp) = 0;
	virtual void setCharacter_MP(int slot, int mp, int maxMp) = 0;
	virtual void setAIType(int slot, int aiType) = 0;
	virtual void setLimitBreakValue(int slot, int gauge) = 0;
	//! The controlled member's action gauge.
	virtual void SetAction(int gauge) = 0;
	//! mode 0 command added (index = its chain value), 1 first command handed over (index = the
	//! member's slot), 3 command cancelled, 4 the queue is full.
	virtual void setQueue(int mode, std::list<GameCommon::SSKILL_USE>& queue, int index) = 0;
	virtual void setRunAwayVisible(bool on) = 0;
	virtual void setLeftButtonDisable(bool on) = 0;
	virtual void setSkillButton(const char* name, int id, int mpCost, int targetType, bool limitBreak, bool flag) = 0;
	//! Does nothing.
	virtual void setDisableSkillChar(int slot, int value) = 0;

	// Popups over the fighters, at screen pixels.
	virtual void SetClickedPointXY(int x, int y) = 0;
	virtual void setTotalDamage(int total) = 0;
	virtual void SetDamage(int slot, int amount, int x, int y) = 0;
	virtual void SetHeal(int slot, int amount, int x, int y) = 0;
	virtual void showDodge(int x, int y, int slot) = 0;
	virtual void showCritical(int x, int y, int slot) = 0;
	virtual void setParalizeUI(int slot, int x, int y) = 0;
	virtual void removeSilenceUI(int slot) = 0;
	virtual void setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp) = 0;
	virtual void removeSenseUI(int slot) = 0;
	//! marks: nine element marks, 1 resistant, -1 weak, 0 neither.
	virtual void setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9]) = 0;
	virtual void setSkillNamePopup(const char* text) = 0;
	virtual void setSkillNamePopupCutScean(const char* text, bool flag) = 0;
	//! The action message line.
	virtual void Battle_DisplayAction(bool show, const char* text) = 0;

	// The popup timers (a switched-on flag and a millisecond counter each).
	virtual bool isPopupTimerOn(int record) const = 0;
	virtual int getPopupTimer(int record) const = 0;
	virtual void setPopupTimer(int record, bool on, int ms) = 0;

	// The other battle screens.
	//! The menu manager stops (false) or starts processing the battle screen's slot; a stand-in
	//! screen need not do anything.
	virtual void SetBattleScreenProcess(bool on) { static_cast<void>(on); }
	//! The menu manager starts processing the result screen's slot.
	virtual void OpenResultScreen() = 0;
	virtual void ShowResultVector(const std::vector<SBattleResultLine>& lines, pelune::u32 gold, pelune::s32 value,
		int timeRank, int damageRank, const std::vector<SDropItem>& drops,
		const std::vector<CCharacterInfo>& monsters) = 0;
	//! The screen fade replays the hide animation of its second layer.
	virtual void ReplayCameraFade() = 0;

	static void Register(IBattleUI* ui) { s_pUI = ui; }
	//! Clears the registration when it is ui's.
	static void Unregister(IBattleUI* ui)
	{
		if (s_pUI == ui)
			s_pUI = nullptr;
	}
	static IBattleUI* Get() { return s_pUI; }

private:
	static inline IBattleUI* s_pUI = nullptr;
};

#endif
