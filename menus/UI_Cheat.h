#ifndef KV_MENUS_UI_CHEAT_H
#define KV_MENUS_UI_CHEAT_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The developer cheat menu of menu slot 22 (movie "cheat"): shows and sets the gold and the
//! player character's level, switches the battle HUD's win button and all-skills aid, fills
//! the inventory with test items and warps to any of the level table's 42 entries. Only
//! developer builds put it in its slot and open it.
class UI_Cheat : public IMenuBase
{
public:
	static const int kWarpCount = 42;
	//! The button value of warp i is kWarpFirstCommand + i; it is sent as MenuEvent::WarpFirst + i.
	static const int kWarpFirstCommand = 100;

	//! The warp button's label (display only), null outside 0-41.
	static const char* getWarpLabel(int index);

	//! Both own fields cleared.
	explicit UI_Cheat(const char* path = nullptr);

	//! Opens the menu with the gold and the player character's level (0 without one).
	void init();
	//! "setMapButton" for the 42 warps, then the first page.
	void setMapSelectButton();

	//! Commands 0 win button, 1 gold, 2 level, 3 all skills, 4 test items, 5 close, 100-141
	//! warps; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool isOpen() const { return m_bOpen != 0; }

	//! 1 while the menu is open.
	pelune::u8 m_bOpen;
	//! 1 once the test items were given.
	pelune::s32 m_nTestItems;
};

#endif
