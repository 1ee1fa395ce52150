// The world map as a person reads it against the places (null driver, the build's content):
// the ridge's region lies on the map the way the field's link to the ridge lies from the
// field's start.
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "game/world/CPotal.h"
#include "game/world/CGenPosition.h"
#include "menus/MenuMgr.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

using demofield::DemoField;
using demofield::Second;

namespace
{

class DemoWorldMapPlaces : public DemoField
{
protected:
	//! The middle of the region button on the map's stage (y grows downwards).
	bool regionMiddle(UI_WorldMap& map, const char* name, float& x, float& y)
	{
		swfrt::character* button = map.Find(name);
		if (!button)
			return false;
		swfrt::as_value left, top, width, height;
		button->get_member(swfrt::kx_stringi("_x"), &left);
		button->get_member(swfrt::kx_stringi("_y"), &top);
		button->get_member(swfrt::kx_stringi("_width"), &width);
		button->get_member(swfrt::kx_stringi("_height"), &height);
		x = float(left.to_number() + width.to_number() / 2);
		y = float(top.to_number() + height.to_number() / 2);
		return true;
	}
};

} // namespace

TEST_F(DemoWorldMapPlaces, TheRidgeLiesOnTheMapWhereTheFieldsLinkToItLeads)
{
	const CGenPosition* start = object<CGenPosition>("demo_start");
	const CPotal* link = object<CPotal>("link_ridge");
	ASSERT_NE(nullptr, start);
	ASSERT_NE(nullptr, link);
	const float east = link->m_vPosition.X - start->m_vPosition.X;
	const float north = link->m_vPosition.Y - start->m_vPosition.Y;
	ASSERT_GT(north, 0.0f) << "the link lies beyond the clearing, north of the start";

	UI_WorldMap* map = dynamic_cast<UI_WorldMap*>(App->getMenuMgr()->getWorldMap());
	ASSERT_NE(nullptr, map);
	map->initFromMiniMap();
	frame(2);
	ASSERT_NE(nullptr, map->GetRoot()) << "the map's movie is up";
	float meadowX = 0, meadowY = 0, ridgeX = 0, ridgeY = 0;
	// Region 4 is Bram's Meadow, region 10 the ridge.
	ASSERT_TRUE(regionMiddle(*map, "region4_btn", meadowX, meadowY));
	ASSERT_TRUE(regionMiddle(*map, "region10_btn", ridgeX, ridgeY));
	EXPECT_LT(ridgeY, meadowY) << "north on the map is up";
	if (east > 0.25f * north)
	{
		EXPECT_GT(ridgeX, meadowX) << "and east is to the right";
	}
	else if (east < -0.25f * north)
	{
		EXPECT_LT(ridgeX, meadowX) << "and west is to the left";
	}
}

// Tapping the region the party is in asks no travel, and the map says the party is there; a
// region it can travel to asks as before and the line goes.
TEST_F(DemoWorldMapPlaces, TappingThePartysOwnRegionSaysItIsThere)
{
	UI_WorldMap* map = dynamic_cast<UI_WorldMap*>(App->getMenuMgr()->getWorldMap());
	ASSERT_NE(nullptr, map);
	map->initFromMiniMap();
	frame(2);
	ASSERT_NE(nullptr, map->GetRoot()) << "the map's movie is up";
	EXPECT_EQ("", menuTestFieldText(*map, "_root.here_txt"));
	// Region 4 is Bram's Meadow, where the party stands.
	ASSERT_TRUE(menuTestPress(*map, "region4_btn"));
	frame(2);
	EXPECT_FALSE(State->m_bPopupShown) << "no travel is asked";
	EXPECT_EQ("You are here.", menuTestFieldText(*map, "_root.here_txt"));
	EXPECT_TRUE(menuTestClipShown(*map, "_root.here_txt"));
	ASSERT_TRUE(menuTestPress(*map, "region10_btn"));
	frame(2);
	EXPECT_EQ("", menuTestFieldText(*map, "_root.here_txt"));
}
