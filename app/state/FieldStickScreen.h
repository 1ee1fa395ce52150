#ifndef KV_APP_STATE_FIELDSTICKSCREEN_H
#define KV_APP_STATE_FIELDSTICKSCREEN_H

#include "menus/MenuMgr.h"
#include "menus/UI_Joystick.h"

//! Hides the field's stick when it shows (level loads, the title and the chapter's end).
inline void hideFieldStick()
{
	MenuMgr* menus = MenuMgr::getInstance();
	if (UI_Joystick* joystick = menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr)
		if (joystick->isShown())
			joystick->setShow(false);
}

#endif
