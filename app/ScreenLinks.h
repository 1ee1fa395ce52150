#ifndef KV_APP_SCREENLINKS_H
#define KV_APP_SCREENLINKS_H

#include "menus/UI_InGameMenu.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"

//! What the world map, the mini-map, the in-game menu and the item-use screen need of the game
//! state, over the running GameState (nothing happens while there is none).
class ScreenLinks : public UI_WorldMap::Links,
                    public UI_MiniMap::Links,
                    public UI_InGameMenu::Links,
                    public UI_Vender::Links
{
public:
	//! Registers the one set of links with the four screen classes.
	static void Register();
	//! Takes them back from the screens that still hold them.
	static void Unregister();
	static ScreenLinks& Instance();

	int getWorldMapState(const char* identifier) override;
	//! The level being played or loaded ("" without a game state).
	const char* getCurrentMapName() override;
	void set3DRenderEnable(bool enable) override;
	void onMapMove(const char* identifier) override;
	void reopenInGameMenu() override;
	void clearDialogPopup() override;
};

#endif
