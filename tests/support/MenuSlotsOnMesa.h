#ifndef KV_TESTS_SUPPORT_MENU_SLOTS_ON_MESA_H
#define KV_TESTS_SUPPORT_MENU_SLOTS_ON_MESA_H

// The game's compiled movies in the menu manager's slots, and one frame of them drawn on Mesa
// over a magenta clear (a pixel of that colour is one no screen drew).

#include <string>

#include "core/IEventReceiver.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "swfrt/base/render_handler.h"
#include "video/driver/IVideoDriver.h"

//! Builds the slot's screen over the game's movie of that name; null when it cannot load.
template <class Screen> Screen* menuTestSlot(MenuMgr& menus, int index, const char* movie)
{
	menus.LoadSwf(index);
	IMenuBase* screen = menus.getSlot(index);
	if (!screen)
		return nullptr;
	screen->Create((std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + movie + ".swf").c_str());
	return dynamic_cast<Screen*>(screen);
}

//! One step of the screens and their frame, drawn into the driver's buffer.
inline void menuTestDrawSlots(MenuMgr& menus, pelune::video::IVideoDriver& driver)
{
	menus.Update(16);
	driver.setClearColor(pelune::video::SColor(255, 255, 0, 255));
	driver.clearBuffers(1);
	menus.Render();
	if (swfrt::s_render_handler)
		swfrt::s_render_handler->flush();
}

//! A press and a release at the point, each followed by a step; whether a screen took either.
inline bool menuTestTap(MenuMgr& menus, int x, int y)
{
	pelune::SEvent event;
	event.EventType = pelune::EET_MOUSE_INPUT_EVENT;
	event.MouseInput.ID = 1;
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	event.MouseInput.Event = pelune::EMIE_LMOUSE_PRESSED_DOWN;
	bool taken = menus.onEvent(event);
	menus.Update(16);
	event.MouseInput.Event = pelune::EMIE_LMOUSE_LEFT_UP;
	taken = menus.onEvent(event) || taken;
	menus.Update(16);
	return taken;
}

#endif
