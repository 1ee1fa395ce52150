// Where UI_Battle::placeNumbers puts the damage numbers (design space, 480 x 320): over the
// fighter they name, and wholly on the screen with a margin at its top edge however high the
// fighter stands and whatever the HUD takes there.
#include <gtest/gtest.h>

#include <vector>

#include "menus/UI_Battle.h"

namespace
{

using Box = UI_Battle::Box;

struct NumberCase
{
	const char* name;
	Box fighter;
	std::vector<Box> hud;
	int age;
};

} // namespace

TEST(BattleNumberPlaces, ANumberStaysOnTheScreenUnderItsTopEdge)
{
	std::vector<Box> plates = UI_Battle::topBoxes();
	std::vector<Box> named = plates;
	// The action's name, under the plates, over a far wolf.
	named.push_back(Box{200, 21, 277, 35});
	const NumberCase cases[] = {
		{"a far wolf under the action's name", Box{218, 45, 239, 61}, named, 30},
		{"a wolf whose head touches the top", Box{218, 2, 239, 30}, plates, 30},
		{"a boar by the right edge at the top", Box{455, 0, 480, 20}, plates, 0},
	};
	for (const NumberCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<Box> fighters(6, Box{1, 0, 0, 0});
		fighters[3] = c.fighter;
		const std::vector<UI_Battle::NumberAsk> asks = {UI_Battle::NumberAsk{3, c.age, 16, UI_Battle::ButtonPlace{100, 100}}};
		const std::vector<UI_Battle::ButtonPlace> places = UI_Battle::placeNumbers(asks, fighters, c.hud);
		ASSERT_EQ(1u, places.size());
		// The number's text is 13 high; the movie lifts it a little each frame before the
		// next placing.
		EXPECT_GE(places[0].y, 4) << "at " << places[0].x << ", " << places[0].y;
		EXPECT_LE(places[0].y + 13, 320);
		EXPECT_GE(places[0].x + 45 - 8, 0);
		EXPECT_LE(places[0].x + 45 + 8, 480);
	}
}

TEST(BattleNumberPlaces, ANumberOnAFighterLowInTheViewStandsAtItsHeadWhereThePanelsLeaveRoom)
{
	// The command panel, the gauge and Auto at the bottom left and the members' plates at the
	// bottom right, as the movie draws them.
	std::vector<Box> hud = UI_Battle::topBoxes();
	for (const Box& panel : {Box{0, 232, 150, 320}, Box{86, 209, 150, 227}, Box{4, 212, 84, 224}, Box{330, 232, 480, 260},
			 Box{330, 261, 480, 289}})
		hud.push_back(panel);
	struct LowCase
	{
		const char* name;
		Box body;
		bool roomOverHead;
	};
	const LowCase cases[] = {
		{"a member between the panels, her head under the gauge's line", Box{275, 258, 300, 312}, true},
		{"a member under the command panel", Box{90, 250, 120, 312}, false},
	};
	for (const LowCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<Box> fighters(6, Box{1, 0, 0, 0});
		fighters[1] = c.body;
		const std::vector<UI_Battle::ButtonPlace> places =
			UI_Battle::placeNumbers({UI_Battle::NumberAsk{1, 0, 9, UI_Battle::ButtonPlace{100, 100}}}, fighters, hud);
		ASSERT_EQ(1u, places.size());
		const Box digits{places[0].x + 41, places[0].y, places[0].x + 49, places[0].y + 13};
		for (const Box& panel : hud)
			EXPECT_FALSE(digits.meets(panel)) << "at " << places[0].x << ", " << places[0].y;
		if (c.roomOverHead)
		{
			EXPECT_LE(c.body.top - digits.bottom, 6) << "at " << places[0].x << ", " << places[0].y << ": over the head";
			EXPECT_GE(c.body.top, digits.bottom) << "at " << places[0].x << ", " << places[0].y << ": not on the face";
		}
		EXPECT_LE(digits.bottom, 320);
	}
}
