#ifndef KV_MENUS_UI_BATTLE_H
#define KV_MENUS_UI_BATTLE_H

#include <string>
#include <vector>

#include "menus/IBattleHudSink.h"
#include "menus/UI_MenuBase.h"

//! The battle HUD of menu slot 2 (movie "battle"): command tabs, target lists, the queue of
//! the controlled member, pause, run-away and the developer win button, and the gauges,
//! damage numbers, popups and markers the battle logic reports.
class UI_Battle : public IMenuBase
{
public:
	//! The place of a popup over a fighter.
	struct PopupPos
	{
		bool active;
		int x;
		int y;
	};

	//! A target list entry: a fighter slot and its character id, or a group number in both.
	struct TargetEntry
	{
		int slot;
		int charId;
	};

	static const int kPopupCount = 12;
	//! The 13 fixed texts, in the order "setStr" takes them.
	static const pelune::u32 kTexts[13];

	static void setBattle(IBattleHudSink* battle) { s_pBattle = battle; }
	static IBattleHudSink* getBattle() { return s_pBattle; }

	explicit UI_Battle(const char* path = nullptr);
	~UI_Battle() override;

	// Commands and targeting.
	void SetFirstScreen(int gauge, bool fullPartyControl);
	void SetEndScreen();
	void setStr();
	void setSkillButton(const char* name, int id, int mpCost, int targetType, bool limitBreak, bool flag);
	void setItemTotButton();
	void setItemButton(const char* name, int id, int targetType, int count);
	void getMonsterList(int type);
	//! Up to ten entries of the list type (empty for an unknown type).
	std::vector<TargetEntry> buildTargetList(int type) const;
	//! "" for -1, texts 2211-2213 for the groups, else the character database's name.
	std::string getCharName(int charId) const;
	void setQueue(int mode, const std::vector<BattleHudQueued>& queue, int index);
	void setPause(bool pause);
	void setPauseAni(bool on);
	void setRunAwayVisible(bool on);
	void setLeftButtonDisable(bool on);
	void setSkillEnd();
	void setWinButton(int state);
	void setUseAllSkill(int value);
	bool getFullPartyControlMode() const;
	void showCharacterUI(int slot, bool flag);
	void setDisableSkillChar(int slot, int value);
	//! 2 for target types 0, 2 and 6, else 1.
	static int getTabIndex(int targetType);

	// Gauges, popups and markers.
	void setCharacter_HP(int slot, int hp, int maxHp);
	void setCharacter_MP(int slot, int mp, int maxMp);
	void setLimitBreakValue(int slot, int gauge);
	void setAIType(int slot, int aiType);
	void SetAction(int gauge);
	void setTotalDamage(int total);
	void SetDamage(int slot, int amount, int x, int y);
	void SetHeal(int slot, int amount, int x, int y);
	void showDodge(int x, int y, int unused);
	void showCritical(int x, int y, int unused);
	void setParalizeUI(int slot, int x, int y);
	void removeSilenceUI(int slot);
	void setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp);
	void removeSenseUI(int slot);
	//! marks holds nine element marks (1, 0 or -1); the panel shows marks 1-4, 7 and 8.
	void setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9]);
	void setSkillNamePopup(const char* text);
	void setSkillNamePopupCutScean(const char* text, bool flag);
	void Battle_DisplayAction(bool show, const char* text);
	void SetClickedPointXY(int x, int y);

	//! Scaled into the 480 x 320 space and kept in [min, min + 480 - size].
	static int getInX(int min, int size, int x);
	//! Scaled; a negative result becomes min, one above min + 320 - size that bound.
	static int getInY(int min, int size, int y);
	//! y at least 60, then kept above 155 - h (x <= 135) or 257 - h.
	static int applyBand(int x, int y, int h);
	//! Moves y off the other damage and heal numbers and stores record r.
	int setDamageDispPos(int r, int x, int y);

	bool isHudShown() const { return m_bHudShown; }
	int getCurrentCharIndex() const { return m_nCurrentCharIndex; }
	int getWinButton() const { return m_nWinButton; }
	int getUseAllSkill() const { return m_nUseAllSkill; }
	bool isTargetListLocked() const { return m_bTargetListLocked; }
	const PopupPos& getPopupPos(int i) const { return m_PopupPos[i < 0 || i >= kPopupCount ? 0 : i]; }

	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

private:
	void clearPopups();
	bool popupOverlaps(int x, int y) const;
	//! Clamps and bands a popup over a fighter.
	void placePopup(int& x, int& y, int minX, int sizeX, int minY, int sizeY, int h) const;
	void call(const char* name);

	bool m_bHudShown;
	int m_nCurrentCharIndex;
	int m_nWinButton;
	int m_nUseAllSkill;
	bool m_bTargetListLocked;
	PopupPos m_PopupPos[kPopupCount];

	static IBattleHudSink* s_pBattle;
};

#endif
