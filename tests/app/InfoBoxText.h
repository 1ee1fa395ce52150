#pragma once
// The field's information box (quest notices, finds, joins) as the player reads it.

#include <string>
#include "app/Application.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/MenuTestSupport.h"

namespace apptest
{

//! The information box's text as it shows now, "" while it is hidden.
inline std::string infoBoxText(Application* app)
{
	UI_GetItem* hud = dynamic_cast<UI_GetItem*>(app->getMenuMgr()->Get_GetItem());
	if (!hud || !hud->GetRoot())
		return "";
	swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(hud->Find("info_txt"));
	return field && field->get_visible() ? field->get_text_value().c_str() : "";
}

//! The box's OK, as a finger presses it.
inline void closeInfoBox(Application* app)
{
	if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(app->getMenuMgr()->Get_GetItem()))
		menuTestPress(*hud, "info_btn");
}

} // namespace apptest
