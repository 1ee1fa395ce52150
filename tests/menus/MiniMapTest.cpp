// The mini map over a movie written by swfwrite whose timeline functions write each call into
// the root's "calls" member, and the picture position of world points.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MiniMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

using pelune::core::vector3df;

std::string miniMapWriteMovie()
{
	std::string actions;
	for (const char* name :
		{"setStr", "init", "setHeroIcon", "setMainQuest", "setSubQuest", "setSavePoint", "setPicture", "setLandmark",
			"setLegend"})
		actions += menuTestRecorder(name, 8, "this");
	return menuTestCompileMovie("mini_map_recorder", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost MiniMapTestHost;

class MiniMapTestLinks : public IScreenHost
{
public:
	const char* getCurrentMapName() override { return Current.c_str(); }
	void reopenInGameMenu() override { Log += "in-game menu;"; }
	void openWorldMap() override { Log += "world map;"; }
	std::string Current = "plain";
	std::string Log;
};

class MiniMapTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = miniMapWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		MenuMgr::setScreenHost(&Links);
		Screen.reset(new UI_MiniMap(s_movie.c_str()));
		ASSERT_TRUE(Screen->Load(Screen->m_swfPath, nullptr));
		Screen->Update(40, true);
	}

	void TearDown() override
	{
		Screen.reset();
		MenuMgr::setScreenHost(nullptr);
		Mgr.reset();
	}

	//! The calls since the last look, with the unpassed parameters and the texts (no table is
	//! loaded) left out.
	std::string calls()
	{
		swfrt::character* root = Screen->GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		std::string text = value.to_string();
		Screen->SetMember("_root", "calls", "");
		text = std::regex_replace(text, std::regex("(,undefined)+\\)"), ")");
		return std::regex_replace(text, std::regex("\\(undefined\\)"), "()");
	}

	static std::string s_movie;
	static bool s_startedFlash;
	MiniMapTestHost Host;
	MiniMapTestLinks Links;
	std::unique_ptr<MenuMgr> Mgr;
	std::unique_ptr<UI_MiniMap> Screen;
};

std::string MiniMapTest::s_movie;
bool MiniMapTest::s_startedFlash = false;

TEST(MiniMapImagePos, NarrowsTheRectangleToThePictureAspect)
{
	struct Row
	{
		const char* name;
		float height, width;
		vector3df minimum, maximum, point;
		float x, y;
	};
	// plain is 663 x 512: the y range of 1000 loses 1000 x (1 - 512/663) / 2 at each end.
	const float cut = 1000.0f * (1.0f - 512.0f / 663.0f) / 2.0f;
	// desert_temple is 422 x 1024: the x range loses 1000 x (1 - 422/1024) / 2 at each end.
	const float side = 1000.0f * (1.0f - 422.0f / 1024.0f) / 2.0f;
	const Row rows[] = {
		{"plain, narrowed top", 512, 663, {0, 0, 0}, {1000, 1000, 0}, {0, 1000 - cut, 0}, 0, 0},
		{"plain, narrowed bottom", 512, 663, {0, 0, 0}, {1000, 1000, 0}, {1000, cut, 0}, 663, 512},
		{"plain, middle", 512, 663, {0, 0, 0}, {1000, 1000, 0}, {500, 500, 0}, 331.5f, 256},
		{"square, corner", 480, 480, {-100, -50, 0}, {300, 350, 0}, {-100, 350, 0}, 0, 0},
		{"square, far corner", 480, 480, {-100, -50, 0}, {300, 350, 0}, {300, -50, 0}, 480, 480},
		{"tall, narrowed left", 1024, 422, {0, 0, 0}, {1000, 1000, 0}, {side, 1000, 0}, 0, 0},
		{"tall, narrowed right", 1024, 422, {0, 0, 0}, {1000, 1000, 0}, {1000 - side, 0, 0}, 422, 1024},
	};
	for (const Row& row : rows)
	{
		const vector3df at = UI_MiniMap::GetImagePos(row.height, row.width, row.minimum, row.maximum, row.point);
		EXPECT_NEAR(row.x, at.X, 0.01f) << row.name;
		EXPECT_NEAR(row.y, at.Y, 0.01f) << row.name;
		EXPECT_EQ(0.0f, at.Z) << row.name;
	}
}

