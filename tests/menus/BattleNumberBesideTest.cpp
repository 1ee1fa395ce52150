// Two numbers at once on a fighter who stands low on the screen (its head under the lowest line a
// number may take, over the bottom panels): the second goes beside the first, still within reach
// of the fighter's body, not up and away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menus/UI_Battle.h"

namespace
{

using Box = UI_Battle::Box;

struct LowFighter
{
	const char* name;
	Box body;
};

//! The gap between a number's digits (centred in its 90 wide field, 13 high) and a box.
int gapTo(const UI_Battle::ButtonPlace& at, int half, const Box& b)
{
	const int left = at.x + 45 - half, right = at.x + 45 + half, top = at.y, bottom = at.y + 13;
	const int dx = std::max({0, b.left - right, left - b.right});
	const int dy = std::max({0, b.top - bottom, top - b.bottom});
	return std::max(dx, dy);
}

} // namespace

TEST(BattleNumberBeside, TwoNumbersOnALowFighterStayByItsBody)
{
	const LowFighter cases[] = {
		{"Zadozod near the bottom right of the middle", Box{287, 236, 320, 309}},
		{"a wolf low by the right edge", Box{452, 240, 480, 312}},
		{"a wolf low by the left edge", Box{0, 240, 26, 312}},
	};
	for (const LowFighter& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<Box> fighters(6, Box{1, 0, 0, 0});
		fighters[0] = c.body;
		// A hurt and a heal of one digit each, the older first.
		const std::vector<UI_Battle::NumberAsk> asks = {UI_Battle::NumberAsk{0, 6, 9, UI_Battle::ButtonPlace{100, 100}},
			UI_Battle::NumberAsk{0, 0, 9, UI_Battle::ButtonPlace{100, 100}}};
		const std::vector<UI_Battle::ButtonPlace> places = UI_Battle::placeNumbers(asks, fighters, UI_Battle::topBoxes());
		ASSERT_EQ(2u, places.size());
		for (const UI_Battle::ButtonPlace& at : places)
		{
			EXPECT_LE(gapTo(at, 4, c.body), 40) << "at " << at.x << ", " << at.y;
			EXPECT_GE(at.x + 45 - 4, 0);
			EXPECT_LE(at.x + 45 + 4, 480);
		}
		const Box first{places[0].x + 41, places[0].y, places[0].x + 49, places[0].y + 13};
		const Box second{places[1].x + 41, places[1].y, places[1].x + 49, places[1].y + 13};
		EXPECT_FALSE(first.meets(second)) << places[0].x << ", " << places[0].y << " and " << places[1].x << ", " << places[1].y;
	}
}
