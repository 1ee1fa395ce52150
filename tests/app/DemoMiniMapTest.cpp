// The mini map of the demo's field and ridge, opened from the in-game menu as a person opens it
// (the build's content, a new game): the hero's marker is a clear mark that stands where the
// hero stands, turned the way he faces; the save stone and the target of the first quest (Bram)
// have their markers; the level's picture lies under them and its landmarks (villagers, the
// shop, chests, levers, gates, the race's start, the ways home and on) stand where the level
// puts them, each named in the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CPhysicsObject.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MenuBase.h"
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

struct Spot
{
	double x, y;
};

double apart(const Spot& a, const Spot& b) { return std::hypot(a.x - b.x, a.y - b.y); }

//! The colour (r, g, b) of pixel (x, y) of an uncompressed 32-bit TGA whose top row comes first;
//! -1s when the file or the pixel is not there.
std::vector<int> tgaPixel(const std::string& path, int x, int y)
{
	std::ifstream in(path, std::ios::binary);
	const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32 || !(bytes[17] & 0x20))
		return {-1, -1, -1};
	const int width = bytes[12] | bytes[13] << 8, height = bytes[14] | bytes[15] << 8;
	const size_t at = 18 + bytes[0] + (static_cast<size_t>(y) * width + x) * 4;
	if (x < 0 || y < 0 || x >= width || y >= height || at + 4 > bytes.size())
		return {-1, -1, -1};
	return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

class DemoMiniMap : public demominimap::DemoMiniMapOpen
{
protected:
	swfrt::character* clip(const char* name) const { return Map->Find(name); }
	Spot at(const char* name) const { return Spot{number(clip(name), "_x"), number(clip(name), "_y")}; }
	//! Where the hero's marker stands with the leader at p (where he stood, in stood).
	Spot heroAt(const vector3df& p, vector3df* stood = nullptr)
	{
		place(p);
		frame(Second / 2);
		if (stood)
			*stood = Leader->m_vPos;
		openMap();
		const Spot spot = at("hero_mc");
		EXPECT_TRUE(shown("hero_mc"));
		closeMap();
		return spot;
	}
	struct Mark
	{
		int kind;
		Spot spot;
	};
	//! The landmarks shown.
	std::vector<Mark> marks() const
	{
		std::vector<Mark> out;
		for (int i = 0; i < 24; ++i)
		{
			const std::string name = "_root.mark" + std::to_string(i) + "_mc";
			if (shown(name.c_str()))
				out.push_back(Mark{kindOf(name), at(name.c_str())});
		}
		return out;
	}
	//! The legend's lines: each line's sign and text.
	std::vector<std::pair<int, std::string>> legend() const
	{
		std::vector<std::pair<int, std::string>> out;
		for (int i = 0; i < 13; ++i)
		{
			const std::string name = "_root.legend" + std::to_string(i) + "_mc";
			if (shown(name.c_str()))
				out.emplace_back(kindOf(name + ".sym_mc"), menuTestFieldText(*Map, (name + ".label_txt").c_str()));
		}
		return out;
	}
	//! The map's straight scale from the world to the screen, measured with the hero's marker at
	//! two far apart places a and b.
	struct Scale
	{
		vector3df a, b;
		Spot at, bt;
		Spot operator()(const vector3df& p) const
		{
			return Spot{at.x + (p.X - a.X) * (bt.x - at.x) / (b.X - a.X), at.y + (p.Y - a.Y) * (bt.y - at.y) / (b.Y - a.Y)};
		}
	};
	Scale measure(const vector3df& a, const vector3df& b)
	{
		Scale scale;
		scale.at = heroAt(a, &scale.a);
		scale.bt = heroAt(b, &scale.b);
		return scale;
	}
	//! Each landmark the level puts, of its kind, within 4 pixels of where the scale puts its
	//! place; others more are shown.
	void expectLandmarks(const Scale& scale, const std::vector<std::pair<int, std::string>>& named, size_t others = 0)
	{
		ASSERT_NO_FATAL_FAILURE(openMap());
		const std::vector<Mark> shownMarks = marks();
		EXPECT_EQ(named.size() + others, shownMarks.size()) << "one landmark each";
		for (const auto& one : named)
		{
			const IGameBase* thing = CBaseObjectIndex::GetInstance()->GetBaseObject(one.second.c_str());
			vector3df place;
			if (!thing && one.second == "meadow_run_start")
				place = vector3df(-2000, -2300, 0); // the race's start gate (content/levels/demo_field.py)
			else if (!thing)
				ADD_FAILURE() << one.second << " is not in the level";
			else if (const CCharacter* who = dynamic_cast<const CCharacter*>(thing))
				place = who->m_vPos;
			else if (const CPhysicsObject* it = dynamic_cast<const CPhysicsObject*>(thing))
				place = it->m_vPosition;
			else
				ADD_FAILURE() << one.second << " has no place";
			const Spot want = scale(place);
			bool found = false;
			for (const Mark& mark : shownMarks)
				found = found || (mark.kind == one.first && apart(mark.spot, want) < 4.0);
			EXPECT_TRUE(found) << one.second << " (kind " << one.first << ") at " << want.x << "," << want.y;
		}
		closeMap();
	}

