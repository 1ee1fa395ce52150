// The world map and the mini map with the game's own movies from the asset folder: what the
// screens show and what the movies' buttons send back.

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Fixes the window at 1024x600 and logs the manager's events apart from the screens' calls, so the
// order between the two logs is not checked.
class WorldMapMovieHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { Log += "event " + std::to_string(event.code) + ";"; }
	std::string Log;
};

//! Region states: 0 locked for the last region, 2 done for skydock, 1 open elsewhere.
class WorldMapMovieLinks : public IScreenHost
{
public:
	int getWorldMapState(const char* identifier) override
	{
		const int region = UI_WorldMap::findRegion(identifier);
		return region == 20 ? 0 : region == 2 ? 2 : 1;
	}
	// Places the party in region 0, which is why the airship is expected there and why that
	// region's name is the mini map's title.
	const char* getCurrentMapName() override { return "city1"; }
	void set3DRenderEnable(bool enable) override { Log += std::string("3d ") + (enable ? "on;" : "off;"); }
	void onMapMove(const char* identifier) override { Log += std::string("move ") + identifier + ";"; }
	void setVenderMainWindowVisible(bool) override { Log += "vender window;"; }
	void releaseVender() override { Log += "vender freed;"; }
	// No popup is drawn: the callback is kept, and the test plays the player's answer by calling
	// it with true or false.
	void setPopup(UI_WorldMap::PopupAnswer answer, const char* message, const char*, const char*) override
	{
		Answer = answer;
		Log += std::string("ask ") + message + ";";
	}
	void reopenInGameMenu() override { Log += "in-game menu;"; }
	void openWorldMap() override { Log += "world map;"; }

	std::string Log;
	UI_WorldMap::PopupAnswer Answer = nullptr;
};

// Prepares texts, renderer and hosts, while each test builds its own screen and unloads it at the
// end, before TearDown finishes the renderer.
class WorldMapMovieTest : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		// The result is kept because menuTestFinishFlash needs it in TearDown.
		m_startedFlash = menuTestStartFlash();
		std::string rows = "id:text\tkey:text\ttext:text\n";
		// Row i holds the text "t" and its number, so a label reading t2278 tells which row it
		// came from. The question's row alone differs, since it needs a %s for the region's name.
		for (unsigned i = 0; i < 2600; ++i)
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" +
				(i == UI_WorldMap::kQuestionText ? std::string("Fly to %s?") : "t" + std::to_string(i)) + "\n";
		table("TEXT_VALUE.she", rows);
		// The text manager is a shared instance, so it is emptied before this table is set and
		// again in TearDown, keeping one test's texts out of another.
		CTextManager::GetInstance()->Clear();
		CTextManager::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
	}

	void TearDown() override
	{
		MenuMgr::setScreenHost(nullptr);
		CTextManager::GetInstance()->Clear();
		menuTestFinishFlash(m_startedFlash);
		GameDataFixture::TearDown();
	}

	static std::string moviePath(const char* name) { return std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + name; }

	static std::string text(IMenuBase& screen, const std::string& path)
	{
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(screen.Find(path.c_str()));
		// A missing field gives its own marker, so it cannot be mistaken for a field with empty
		// text.
		return field ? field->get_text_value().c_str() : "(no field)";
	}

	static bool visible(IMenuBase& screen, const char* path)
	{
		swfrt::character* clip = screen.Find(path);
		return clip && clip->get_visible();
	}

	static void press(IMenuBase& screen, const std::string& button)
	{
		// The handler is called directly, with no pointer position or hit test. The call must
		// succeed even for a button whose press is then refused.
		EXPECT_TRUE(screen.InvokeASCallback(("_root." + button).c_str(), "onRelease", nullptr, 0)) << button;
	}

	bool m_startedFlash = false;
	WorldMapMovieHost m_host;
	WorldMapMovieLinks m_links;
	MenuMgr m_manager;
};

// The regions' grid keeps the same margin on the left and on the right, the back button's right
// edge stands on the grid's, and the airship stands over the middle of the party's region.
TEST_F(WorldMapMovieTest, TheGridsMarginsAreEvenAndTheAirshipStandsOverTheRegionsMiddle)
{
	UI_WorldMap screen(moviePath("worldMap_ipad.swf").c_str());
	ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	screen.Update(33, true);
	screen.init();
	auto number = [&screen](const std::string& path, const char* member) {
		swfrt::as_value value;
		if (swfrt::character* clip = screen.Find(path.c_str()))
			clip->get_member(swfrt::kx_stringi(member), &value);
		return value.to_number();
	};
	// The starting values are the opposite edges of the window, so the first region replaces both.
	double left = 1024, right = 0;
	for (int i = 0; i <= 20; ++i)
	{
		const std::string region = "_root.region" + std::to_string(i) + "_btn";
		left = std::min(left, number(region, "_x"));
		right = std::max(right, number(region, "_x") + number(region, "_width"));
	}
	EXPECT_GE(left, 12.0);
	// An even grid has left equal to 1024 - right: with a left margin of 12 the right edge must be
	// at 1012. The comparison is exact, without a tolerance.
	EXPECT_EQ(left, 1024 - right) << "left " << left << ", right " << 1024 - right;
	EXPECT_EQ(right, number("_root.back_btn", "_x") + number("_root.back_btn", "_width"));
	// The middle is the left edge plus half the width. The airship's middle may differ from it by
	// one pixel.
	const double middle = number("_root.region0_btn", "_x") + number("_root.region0_btn", "_width") / 2;
	EXPECT_NEAR(middle, number("_root.airship_mc", "_x") + number("_root.airship_mc", "_width") / 2, 1.0);
	screen.Unload();
}