TEST(MiniMapImagePos, AnEmptyRectangleOrPictureGivesZeroNotNaN)
{
	struct Row
	{
		const char* name;
		float height, width;
		vector3df minimum, maximum;
		float x, y;
	};
	const Row rows[] = {
		{"point rectangle", 480, 480, {5, 5, 0}, {5, 5, 0}, 0, 0},
		{"no width, wide picture", 512, 663, {5, 0, 0}, {5, 100, 0}, 0, 486.4f},
		{"no width, tall picture", 1024, 422, {5, 0, 0}, {5, 100, 0}, 0, 972.8f},
		{"no picture", 0, 0, {5, 5, 0}, {5, 5, 0}, 0, 0},
		{"narrowed to nothing", 100, 200, {0, 0, 0}, {100, 50, 0}, 10, 0},
	};
	for (const Row& row : rows)
	{
		const vector3df at = UI_MiniMap::GetImagePos(row.height, row.width, row.minimum, row.maximum, {5, 5, 0});
		EXPECT_TRUE(std::isfinite(at.X) && std::isfinite(at.Y)) << row.name;
		EXPECT_NEAR(row.x, at.X, 0.01f) << row.name;
		EXPECT_NEAR(row.y, at.Y, 0.01f) << row.name;
	}
}

TEST_F(MiniMapTest, InitTakesThePictureSizeOfTheCurrentMap)
{
	Screen->init(0, 0, 1000, 800);
	EXPECT_TRUE(Screen->isOpen());
	EXPECT_EQ(1, Mgr->getSlotState(MenuMgr::SlotMiniMap).visible);
	EXPECT_EQ("setStr(,);init(plain,663,512,1000,0,0,1000,800);", calls());
	EXPECT_EQ(1000, Screen->getWidth());
	EXPECT_EQ(800, Screen->getHeight());

	Links.Current = "no_such_level";
	Screen->init(-10, -20, 10, 40);
	EXPECT_EQ("setStr(,);init(no_such_level,663,512,60,-10,-20,10,40);", calls()) << "the last size stays";

	Links.Current = "chamber";
	Screen->init(0, 0, 1, 1);
	EXPECT_EQ(480, Screen->getImageWidth());
	EXPECT_EQ(466, Screen->getImageHeight());

	Links.Current = "unknown";
	UI_MiniMap fresh;
	fresh.init(0, 0, 100, 100);
	EXPECT_EQ(0, fresh.getImageWidth());
	EXPECT_EQ(0, fresh.getImageHeight());

	// Far ends of the rectangle do not overflow its size.
	Screen->init(-2147483647 - 1, 0, 2147483647, 5);
	EXPECT_EQ(2147483647, Screen->getWidth());
	calls();
}

TEST_F(MiniMapTest, IconsArePlacedByTypeAndAnUnknownTypeShowsNothing)
{
	Screen->init(0, 0, 1000, 1000);
	calls();
	Screen->setIcon(UI_MiniMap::IconHero, 250, 700, "", 0, 90);
	Screen->setIcon(UI_MiniMap::IconMainQuest, 250, 700, "Find the key", 1, 0);
	Screen->setIcon(UI_MiniMap::IconSubQuest, 1000, 300, "Lost cat", 2, 0);
	Screen->setIcon(UI_MiniMap::IconSavePoint, 500, 500, "Save", 1, 0);
	Screen->setIcon(9, 500, 500, nullptr, 1, 0);
	Screen->setIcon(UI_MiniMap::IconMainQuest, NAN, 1e30f, nullptr, 1, 0);
	// The first marker of each kind adds its line to the legend.
	EXPECT_EQ("setHeroIcon(90,165,123);setMainQuest(Find the key,1,165,123);setLegend(10,);setSubQuest(Lost "
			  "cat,2,663,388);setLegend(11,);setSavePoint(Save,1,331,256);setLegend(12,);setMainQuest(,1,0,-2147483648);",
		calls());

	UI_MiniMap fresh(s_movie.c_str());
	ASSERT_TRUE(fresh.Load(fresh.m_swfPath, nullptr));
	Links.Current = "unknown";
	fresh.init(0, 0, 0, 0);
	fresh.setIcon(UI_MiniMap::IconHero, 3, 4, "", 0, 359);
	EXPECT_EQ(0, fresh.m_nLastImageX);
	EXPECT_EQ(0, fresh.m_nLastImageY);
}