	//! A box on the screen, named for the messages.
	struct Area
	{
		std::string what;
		double x0, y0, x1, y1;
		bool meets(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
	};
	//! The signs shown (landmarks, the hero, the markers' squares) and the markers' texts (their
	//! letters: the width the text takes, the field's height less its margins).
	void signsAndTexts(std::vector<Area>& signs, std::vector<Area>& texts) const
	{
		auto square = [&](const std::string& name, double half) {
			const Spot s = at(name.c_str());
			signs.push_back(Area{name, s.x - half, s.y - half, s.x + half, s.y + half});
		};
		for (int i = 0; i < 24; ++i)
			if (shown(("_root.mark" + std::to_string(i) + "_mc").c_str()))
				square("_root.mark" + std::to_string(i) + "_mc", 8);
		if (shown("_root.hero_mc"))
			square("_root.hero_mc", 12);
		for (const char* prefix : {"quest", "sub", "save"})
			for (int i = 0; i < 8; ++i)
			{
				const std::string name = std::string("_root.") + prefix + std::to_string(i) + "_mc";
				if (!shown(name.c_str()))
					continue;
				square(name, 12);
				const std::string label = name + ".label_txt";
				const Spot marker = at(name.c_str()), offset = at(label.c_str());
				const double width = number(clip(label.c_str()), "textWidth");
				EXPECT_GT(width, 10.0) << label;
				texts.push_back(Area{label + " \"" + menuTestFieldText(*Map, label.c_str()) + "\"",
					marker.x + offset.x + 2, marker.y + offset.y + 4, marker.x + offset.x + 2 + width,
					marker.y + offset.y + 22});
			}
	}
	//! No marker's text lies on a sign or on another text.
	void expectTextsClear()
	{
		ASSERT_NO_FATAL_FAILURE(openMap());
		std::vector<Area> signs, texts;
		signsAndTexts(signs, texts);
		EXPECT_GE(texts.size(), 2u) << "a quest's and a save stone's";
		for (size_t t = 0; t < texts.size(); ++t)
		{
			for (const Area& sign : signs)
				EXPECT_FALSE(texts[t].meets(sign)) << texts[t].what << " lies on " << sign.what << " at " << sign.x0
												   << "," << sign.y0;
			for (size_t o = t + 1; o < texts.size(); ++o)
				EXPECT_FALSE(texts[t].meets(texts[o])) << texts[t].what << " lies on " << texts[o].what;
		}
		closeMap();
	}

};

} // namespace

