#ifndef KV_APP_SCREENLINKS_H
#define KV_APP_SCREENLINKS_H

#include <string>

#include <vector>

#include "menus/UI_BattleResult.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_Option.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Shard.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"

//! What the world map, the mini-map, the in-game menu and the screens it opens, the
//! item-use screen, the save/load screen, the title menu and the battle result need of the
//! game: the running GameState, the slot files and the application (nothing happens while
//! there is none).
class ScreenLinks : public UI_WorldMap::Links,
                    public UI_MiniMap::Links,
                    public UI_InGameMenu::Links,
                    public UI_Vender::Links,
                    public UI_SaveLoad::Links,
                    public UI_MainMenu::Links,
                    public UI_LeaderChange::Links,
                    public UI_Option::Links,
                    public UI_Shard::Links,
                    public UI_SubQuest::Links,
                    public UI_Tutorial::Links,
                    public UI_BattleResult::Game
{
public:
	//! Registers the one set of links with the map, in-game menu and item-use screens, and
	//! with the save/load and title screens unless they have links already.
	static void Register();
	//! Takes them back from the screens that still hold them.
	static void Unregister();
	static ScreenLinks& Instance();

	// The world map's regions stand for the levels the scripts' table "WorldMapRegions" puts
	// in them (level name = region identifier); a region it names no level for is a level of
	// its own name.
	//! The state of the region's level.
	int getWorldMapState(const char* identifier) override;
	//! The region of the level being played or loaded ("" without a game state).
	const char* getCurrentMapName() override;
	void set3DRenderEnable(bool enable) override;
	//! Travels to the region's level.
	void onMapMove(const char* identifier) override;
	void reopenInGameMenu() override;
	//! The world map of its slot, over the item-use screen (its airship) or the mini map.
	void openWorldMap() override;
	//! The item-use screen's main window, shown again when the world map over it closes.
	void setVenderMainWindowVisible(bool visible) override;
	//! The item-use screen lets go of its pictures and both of its open flags are cleared.
	void releaseVender() override;
	//! The in-game menu's two open flags cleared: the game resumes.
	void clearInGameMenuFlags() override;
	//! The running battle's command (the result screen's closing answer); none without a battle.
	void onBattleCommand(int command, const std::vector<int>& values) override;
	void clearDialogPopup() override;

	// The save/load screen.
	//! The slot file's header; false for a missing, empty or foreign slot.
	bool loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& header) override;
	void setPauseByButton(bool pause, bool allSounds) override;

	// The title menu.
	//! The save/load screen's load page, opened from the title.
	void openLoadPage() override;
	void initMapUiName() override;
	std::string convertHtmlText2(const char* text) override;
	//! The slot file's version (24), 0 for an empty, short or foreign slot.
	int loadSaveHeaderVersion(int slot) override;
	//! Closes the application (at the end of the running frame).
	void destroyApplication() override;

private:
	ScreenLinks() = default;

	std::string m_strCurrentRegion;
};

#endif
