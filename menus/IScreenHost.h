#ifndef KV_MENUS_ISCREENHOST_H
#define KV_MENUS_ISCREENHOST_H

#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CItem.h"
#include "game/rpg/SCharStat.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Vender.h"

//! What the screens need of the game, the application and each other. The game registers its
//! one host with MenuMgr::setScreenHost; the screens reach it through IMenuBase::host(). Every
//! call has a default: the screens' own fallbacks (the menu manager's slots, the game's party
//! and tables) or nothing at all, so a host overrides only what it provides. The defaults are
//! defined beside the screen that uses them (menus/UI_*.cpp).
class IScreenHost
{
public:
	//! The answer of a yes/no question: true for the first button.
	typedef void (*PopupAnswer)(bool yes);
	//! The answer of a one-button notice.
	typedef void (*PopupNotice)();

	virtual ~IScreenHost() {}

	// Shared by several screens.

	//! GameState::Set3DRenderEnable.
	virtual void set3DRenderEnable(bool enable) { static_cast<void>(enable); }
	//! GameState::SetPauseByButton.
	virtual void setPauseByButton(bool pause, bool allSounds)
	{
		static_cast<void>(pause);
		static_cast<void>(allSounds);
	}
	//! The field HUD's yes/no question (slot 21), a log line without one.
	virtual void setPopup(PopupAnswer answer, const char* message, const char* yes, const char* no);
	//! The field HUD's one-button notice.
	virtual void setsinglePopup(PopupNotice answer, const char* message, const char* button);
	//! A text of the game's text table ("" for a missing one).
	virtual std::string text(pelune::u32 id) const;
	//! UI_InGameMenu::initCreatedMode of slot 10.
	virtual void reopenInGameMenu();
	//! Clears both open flags of the in-game menu (slot 10).
	virtual void clearInGameMenuFlags();
	//! The world map of slot 17, opened from the mini map or the item-use screen.
	virtual void openWorldMap();
	//! The game state's current map identifier ("" when none).
	virtual const char* getCurrentMapName() { return ""; }

	// The pause menu (UI_InGameMenu); the screens it opens are the menu manager's slots.

	//! Application::ShowStatusBar.
	virtual void showStatusBar(bool show) { static_cast<void>(show); }
	//! The menu manager's visible flag of the battle slot (2), without its hide countdown.
	virtual void setBattleScreenVisible(bool visible) { static_cast<void>(visible); }
	//! UI_Inven::initInven(mode): 0 equipment, 1 status.
	virtual void openInven(int mode);
	//! UI_Shard::initShard.
	virtual void openShard();
	//! UI_Vender::InitInven.
	virtual void openItemUse();
	//! UI_SubQuest::init, and UI_SubQuest::setSelectedQuestBtn once the game filled it.
	virtual void openQuestLog();
	virtual void selectQuestButton();
	//! UI_SaveLoad::initLoad(1).
	virtual void openSaveSlots();
	//! UI_LeaderChange::init.
	virtual void openPartyOrder();
	//! UI_Option::init(1).
	virtual void openOptions();
	//! UI_MainMenu::initHelpMode.
	virtual void openHelp();
	//! UI_Battle::setPause(false), then UI_Battle::SetEndScreen when endScreen is set.
	virtual void resumeBattle(bool endScreen);
	//! UI_Race::setPause(false).
	virtual void resumeRaceHud();
	//! The menu manager's visible flag of the race slot (20).
	virtual void setRaceScreenVisible(bool visible);
	//! The race enters its end state (7) and its pause is lifted.
	virtual void endRace();
	//! Clears the conversation box's popup flag.
	virtual void clearDialogPopup();

	// The field HUD (UI_GetItem). Without a game it is never in field play and nobody rides.

	//! In the field state (8) with no state change pending.
	virtual bool isFieldPlay() const { return false; }
	//! The field character rides the mount.
	virtual bool isRiding() const { return false; }
	//! Opens the in-game menu in field mode.
	virtual void openInGameMenuFromField() {}
	//! Runs a script function without arguments.
	virtual void callScript(const char* name) { static_cast<void>(name); }
	//! What the object button acts on: one of UI_GetItem's ObjectKind values (0, other).
	virtual int facedObjectKind() const { return 0; }

	// The equipment screen (UI_Inven): by default the game's party and tables.