TEST_F(DemoMiniMap, TheHerosMarkerStandsWhereHeIsAndTheSaveStoneAndBramHaveTheirs)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(openMap());
	ASSERT_TRUE(shown("hero_mc"));
	EXPECT_GE(number(clip("hero_mc"), "_width"), 24.0) << "a mark a person sees";
	EXPECT_GE(number(clip("hero_mc"), "_height"), 24.0);
	const double mapLeft = number(clip("map_mc"), "_x"), mapTop = number(clip("map_mc"), "_y");
	const double mapRight = mapLeft + number(clip("map_mc"), "_width"), mapBottom = mapTop + number(clip("map_mc"), "_height");
	ASSERT_TRUE(shown("save0_mc")) << "the field's save stone";
	ASSERT_TRUE(shown("quest0_mc")) << "Bram, whom the first quest asks for";
	const Spot save = at("save0_mc"), bramMark = at("quest0_mc");
	for (const Spot& s : {at("hero_mc"), save, bramMark})
	{
		EXPECT_GE(s.x, mapLeft);
		EXPECT_LE(s.x, mapRight);
		EXPECT_GE(s.y, mapTop);
		EXPECT_LE(s.y, mapBottom);
	}
	closeMap();

	// At the stone and beside Bram the hero's marker meets theirs; walked east and north of the
	// stone it moves right and up.
	const vector3df stone(-300, 200, 0);
	const Spot atStone = heroAt(stone);
	EXPECT_LT(apart(atStone, save), 12.0) << atStone.x << "," << atStone.y << " against " << save.x << "," << save.y;
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	const Spot atBram = heroAt(bram->m_vPos + vector3df(80, 0, 0));
	EXPECT_LT(apart(atBram, bramMark), 16.0) << atBram.x << "," << atBram.y << " against " << bramMark.x << "," << bramMark.y;
	const Spot east = heroAt(stone + vector3df(1500, 0, 0)), north = heroAt(stone + vector3df(0, 1500, 0));
	EXPECT_GT(east.x, atStone.x + 40.0);
	EXPECT_LT(std::fabs(east.y - atStone.y), 6.0);
	EXPECT_LT(north.y, atStone.y - 40.0);
	EXPECT_LT(std::fabs(north.x - atStone.x), 6.0);
}

// The field's picture lies over the whole map, and under the hero's marker it shows what the
// level lays there: the path, the clearing, Tobin's yard and the grass.
TEST_F(DemoMiniMap, ThePictureShowsTheGroundWhereTheHeroStands)
{
	Leader->m_bDisregard = true;
	struct Ground
	{
		const char* what;
		vector3df at;
		int r, g, b;
	};
	// content/levels/demo_field.py: its places and colours.
	const Ground grounds[] = {
		{"the path", {0, -500, 0}, 191, 166, 115},
		{"the clearing", {300, 1600, 0}, 140, 166, 77},
		{"Tobin's yard", {300, -700, 0}, 158, 148, 133},
		{"the grass", {1000, -2000, 0}, 89, 153, 64},
	};
	const std::string picture = std::string(KV_ASSET_DIR) + "/data/swf/Menus/miniMap_plain.tga";
	for (const Ground& ground : grounds)
	{
		SCOPED_TRACE(ground.what);
		place(ground.at);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(openMap());
		ASSERT_TRUE(shown("_root.pic_mc"));
		const double left = number(clip("_root.pic_mc"), "_x"), top = number(clip("_root.pic_mc"), "_y");
		const double width = number(clip("_root.pic_mc"), "_width"), height = number(clip("_root.pic_mc"), "_height");
		// The picture reaches past the map on every side (what lies beyond is covered).
		EXPECT_LE(left, number(clip("map_mc"), "_x"));
		EXPECT_LE(top, number(clip("map_mc"), "_y"));
		EXPECT_GE(left + width, number(clip("map_mc"), "_x") + number(clip("map_mc"), "_width"));
		EXPECT_GE(top + height, number(clip("map_mc"), "_y") + number(clip("map_mc"), "_height"));
		const Spot hero = at("hero_mc");
		const std::vector<int> colour = tgaPixel(picture, static_cast<int>((hero.x - left) / width * 512),
			static_cast<int>((hero.y - top) / height * 512));
		EXPECT_NEAR(ground.r, colour[0], 3);
		EXPECT_NEAR(ground.g, colour[1], 3);
		EXPECT_NEAR(ground.b, colour[2], 3);
		closeMap();
	}
}

