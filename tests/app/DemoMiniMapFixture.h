// The demo's field with its mini map opened from the in-game menu, as a player opens it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MiniMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace demominimap
{

class DemoMiniMapOpen : public demofield::DemoField
{
protected:
	static double number(swfrt::character* clip, const char* member) { return menuTestClipNumber(clip, member); }
	//! The in-game menu from the field, then its Map entry.
	void openMap()
	{
		MenuMgr* menus = App->getMenuMgr();
		UI_InGameMenu* menu = apptest::openInGameMenuFromField(menus, [this] { frame(); });
		ASSERT_NE(nullptr, menu);
		frame();
		menu->OnFSCommand("15", "");
		frame(2);
		ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotMiniMap).visible);
		Map = menus->getMiniMap();
		ASSERT_NE(nullptr, Map);
	}
	void closeMap()
	{
		Map->OnFSCommand("1", "");
		App->getMenuMgr()->setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
		frame(2);
	}
	//! Whether the map's clip of that name shows.
	bool shown(const std::string& name) const
	{
		const swfrt::character* c = Map->Find(name.c_str());
		return c && c->get_visible();
	}
	//! The sign a clip shows (its one visible sym child), -1 for none or more.
	int kindOf(const std::string& path) const
	{
		int kind = -1;
		for (int k = 0; k < UI_MiniMap::LegendSigns; ++k)
			if (shown(path + ".sym" + std::to_string(k)))
			{
				if (kind >= 0)
					return -1;
				kind = k;
			}
		return kind;
	}
	IMenuBase* Map = nullptr;
};

} // namespace demominimap
