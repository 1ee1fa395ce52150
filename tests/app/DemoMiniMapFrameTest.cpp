// The mini map of the demo's meadow and ridge as a person opens it from the in-game menu (the
// build's content, a new game): the party's ring keeps inside the map's frame wherever the party
// stands, each marker's text stands beside its square, and every sign the map shows, its own or
// one the level's picture draws, has its line in the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MiniMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/DemoMiniMapFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

//! The party's ring in the movie: its dark rim's radius, and how far its pointer's tip stands
//! from the ring's middle (content/menus/miniMap_ipad.txt, shapes 110 and 121).
const double RingRadius = 14.5;
const double PointerTip = 23.5;

class DemoMiniMapFrame : public demominimap::DemoMiniMapOpen
{
protected:
	swfrt::character* clip(const std::string& name) const { return Map->Find(name.c_str()); }
	//! The legend's lines: sign to text.
	std::vector<std::pair<int, std::string>> legend() const
	{
		std::vector<std::pair<int, std::string>> out;
		for (int i = 0; i < 13; ++i)
		{
			const std::string name = "_root.legend" + std::to_string(i) + "_mc";
			if (shown(name))
				out.emplace_back(kindOf(name + ".sym_mc"), menuTestFieldText(*Map, (name + ".label_txt").c_str()));
		}
		return out;
	}
	bool hasLine(int kind) const
	{
		for (const auto& line : legend())
			if (line.first == kind && !line.second.empty())
				return true;
		return false;
	}
	//! Every sign the map shows of its own, with its legend line.
	void expectOwnSignsNamed()
	{
		std::set<int> kinds;
		for (int i = 0; i < UI_MiniMap::kMaxLandmarks; ++i)
		{
			const std::string name = "_root.mark" + std::to_string(i) + "_mc";
			if (shown(name))
				kinds.insert(kindOf(name));
		}
		if (shown("_root.hero_mc"))
			kinds.insert(UI_MiniMap::LegendParty);
		const struct
		{
			const char* prefix;
			int kind;
		} markers[] = {{"quest", UI_MiniMap::LegendQuest}, {"sub", UI_MiniMap::LegendSubQuest}, {"save", UI_MiniMap::LegendSavePoint}};
		for (const auto& marker : markers)
			for (int i = 0; i < 8; ++i)
				if (shown(std::string("_root.") + marker.prefix + std::to_string(i) + "_mc"))
					kinds.insert(marker.kind);
		EXPECT_GE(kinds.size(), 5u);
		for (int kind : kinds)
			EXPECT_TRUE(hasLine(kind)) << "the sign of kind " << kind << " has no legend line";
	}

};

} // namespace

// Past the meadow's south edge, where the party rides near Pell, past its north edge and by its
// east and west hedges, and on the ridge's slope past its south and west edges: the ring and its
// pointer, whichever way the leader faces, stand inside the map's frame, at the edge the party
// is beyond.
TEST_F(DemoMiniMapFrame, TheRingAndItsPointerStayInsideTheFrameWhereverThePartyStands)
{
	Leader->m_bDisregard = true;
	struct Place
	{
		const char* what;
		vector3df at;
		int edge; // 0 none, 1 left, 2 right, 3 top, 4 bottom
	};
	auto check = [&](const Place& place) {
		SCOPED_TRACE(place.what);
		for (const vector3df& facing : {vector3df(0, 1, 0), vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-1, 0, 0)})
		{
			SCOPED_TRACE(std::to_string(facing.X) + "," + std::to_string(facing.Y));
			this->place(place.at);
			Leader->SetDir(facing);
			frame(Second / 4);
			ASSERT_NO_FATAL_FAILURE(openMap());
			ASSERT_TRUE(shown("_root.hero_mc"));
			const double left = number(clip("_root.map_mc"), "_x"), top = number(clip("_root.map_mc"), "_y");
			const double right = left + number(clip("_root.map_mc"), "_width");
			const double bottom = top + number(clip("_root.map_mc"), "_height");
			const double x = number(clip("_root.hero_mc"), "_x"), y = number(clip("_root.hero_mc"), "_y");
			const double turn = number(clip("_root.hero_mc"), "_rotation") * 3.14159265358979 / 180.0;
			const double tipX = x + PointerTip * std::sin(turn), tipY = y - PointerTip * std::cos(turn);
			EXPECT_GE(x - RingRadius, left) << "ring at " << x << "," << y;
			EXPECT_LE(x + RingRadius, right) << "ring at " << x << "," << y;
			EXPECT_GE(y - RingRadius, top) << "ring at " << x << "," << y;
			EXPECT_LE(y + RingRadius, bottom) << "ring at " << x << "," << y;
			EXPECT_TRUE(tipX >= left && tipX <= right && tipY >= top && tipY <= bottom)
				<< "pointer's tip at " << tipX << "," << tipY << " in " << left << "," << top << " .. " << right << "," << bottom;
			// At the edge the party is beyond, as near it as the ring and its pointer let it.
			const double near = PointerTip + 4.0;
			const double offEdge[] = {0.0, x - left, right - x, y - top, bottom - y};
			EXPECT_LE(offEdge[place.edge], near) << "ring at " << x << "," << y;
			closeMap();
		}
	};
	const Place meadow[] = {
		{"south of Pell", {-1780, -3700, 0}, 4},
		{"the north hedge", {0, 3800, 0}, 3},
		{"the east hedge", {3850, 0, 0}, 0},
		{"the west hedge", {-3850, 0, 0}, 0},
	};
	for (const Place& place : meadow)
		ASSERT_NO_FATAL_FAILURE(check(place));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	const Place ridge[] = {
		{"the slope's south wall", {0, -1700, 0}, 0},
		{"the slope's west wall", {-1150, -800, 0}, 0},
	};
	for (const Place& place : ridge)
		ASSERT_NO_FATAL_FAILURE(check(place));
}

