#ifndef KV_APP_LINKS_SCREENLINKS_H
#define KV_APP_LINKS_SCREENLINKS_H

#include <string>
#include <vector>

#include "menus/IScreenHost.h"
#include "menus/UI_SaveLoad.h"

//! The game's one host of the screens (IScreenHost): the world map, the mini-map, the in-game
//! menu and the screens it opens, the item-use screen, the save/load screen, the title menu,
//! the field HUD, the battle result, the race HUD and the cheat menu reach the running
//! GameState, the slot files, the race and the application through it (nothing happens while
//! there is none).
class ScreenLinks : public IScreenHost
{
public:
	//! Hands the host to the menu manager unless another host (a test's) is registered.
	static void Register();
	//! Takes it back if the menu manager still holds it.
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

	// The field HUD: pause into the in-game menu, and its script calls.
	bool isFieldPlay() const override;
	bool isRiding() const override;
	void openInGameMenuFromField() override;
	void callScript(const char* name) override;
	int facedObjectKind() const override;

	// The race HUD, over the race's link while it is registered.
	void setRacePause(bool pause) override;
	void speedButtonPressed() override;
	void setRaceState(int state) override;
	float getMaxSpeed() const override;
	float getHandlingSense() const override;
	float getSpeedMultiplier() const override;
	void setJoystickShown(bool shown) override;
	void openInGameMenuFromRace() override;

	//! The cheat menu's view of the application: the version text global loading read.
	const char* getVersionText() const override;

private:
	ScreenLinks() = default;

	std::string m_strCurrentRegion;
};

#endif
