// The in-game menu's Status page as a person opens it in the demo's field (null driver, the
// build's content): the figures it shows are those the battle deals with.
#include <gtest/gtest.h>

#include <string>

#include "core/SEvent.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

class StatusPage : public demofield::DemoField
{
protected:
	//! The pause button, then Status in the in-game menu: the page it opens.
	IMenuBase* openStatus()
	{
		tap(976, 48);
		frame(Second);
		tap(872, 121);
		frame(Second);
		MenuMgr* menus = App->getMenuMgr();
		EXPECT_TRUE(menus->getSlotState(MenuMgr::SlotInven).visible) << "Status opens";
		return menus->getSlotState(MenuMgr::SlotInven).visible ? menus->Get_Inven() : nullptr;
	}
};

} // namespace

// The battle's rule makes a critical hit strike twice as hard: the page says 200%, not the
// record's 0 that no blow reads.
TEST_F(StatusPage, CriticalDamageIsTheBattlesOwn)
{
	IMenuBase* page = openStatus();
	ASSERT_NE(nullptr, page);
	EXPECT_EQ("Status", menuTestFieldText(*page, "_root.title_txt"));
	EXPECT_EQ("Zadozod", menuTestFieldText(*page, "_root.name_txt"));
	EXPECT_EQ("CRI DMG 200%", menuTestFieldText(*page, "_root.stat_txt7"));
}

// An Ember Shard set in Zadozod's sword raises his attack by 30 % of his own: the page shows
// the raised figure and says how much of it the shard gave; a figure no shard raises says
// nothing more.
TEST_F(StatusPage, AShardsRaiseIsShownBesideTheFigure)
{
	CPlayer* zadozod = dynamic_cast<CPlayer*>(Leader);
	ASSERT_NE(nullptr, zadozod);
	const CItem sword = zadozod->GetEquipmentItem_UI(0);
	ASSERT_NE(0u, sword.m_nShardSlots) << "the sword takes a shard";
	CItemShardManager* shards = Singleton<CItemShardManager>::GetInstance();
	if (!shards->IsFindItem(sword.m_nSerial))
	{
		ASSERT_EQ(1, shards->AddItem(sword));
	}
	const CItem ember = Singleton<CItemManager>::GetInstance()->GetItem(32101);
	ASSERT_EQ(32101u, ember.m_nID) << "the Ember Shard";
	ASSERT_EQ(1, shards->AddShardToSlot(sword.m_nSerial, 0, ember));
	zadozod->UpdateAbility();
	const int raise = int(zadozod->GetDefaultAbility().Attack * 30 / 100);
	ASSERT_GT(raise, 0);

	IMenuBase* page = openStatus();
	ASSERT_NE(nullptr, page);
	EXPECT_EQ("ATK " + std::to_string(zadozod->GetAbility().Attack) + " (+" + std::to_string(raise) + ")",
		menuTestFieldText(*page, "_root.stat_txt2"));
	EXPECT_EQ("DEF " + std::to_string(zadozod->GetAbility().Defence), menuTestFieldText(*page, "_root.stat_txt3"));
}