// The field's landmarks stand where the level and its script put them, and the legend names the
// party's arrow and each kind once.
TEST_F(DemoMiniMap, TheFieldsLandmarksStandWhereTheLevelPutsThem)
{
	Leader->m_bDisregard = true;
	const Scale scale = measure({-1500, -1800, 0}, {1200, 1500, 0});
	ASSERT_GT(scale.bt.x - scale.at.x, 100.0);
	ASSERT_LT(scale.bt.y - scale.at.y, -100.0);
	ASSERT_NO_FATAL_FAILURE(expectLandmarks(scale,
		{{UI_MiniMap::LandmarkChest, "chest1"}, {UI_MiniMap::LandmarkPost, "switch1"},
			{UI_MiniMap::LandmarkHome, "potal_east"}, {UI_MiniMap::LandmarkWay, "link_ridge"},
			{UI_MiniMap::LandmarkRace, "meadow_run_start"}, {UI_MiniMap::LandmarkVillager, "bram"},
			{UI_MiniMap::LandmarkVillager, "mira"}, {UI_MiniMap::LandmarkVillager, "orin"},
			{UI_MiniMap::LandmarkVillager, "pell"}, {UI_MiniMap::LandmarkShop, "tobin"},
			{UI_MiniMap::LandmarkVillager, "lysty_npc"}},
		1));
	ASSERT_NO_FATAL_FAILURE(openMap());
	// Tobin is a villager as well as the shop: his sign stands beside the shop's, not under it.
	{
		const CCharNPC* tobin = object<CCharNPC>("tobin");
		ASSERT_NE(nullptr, tobin);
		const Spot stall = scale(tobin->m_vPos);
		int beside = 0;
		for (const Mark& mark : marks())
			if (mark.kind == UI_MiniMap::LandmarkVillager && apart(mark.spot, stall) >= 16.0 && apart(mark.spot, stall) < 30.0)
				++beside;
		EXPECT_EQ(1, beside) << "Tobin's villager sign beside his stall at " << stall.x << "," << stall.y;
	}
	const std::vector<std::pair<int, std::string>> lines = legend();
	const std::vector<std::pair<int, std::string>> want = {{UI_MiniMap::LegendParty, "Your party"},
		{UI_MiniMap::LandmarkVillager, "Villager"}, {UI_MiniMap::LandmarkShop, "Shop"},
		{UI_MiniMap::LandmarkChest, "Chest"}, {UI_MiniMap::LandmarkRace, "Race start"},
		{UI_MiniMap::LandmarkHome, "Way home"}, {UI_MiniMap::LandmarkWay, "Way to another place"},
		{UI_MiniMap::LandmarkPost, "Switch post"}, {UI_MiniMap::DrawnTree, "Tree"}, {UI_MiniMap::LegendQuest, "Quest goal"},
		{UI_MiniMap::LegendSavePoint, "Save stone"}};
	EXPECT_EQ(want, lines);
	closeMap();
}

// The arrow turns the way the leader faces: up the map facing north, then clockwise.
TEST_F(DemoMiniMap, TheArrowTurnsWithTheLeader)
{
	Leader->m_bDisregard = true;
	place({-300, 0, 0});
	const struct
	{
		vector3df facing;
		double degrees;
	} turns[] = {{{0, 1, 0}, 0}, {{1, 0, 0}, 90}, {{0, -1, 0}, 180}, {{-1, 0, 0}, 270}, {{1, 1, 0}, 45}};
	for (const auto& turn : turns)
	{
		Leader->SetDir(turn.facing);
		frame();
		ASSERT_NO_FATAL_FAILURE(openMap());
		const double rotation = std::fmod(number(clip("hero_mc"), "_rotation") + 720.0, 360.0);
		EXPECT_NEAR(turn.degrees, rotation, 1.5) << turn.facing.X << "," << turn.facing.Y;
		closeMap();
	}
}