TEST_F(MiniMapTest, CommandsCloseOrOpenTheWorldMap)
{
	Screen->init(0, 0, 10, 10);
	for (const char* other : {"0", "3", "1x", ""})
		Screen->OnFSCommand(other, "");
	Screen->OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", Links.Log);
	EXPECT_TRUE(Screen->isOpen());

	Screen->OnFSCommand("2", "");
	EXPECT_EQ("world map;", Links.Log);
	EXPECT_FALSE(Screen->isOpen());
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotMiniMap).hideCounter);

	Screen->init(0, 0, 10, 10);
	Links.Log.clear();
	Screen->OnFSCommand("1", "");
	EXPECT_EQ("in-game menu;", Links.Log);
	EXPECT_FALSE(Screen->isOpen());
	EXPECT_EQ(0, Mgr->getSlotState(MenuMgr::SlotMiniMap).hideCounter);
}

TEST(MiniMapSheet, ReadsThePictureAndTheLandmarksAndLeavesOutWhatItCannotRead)
{
	UI_MiniMap::Sheet sheet;
	ASSERT_TRUE(UI_MiniMap::readSheet("# the meadow\r\npicture miniMap_plain.tga -4160 -4160.5 4160 4160\r\n"
									  "\nchest 520 700   # by the trees\nvillager -300 -600\nway 1600 2400\n",
		sheet));
	EXPECT_EQ("miniMap_plain.tga", sheet.picture);
	EXPECT_EQ(-4160.0f, sheet.x0);
	EXPECT_EQ(-4160.5f, sheet.y0);
	EXPECT_EQ(4160.0f, sheet.x1);
	EXPECT_EQ(4160.0f, sheet.y1);
	ASSERT_EQ(3u, sheet.landmarks.size());
	EXPECT_EQ(UI_MiniMap::LandmarkChest, sheet.landmarks[0].kind);
	EXPECT_EQ(520.0f, sheet.landmarks[0].x);
	EXPECT_EQ(700.0f, sheet.landmarks[0].y);
	EXPECT_EQ(UI_MiniMap::LandmarkVillager, sheet.landmarks[1].kind);
	EXPECT_EQ(UI_MiniMap::LandmarkWay, sheet.landmarks[2].kind);

	// Every line below is left out; the good landmark after them is kept.
	const char* const bad[] = {
		"picture ../../etc/passwd 0 0 10 10",
		"picture /abs.tga 0 0 10 10",
		"picture .hidden.tga 0 0 10 10",
		"picture a.tga 0 0 10",
		"picture a.tga 10 0 0 10",
		"picture a.tga 0 10 10 10",
		"picture a.tga 0 0 10 nan",
		"picture a.tga 0 0 inf 10",
		"picture a.tga 0 0 1e30 10",
		"picture a.tga 0 0 10 10x",
		"tower 5 5",
		"chest 5",
		"chest 5 5 5",
		"chest five 5",
		"chest 5 -nan",
		"Chest 5 5",
	};
	for (const char* line : bad)
	{
		SCOPED_TRACE(line);
		UI_MiniMap::Sheet read;
		EXPECT_FALSE(UI_MiniMap::readSheet(std::string(line) + "\nlever 1 2\n", read));
		EXPECT_EQ("", read.picture);
		ASSERT_EQ(1u, read.landmarks.size());
		EXPECT_EQ(UI_MiniMap::LandmarkLever, read.landmarks[0].kind);
	}

	// A second picture line is left out; so is every landmark past the 24th.
	std::string many = "picture a.tga 0 0 10 10\npicture b.tga 0 0 20 20\n";
	for (int i = 0; i < UI_MiniMap::kMaxLandmarks + 3; ++i)
		many += "gate " + std::to_string(i) + " 0\n";
	ASSERT_TRUE(UI_MiniMap::readSheet(many, sheet));
	EXPECT_EQ("a.tga", sheet.picture);
	EXPECT_EQ(10.0f, sheet.x1);
	ASSERT_EQ(static_cast<size_t>(UI_MiniMap::kMaxLandmarks), sheet.landmarks.size());
	EXPECT_EQ(UI_MiniMap::kMaxLandmarks - 1.0f, sheet.landmarks.back().x);
	EXPECT_FALSE(UI_MiniMap::readSheet("", sheet));
	EXPECT_TRUE(sheet.landmarks.empty());
	EXPECT_FALSE(UI_MiniMap::readSheet(std::string("chest 1 2\0 3", 13), sheet));
}

