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
