// The mini map's texts as a person reads them (the build's content, a new game, null driver): each
// marker's text, as its field lays its letters out, stands beside its own square (sharing its row
// or its column, never at a corner), inside the map and clear of every other sign and text: in
// the meadow with Orin's quest (a long name, its goal on Orin among the trees), by the save stone
// with the party beside it, and on the ridge with the party in the last chamber, where the quest's
// goal stands at the map's right edge; and with every quest of the demo open, in both areas, in
// English and in French, clear of the hall's boulders too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoMiniMapFixture.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

struct Area
{
	std::string what;
	double x0, y0, x1, y1;
	bool meets(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
	//! How far apart the two stand, the larger of across and down.
	double off(const Area& o) const
	{
		return std::max(std::max({0.0, o.x0 - x1, x0 - o.x1}), std::max({0.0, o.y0 - y1, y0 - o.y1}));
	}
	//! Whether the two share a row or a column: side by side or one over the other, not corner to corner.
	bool alongside(const Area& o) const { return (x0 < o.x1 && o.x0 < x1) || (y0 < o.y1 && o.y0 < y1); }
};

class DemoMiniMapLabels : public demominimap::DemoMiniMapOpen
{
protected:
	swfrt::character* clip(const std::string& name) const { return Map->Find(name.c_str()); }
	Area box(const std::string& name, double half) const
	{
		const double x = number(clip(name), "_x"), y = number(clip(name), "_y");
		return Area{name, x - half, y - half, x + half, y + half};
	}
	//! The letters of a marker's text where its field lays them out (wrapped lines included).
	Area letters(const std::string& marker) const
	{
		const std::string path = marker + ".label_txt";
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(clip(path));
		if (!field || !field->get_engine())
			return Area{path, 0, 0, 0, 0};
		const swfrt::rect bounds = field->get_engine()->get_text_bounds();
		const double x = number(clip(marker), "_x") + number(field, "_x"), y = number(clip(marker), "_y") + number(field, "_y");
		return Area{path + " \"" + menuTestFieldText(*Map, path.c_str()) + "\"", x + bounds.m_x_min / 20.0,
			y + bounds.m_y_min / 20.0, x + bounds.m_x_max / 20.0, y + bounds.m_y_max / 20.0};
	}
	//! Where the map shows the party standing at p: its ring's middle.
	std::pair<double, double> heroAt(const vector3df& p, vector3df& stood)
	{
		place(p);
		frame(Second / 2);
		stood = Leader->m_vPos;
		openMap();
		const std::pair<double, double> spot(number(clip("_root.hero_mc"), "_x"), number(clip("_root.hero_mc"), "_y"));
		closeMap();
		return spot;
	}
	//! The squares (world centre, half side) the map draws for things of the level, on the screen
	//! by the ring's places with the party at two points.
	std::vector<Area> drawnOnScreen(const std::vector<std::pair<vector3df, double>>& things)
	{
		vector3df a, b;
		const std::pair<double, double> at = heroAt({-900, -1400, 0}, a), bt = heroAt({900, 200, 0}, b);
		const double sx = (bt.first - at.first) / (b.X - a.X), sy = (bt.second - at.second) / (b.Y - a.Y);
		std::vector<Area> out;
		for (const auto& thing : things)
		{
			const double x = at.first + (thing.first.X - a.X) * sx, y = at.second + (thing.first.Y - a.Y) * sy;
			const double hx = std::fabs(thing.second * sx), hy = std::fabs(thing.second * sy);
			out.push_back(Area{"the drawn thing at " + std::to_string(int(thing.first.X)) + "," + std::to_string(int(thing.first.Y)),
				x - hx, y - hy, x + hx, y + hy});
		}
		return out;
	}
	//! Opens the map and checks every marker's text, also against what the picture draws; how
	//! many it saw.
	int expectTextsPlaced(const std::vector<Area>& drawn = {})
	{
		openMap();
		// The signs' discs and their dark rims (about 18 pixels across), the ring, the squares.
		std::vector<Area> signs = drawn;
		for (int i = 0; i < 24; ++i)
		{
			const std::string name = "_root.mark" + std::to_string(i) + "_mc";
			if (shown(name))
				signs.push_back(box(name, 10));
		}
		if (shown("_root.hero_mc"))
			signs.push_back(box("_root.hero_mc", 13));
		std::vector<std::pair<Area, Area>> texts;
		for (const char* prefix : {"quest", "sub", "save"})
			for (int i = 0; i < 8; ++i)
			{
				const std::string name = std::string("_root.") + prefix + std::to_string(i) + "_mc";
				if (!shown(name))
					continue;
				signs.push_back(box(name, 13));
				texts.emplace_back(box(name, 13), letters(name));
			}
		const double left = number(clip("_root.map_mc"), "_x"), top = number(clip("_root.map_mc"), "_y");
		const Area map{"the map", left, top, left + number(clip("_root.map_mc"), "_width"),
			top + number(clip("_root.map_mc"), "_height")};
		// The room a text keeps from the map's edge.
		const double edge = 4.0, beside = 12.0;
		for (size_t t = 0; t < texts.size(); ++t)
		{
			const Area& own = texts[t].first;
			const Area& text = texts[t].second;
			EXPECT_LT(text.y1 - text.y0, 26.0) << text.what << " on one line";
			EXPECT_LE(text.off(own), beside) << text.what << " at " << text.x0 << "," << text.y0 << " - " << text.x1 << ","
											 << text.y1 << " stands off its square at " << own.x0 << "," << own.y0;
			EXPECT_TRUE(text.alongside(own)) << text.what << " at " << text.x0 << "," << text.y0 << " - " << text.x1 << ","
											 << text.y1 << " stands at a corner of its square at " << own.x0 << "," << own.y0;
			EXPECT_TRUE(text.x0 >= map.x0 + edge && text.x1 <= map.x1 - edge && text.y0 >= map.y0 + edge &&
						text.y1 <= map.y1 - edge)
				<< text.what << " at " << text.x0 << "," << text.y0 << " - " << text.x1 << "," << text.y1
				<< " runs to the map's edge " << map.x0 << "," << map.y0 << " - " << map.x1 << "," << map.y1;
			for (const Area& sign : signs)
			{
				if (sign.what != own.what)
				{
					EXPECT_FALSE(text.meets(sign)) << text.what << " at " << text.x0 << "," << text.y0 << " - " << text.x1
												   << "," << text.y1 << " touches " << sign.what << " at " << sign.x0 << ","
												   << sign.y0;
				}
			}
			for (size_t o = t + 1; o < texts.size(); ++o)
				EXPECT_FALSE(text.meets(texts[o].second)) << text.what << " on " << texts[o].second.what;
		}
		closeMap();
		return static_cast<int>(texts.size());
	}
	//! Every quest of the demo that has a goal to show, active at once; the texts checked with the
	//! party at each place.
	void expectEveryGoalPlaced(const std::vector<vector3df>& places, const std::vector<Area>& drawn = {})
	{
		run("KV.AddQuest(QUEST_TALK_TO_BRAM)\nKV.AddQuest(QUEST_CLEAR_WOLVES)\nKV.AddQuest(QUEST_FIND_SATCHEL)\n"
			"KV.AddQuest(QUEST_RIDGE_HEART)\nKV.AddQuest(QUEST_LYSTY)\nKV.AddQuest(QUEST_THICKET)\nKV.AddQuest(QUEST_TARIC)");
		frame(Second / 2);
		for (const vector3df& p : places)
		{
			SCOPED_TRACE(std::string(language()) + ", the party at " + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)));
			place(p);
			frame(Second / 2);
			EXPECT_GE(expectTextsPlaced(drawn), 3) << "the area's goals and the save stone";
		}
	}
	//! By the start, the chest, the save stone and Tobin's stall.
	void everyGoalInTheMeadow()
	{
		Leader->m_bDisregard = true;
		expectEveryGoalPlaced({vector3df(-300, -200, 0), vector3df(520, 640, 0), vector3df(-430, 200, 0), vector3df(600, 300, 0)});
	}
	//! By the satchel's chest, the crystal, the save stone and at the start.
	void everyGoalOnTheRidge()
	{
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		Leader->m_bDisregard = true;
		// The hall's boulders (content/levels/demo_ridge.py).
		const std::vector<Area> boulders =
			drawnOnScreen({{vector3df(-600, 2150, 0), 35.0}, {vector3df(600, 1650, 0), 35.0}, {vector3df(0, 2150, 0), 35.0}});
		expectEveryGoalPlaced({vector3df(-500, 1940, 0), vector3df(1150, 1900, 0), vector3df(1000, 1750, 0), vector3df(-300, -1000, 0)},
			boulders);
	}
};

