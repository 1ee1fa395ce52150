// The items column of the result screen in the demo's battles won without a steal (null driver,
// the build's content, seeded dice): it names exactly the items the battle put in the bag, each
// once, and an item the bag did not gain from this battle is not named.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/rpg/CInventory.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

using apptest::DemoFight;

struct LootFight
{
	const char* name;
	DemoFight fight;
};

const LootFight LootFights[] = {
	{"TaricsBattle", DemoFight::Taric},
	{"OrinsBattle", DemoFight::Orin},
	{"TheFirstWolves", DemoFight::First},
};

//! The items a battle of the demo may give, by their names on the screen.
struct LootItem
{
	u32 id;
	const char* name;
};
const LootItem LootItems[] = {{21201, "Wild Honey"}, {25101, "Revival Potion"}, {21001, "Potion"}};

class BattleResultLoot : public apptest::DemoMeetingFixture, public testing::WithParamInterface<LootFight>
{
};

} // namespace

TEST_P(BattleResultLoot, TheItemsColumnNamesWhatTheBagGained)
{
	ASSERT_NO_FATAL_FAILURE(meet("battle_result_loot", GetParam().fight, core::vector3df(0.7071f, 0.7071f, 0.0f)));
	CInventory* bag = CInventory::GetInstance();
	std::vector<u32> before;
	for (const LootItem& item : LootItems)
		before.push_back(bag->GetItemIDCount(int(item.id)));
	closeTheOpeningTip();
	winByTaps(90 * Second);
	ASSERT_EQ(0, Battle->m_nOutcome) << "won";
	IMenuBase* result = nullptr;
	for (int f = 0; f < 20 * Second && (!result || menuTestFieldText(*result, "_root.name1_txt").empty()); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	std::multiset<std::string> named;
	for (int i = 1; i <= 4; ++i)
	{
		const std::string path = "_root.item" + std::to_string(i) + "_txt";
		if (menuTestClipShown(*result, path.c_str()))
			named.insert(menuTestFieldText(*result, path.c_str()));
	}
	for (std::size_t k = 0; k < sizeof(LootItems) / sizeof(LootItems[0]); ++k)
	{
		const u32 gained = bag->GetItemIDCount(int(LootItems[k].id)) - before[k];
		EXPECT_EQ(gained > 0 ? 1u : 0u, named.count(LootItems[k].name))
		    << LootItems[k].name << ": the bag gained " << gained << " in this battle";
	}
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, BattleResultLoot, testing::ValuesIn(LootFights),
	[](const testing::TestParamInfo<LootFight>& info) { return std::string(info.param.name); });
