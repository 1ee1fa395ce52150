// Where UI_Battle::placeTargetButtons puts the target buttons (design space, 480 x 320), with
// the HUD's own boxes at the top: just above what each names where that is free, below only
// against the screen's top, and never over another fighter or button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "menus/UI_Battle.h"

namespace
{

using Box = UI_Battle::Box;

bool boxesMeet(const Box& a, const Box& b)
{
	return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct PlacesCase
{
	const char* name;
	std::vector<Box> bodies;
	//! The bodies that must have their buttons above them; the others below.
	std::vector<bool> above;
};

} // namespace

TEST(BattleTargetPlaces, EachButtonStandsJustAboveItsFighterWhereThereIsRoom)
{
	// The queue column, the member's name plate and the top buttons.
	const std::vector<Box> hud = UI_Battle::topBoxes();
	const PlacesCase cases[] = {
		{"three far monsters, their heads just under the queue's line",
			{Box{172, 70, 188, 92}, Box{257, 68, 273, 90}, Box{342, 72, 358, 94}, Box{300, 150, 330, 210}},
			{true, true, true}},
		{"two members in the middle of the screen", {Box{200, 120, 230, 200}, Box{300, 110, 330, 190}, Box{240, 60, 256, 80}},
			{true, true}},
		{"a monster against the screen's top beside one lower",
			{Box{250, 4, 266, 26}, Box{160, 90, 176, 112}, Box{380, 140, 410, 205}}, {false, true}},
	};
	for (const PlacesCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::vector<UI_Battle::TargetAsk> asks;
		for (std::size_t i = 0; i < c.above.size(); ++i)
			asks.push_back(UI_Battle::TargetAsk{c.bodies[i], static_cast<int>(i)});
		const std::vector<UI_Battle::ButtonPlace> places = UI_Battle::placeTargetButtons(asks, c.bodies, {}, hud);
		ASSERT_EQ(asks.size(), places.size());
		std::vector<Box> buttons;
		for (const UI_Battle::ButtonPlace& p : places)
			buttons.push_back(Box{p.x, p.y, p.x + UI_Battle::kTargetButtonWidth, p.y + UI_Battle::kTargetButtonHeight});
		for (std::size_t i = 0; i < buttons.size(); ++i)
		{
			const Box& b = buttons[i];
			const Box& named = c.bodies[i];
			SCOPED_TRACE(testing::Message() << "button " << i << " at " << b.left << ", " << b.top);
			if (c.above[i])
			{
				EXPECT_LE(b.bottom, named.top) << "above its fighter";
			}
			else
			{
				EXPECT_GE(b.top, named.top) << "below its fighter, there being no room above";
			}
			// Across it: the button's middle within its own half width of the fighter's.
			EXPECT_LE(std::abs((b.left + b.right) / 2 - (named.left + named.right) / 2), UI_Battle::kTargetButtonWidth / 2);
			for (std::size_t k = 0; k < c.bodies.size(); ++k)
			{
				if (k != i)
				{
					EXPECT_FALSE(boxesMeet(b, c.bodies[k])) << "over body " << k;
				}
			}
			for (std::size_t k = i + 1; k < buttons.size(); ++k)
				EXPECT_FALSE(boxesMeet(b, buttons[k])) << "over button " << k;
			for (const Box& panel : hud)
				EXPECT_FALSE(boxesMeet(b, panel)) << "over the HUD at " << panel.left << ", " << panel.top;
		}
	}
}

TEST(BattleTargetPlaces, AGroupsButtonStandsOverTheGroupBesideTheNamePlateRatherThanBelowIt)
{
	// Three monsters far off, the top of the group just under the member's name plate, which
	// leaves room above the group's right end; the party lower down.
	const std::vector<Box> bodies = {Box{115, 61, 136, 85}, Box{162, 48, 183, 72}, Box{206, 37, 225, 60},
		Box{280, 160, 310, 240}, Box{350, 150, 380, 230}};
	const Box group{115, 37, 225, 85};
	for (int plate : {60, 80})
	{
		SCOPED_TRACE(testing::Message() << "a name plate " << plate << " wide");
		const std::vector<Box> hud = UI_Battle::topBoxes(plate);
		const std::vector<UI_Battle::ButtonPlace> places =
			UI_Battle::placeTargetButtons({UI_Battle::TargetAsk{group, -1}}, bodies, {}, hud);
		ASSERT_EQ(1u, places.size());
		const Box b{places[0].x, places[0].y, places[0].x + UI_Battle::kTargetButtonWidth,
			places[0].y + UI_Battle::kTargetButtonHeight};
		SCOPED_TRACE(testing::Message() << "the button at " << b.left << ", " << b.top);
		EXPECT_LE(b.bottom, group.top) << "above the group";
		EXPECT_TRUE(b.left < group.right && b.right > group.left) << "over some of it";
		for (const Box& body : bodies)
			EXPECT_FALSE(boxesMeet(b, body));
		for (const Box& panel : hud)
			EXPECT_FALSE(boxesMeet(b, panel)) << "over the HUD at " << panel.left << ", " << panel.top;
	}
}

TEST(BattleTargetPlaces, AMemberHemmedInAtTheRightEdgeHasHisButtonOverHisFeetNotHisHead)
{
	// A member against the right edge, the other member up to his left and the mark over that
	// one's head: no room above him, beside him or below him reads as his alone.
	const std::vector<Box> bodies = {Box{376, 78, 401, 154}, Box{431, 145, 461, 217}, Box{14, 129, 75, 181}, Box{89, 66, 124, 97}};
	std::vector<Box> hud = UI_Battle::topBoxes();
	hud.push_back(Box{391, 78, 401, 94});
	const std::vector<UI_Battle::ButtonPlace> places = UI_Battle::placeTargetButtons(
		{UI_Battle::TargetAsk{bodies[0], 0}, UI_Battle::TargetAsk{bodies[1], 1}}, bodies, {}, hud);
	ASSERT_EQ(2u, places.size());
	const Box& member = bodies[1];
	const Box b{places[1].x, places[1].y, places[1].x + UI_Battle::kTargetButtonWidth, places[1].y + UI_Battle::kTargetButtonHeight};
	SCOPED_TRACE(testing::Message() << "his button at " << b.left << ", " << b.top);
	const int wide = member.right - member.left;
	EXPECT_FALSE(boxesMeet(b, Box{member.left + wide / 4, member.top + 3, member.right - wide / 4, (member.top + member.bottom) / 2}))
		<< "over his head and middle";
	EXPECT_TRUE(boxesMeet(b, member)) << "hemmed in, over his feet";
	// Still his: its middle nearer his than the other member's.
	const int middle = (b.left + b.right) / 2;
	EXPECT_LT(std::abs(middle - (member.left + member.right) / 2), std::abs(middle - (bodies[0].left + bodies[0].right) / 2));
	for (const Box& body : {bodies[0], bodies[2], bodies[3]})
		EXPECT_FALSE(boxesMeet(b, body));
}