class DemoMiniMapLabelsFrench : public DemoMiniMapLabels
{
protected:
	const char* language() const override { return "fr"; }
};

} // namespace

TEST_F(DemoMiniMapLabels, InTheMeadowEachTextStandsBesideItsSquareInsideTheMapClearOfTheOthers)
{
	Leader->m_bDisregard = true;
	run("KV.AddQuest(QUEST_THICKET)");
	frame(Second / 2);
	// By the start, beside the save stone (its west and its south) and by Tobin's stall.
	for (const vector3df& p : {vector3df(-300, -200, 0), vector3df(-430, 200, 0), vector3df(-300, 60, 0),
			 vector3df(600, 300, 0)})
	{
		SCOPED_TRACE("the meadow, the party at " + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)));
		place(p);
		frame(Second / 2);
		EXPECT_GE(expectTextsPlaced(), 2) << "Orin's goal and the save stone";
	}
}

TEST_F(DemoMiniMapLabels, OnTheRidgeEachTextStandsBesideItsSquareInsideTheMapClearOfTheOthers)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	run("KV.AddQuest(QUEST_FIND_SATCHEL)\nKV.AddQuest(QUEST_RIDGE_HEART)");
	frame(Second / 2);
	// In the last chamber: by the crystal and by the save stone, and at the ridge's start.
	for (const vector3df& p : {vector3df(1150, 1900, 0), vector3df(1000, 1750, 0), vector3df(-300, -1000, 0)})
	{
		SCOPED_TRACE("the ridge, the party at " + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)));
		place(p);
		frame(Second / 2);
		EXPECT_GE(expectTextsPlaced(), 2) << "a quest's goal and the save stone";
	}
}

// With every quest open, each goal's name stands beside its square and on no sign, in English
// and in French.
TEST_F(DemoMiniMapLabels, InTheMeadowEveryGoalsTextStandsBesideItsSquareClearOfTheSigns) { everyGoalInTheMeadow(); }
TEST_F(DemoMiniMapLabels, OnTheRidgeEveryGoalsTextStandsBesideItsSquareClearOfTheSigns) { everyGoalOnTheRidge(); }
TEST_F(DemoMiniMapLabelsFrench, InTheMeadowEveryGoalsTextStandsBesideItsSquareClearOfTheSigns) { everyGoalInTheMeadow(); }
TEST_F(DemoMiniMapLabelsFrench, OnTheRidgeEveryGoalsTextStandsBesideItsSquareClearOfTheSigns) { everyGoalOnTheRidge(); }