TEST_F(WorldMapMovieTest, PickingARegionAsksAndTheConfirmationTravels)
{
	UI_WorldMap screen(moviePath("worldMap_ipad.swf").c_str());
	ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	screen.Update(33, true);
	screen.init();
	EXPECT_EQ("t2278", text(screen, "_root.region0_btn.label_txt"));
	EXPECT_EQ("t2297", text(screen, "_root.region19_btn.label_txt"));
	// Names start at text 2278 and go up with the region, so region 19 has 2297; region 20 shares
	// that text instead of taking 2298.
	EXPECT_EQ("t2297", text(screen, "_root.region20_btn.label_txt"));
	EXPECT_EQ("t1058", text(screen, "_root.title_txt"));
	EXPECT_EQ("t1059", text(screen, "_root.back_btn.label_txt"));
	EXPECT_TRUE(visible(screen, "_root.airship_mc")) << "the airship stands over city1";
	EXPECT_EQ(nullptr, screen.Find("_root.airship_mc.mark_txt")) << "the airship is drawn, not named in English";

	// Region 0 is open by its state and is refused because the party is there; region 20 is
	// refused because its state is 0.
	press(screen, "region0_btn");
	press(screen, "region20_btn");
	EXPECT_EQ("", m_links.Log) << "neither the party's region nor a locked one asks";

	// State 2 does not prevent a journey: the question is asked with the name from text 2278 + 2.
	press(screen, "region2_btn");
	EXPECT_EQ("ask Fly to t2280?;", m_links.Log);
	ASSERT_EQ(&UI_WorldMap::selectPopupProcess, m_links.Answer);
	m_links.Log.clear();
	// Declining makes no call to the screen host and leaves the map on display.
	m_links.Answer(false);
	EXPECT_EQ("", m_links.Log);
	EXPECT_TRUE(visible(screen, "_root.region2_btn"));

	press(screen, "region4_btn");
	// The press has logged its question; clearing it leaves only what the confirmation does.
	m_links.Log.clear();
	m_links.Answer(true);
	// The order is part of the check: the vender is released and 3D rendering is back on before
	// the move begins.
	EXPECT_EQ("vender freed;3d on;move plain;", m_links.Log);
	EXPECT_EQ("event 28;", m_host.Log);
	EXPECT_FALSE(visible(screen, "_root.region4_btn")) << "the map is hidden for the journey";
	EXPECT_FALSE(screen.isOpen());

	// The confirmed journey closed the map, so it is opened again to test leaving by the back
	// button, which starts no move.
	screen.init();
	m_links.Log.clear();
	press(screen, "back_btn");
	EXPECT_EQ("vender window;", m_links.Log);
	EXPECT_FALSE(screen.isOpen());
	screen.Unload();
}

TEST_F(WorldMapMovieTest, TheMiniMapShowsItsMarkersAndButtons)
{
	UI_MiniMap screen(moviePath("miniMap_ipad.swf").c_str());
	ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	screen.Update(33, true);
	screen.init(0, 0, 1000, 1000);
	EXPECT_EQ("t2278", text(screen, "_root.map_txt")) << "the region's name, not its identifier";
	EXPECT_EQ("t1020", text(screen, "_root.world_btn.label_txt"));
	EXPECT_EQ("t1059", text(screen, "_root.back_btn.label_txt"));
	EXPECT_FALSE(visible(screen, "_root.hero_mc"));
	EXPECT_FALSE(visible(screen, "_root.quest0_mc"));

	screen.setIcon(UI_MiniMap::IconHero, 500, 500, "", 0, 90);
	// Two markers of one kind take successive clips, quest0_mc and quest1_mc, and quest2_mc stays
	// hidden. Sub quests count separately, so the first one lands in sub0_mc.
	screen.setIcon(UI_MiniMap::IconMainQuest, 100, 100, "t1021", 1, 0);
	screen.setIcon(UI_MiniMap::IconMainQuest, 200, 100, "t1021", 1, 0);
	screen.setIcon(UI_MiniMap::IconSubQuest, 300, 100, "Lost cat", 1, 0);
	EXPECT_TRUE(visible(screen, "_root.hero_mc"));
	EXPECT_TRUE(visible(screen, "_root.quest0_mc"));
	EXPECT_TRUE(visible(screen, "_root.quest1_mc"));
	EXPECT_FALSE(visible(screen, "_root.quest2_mc"));
	EXPECT_EQ("Lost cat", text(screen, "_root.sub0_mc.label_txt"));

	press(screen, "world_btn");
	EXPECT_EQ("world map;", m_links.Log);
	screen.init(0, 0, 1000, 1000);
	EXPECT_FALSE(visible(screen, "_root.quest0_mc")) << "a new opening clears the markers";
	press(screen, "back_btn");
	// The log was not cleared after the world button, so both calls are expected, in the order of
	// the presses.
	EXPECT_EQ("world map;in-game menu;", m_links.Log);
	screen.Unload();
}

} // namespace
