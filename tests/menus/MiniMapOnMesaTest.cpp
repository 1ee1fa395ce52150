// The mini map of the ridge drawn with the compiled movie and the built ridge sheet on Mesa's
// OpenGL ES: the party's ring over the lever leaves the lever's sign to be seen, the chest under
// its quest's marker shows, and the legend names the quest's and the save stone's markers with
// their signs.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MiniMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/GLContext.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"
#include "tests/support/MenuTestSupport.h"

namespace minimapmesa
{

typedef std::vector<int> Rgb;

class RidgeLinks : public IScreenHost
{
public:
	const char* getCurrentMapName() override { return "cave"; }
};

// The ridge's collision world, whose box the game opens the map with, and from
// content/levels/demo_ridge.py the lever, the satchel's chest and the save stone.
const int RidgeX0 = -2075, RidgeY0 = -1825, RidgeX1 = 2075, RidgeY1 = 2325;
const float LeverX = 300, LeverY = 1100;
const float ChestX = -500, ChestY = 2000;
const float StoneX = 1000, StoneY = 1650;
// The signs' colours in the movie.
const Rgb LeverRed = {230, 70, 60};
const Rgb ChestBrown = {200, 135, 60};
const Rgb QuestYellow = {240, 200, 60};
const Rgb StoneGreen = {120, 220, 140};

class MiniMapOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	void SetUp() override
	{
		GameMenusOnMesa::SetUp();
		if (!staged() || HasFatalFailure())
			return;
		MenuMgr::setScreenHost(&Links);
	}
	void releaseScene() override
	{
		MenuMgr::setScreenHost(nullptr);
		GameMenusOnMesa::releaseScene();
	}
	void draw()
	{
		menuTestDrawSlots(*Mgr, *Driver);
		Frame.assign(std::size_t(Width) * Height * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
	}
	Rgb at(int x, int y) const
	{
		const std::size_t k = (std::size_t(Height - 1 - y) * Width + std::size_t(x)) * 4;
		return {Frame[k], Frame[k + 1], Frame[k + 2]};
	}
	//! The pixels within half of (x, y) that show the colour.
	int count(double x, double y, double half, const Rgb& colour, int tolerance = 12) const
	{
		int n = 0;
		for (int py = int(y - half); py <= int(y + half); ++py)
			for (int px = int(x - half); px <= int(x + half); ++px)
			{
				if (px < 0 || py < 0 || px >= Width || py >= Height)
					continue;
				const Rgb c = at(px, py);
				bool near = true;
				for (int k = 0; k < 3; ++k)
					near = near && std::abs(c[k] - colour[k]) <= tolerance;
				n += near ? 1 : 0;
			}
		return n;
	}
	double number(const char* path, const char* member) const
	{
		swfrt::as_value value;
		if (swfrt::character* clip = Map->Find(path))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	}
	//! Where the screen shows world point (x, y): by the places of the save stone's and the
	//! quest's markers, which stand at known points.
	void screenOf(float x, float y, double& sx, double& sy) const
	{
		const double ax = number("_root.save0_mc", "_x"), ay = number("_root.save0_mc", "_y");
		const double bx = number("_root.quest0_mc", "_x"), by = number("_root.quest0_mc", "_y");
		sx = ax + (x - StoneX) * (bx - ax) / (ChestX - StoneX);
		sy = ay + (y - StoneY) * (by - ay) / (ChestY - StoneY);
	}
	//! The ridge's map with the party on the lever, Bram's satchel's chest as a quest's target
	//! and the save stone.
	void openRidge()
	{
		Map = menuTestSlot<UI_MiniMap>(*Mgr, MenuMgr::SlotMiniMap, "miniMap_ipad");
		ASSERT_NE(nullptr, Map);
		Map->init(RidgeX0, RidgeY0, RidgeX1, RidgeY1);
		Map->setIcon(UI_MiniMap::IconHero, LeverX, LeverY, "", 0, 45);
		Map->setIcon(UI_MiniMap::IconMainQuest, ChestX, ChestY, "Quests", 0, 0);
		Map->setIcon(UI_MiniMap::IconSavePoint, StoneX, StoneY, "Save / Load", 0, 0);
		for (int f = 0; f < 6; ++f)
			draw();
		ASSERT_TRUE(Map->Find("_root.pic_mc") && Map->Find("_root.pic_mc")->get_visible()) << "the ridge's picture";
	}
	static const int Width = pelune::test::GLContext::Width;
	static const int Height = pelune::test::GLContext::Height;
	RidgeLinks Links;
	UI_MiniMap* Map = nullptr;
	std::vector<pelune::u8> Frame;
};

TEST_F(MiniMapOnMesa, TheRingAndTheMarkersLeaveTheSignsUnderThemToBeSeen)
{
	ASSERT_NO_FATAL_FAILURE(openRidge());
	double x = 0, y = 0;
	screenOf(LeverX, LeverY, x, y);
	EXPECT_GE(count(x, y, 8, LeverRed), 12) << "the lever's red under the party at " << x << "," << y;
	screenOf(ChestX, ChestY, x, y);
	EXPECT_GE(count(x, y, 8, ChestBrown), 20) << "the chest under its quest's marker at " << x << "," << y;
	EXPECT_GE(count(x, y, 14, QuestYellow), 20) << "the quest's marker round it";
}

TEST_F(MiniMapOnMesa, TheLegendNamesTheQuestsAndTheSaveStonesMarkers)
{
	ASSERT_NO_FATAL_FAILURE(openRidge());
	std::vector<std::string> lines;
	int questLine = -1, stoneLine = -1;
	for (int i = 0; i < 13; ++i)
	{
		const std::string row = "_root.legend" + std::to_string(i) + "_mc";
		const swfrt::character* clip = Map->Find(row.c_str());
		if (!clip || !clip->get_visible())
			continue;
		const std::string text = menuTestFieldText(*Map, (row + ".label_txt").c_str());
		lines.push_back(text);
		if (text == "Quest goal")
			questLine = i;
		if (text == "Save stone")
			stoneLine = i;
	}
	const std::vector<std::string> want = {"Your party", "Villager", "Chest", "Lever", "Gate", "Way to another place",
		"Crystal", "Boulder", "Camp fire", "Quest goal",
		"Save stone"};
	EXPECT_EQ(want, lines);
	ASSERT_GE(questLine, 0);
	ASSERT_GE(stoneLine, 0);
	// Each line's sign sits at its left, 30 pixels a line below the first at y 84.
	EXPECT_GE(count(22, 84 + 30 * questLine + 13, 8, QuestYellow), 20) << "the quest's sign";
	EXPECT_GE(count(22, 84 + 30 * stoneLine + 13, 8, StoneGreen), 20) << "the save stone's sign";
}

} // namespace minimapmesa