TEST(MiniMapSheet, TheFileOfAMapIsBesideTheMovieAndOnlyForAPlainIdentifier)
{
	EXPECT_EQ("data/swf/Menus/miniMap_plain.txt", UI_MiniMap::sheetPath("data/swf/Menus/", "plain"));
	EXPECT_EQ("miniMap_ice_city.txt", UI_MiniMap::sheetPath("", "ice_city"));
	EXPECT_EQ("miniMap_cave.txt", UI_MiniMap::sheetPath(nullptr, "cave"));
	for (const char* identifier : {"", "../cave", "a/b", "a.b", "ca ve", "cave\n"})
		EXPECT_EQ("", UI_MiniMap::sheetPath("data/", identifier)) << identifier;
	EXPECT_EQ("", UI_MiniMap::sheetPath("data/", nullptr));
	EXPECT_EQ("", UI_MiniMap::sheetPath("data/", std::string(65, 'a').c_str()));
}

// A map with a file beside the movie: its picture is laid over the map from where the corners
// of the world rectangle it shows fall, its landmarks are placed as icons are, and the legend
// names the party's arrow and each kind the map shows, once.
TEST_F(MiniMapTest, AMapsFileShowsItsPictureItsLandmarksAndTheirLegend)
{
	const std::string folder = s_movie.substr(0, s_movie.find_last_of('/') + 1);
	const std::string file = folder + "miniMap_city1.txt";
	std::ofstream(file) << "picture miniMap_city1.tga -100 -50 1100 1150\nchest 250 700\nvillager 0 0\nway 1000 "
						   "300\nchest 500 500\nbell 1 1\n";
	Links.Current = "city1";
	Screen->init(0, 0, 1000, 1000);
	// How icons at those places are put: the same picture positions.
	Screen->setIcon(UI_MiniMap::IconMainQuest, -100, 1150, "a", 0, 0);
	Screen->setIcon(UI_MiniMap::IconMainQuest, 1100, -50, "b", 0, 0);
	for (const vector3df& p : {vector3df(250, 700, 0), vector3df(0, 0, 0), vector3df(1000, 300, 0), vector3df(500, 500, 0)})
		Screen->setIcon(UI_MiniMap::IconSubQuest, p.X, p.Y, "", 0, 0);
	const std::string all = calls();
	std::smatch icons;
	ASSERT_TRUE(std::regex_search(all, icons,
		std::regex("setMainQuest\\(a,0,(-?\\d+),(-?\\d+)\\);setLegend\\(10,\\);setMainQuest\\(b,0,(-?\\d+),(-?\\d+)\\);"
				   "setSubQuest\\(,0,(-?\\d+,-?\\d+)\\);setLegend\\(11,\\);setSubQuest\\(,0,(-?\\d+,-?\\d+)\\);"
				   "setSubQuest\\(,0,(-?\\d+,-?\\d+)\\);setSubQuest\\(,0,(-?\\d+,-?\\d+)\\);")))
		<< all;
	EXPECT_EQ("setStr(,);init(city1,512,658,1000,0,0,1000,1000);setPicture(miniMap_city1.tga," + icons.str(1) + "," +
			icons.str(2) + "," + icons.str(3) + "," + icons.str(4) + ");setLandmark(2," + icons.str(5) +
			");setLandmark(0," + icons.str(6) + ");setLandmark(7," + icons.str(7) + ");setLandmark(2," + icons.str(8) +
			");setLegend(8,);setLegend(0,);setLegend(2,);setLegend(7,);",
		all.substr(0, all.find("setMainQuest")));

	// Without a picture the landmarks and the legend still show; a file too large is not read.
	std::ofstream(file) << "picture nowhere\nlever 10 10\n";
	Screen->init(0, 0, 1000, 1000);
	EXPECT_NE(std::string::npos, calls().find(");setLandmark(3,")) << "no setPicture";
	std::ofstream(file) << "lever 10 10\n" << std::string(70000, '#') << "\n";
	Screen->init(0, 0, 1000, 1000);
	EXPECT_EQ("setStr(,);init(city1,512,658,1000,0,0,1000,1000);", calls());
	// Nor is a file shown on a map of no picture size or of an empty rectangle.
	std::ofstream(file) << "lever 10 10\n";
	Screen->init(5, 5, 5, 5);
	EXPECT_EQ("setStr(,);init(city1,512,658,0,5,5,5,5);", calls());
	UI_MiniMap fresh(s_movie.c_str());
	ASSERT_TRUE(fresh.Load(fresh.m_swfPath, nullptr));
	fresh.Update(40, true);
	Links.Current = "no_such_map";
	std::ofstream(folder + "miniMap_no_such_map.txt") << "lever 10 10\n";
	fresh.init(0, 0, 1000, 1000);
	swfrt::as_value freshCalls;
	fresh.GetFlashRoot()->get_member(swfrt::kx_stringi("calls"), &freshCalls);
	const std::string freshText = freshCalls.to_string();
	EXPECT_NE(std::string::npos, freshText.find(";init(no_such_map,0,0,1000,0,0,1000,1000"));
	EXPECT_EQ(std::string::npos, freshText.find("setLandmark")) << "before any known map the picture has no size";
	std::remove(file.c_str());
	std::remove((folder + "miniMap_no_such_map.txt").c_str());
}

