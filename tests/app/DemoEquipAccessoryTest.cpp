// The Equipment page as a person uses it in the demo's field (null driver, the build's content):
// an accessory's row promises only what wearing it gives, and paging to the next member closes
// the list opened for the one before.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Tutorial.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using demofield::Second;

namespace
{

const int EquipAccessoryTab = 3;
//! The figures the page shows on the left that an accessory's row could promise.
const char* const EquipAccessoryFigures[] = {"_root.stat_txt3", "_root.stat_txt5", "_root.stat_txt6", "_root.stat_txt10"};

class DemoEquipAccessory : public demofield::DemoField
{
protected:
	//! The pause button, then Equipment in the in-game menu: the page it opens.
	IMenuBase* openEquipment()
	{
		tap(976, 48);
		frame(Second);
		tap(645, 121);
		frame(Second);
		MenuMgr* menus = App->getMenuMgr();
		// The first visit's tip is read and closed with its OK.
		for (int i = 0; i < 3 && tipShown(); ++i)
			tap(512, 524);
		EXPECT_FALSE(tipShown());
		EXPECT_TRUE(menus->getSlotState(MenuMgr::SlotInven).visible) << "Equipment opens";
		return menus->getSlotState(MenuMgr::SlotInven).visible ? menus->Get_Inven() : nullptr;
	}
	bool tipShown() const
	{
		const MenuMgr* menus = App->getMenuMgr();
		const UI_Tutorial* tips = dynamic_cast<const UI_Tutorial*>(menus->getTutorial());
		return tips && menus->getSlotState(MenuMgr::SlotTutorial).visible && tips->getVisibleFlag(UI_Tutorial::FlagPopup);
	}
	//! The accessory place, which lists what the bag holds for it.
	void openAccessories()
	{
		tap(522, 316);
		frame(Second / 2);
	}
	//! The row of the list whose button names the item, or -1.
	static int rowOf(IMenuBase& page, const std::string& name)
	{
		for (int row = 0; row < 8; ++row)
		{
			const std::string button = "_root.item_btn" + std::to_string(row);
			if (menuTestClipShown(page, button.c_str()) && menuTestFieldText(page, (button + ".label_txt").c_str()) == name)
				return row;
		}
		return -1;
	}
	static bool anyRowShown(IMenuBase& page)
	{
		for (int row = 0; row < 8; ++row)
			if (menuTestClipShown(page, ("_root.item_btn" + std::to_string(row)).c_str()))
				return true;
		return false;
	}
	//! A tap on the middle of the row's button, where the list shows it.
	void tapRow(int row)
	{
		IMenuBase* page = App->getMenuMgr()->Get_Inven();
		ASSERT_NE(nullptr, page);
		swfrt::character* button = page->Find(("_root.item_btn" + std::to_string(row)).c_str());
		ASSERT_NE(nullptr, button);
		tap(822, int(menuTestClipNumber(button, "_y") + menuTestClipNumber(button, "_height") / 2));
		frame(Second / 2);
	}
	int roster(const char* key) { return State->m_PartySystem.GetCharIndex(key); }
};

struct EquipAccessory
{
	const char* label;
	unsigned id;
	const char* name;
	const char* keptOff;
};

const EquipAccessory EquipAccessories[] = {
	{"ZaveraPlume", 13150, "Zavera Plume", "Paralyze"},
	{"FangAmulet", 13101, "Fang Amulet", "Poison"},
};

void PrintTo(const EquipAccessory& accessory, std::ostream* out) { *out << accessory.name; }

class DemoEquipAccessoryRow : public DemoEquipAccessory, public testing::WithParamInterface<EquipAccessory>
{
};

} // namespace

