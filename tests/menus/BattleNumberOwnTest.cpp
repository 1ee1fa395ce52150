// A number over its fighter's head reads as another's where another body stands close above or
// beside that spot: it moves to the nearest place that stands nearer its own body than any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menus/UI_Battle.h"

namespace
{

using Box = UI_Battle::Box;

//! Across plus down between a number's digits (centred in its 90 wide field, 13 high) and a box.
int ownGapTo(const UI_Battle::ButtonPlace& at, int half, const Box& b)
{
	const int left = at.x + 45 - half, right = at.x + 45 + half, top = at.y, bottom = at.y + 13;
	return std::max({0, b.left - right, left - b.right}) + std::max({0, b.top - bottom, top - b.bottom});
}

struct CloseCase
{
	const char* what;
	Box own;
	Box other;
};

} // namespace

TEST(BattleNumberOwn, ANumberByAnotherBodyMovesNearerItsOwn)
{
	const CloseCase cases[] = {
		{"another's feet just over the head", Box{100, 100, 130, 160}, Box{100, 60, 130, 84}},
		{"another's feet over the head's right", Box{200, 150, 230, 220}, Box{222, 100, 260, 135}},
		{"another's shoulder beside the head", Box{300, 120, 330, 200}, Box{331, 96, 360, 200}},
	};
	for (const CloseCase& c : cases)
	{
		const int half = 9;
		const std::vector<Box> fighters = {c.own, c.other};
		const std::vector<UI_Battle::ButtonPlace> at =
			UI_Battle::placeNumbers({UI_Battle::NumberAsk{0, 0, 2 * half, UI_Battle::ButtonPlace{0, 0}}}, fighters, {});
		ASSERT_EQ(1u, at.size()) << c.what;
		const Box digits{at[0].x + 45 - half, at[0].y, at[0].x + 45 + half, at[0].y + 13};
		EXPECT_FALSE(digits.meets(c.other)) << c.what;
		EXPECT_LT(ownGapTo(at[0], half, c.own), ownGapTo(at[0], half, c.other)) << c.what << ": at " << at[0].x << ", " << at[0].y;
		EXPECT_LE(ownGapTo(at[0], half, c.own), 16) << c.what;
	}
}