// A marker's text goes beside the marker where it lies on no sign and no other text inside the
// map's box: on the right first, else on the left, else above or below; with no free place, where
// it meets the least.
TEST(MiniMapLabels, ATextTakesTheFirstFreePlaceRoundItsMarker)
{
	const UI_MiniMap::Box area{242, 30, 782, 570};
	const struct
	{
		const char* what;
		float x, y;
		std::vector<UI_MiniMap::Box> signs, taken;
		float wantX, wantY;
	} cases[] = {
		{"nothing near: on the right", 400, 300, {}, {}, 16, -13},
		{"a sign on the right: on the left", 400, 300, {{450, 290, 470, 310}}, {}, -16 - 104, -13},
		{"signs on both sides: above", 400, 300, {{450, 290, 470, 310}, {330, 290, 350, 310}}, {}, -52, -42},
		{"the right edge and a text on the left: above", 700, 300, {}, {{580, 287, 684, 313}}, -52, -42},
	};
	for (const auto& one : cases)
	{
		SCOPED_TRACE(one.what);
		std::vector<UI_MiniMap::Box> taken = one.taken;
		float x = 0, y = 0;
		UI_MiniMap::placeLabel(one.x, one.y, 100, 26, -13, area, one.signs, taken, x, y);
		EXPECT_FLOAT_EQ(one.wantX, x);
		EXPECT_FLOAT_EQ(one.wantY, y);
		ASSERT_EQ(one.taken.size() + 1, taken.size()) << "the text's box is taken";
		EXPECT_FLOAT_EQ(one.x + x, taken.back().x0);
		EXPECT_FLOAT_EQ(one.x + x + 104, taken.back().x1);
	}
	// Crowded on every side, the text still goes where it meets the least, inside the box.
	std::vector<UI_MiniMap::Box> taken;
	const std::vector<UI_MiniMap::Box> walls = {{250, 200, 600, 400}};
	float x = 0, y = 0;
	UI_MiniMap::placeLabel(400, 300, 100, 26, -13, area, walls, taken, x, y);
	EXPECT_GE(400 + x, area.x0);
	EXPECT_LE(400 + x + 104, area.x1);
}

