// The mini map of the ridge drawn with the compiled movie and the built ridge picture on Mesa's
// OpenGL ES: the party's ring over the lever leaves the lever's sign to be seen, the chest under
// its quest's marker shows, the save stone's text keeps off the crystal the picture draws beside
// it, and the legend names the quest's and the save stone's markers with their signs.

#include <GLES2/gl2.h>

#include <cstdio>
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
// content/levels/demo_ridge.py the lever, the satchel's chest, the save stone and the crystal
// with its plinth.
const int RidgeX0 = -2075, RidgeY0 = -1825, RidgeX1 = 2075, RidgeY1 = 2325;
const float LeverX = 300, LeverY = 1100;
const float ChestX = -500, ChestY = 2000;
const float StoneX = 1000, StoneY = 1650;
const float CrystalX = 1300, CrystalY = 1900, PlinthHalf = 80;
// The signs' colours in the movie.
const Rgb LeverRed = {230, 70, 60};
const Rgb ChestBrown = {200, 135, 60};
const Rgb QuestYellow = {240, 200, 60};
const Rgb StoneGreen = {120, 220, 140};
const Rgb TextWhite = {255, 255, 255};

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
		if (const char* dump = std::getenv("KV_MINIMAP_DUMP"))
		{
			FILE* out = std::fopen(dump, "wb");
			std::fprintf(out, "P6 %d %d 255\n", Width, Height);
			for (int py = 0; py < Height; ++py)
				for (int px = 0; px < Width; ++px)
				{
					const Rgb c = at(px, py);
					const unsigned char b[3] = {(unsigned char)c[0], (unsigned char)c[1], (unsigned char)c[2]};
					std::fwrite(b, 1, 3, out);
				}
			std::fclose(out);
		}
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

TEST_F(MiniMapOnMesa, TheSaveStonesTextKeepsOffTheCrystalBesideIt)
{
	ASSERT_NO_FATAL_FAILURE(openRidge());
	double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	screenOf(CrystalX - PlinthHalf, CrystalY + PlinthHalf, x0, y0);
	screenOf(CrystalX + PlinthHalf, CrystalY - PlinthHalf, x1, y1);
	const double half = (x1 - x0) / 2 + 2;
	ASSERT_GT(half, 4.0);
	EXPECT_EQ(0, count((x0 + x1) / 2, (y0 + y1) / 2, half, TextWhite, 40)) << "text over the crystal";
	// The text is drawn, somewhere else.
	const double sx = number("_root.save0_mc", "_x") + number("_root.save0_mc.label_txt", "_x");
	const double sy = number("_root.save0_mc", "_y") + number("_root.save0_mc.label_txt", "_y");
	EXPECT_EQ("Save / Load", menuTestFieldText(*Map, "_root.save0_mc.label_txt"));
	EXPECT_GE(count(sx + 55, sy + 13, 14, TextWhite, 40), 10) << "the text at " << sx << "," << sy;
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
		"Quest goal",
		"Save stone"};
	EXPECT_EQ(want, lines);
	ASSERT_GE(questLine, 0);
	ASSERT_GE(stoneLine, 0);
	// Each line's sign sits at its left, 30 pixels a line below the first at y 84.
	EXPECT_GE(count(22, 84 + 30 * questLine + 13, 8, QuestYellow), 20) << "the quest's sign";
	EXPECT_GE(count(22, 84 + 30 * stoneLine + 13, 8, StoneGreen), 20) << "the save stone's sign";
}

} // namespace minimapmesa