// The row says nothing of figures that wearing it leaves as they are; worn, the figures shown and
// the member's own stay put, and its option takes effect.
TEST_P(DemoEquipAccessoryRow, TheRowPromisesOnlyWhatWearingGives)
{
	const EquipAccessory& accessory = GetParam();
	CPlayer* zadozod = State->m_PartySystem.GetPartyMember("zadozod");
	ASSERT_NE(nullptr, zadozod);
	ASSERT_FALSE(zadozod->GetAbility().Conditions.IsImmune(accessory.keptOff)) << "not kept off before";
	ASSERT_EQ(1, CInventory::GetInstance()->AddItemID(accessory.id, -1, 1) > 0 ? 1 : 0);
	const GameCommon::SCharStat before = zadozod->GetAbility();

	IMenuBase* page = openEquipment();
	ASSERT_NE(nullptr, page);
	std::string shown[4];
	for (int i = 0; i < 4; ++i)
		shown[i] = menuTestFieldText(*page, EquipAccessoryFigures[i]);
	openAccessories();
	const int row = rowOf(*page, accessory.name);
	ASSERT_GE(row, 0) << "the list offers it";
	EXPECT_EQ("", menuTestFieldText(*page, ("_root.item_txt" + std::to_string(row)).c_str()))
	    << "what its row says wearing it changes";

	tapRow(row);
	IScreenHost screens;
	ASSERT_EQ(accessory.id, screens.wornItem(roster("zadozod"), EquipAccessoryTab).m_nID) << "worn";
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(shown[i], menuTestFieldText(*page, EquipAccessoryFigures[i]));
	const GameCommon::SCharStat after = zadozod->GetAbility();
	EXPECT_EQ(before.Defence, after.Defence);
	EXPECT_EQ(before.MagicDefence, after.MagicDefence);
	EXPECT_EQ(before.Critical, after.Critical);
	EXPECT_EQ(before.Evade, after.Evade);
	EXPECT_EQ("DEF " + std::to_string(after.Defence), menuTestFieldText(*page, "_root.stat_txt3"));
	EXPECT_TRUE(after.Conditions.IsImmune(accessory.keptOff)) << "its option keeps " << accessory.keptOff << " off";
}

INSTANTIATE_TEST_SUITE_P(Accessories, DemoEquipAccessoryRow, testing::ValuesIn(EquipAccessories),
	[](const testing::TestParamInfo<EquipAccessory>& info) { return std::string(info.param.label); });

// The accessory list opened on Zadozod's page closes when ">" shows Lysty's: its rows, tapped,
// would put his choices on her.
TEST_F(DemoEquipAccessory, PagingToTheNextMemberClosesTheOpenList)
{
	State->AddPartyMember("lysty", "lysty", 1);
	ASSERT_GT(CInventory::GetInstance()->AddItemID(13101, -1, 1), 0);
	IMenuBase* page = openEquipment();
	ASSERT_NE(nullptr, page);
	ASSERT_EQ("Zadozod", menuTestFieldText(*page, "_root.name_txt"));
	openAccessories();
	ASSERT_GE(rowOf(*page, "Fang Amulet"), 0) << "the list is open";

	tap(748, 32);
	frame(Second / 2);
	ASSERT_EQ("Lysty", menuTestFieldText(*page, "_root.name_txt"));
	EXPECT_FALSE(anyRowShown(*page)) << "Zadozod's list stays open on Lysty's page";
	tapRow(0);
	IScreenHost screens;
	EXPECT_EQ(0u, screens.wornItem(roster("lysty"), EquipAccessoryTab).m_nID) << "a tap where the row was wears nothing";
	EXPECT_EQ(1u, CInventory::GetInstance()->GetItemIDCount(13101)) << "the amulet stays in the bag";
}

// The weapon list after the Ember Blade is worn: it no longer offers the blade worn, and offers
// the Short Sword that went back to the bag, its figures against the blade now worn.
TEST_F(DemoEquipAccessory, AWornWeaponLeavesTheListAndTheOneTakenOffComesBack)
{
	const unsigned emberBlade = 12101;
	ASSERT_GT(CInventory::GetInstance()->AddItemID(emberBlade, -1, 1), 0);
	IMenuBase* page = openEquipment();
	ASSERT_NE(nullptr, page);
	tap(522, 82);
	frame(Second / 2);
	const int row = rowOf(*page, "Ember Blade");
	ASSERT_GE(row, 0) << "the list offers the blade";
	EXPECT_EQ(-1, rowOf(*page, "Short Sword")) << "the sword worn is not offered";
	tapRow(row);
	IScreenHost screens;
	ASSERT_EQ(emberBlade, screens.wornItem(roster("zadozod"), 0).m_nID) << "worn";
	EXPECT_EQ(-1, rowOf(*page, "Ember Blade")) << "the blade worn is still offered";
	const int sword = rowOf(*page, "Short Sword");
	ASSERT_GE(sword, 0) << "the sword taken off is offered";
	EXPECT_NE(std::string::npos, menuTestFieldText(*page, ("_root.item_txt" + std::to_string(sword)).c_str()).find("(-"))
		<< "against the blade now worn the sword gives less: "
		<< menuTestFieldText(*page, ("_root.item_txt" + std::to_string(sword)).c_str());
}
