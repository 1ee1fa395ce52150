// The mini map's signs through the demo as a person plays it (the build's content, a new game):
// the ridge's gate shows shut until the lever is pulled and open after, each with its legend
// line; and whatever stands up from the meadow's and the ridge's ground that the field camera
// keeps out of (trees, rocks, the stall, the arch) has a sign or a drawn thing of the map's file
// on it, named in the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/world/CSwitchObject.h"
#include "menus/UI_MiniMap.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoMiniMapFixture.h"
#include "tests/support/MenuTestSupport.h"
#include "tests/support/MiniMapSheet.h"

using demofield::Second;
using pelune::core::vector3df;

namespace
{

class DemoMiniMapSigns : public demominimap::DemoMiniMapOpen
{
protected:
	//! The kinds of the landmarks' signs shown.
	std::multiset<int> signs() const
	{
		std::multiset<int> out;
		for (int i = 0; i < UI_MiniMap::kMaxLandmarks; ++i)
		{
			const std::string name = "_root.mark" + std::to_string(i) + "_mc";
			if (shown(name))
				out.insert(kindOf(name));
		}
		return out;
	}
	//! The legend's text of a sign, empty without a line.
	std::string lineOf(int kind) const
	{
		for (int i = 0; i < 13; ++i)
		{
			const std::string name = "_root.legend" + std::to_string(i) + "_mc";
			if (shown(name) && kindOf(name + ".sym_mc") == kind)
				return menuTestFieldText(*Map, (name + ".label_txt").c_str());
		}
		return std::string();
	}
	bool legendSays(const std::string& text) const
	{
		for (int i = 0; i < 13; ++i)
		{
			const std::string name = "_root.legend" + std::to_string(i) + "_mc";
			if (shown(name) && menuTestFieldText(*Map, (name + ".label_txt").c_str()) == text)
				return true;
		}
		return false;
	}
	static UI_MiniMap::Sheet sheetOf(const char* map) { return miniMapSheet(map); }
};

} // namespace

// The satchel sought, the gate shows shut, "Gate" in the legend; the leader pulls the lever from
// in front of its plinth and the gate shows open, by a sign of its own named "Open gate", and no
// shut gate is named any more. Left and come back to, the ridge's open gate stays so.
TEST_F(DemoMiniMapSigns, OnTheRidgeTheGatesSignFollowsTheGate)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	// In front of the lever's plinth, the map looked at before the pull.
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(300, 850, 0), lever));
	ASSERT_NO_FATAL_FAILURE(openMap());
	EXPECT_EQ(1u, signs().count(UI_MiniMap::LandmarkGate)) << "the shut gate";
	EXPECT_EQ("Gate", lineOf(UI_MiniMap::LandmarkGate));
	const size_t before = signs().size();
	closeMap();
	frame(Second / 2);
	ASSERT_EQ(lever, State->m_pFocusObject) << "the lever in focus after the map";
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(3 * Second);
	ASSERT_EQ(1, State->GetWorldMapState("ridge_gate")) << "the pull opened the gate";

	auto expectOpen = [&] {
		ASSERT_NO_FATAL_FAILURE(openMap());
		const std::multiset<int> now = signs();
		EXPECT_EQ(0u, now.count(UI_MiniMap::LandmarkGate)) << "the shut gate's sign after the pull";
		EXPECT_FALSE(legendSays("Gate")) << "the legend names a shut gate";
		EXPECT_EQ(before, now.size()) << "the gate keeps a sign";
		int named = 0;
		for (int kind : now)
			if (lineOf(kind) == "Open gate")
				++named;
		EXPECT_EQ(1, named) << "one sign named \"Open gate\"";
		closeMap();
	};
	ASSERT_NO_FATAL_FAILURE(expectOpen());
	SCOPED_TRACE("back on the ridge from the meadow");
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_field", "field_from_ridge"));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(expectOpen());
}

// Each box the field camera keeps out of (GameState::LevelCamBlocks) that stands free on the
// ground, no wall (a thin slab): the map's file lists a landmark or a drawn thing on it, and that kind's sign
// has its line in the legend. The meadow's trees are the most of them.
TEST_F(DemoMiniMapSigns, WhatStandsUpFromTheGroundIsNamedInTheLegend)
{
	Leader->m_bDisregard = true;
	auto check = [&](const char* map) {
		SCOPED_TRACE(map);
		const UI_MiniMap::Sheet sheet = sheetOf(map);
		std::vector<UI_MiniMap::Landmark> things = sheet.landmarks;
		things.insert(things.end(), sheet.drawn.begin(), sheet.drawn.end());
		ASSERT_NO_FATAL_FAILURE(openMap());
		int blocks = 0;
		for (const pelune::core::aabbox3df& box : GameState::LevelCamBlocks(State->m_pWorldMapMgr))
		{
			const float reach = 60.0f;
			// A wall's box is a thin slab: the picture draws it as the rooms' outline.
			const float across = box.MaxEdge.X - box.MinEdge.X, along = box.MaxEdge.Y - box.MinEdge.Y;
			if (std::min(across, along) < 60.0f || std::max(across, along) > 400.0f)
				continue;
			++blocks;
			int kind = -1;
			for (const UI_MiniMap::Landmark& thing : things)
				if (thing.x >= box.MinEdge.X - reach && thing.x <= box.MaxEdge.X + reach && thing.y >= box.MinEdge.Y - reach &&
					thing.y <= box.MaxEdge.Y + reach)
					kind = thing.kind;
			const vector3df middle = box.getCenter();
			EXPECT_GE(kind, 0) << "nothing the map lists stands on what stands up at " << middle.X << "," << middle.Y << " size "
							   << box.MaxEdge.X - box.MinEdge.X << "," << box.MaxEdge.Y - box.MinEdge.Y << "," << box.MinEdge.Z << ".."
							   << box.MaxEdge.Z;
			if (kind >= 0)
			{
				EXPECT_NE("", lineOf(kind)) << "no legend line for the kind " << kind << " at " << middle.X << "," << middle.Y;
			}
		}
		EXPECT_GE(blocks, 5);
		closeMap();
	};
	ASSERT_NO_FATAL_FAILURE(check("plain"));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(check("cave"));
}