// What the picture draws counts against a place as a sign does, only less: a text clear of the
// signs goes where it covers the fewest outlines, and a sign still weighs more than a drawing.
TEST(MiniMapLabels, ATextKeepsOffWhatThePictureDraws)
{
	// A flat 8 x 8 picture with a 2 x 2 stone at (5, 2): its outlines are the pixels that differ
	// from their right or lower neighbour.
	std::vector<unsigned char> rgba(8 * 8 * 4, 0);
	for (int i = 0; i < 64; ++i)
		rgba[size_t(i) * 4] = 90, rgba[size_t(i) * 4 + 1] = 150, rgba[size_t(i) * 4 + 2] = 60, rgba[size_t(i) * 4 + 3] = 255;
	for (int y = 2; y < 4; ++y)
		for (int x = 5; x < 7; ++x)
			rgba[size_t(y * 8 + x) * 4 + 2] = 250;
	const std::vector<int> sums = UI_MiniMap::pictureOutlines(rgba.data(), 8, 8);
	EXPECT_EQ(0, UI_MiniMap::outlinesIn(sums, 8, 8, 0, 0, 4, 8)) << "the flat left half";
	// (4,2) (4,3) beside it, (5,1) (6,1) above it, and its own (6,2) (6,3) (5,3) on the right
	// and lower side.
	EXPECT_EQ(7, UI_MiniMap::outlinesIn(sums, 8, 8, 0, 0, 8, 8));
	EXPECT_EQ(UI_MiniMap::outlinesIn(sums, 8, 8, 0, 0, 8, 8), UI_MiniMap::outlinesIn(sums, 8, 8, -5, -5, 99, 99));
	EXPECT_TRUE(UI_MiniMap::pictureOutlines(nullptr, 8, 8).empty());
	EXPECT_EQ(0, UI_MiniMap::outlinesIn(std::vector<int>(3, 1), 8, 8, 0, 0, 8, 8)) << "a sum of another size";

	const UI_MiniMap::Box area{0, 0, 1000, 600};
	// Something drawn right of the marker, where the text would go first.
	const UI_MiniMap::Box drawn{420, 280, 470, 310};
	auto busy = [&](const UI_MiniMap::Box& b) {
		const float w = std::min(b.x1, drawn.x1) - std::max(b.x0, drawn.x0), h = std::min(b.y1, drawn.y1) - std::max(b.y0, drawn.y0);
		return w > 0 && h > 0 ? 40.0f : 0.0f;
	};
	std::vector<UI_MiniMap::Box> taken;
	float x = 0, y = 0;
	UI_MiniMap::placeLabel(400, 300, 100, 26, -13, area, {}, taken, x, y, busy);
	EXPECT_FLOAT_EQ(-16 - 104, x) << "on the left, clear of the drawing";
	// With a sign on the left too, and the drawing reaching above the marker: below it.
	taken.clear();
	UI_MiniMap::placeLabel(400, 300, 100, 26, -13, area, {{330, 290, 350, 310}}, taken, x, y, busy);
	EXPECT_FLOAT_EQ(-52, x);
	EXPECT_FLOAT_EQ(16, y);
	// Where every place meets a sign or the drawing, the drawing weighs less than a sign.
	taken.clear();
	const std::vector<UI_MiniMap::Box> ringed = {{330, 290, 350, 310}, {380, 316, 420, 400}, {380, 200, 420, 257}};
	auto everywhere = [](const UI_MiniMap::Box&) { return 40.0f; };
	UI_MiniMap::placeLabel(400, 300, 100, 26, -13, area, ringed, taken, x, y, everywhere);
	EXPECT_FLOAT_EQ(16, x) << "on the right, where no sign is";
}

// The game's own movie: a marker's text stands beside it on the right, on its left where it
// would run past the picture's right edge, and under it where a side runs off the picture too.
TEST_F(MiniMapTest, AMarkersTextStaysOnThePictureBesideTheRightEdge)
{
	UI_MiniMap map(menuTestGameMovie("miniMap_ipad").c_str());
	ASSERT_TRUE(map.Load(map.m_swfPath, nullptr));
	map.Update(40, true);
	// The meadow's picture is wider than tall: it takes the box's 540 pixels from x 242 on.
	map.init(0, 0, 1000, 1000);
	map.setIcon(UI_MiniMap::IconSavePoint, 100, 500, "Save / Load", 1, 0);
	map.setIcon(UI_MiniMap::IconSavePoint, 985, 500, "Save / Load", 1, 0);
	map.setIcon(UI_MiniMap::IconMainQuest, 990, 900, "Quests", 1, 0);
	auto number = [&map](const std::string& path, const char* member) {
		swfrt::character* clip = map.Find(path.c_str());
		swfrt::as_value value;
		if (clip)
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	const double right = 242 + 540;
	for (const char* marker : {"_root.save0_mc", "_root.save1_mc", "_root.quest0_mc"})
	{
		SCOPED_TRACE(marker);
		const std::string label = std::string(marker) + ".label_txt";
		const double x = number(marker, "_x");
		const double left = x + number(label, "_x");
		const double width = number(label, "textWidth");
		ASSERT_GT(width, 20.0);
		EXPECT_LE(left + width, right) << "the text runs past the picture's edge";
		EXPECT_GE(left, 242.0);
		// Never over its own marker's square: beside it, or where a side runs off the picture,
		// under or over it in its column, never at its corner.
		const double y = number(marker, "_y"), top = y + number(label, "_y");
		const bool beside = left >= x + 13 || left + width <= x - 13;
		const bool underOrOver = top >= y + 13 || top + 26 <= y - 13;
		EXPECT_TRUE(beside != underOrOver) << "the text at " << left << "," << top << " by its square at " << x << "," << y;
	}
	EXPECT_GT(number("_root.save0_mc.label_txt", "_x"), 0.0) << "far from the edge the text stays on the right";
	map.Unload();
}

} // namespace
