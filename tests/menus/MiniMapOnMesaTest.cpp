// The mini map of the ridge drawn with the compiled movie and the built ridge sheet on Mesa's
// OpenGL ES: the party's ring over the lever leaves the lever's sign to be seen, the chest under
// its quest's marker shows, and the legend names the quest's and the save stone's markers with
// their signs. On the meadow's and the ridge's maps no two legend signs look alike, the camp
// fire's sign is as large as a villager's, and the ring beside a sign leaves it whole.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
#include "tests/support/MiniMapSheet.h"

namespace minimapmesa
{

typedef std::vector<int> Rgb;

class RidgeLinks : public IScreenHost
{
public:
	const char* getCurrentMapName() override { return Current; }
	const char* Current = "cave";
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
	//! The built sheet of a map.
	static UI_MiniMap::Sheet sheetOf(const char* map) { return miniMapSheet(map); }
	//! The map opened over its whole picture, the party at (x, y) when given.
	void openWhole(const char* map, const UI_MiniMap::Sheet& sheet, const float* hero = nullptr)
	{
		Links.Current = map;
		Map = menuTestSlot<UI_MiniMap>(*Mgr, MenuMgr::SlotMiniMap, "miniMap_ipad");
		ASSERT_NE(nullptr, Map);
		Map->init(int(sheet.x0), int(sheet.y0), int(sheet.x1), int(sheet.y1));
		if (hero)
			Map->setIcon(UI_MiniMap::IconHero, hero[0], hero[1], "", 0, 0);
		for (int f = 0; f < 6; ++f)
			draw();
		ASSERT_TRUE(Map->Find("_root.pic_mc") && Map->Find("_root.pic_mc")->get_visible()) << map << "'s picture";
	}
	//! Where the screen shows world point (x, y) of the map opened by openWhole: by the places
	//! of the first landmark and of the one farthest from it on each axis, the file's in order.
	void onScreen(const UI_MiniMap::Sheet& sheet, float x, float y, double& sx, double& sy) const
	{
		size_t fx = 0, fy = 0;
		for (size_t i = 1; i < sheet.landmarks.size(); ++i)
		{
			if (std::abs(sheet.landmarks[i].x - sheet.landmarks[0].x) > std::abs(sheet.landmarks[fx].x - sheet.landmarks[0].x))
				fx = i;
			if (std::abs(sheet.landmarks[i].y - sheet.landmarks[0].y) > std::abs(sheet.landmarks[fy].y - sheet.landmarks[0].y))
				fy = i;
		}
		auto clip = [](size_t i) { return "_root.mark" + std::to_string(i) + "_mc"; };
		const double x0 = number(clip(0).c_str(), "_x"), y0 = number(clip(0).c_str(), "_y");
		const UI_MiniMap::Landmark& a = sheet.landmarks[0];
		sx = x0 + (x - a.x) * (number(clip(fx).c_str(), "_x") - x0) / (sheet.landmarks[fx].x - a.x);
		sy = y0 + (y - a.y) * (number(clip(fy).c_str(), "_y") - y0) / (sheet.landmarks[fy].y - a.y);
	}
	//! What a sign looks like: the pixels of the box round (x, y) that are not the background,
	//! and their colour, its dark rim left out.
	struct Look
	{
		std::vector<bool> mask;
		Rgb colour;
		int width = 0, height = 0;
	};
	Look lookAt(int cx, int cy, int half, const Rgb& background) const
	{
		Look look;
		long sum[3] = {0, 0, 0};
		int n = 0, x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
		for (int y = cy - half; y <= cy + half; ++y)
			for (int x = cx - half; x <= cx + half; ++x)
			{
				const Rgb c = at(x, y);
				const bool back = std::abs(c[0] - background[0]) + std::abs(c[1] - background[1]) + std::abs(c[2] - background[2]) < 24;
				look.mask.push_back(!back);
				if (back)
					continue;
				x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
				if (c[0] + c[1] + c[2] < 110)
					continue;
				for (int k = 0; k < 3; ++k)
					sum[k] += c[k];
				++n;
			}
		look.colour = n ? Rgb{int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)} : Rgb{0, 0, 0};
		look.width = x1 >= x0 ? x1 - x0 + 1 : 0;
		look.height = y1 >= y0 ? y1 - y0 + 1 : 0;
		return look;
	}
	//! The legend's lines shown: their texts and their rows.
	std::vector<std::pair<std::string, int>> legendLines() const
	{
		std::vector<std::pair<std::string, int>> out;
		for (int i = 0; i < 13; ++i)
		{
			const std::string row = "_root.legend" + std::to_string(i) + "_mc";
			const swfrt::character* clip = Map->Find(row.c_str());
			if (clip && clip->get_visible())
				out.emplace_back(menuTestFieldText(*Map, (row + ".label_txt").c_str()), i);
		}
		return out;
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

// The legend's signs, one by one in the meadow's and the ridge's legends: no two look alike, by
// their colour (the rim left out) and by their shape alike. And each tree the meadow's picture
// draws has the colour of the legend's tree.
TEST_F(MiniMapOnMesa, NoTwoSignsOfTheLegendLookAlike)
{
	const Rgb background = {16, 28, 40};
	for (const char* map : {"plain", "cave"})
	{
		SCOPED_TRACE(map);
		const UI_MiniMap::Sheet sheet = sheetOf(map);
		ASSERT_NO_FATAL_FAILURE(openWhole(map, sheet));
		Map->setIcon(UI_MiniMap::IconMainQuest, 0, 0, "Quests", 0, 0);
		Map->setIcon(UI_MiniMap::IconSavePoint, 100, 100, "Save", 0, 0);
		Map->setIcon(UI_MiniMap::IconHero, 200, 200, "", 0, 0);
		for (int f = 0; f < 4; ++f)
			draw();
		std::vector<std::pair<std::string, Look>> signs;
		for (const auto& line : legendLines())
			signs.emplace_back(line.first, lookAt(22, 84 + 30 * line.second + 13, 12, background));
		ASSERT_GE(signs.size(), 8u);
		for (size_t a = 0; a < signs.size(); ++a)
			for (size_t b = a + 1; b < signs.size(); ++b)
			{
				const Look &p = signs[a].second, &q = signs[b].second;
				int colour = 0, both = 0, either = 0;
				for (int k = 0; k < 3; ++k)
					colour = std::max(colour, std::abs(p.colour[k] - q.colour[k]));
				for (size_t i = 0; i < p.mask.size(); ++i)
				{
					both += p.mask[i] && q.mask[i];
					either += p.mask[i] || q.mask[i];
				}
				// A circle fills less of its square than this.
				const bool sameShape = either > 0 && both * 100 >= either * 85;
				EXPECT_FALSE(colour < 50 && sameShape) << "\"" << signs[a].first << "\" and \"" << signs[b].first
													   << "\" look alike: colours " << p.colour[0] << "," << p.colour[1] << ","
													   << p.colour[2] << " and " << q.colour[0] << "," << q.colour[1] << ","
													   << q.colour[2] << ", shapes sharing " << both << " of " << either;
			}
		if (std::string(map) != "plain")
			continue;
		// The trees: each listed, and drawn in the colour of the legend's tree.
		const auto tree = std::find_if(signs.begin(), signs.end(), [](const std::pair<std::string, Look>& s) { return s.first == "Tree"; });
		ASSERT_NE(signs.end(), tree) << "the meadow's legend names its trees";
		int line = -1;
		for (const auto& l : legendLines())
			if (l.first == "Tree")
				line = l.second;
		const Rgb crown = at(22, 84 + 30 * line + 13);
		// The picture as the build wrote it: 32-bit, top row first, BGRA.
		std::ifstream tga(std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + sheet.picture, std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(tga)), std::istreambuf_iterator<char>());
		ASSERT_GT(bytes.size(), 18u);
		const int side = static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8;
		ASSERT_EQ(bytes.size(), 18u + std::size_t(side) * side * 4);
		std::ifstream in(std::string(KV_ASSET_DIR) + "/data/swf/Menus/miniMap_plain.txt");
		int trees = 0;
		for (std::string text; std::getline(in, text);)
		{
			float x = 0, y = 0;
			if (std::sscanf(text.c_str(), "tree %f %f", &x, &y) != 2)
				continue;
			++trees;
			const int px = int((x - sheet.x0) / (sheet.x1 - sheet.x0) * side), py = int((sheet.y1 - y) / (sheet.y1 - sheet.y0) * side);
			const std::size_t k = 18 + (std::size_t(py) * side + std::size_t(px)) * 4;
			const Rgb drawn = {static_cast<unsigned char>(bytes[k + 2]), static_cast<unsigned char>(bytes[k + 1]),
				static_cast<unsigned char>(bytes[k])};
			for (int c = 0; c < 3; ++c)
				EXPECT_NEAR(crown[c], drawn[c], 16) << "the tree at " << x << "," << y << " drawn " << drawn[0] << "," << drawn[1]
													<< "," << drawn[2] << ", its sign " << crown[0] << "," << crown[1] << "," << crown[2];
		}
		EXPECT_EQ(18, trees) << "the meadow's trees (content/levels/demo_field.py)";
	}
}

// The ridge's camp fire has a sign on the map where it burns as large as a villager's, in the
// colour of its legend line's sign.
TEST_F(MiniMapOnMesa, TheCampFiresSignIsAsLargeAsAVillagers)
{
	const UI_MiniMap::Sheet sheet = sheetOf("cave");
	ASSERT_NO_FATAL_FAILURE(openWhole("cave", sheet));
	auto screen = [&](float x, float y, int& sx, int& sy) {
		double dx = 0, dy = 0;
		onScreen(sheet, x, y, dx, dy);
		sx = int(std::lround(dx));
		sy = int(std::lround(dy));
	};
	// Over the picture, what differs from the picture's ground round each.
	int fx = 0, fy = 0, vx = 0, vy = 0;
	screen(-420, -60, fx, fy);
	screen(-650, 480, vx, vy);
	const Look fire = lookAt(fx, fy, 14, at(fx - 16, fy - 16));
	const Look villager = lookAt(vx, vy, 14, at(vx - 16, vy - 16));
	ASSERT_GE(villager.width, 14) << "the villager's sign";
	EXPECT_GE(fire.width, villager.width - 1) << "the fire's sign at " << fx << "," << fy;
	EXPECT_GE(fire.height, villager.height - 1) << "the fire's sign at " << fx << "," << fy;
	int line = -1;
	for (const auto& l : legendLines())
		if (l.first == "Camp fire")
			line = l.second;
	ASSERT_GE(line, 0);
	const Look sign = lookAt(22, 84 + 30 * line + 13, 12, {16, 28, 40});
	EXPECT_GE(count(fx, fy, 12, sign.colour, 30), 30) << "the legend's fire colour " << sign.colour[0] << "," << sign.colour[1]
														 << "," << sign.colour[2] << " where it burns";
}

// The party standing just beside a sign, on each side of it: the sign shows whole, as with the
// party far off.
TEST_F(MiniMapOnMesa, TheRingBesideASignLeavesItWhole)
{
	const UI_MiniMap::Sheet sheet = sheetOf("cave");
	const float far[2] = {-1600, -1600};
	ASSERT_NO_FATAL_FAILURE(openWhole("cave", sheet, far));
	const float villager[2] = {-650, 480};
	double sx = 0, sy = 0, ex = 0, ey = 0;
	onScreen(sheet, villager[0], villager[1], sx, sy);
	onScreen(sheet, villager[0] + 1000, villager[1] - 1000, ex, ey);
	const int vx = int(std::lround(sx)), vy = int(std::lround(sy));
	const float unitsPerPixel = float(1000.0 / (ex - sx)), unitsPerPixelY = float(1000.0 / (ey - sy));
	const Rgb orange = {255, 170, 90};
	const int whole = count(vx, vy, 10, orange);
	ASSERT_GE(whole, 80) << "the villager's face at " << vx << "," << vy;
	const float sides[][2] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {14, 14}};
	for (const auto& side : sides)
	{
		const float hero[2] = {villager[0] + side[0] * unitsPerPixel, villager[1] - side[1] * unitsPerPixelY};
		ASSERT_NO_FATAL_FAILURE(openWhole("cave", sheet, hero));
		EXPECT_GE(count(vx, vy, 10, orange), whole - 2) << "the party " << side[0] << "," << side[1] << " pixels off the villager";
	}
}

} // namespace minimapmesa
