#ifndef KV_MENUS_MENUSCREENACCESS_H
#define KV_MENUS_MENUSCREENACCESS_H

// Small lookups the screens share: the text table and the menu manager's slots.

#include <cstdlib>

#include "core/Types.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"

//! A text of the game's text table.
inline const char* menuText(pelune::u32 id) { return CTextManager::GetInstance()->GetStr(id); }

//! Switches a menu slot's processing; nothing happens without a menu manager.
inline void menuSetSlot(int slot, unsigned char enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(slot, enable);
}

//! The whole decimal number a movie command is; false for null, "" or anything else.
inline bool menuCommandNumber(const char* command, long& code)
{
	if (!command)
		return false;
	char* end = nullptr;
	code = std::strtol(command, &end, 10);
	return end != command && !*end;
}

//! The screen of a menu slot as that class; null without a manager or for another class.
template <class Screen> Screen* menuSlotScreen(int slot)
{
	MenuMgr* manager = MenuMgr::getInstance();
	return manager ? dynamic_cast<Screen*>(manager->getSlot(slot)) : nullptr;
}

//! Brings back the in-game menu of its slot (UI_InGameMenu::initCreatedMode), if there is one.
inline void menuReopenInGameMenu()
{
	if (UI_InGameMenu* menu = menuSlotScreen<UI_InGameMenu>(MenuMgr::SlotInGameMenu))
		menu->initCreatedMode();
}

#endif
