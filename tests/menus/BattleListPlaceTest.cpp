// Where the battle HUD's Skill and Item lists open among their places: never over the HUD's own
// buttons and panels while a place leaves them free (the pause button at the top right above
// all), then off the member in command, then over the least of the other fighters.
#include <gtest/gtest.h>

#include <vector>

#include "menus/UI_Battle.h"

namespace
{

using Box = UI_Battle::Box;

struct ListCase
{
	const char* what;
	std::vector<Box> places;
	Box acting;
	std::vector<Box> others;
	std::vector<Box> hud;
	int expected;
};

// The places are those of a tall list (with its note) in the 480 x 320 design space: at the
// bottom mid-screen, at the right above the members' plates reaching the top, mid-screen
// above the bottom panels.
const Box Bottom{152, 110, 292, 320}, Right{334, 20, 474, 228}, Middle{170, 20, 310, 228};
const Box Pause{444, 4, 476, 36}, Plates{330, 232, 480, 320}, Commands{0, 232, 150, 320};

const ListCase ListCases[] = {
	{"the right covers the pause button, mid-screen the member in command", {Bottom, Right, Middle}, Box{200, 120, 240, 220},
		{}, {Pause, Plates, Commands}, 0},
	{"only the right leaves the member in command free, but covers the pause button", {Right, Middle},
		Box{200, 120, 240, 220}, {}, {Pause}, 1},
	{"no button in reach: off the member in command", {Bottom, Middle}, Box{200, 250, 240, 300}, {}, {Pause}, 1},
	{"every place covers a button: the least of them", {Right, Bottom}, Box{0, 0, 1, 1}, {}, {Pause, Box{152, 300, 300, 320}}, 0},
	{"clear of all: the least of the other fighters", {Bottom, Middle}, Box{0, 0, 1, 1}, {Box{160, 200, 260, 300}}, {Pause}, 1},
	{"clear of the buttons only over a fighter: the fighter rather than the corner of the pause button",
		{Bottom, Middle, Right}, Box{0, 0, 1, 1}, {Box{150, 100, 320, 300}}, {Pause}, 1},
	{"a fighter or the pause button's greater part: the button stays in view",
		{Middle, Box{334, 2, 474, 210}}, Box{0, 0, 1, 1}, {Box{200, 100, 260, 200}}, {Pause}, 0},
};

} // namespace

TEST(BattleListPlace, TheListKeepsOffTheHudsButtonsFirst)
{
	for (const ListCase& c : ListCases)
		EXPECT_EQ(c.expected, UI_Battle::chooseListPlace(c.places, &c.acting, c.others, c.hud, &Pause)) << c.what;
}