	//! The character identifiers of the party's member map, in the map's key order.
	virtual std::vector<std::string> memberKeys() const;
	//! The roster index of a character identifier, -1 when none.
	virtual int charIndex(const std::string& key) const;
	//! The roster's character identifier of an index ("" past the roster).
	virtual std::string charKey(int roster) const;
	//! True when the party holds a member of that roster index.
	virtual bool hasMember(int roster) const;
	virtual GameCommon::SCharStat ability(int roster) const;
	//! The member's level, 0 without the member.
	virtual unsigned level(int roster) const;
	//! A critical hit's damage in percent of the plain hit, as the battle's rule deals it; -1
	//! when no rule answers.
	virtual int criticalDamagePercent() const;
	//! The inventory's gold.
	virtual unsigned gold() const;
	virtual CItem wornItem(int roster, unsigned tab) const;
	virtual std::vector<CItem> equipList(int roster, unsigned tab) const;
	//! The table item with its percentages turned into values for the member.
	virtual CItem absoluteItem(int roster, unsigned id, unsigned serial) const;
	virtual bool changeEquipment(int roster, unsigned id, unsigned tab);
	//! The member equips its best items; false when there is no such member.
	virtual bool autoEquip(int roster);
	//! The member's current skill list (with the granted ones).
	virtual std::vector<int> memberSkills(int roster) const;
	//! The character record's skills without its basic attack; false without a record.
	virtual bool recordSkills(const std::string& key, std::vector<int>& out) const;
	//! The skill table's name and description; false without a record.
	virtual bool skillTexts(int id, std::string& name, std::string& description) const;
	//! The character table's display name, "" when it holds none.
	virtual std::string displayName(const std::string& key) const;
	virtual std::string itemName(unsigned id) const;
	virtual std::string itemDescription(unsigned id) const;

	// The shop and item-use screen (UI_Vender): by default the game's party.

	//! The leader's character identifier, "" without a leader.
	virtual std::string leaderId();
	//! CPlayer::CheckZaveraUseMap(false) of the leader; false without a leader.
	virtual bool checkZaveraUseMap();
	//! Sets the leader's Zavera request flag.
	virtual void requestZavera();
	//! The member at active party position 0-2.
	virtual UI_Vender::Member partyMember(int position);
	//! Uses the inventory tab's entry on the member of that roster index; false when the index
	//! gives no member.
	virtual bool useItem(int member, int tab, int index);
	//! Whether the inventory tab's entry is the item that calls the mount.
	virtual bool isMountItem(int tab, int index);

	// The world map (UI_WorldMap).

	//! GameState::GetWorldMapState of a region (0 by default).
	virtual int getWorldMapState(const char* identifier)
	{
		static_cast<void>(identifier);
		return 0;
	}
	//! GameState::OnMapMove: travels to the region.
	virtual void onMapMove(const char* identifier) { static_cast<void>(identifier); }
	//! UI_Vender::setVisibleMainWindow of the item-use screen.
	virtual void setVenderMainWindowVisible(bool visible) { static_cast<void>(visible); }
	//! UI_Vender::swfFree and both of its open flags cleared.
	virtual void releaseVender() {}

	// The save/load screen (UI_SaveLoad).

	//! UI_MainMenu::init of slot 11.
	virtual void reopenMainMenu();
	//! "freeTga"() on the title menu's movie.
	virtual void freeMainMenuPictures();
	//! UI_GetItem::setFieldUI of slot 21.
	virtual void restoreFieldUI();
	//! Reads the header of a save slot (0-3); false for an empty or unreadable slot.
	virtual bool loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& header)
	{
		static_cast<void>(slot);
		static_cast<void>(header);
		return false;
	}
	//! The display name of a map identifier (UI_WorldMap::getUiMapName of slot 17).
	virtual std::string mapDisplayName(const char* identifier);

	// The title menu (UI_MainMenu).

	//! Enables the save/load screen and opens its load page.
	virtual void openLoadPage() {}
	//! Refreshes the world map's localised names.
	virtual void initMapUiName() {}
	//! The dialog's html conversion of a game text.
	virtual std::string convertHtmlText2(const char* text) { return text ? text : ""; }
	//! The first word (the version) of the save slot's header, 0 for an empty or foreign slot.
	virtual int loadSaveHeaderVersion(int slot)
	{
		static_cast<void>(slot);
		return 0;
	}
	//! Ends the program.
	virtual void destroyApplication() {}
	//! Opens the address in the platform browser.
	virtual void openBrowser(const char* url);

	// The battle result (UI_BattleResult).

	//! CBattleManager::OnBattleCommand.
	virtual void onBattleCommand(int command, const std::vector<int>& values)
	{
		static_cast<void>(command);
		static_cast<void>(values);
	}

	// The race HUD (UI_Race). Without a race the gauges read 0.

	//! CZaveraRaceManager::SetPause.
	virtual void setRacePause(bool pause) { static_cast<void>(pause); }
	//! CZaveraRaceManager::SpeedButtonPressed.
	virtual void speedButtonPressed() {}
	//! The race enters state 3 (racing) or 7 (the end).
	virtual void setRaceState(int state) { static_cast<void>(state); }
	//! The race's maximum speed.
	virtual float getMaxSpeed() const { return 0.0f; }
	//! The script-set scales of the steering indicator and the speed gauge.
	virtual float getHandlingSense() const { return 0.0f; }
	virtual float getSpeedMultiplier() const { return 0.0f; }
	//! UI_Joystick::setShow.
	virtual void setJoystickShown(bool shown) { static_cast<void>(shown); }
	//! UI_InGameMenu::initFromRace.
	virtual void openInGameMenuFromRace() {}

	// The developer cheat menu (UI_Cheat).

	//! The battle HUD's (slot 2) win button on (1) or off (0).
	virtual void setWinButton(int on);
	//! The battle HUD's all-skills aid on (1) or off (0).
	virtual void setUseAllSkill(int on);
	//! The application's version text.
	virtual const char* getVersionText() const { return ""; }
};

#endif