// Each marker's text stands beside its square: touching it on one side, never a line off it; in
// the meadow (Bram, whom the first quest asks for, and the save stone) and on the ridge.
TEST_F(DemoMiniMapFrame, EachMarkersTextStandsBesideItsSquare)
{
	Leader->m_bDisregard = true;
	// The square's half side, and the most a text's letters stand off it.
	const double half = 13.0, gap = 8.0;
	auto expectBeside = [&] {
		ASSERT_NO_FATAL_FAILURE(openMap());
		int texts = 0;
		for (const char* prefix : {"quest", "sub", "save"})
			for (int i = 0; i < 8; ++i)
			{
				const std::string name = std::string("_root.") + prefix + std::to_string(i) + "_mc";
				if (!shown(name))
					continue;
				const std::string label = name + ".label_txt";
				const double mx = number(clip(name), "_x"), my = number(clip(name), "_y");
				// The letters: the width the text takes, the field's height less its margins.
				const double x0 = mx + number(clip(label), "_x") + 2, y0 = my + number(clip(label), "_y") + 4;
				const double x1 = x0 + number(clip(label), "textWidth"), y1 = y0 + 18;
				const double offX = std::max({0.0, (mx - half) - x1, x0 - (mx + half)});
				const double offY = std::max({0.0, (my - half) - y1, y0 - (my + half)});
				EXPECT_LE(offX, gap) << label << " \"" << menuTestFieldText(*Map, label.c_str()) << "\" at " << x0 << "," << y0
									 << " off its square at " << mx << "," << my;
				EXPECT_LE(offY, gap) << label << " \"" << menuTestFieldText(*Map, label.c_str()) << "\" at " << x0 << "," << y0
									 << " off its square at " << mx << "," << my;
				EXPECT_TRUE(offX == 0.0 || offY == 0.0) << label << " stands off a corner";
				++texts;
			}
		EXPECT_GE(texts, 2);
		closeMap();
	};
	for (const vector3df& p : {vector3df(-300, -200, 0), vector3df(600, 300, 0), vector3df(-1780, -3000, 0)})
	{
		SCOPED_TRACE("the meadow");
		place(p);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(expectBeside());
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	frame(Second / 2);
	SCOPED_TRACE("the ridge");
	ASSERT_NO_FATAL_FAILURE(expectBeside());
}

// Every sign the meadow's and the ridge's maps show has its line in the legend: the landmarks',
// the party's ring and the markers'; and what the ridge's picture draws, the crystal that ends
// the chapter, the boulders of the slope and of the hall and Taric's camp fire, each has a line
// of its own, by a sign like it (content/levels/demo_ridge.py: their places).
TEST_F(DemoMiniMapFrame, EverySignTheMapShowsHasItsLineInTheLegend)
{
	Leader->m_bDisregard = true;
	{
		SCOPED_TRACE("the meadow");
		ASSERT_NO_FATAL_FAILURE(openMap());
		expectOwnSignsNamed();
		closeMap();
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	frame(Second / 2);
	SCOPED_TRACE("the ridge");
	ASSERT_NO_FATAL_FAILURE(openMap());
	expectOwnSignsNamed();
	// The signs after the markers' are those of what the picture draws.
	const int crystal = UI_MiniMap::LegendSavePoint + 1, rock = crystal + 1, fire = crystal + 2;
	const struct
	{
		const char* what;
		float x, y;
		int kind;
		const char* named;
	} drawn[] = {
		{"the crystal", 1300, 1900, crystal, "Crystal"},
		{"a boulder of the slope", -600, -200, rock, "Boulder"},
		{"a rock of the hall", 600, 1650, rock, "Boulder"},
		{"the camp fire", -420, -60, fire, "Camp fire"},
	};
	std::ifstream in(std::string(KV_ASSET_DIR) + "/data/swf/Menus/miniMap_cave.txt");
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	UI_MiniMap::Sheet sheet;
	ASSERT_TRUE(UI_MiniMap::readSheet(text, sheet)) << "the ridge's map file reads";
	const std::vector<std::pair<int, std::string>> lines = legend();
	for (const auto& thing : drawn)
	{
		SCOPED_TRACE(thing.what);
		// The map's file lists it where the level puts it.
		const std::string word = thing.kind == crystal ? "crystal" : (thing.kind == rock ? "rock" : "fire");
		const std::string line = "\n" + word + " " + std::to_string(static_cast<int>(thing.x)) + " " +
			std::to_string(static_cast<int>(thing.y)) + "\n";
		EXPECT_NE(std::string::npos, text.find(line)) << "the map's file lists it";
		EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::make_pair(thing.kind, std::string(thing.named))))
			<< "no legend line \"" << thing.named << "\"";
	}
	EXPECT_LE(lines.size(), 13u);
	closeMap();
}