// On the ridge the picture is the ridge's, the hero's marker stands where he stands and the
// gate (where its bars stand), the lever, the satchel's chest, the cairn back to the field, the
// crystal and the camp fire stand where the level puts them.
TEST_F(DemoMiniMap, OnTheRidgeTheMapIsTheRidgesAndItsLandmarksStandWhereTheLevelPutsThem)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	const Scale scale = measure({-900, -1400, 0}, {900, 200, 0});
	ASSERT_GT(scale.bt.x - scale.at.x, 100.0);
	ASSERT_LT(scale.bt.y - scale.at.y, -100.0);
	ASSERT_NO_FATAL_FAILURE(expectLandmarks(scale,
		{{UI_MiniMap::LandmarkGate, "ridge_gate_bars"}, {UI_MiniMap::LandmarkLever, "ridge_lever"},
			{UI_MiniMap::LandmarkChest, "chest_satchel"}, {UI_MiniMap::LandmarkWay, "link_field"}},
		4));
	ASSERT_NO_FATAL_FAILURE(openMap());
	EXPECT_EQ("The Ridge", menuTestFieldText(*Map, "_root.map_txt"));
	EXPECT_TRUE(shown("_root.pic_mc"));
	// Garr the herder, who walks to and fro, and Taric by his fire each have a sign where they
	// stand now.
	std::vector<Spot> standing;
	for (const char* name : {"ridge_herder", "taric_npc"})
	{
		const CCharNPC* who = object<CCharNPC>(name);
		ASSERT_NE(nullptr, who) << name;
		standing.push_back(scale(who->m_vPos));
	}
	int herders = 0;
	for (const Mark& mark : marks())
		if (mark.kind == UI_MiniMap::LandmarkVillager)
		{
			++herders;
			EXPECT_TRUE(apart(mark.spot, standing[0]) < 4.0 || apart(mark.spot, standing[1]) < 4.0)
				<< mark.spot.x << "," << mark.spot.y;
		}
	EXPECT_EQ(2, herders);
	// The crystal and Taric's camp fire have signs of their own where they stand
	// (content/levels/demo_ridge.py).
	const struct
	{
		int kind;
		vector3df at;
	} drawn[] = {{UI_MiniMap::DrawnCrystal, {1300, 1900, 0}}, {UI_MiniMap::DrawnFire, {-420, -60, 0}}};
	for (const auto& thing : drawn)
	{
		int found = 0;
		for (const Mark& mark : marks())
			if (mark.kind == thing.kind && apart(mark.spot, scale(thing.at)) < 4.0)
				++found;
		EXPECT_EQ(1, found) << "the sign of kind " << thing.kind << " at " << thing.at.X << "," << thing.at.Y;
	}
	closeMap();
}

// The markers' texts (the save stone's "Save", the quest's target's) stand clear of every
// sign and of each other, in the field and on the ridge, wherever the hero stands.
TEST_F(DemoMiniMap, TheMarkersTextsLieOnNoSignNorOnEachOther)
{
	Leader->m_bDisregard = true;
	for (const vector3df& p : {vector3df(-300, -200, 0), vector3df(600, 300, 0)})
	{
		SCOPED_TRACE("the field");
		place(p);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(expectTextsClear());
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	frame(Second / 2);
	SCOPED_TRACE("the ridge");
	ASSERT_NO_FATAL_FAILURE(expectTextsClear());
}

// On the ridge the save stone's "Save" keeps off the crystal that the picture draws beside
// the stone (content/levels/demo_ridge.py: its plinth 80 either side of (1300, 1900)), as it
// keeps off the signs, and the legend names the quest's target and the stone.
TEST_F(DemoMiniMap, OnTheRidgeTheSaveStonesTextKeepsOffTheCrystal)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	const Scale scale = measure({-900, -1400, 0}, {900, 200, 0});
	const Spot corner = scale({1300 - 80, 1900 + 80, 0}), far = scale({1300 + 80, 1900 - 80, 0});
	const Area crystal{"the crystal", corner.x, corner.y, far.x, far.y};
	place({-300, -1000, 0});
	frame(Second / 2);
	ASSERT_NO_FATAL_FAILURE(openMap());
	std::vector<Area> signs, texts;
	signsAndTexts(signs, texts);
	bool stone = false;
	for (const Area& text : texts)
		if (text.what.find("\"Save\"") != std::string::npos)
		{
			stone = true;
			EXPECT_FALSE(text.meets(crystal)) << text.what << " at " << text.x0 << "," << text.y0 << " lies on the crystal at "
											  << crystal.x0 << "," << crystal.y0;
		}
	EXPECT_TRUE(stone) << "the stone's text is shown";
	const std::vector<std::pair<int, std::string>> lines = legend();
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::make_pair(int(UI_MiniMap::LegendQuest), std::string("Quest goal"))));
	EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::make_pair(int(UI_MiniMap::LegendSavePoint), std::string("Save stone"))));
	closeMap();
}

