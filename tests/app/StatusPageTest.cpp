// The in-game menu's Status page as a person opens it in the demo's field (null driver, the
// build's content): the figures it shows are those the battle deals with.
#include <gtest/gtest.h>

#include <string>

#include "core/SEvent.h"
#include "menus/MenuMgr.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

class StatusPage : public demofield::DemoField
{
};

} // namespace

// The battle's rule makes a critical hit strike twice as hard: the page says 200%, not the
// record's 0 that no blow reads.
TEST_F(StatusPage, CriticalDamageIsTheBattlesOwn)
{
	tap(976, 48);
	frame(Second);
	tap(872, 121);
	frame(Second);
	MenuMgr* menus = App->getMenuMgr();
	ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotInven).visible) << "Status opens";
	IMenuBase* page = menus->Get_Inven();
	ASSERT_NE(nullptr, page);
	EXPECT_EQ("Status", menuTestFieldText(*page, "_root.title_txt"));
	EXPECT_EQ("Zadozod", menuTestFieldText(*page, "_root.name_txt"));
	EXPECT_EQ("CRI DMG 200%", menuTestFieldText(*page, "_root.stat_txt7"));
}
