// The mini map of the demo's field, opened from the in-game menu as a person opens it (the
// build's content, a new game): the hero's marker is a clear mark that stands where the hero
// stands, and the save stone and the target of the first quest (Bram) have their markers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/actors/CCharNPC.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MenuBase.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

struct Spot
{
	double x, y;
};

class DemoMiniMap : public demofield::DemoField
{
protected:
	static double number(swfrt::character* clip, const char* member)
	{
		swfrt::as_value value;
		if (clip)
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	}
	//! The in-game menu from the field, then its Map entry.
	void openMap()
	{
		MenuMgr* menus = App->getMenuMgr();
		menus->setUIProcessEnable(MenuMgr::SlotInGameMenu, 1);
		frame();
		UI_InGameMenu* menu = dynamic_cast<UI_InGameMenu*>(menus->Get_InGameMenu());
		ASSERT_NE(nullptr, menu);
		menu->initFromField();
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
	swfrt::character* clip(const char* name) const { return Map->Find(name); }
	bool shown(const char* name) const
	{
		const swfrt::character* c = clip(name);
		return c && c->get_visible();
	}
	Spot at(const char* name) const { return Spot{number(clip(name), "_x"), number(clip(name), "_y")}; }
	//! Where the hero's marker stands with the leader at p.
	Spot heroAt(const vector3df& p)
	{
		place(p);
		frame(Second / 2);
		openMap();
		const Spot spot = at("hero_mc");
		EXPECT_TRUE(shown("hero_mc"));
		closeMap();
		return spot;
	}

	IMenuBase* Map = nullptr;
};

double apart(const Spot& a, const Spot& b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

TEST_F(DemoMiniMap, TheHerosMarkerStandsWhereHeIsAndTheSaveStoneAndBramHaveTheirs)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(openMap());
	ASSERT_TRUE(shown("hero_mc"));
	EXPECT_GE(number(clip("hero_mc"), "_width"), 24.0) << "a mark a person sees";
	EXPECT_GE(number(clip("hero_mc"), "_height"), 24.0);
	const double mapLeft = number(clip("map_mc"), "_x"), mapTop = number(clip("map_mc"), "_y");
	const double mapRight = mapLeft + number(clip("map_mc"), "_width"), mapBottom = mapTop + number(clip("map_mc"), "_height");
	ASSERT_TRUE(shown("save0_mc")) << "the field's save stone";
	ASSERT_TRUE(shown("quest0_mc")) << "Bram, whom the first quest asks for";
	const Spot save = at("save0_mc"), bramMark = at("quest0_mc");
	for (const Spot& s : {at("hero_mc"), save, bramMark})
	{
		EXPECT_GE(s.x, mapLeft);
		EXPECT_LE(s.x, mapRight);
		EXPECT_GE(s.y, mapTop);
		EXPECT_LE(s.y, mapBottom);
	}
	closeMap();

	// At the stone and beside Bram the hero's marker meets theirs; walked east and north of the
	// stone it moves right and up.
	const vector3df stone(-300, 200, 0);
	const Spot atStone = heroAt(stone);
	EXPECT_LT(apart(atStone, save), 12.0) << atStone.x << "," << atStone.y << " against " << save.x << "," << save.y;
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	const Spot atBram = heroAt(bram->m_vPos + vector3df(80, 0, 0));
	EXPECT_LT(apart(atBram, bramMark), 16.0) << atBram.x << "," << atBram.y << " against " << bramMark.x << "," << bramMark.y;
	const Spot east = heroAt(stone + vector3df(1500, 0, 0)), north = heroAt(stone + vector3df(0, 1500, 0));
	EXPECT_GT(east.x, atStone.x + 40.0);
	EXPECT_LT(std::fabs(east.y - atStone.y), 6.0);
	EXPECT_LT(north.y, atStone.y - 40.0);
	EXPECT_LT(std::fabs(north.x - atStone.x), 6.0);
}