// Each marker's text names what it marks: the save stone only saves, and a quest's goal bears its
// quest's name; in the meadow and on the ridge.
TEST_F(DemoMiniMap, TheMarkersTextsNameWhatTheyMark)
{
	Leader->m_bDisregard = true;
	auto titles = [] {
		std::vector<std::string> out;
		for (const auto& active : CQuestProc::GetInstance()->GetActive())
		{
			const pelune::s32 title = CQuestDictoinary::GetInstance()->GetTitle(active.first);
			if (title > 0)
				out.push_back(CTextManager::GetInstance()->GetStr(static_cast<pelune::u32>(title)));
		}
		return out;
	};
	auto expectNames = [&] {
		ASSERT_NO_FATAL_FAILURE(openMap());
		ASSERT_TRUE(shown("save0_mc"));
		EXPECT_EQ("Save", menuTestFieldText(*Map, "_root.save0_mc.label_txt"));
		ASSERT_TRUE(shown("quest0_mc"));
		const std::string goal = menuTestFieldText(*Map, "_root.quest0_mc.label_txt");
		const std::vector<std::string> names = titles();
		EXPECT_NE(names.end(), std::find(names.begin(), names.end(), goal)) << "\"" << goal << "\" names no active quest";
		closeMap();
	};
	{
		SCOPED_TRACE("the meadow");
		expectNames();
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	frame(Second / 2);
	SCOPED_TRACE("the ridge");
	expectNames();
}

// The save stone's text stays beside its square, wherever the party stands: in the meadow not a
// line off it on the race track, on the ridge in the stone's own chamber (content/levels/
// demo_ridge.py: the last chamber, x 800 to 1600, y 1500 to 2300), not across its wall.
TEST_F(DemoMiniMap, TheSaveStonesTextStaysBesideItsSquareInItsRoom)
{
	Leader->m_bDisregard = true;
	auto stoneText = [&](Area& text, Area& square) {
		std::vector<Area> signs, texts;
		signsAndTexts(signs, texts);
		bool found = false;
		for (const Area& one : texts)
			if (one.what.find("_root.save0_mc") == 0)
			{
				text = one;
				found = true;
			}
		for (const Area& one : signs)
			if (one.what == "_root.save0_mc")
				square = one;
		return found;
	};
	auto gap = [](const Area& a, const Area& b) {
		const double dx = std::max({0.0, a.x0 - b.x1, b.x0 - a.x1}), dy = std::max({0.0, a.y0 - b.y1, b.y0 - a.y1});
		return std::max(dx, dy);
	};
	for (const vector3df& p : {vector3df(300, -600, 0), vector3df(-300, -200, 0), vector3df(600, 300, 0)})
	{
		SCOPED_TRACE("the meadow");
		place(p);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(openMap());
		Area text, square;
		ASSERT_TRUE(stoneText(text, square));
		EXPECT_LT(gap(text, square), 8.0) << text.what << " at " << text.x0 << "," << text.y0 << " from its square at "
										  << square.x0 << "," << square.y0;
		closeMap();
	}
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	const Scale scale = measure({-900, -1400, 0}, {900, 200, 0});
	const Spot corner = scale({800, 2300, 0}), far = scale({1600, 1500, 0});
	for (const vector3df& p : {vector3df(1300, 2200, 0), vector3df(-300, -1000, 0), vector3df(0, 1000, 0)})
	{
		SCOPED_TRACE("the ridge");
		place(p);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(openMap());
		Area text, square;
		ASSERT_TRUE(stoneText(text, square));
		EXPECT_LT(gap(text, square), 8.0) << text.what << " at " << text.x0 << "," << text.y0;
		EXPECT_TRUE(text.x0 >= corner.x && text.x1 <= far.x && text.y0 >= corner.y && text.y1 <= far.y)
			<< text.what << " at " << text.x0 << "," << text.y0 << "-" << text.x1 << "," << text.y1
			<< " outside the chamber " << corner.x << "," << corner.y << "-" << far.x << "," << far.y;
		closeMap();
	}
}

// A quest won by a battle has its goal where the guide arrow leads for it: the clearing's wolf
// for "Wolves in the Clearing" (Bram's talk gives it), Orin for "The Boar and the Wolves";
// each a yellow square bearing the quest's name, standing where its goal stands.
TEST_F(DemoMiniMap, AQuestWonByABattleHasItsGoalWhereTheArrowLeads)
{
	ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
	Leader->m_bDisregard = true;
	const Scale scale = measure({-1500, -1500, 0}, {1500, 1500, 0});
	const struct
	{
		const char* quest;
		const char* name;
		const char* goal;
	} rows[] = {{nullptr, "Wolves in the Clearing", "wolf1"}, {"KV.AddQuest(QUEST_THICKET)", "The Boar and the Wolves", "orin"}};
	place({-300, -200, 0});
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.name);
		if (row.quest)
			run(row.quest);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(openMap());
		const CCharacter* goal = dynamic_cast<const CCharacter*>(CBaseObjectIndex::GetInstance()->GetBaseObject(row.goal));
		ASSERT_NE(nullptr, goal) << row.goal;
		const Spot want = scale(goal->m_vPos);
		bool found = false;
		std::string seen;
		for (int i = 0; i < 8; ++i)
		{
			const std::string name = "_root.quest" + std::to_string(i) + "_mc";
			if (!shown(name))
				continue;
			const std::string text = menuTestFieldText(*Map, (name + ".label_txt").c_str());
			seen += " \"" + text + "\"";
			found = found || (text == row.name && apart(at(name.c_str()), want) < 8.0);
		}
		EXPECT_TRUE(found) << "no goal \"" << row.name << "\" at " << want.x << "," << want.y << "; goals shown:" << seen;
		closeMap();
	}
}

