// The demo's field with the in-game menu at hand: its entries opened as a tap on them does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace demofield
{

class DemoFieldMenus : public DemoField
{
protected:
	//! The in-game menu from the field, then one of its entries (its command).
	void openFromMenu(const char* command)
	{
		UI_InGameMenu* menu = apptest::openInGameMenuFromField(App->getMenuMgr(), [this] { frame(); });
		ASSERT_NE(nullptr, menu);
		frame();
		menu->OnFSCommand(command, "");
		frame(Second / 2);
	}
	static double number(IMenuBase* screen, const std::string& path, const char* member)
	{
		return menuTestClipNumber(screen->Find(path.c_str()), member);
	}
};

} // namespace demofield