// With the satchel found, the ridge's goal is the last chamber's crystal: wherever the party
// stands (by the hall's chest as a player stood, in the hall, on the slope, by the save stone), the
// quest's name stands beside its own square, on no sign, no boulder of the hall and not on the
// party's ring, and the square keeps apart from the crystal's diamond
// (content/levels/demo_ridge.py: the hall's boulders 35 either side of their places).
TEST_F(DemoMiniMap, OnTheRidgeTheGoalsNameStandsBesideItsSquareClearOfTheSignsAndTheRing)
{
	ASSERT_NO_FATAL_FAILURE(findTheSatchel());
	Leader->m_bDisregard = true;
	const Scale scale = measure({-900, -1400, 0}, {900, 200, 0});
	std::vector<Area> boulders;
	for (const vector3df& rock : {vector3df(-600, 2150, 0), vector3df(600, 1650, 0), vector3df(0, 2150, 0)})
	{
		const Spot a = scale(rock + vector3df(-35, 35, 0)), b = scale(rock + vector3df(35, -35, 0));
		boulders.push_back(Area{"the boulder at " + std::to_string(int(rock.X)) + "," + std::to_string(int(rock.Y)), a.x, a.y, b.x, b.y});
	}
	const double half = 13.0, gap = 8.0, apartBy = 2.0;
	for (const vector3df& p : {vector3df(-200, 2100, 0), vector3df(0, 1800, 0), vector3df(-300, -1000, 0), vector3df(1100, 1600, 0)})
	{
		SCOPED_TRACE(std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)));
		place(p);
		frame(Second / 2);
		ASSERT_NO_FATAL_FAILURE(openMap());
		std::vector<Area> signs, texts;
		signsAndTexts(signs, texts);
		signs.insert(signs.end(), boulders.begin(), boulders.end());
		ASSERT_TRUE(shown("quest0_mc"));
		EXPECT_EQ("The Heart of the Ridge", menuTestFieldText(*Map, "_root.quest0_mc.label_txt"));
		const Spot goal = at("quest0_mc");
		for (const Area& text : texts)
		{
			if (text.what.find("_root.quest0_mc") != 0)
				continue;
			const double offX = std::max({0.0, (goal.x - half) - text.x1, text.x0 - (goal.x + half)});
			const double offY = std::max({0.0, (goal.y - half) - text.y1, text.y0 - (goal.y + half)});
			EXPECT_TRUE(offX <= gap && offY <= gap && (offX == 0.0 || offY == 0.0))
				<< text.what << " at " << text.x0 << "," << text.y0 << " is not beside its square at " << goal.x << "," << goal.y;
			for (const Area& sign : signs)
				EXPECT_TRUE(sign.what == "_root.quest0_mc" || !text.meets(sign))
					<< text.what << " at " << text.x0 << "," << text.y0 << " lies on " << sign.what << " at " << sign.x0 << ","
					<< sign.y0;
		}
		// The crystal's diamond: the landmark of its kind; the square's drawn edge against its sign's.
		for (int i = 0; i < 24; ++i)
		{
			const std::string name = "_root.mark" + std::to_string(i) + "_mc";
			if (!shown(name) || kindOf(name) != UI_MiniMap::DrawnCrystal)
				continue;
			const Spot crystal = at(name.c_str());
			const double room = std::max(std::fabs(crystal.x - goal.x), std::fabs(crystal.y - goal.y)) - half - 10.0;
			EXPECT_GE(room, apartBy) << "the goal's square at " << goal.x << "," << goal.y << " touches the crystal at " << crystal.x
									 << "," << crystal.y;
		}
		closeMap();
	}
}
