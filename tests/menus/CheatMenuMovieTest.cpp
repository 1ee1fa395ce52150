// The cheat menu with the game's own movie from the asset folder: the warp pages and what the
// movie's buttons send back to the screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CInventory.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Cheat.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeMenuHost CheatMovieHost;

// Keeps the value of each call in order, so a test can check both how often a button fired and
// with what value. The fixture registers it in place of the real screen host.
class CheatMovieLinks : public IScreenHost
{
public:
	void setWinButton(int on) override { win.push_back(on); }
	void setUseAllSkill(int on) override { skills.push_back(on); }
	const char* getVersionText() const override { return "0.9"; }
	std::vector<int> win, skills;
};

class CheatMenuMovieTest : public ::testing::Test
{
protected:
	// The purse belongs to the inventory singleton, which outlives the test, so its gold is saved
	// before the test's 250 replaces it. The host and the links are registered before the movie
	// loads, so they are in place for whatever the screen does from then on.
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_gold = Singleton<CInventory>::GetInstance()->GetGold();
		Singleton<CInventory>::GetInstance()->SetGold(250, false);
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		const std::string path = menuTestGameMovie("cheat");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	// The screen host is registered through a static call and points at a member of this fixture,
	// so it is cleared here before that member is destroyed. The gold goes back to what SetUp
	// found.
	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		Singleton<CInventory>::GetInstance()->SetGold(m_gold, false);
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	bool m_startedFlash = false;
	pelune::u32 m_gold = 0;
	CheatMovieHost m_host;
	CheatMovieLinks m_links;
	MenuMgr m_manager;
	UI_Cheat m_screen;
};

TEST_F(CheatMenuMovieTest, PagesShowTheWarpsAndTheButtonsSendTheirCommands)
{
	m_screen.init();
	EXPECT_EQ("250", text("_root.gold_txt"));
	EXPECT_EQ("0", text("_root.level_txt"));
	EXPECT_EQ("0.9", text("_root.version_txt"));
	EXPECT_EQ("(ch0)arena_out", text("_root.map0_btn.label_txt"));
	EXPECT_EQ("(ch1)seekers_room", text("_root.map5_btn.label_txt"));

	press("map1_btn");
	// The 42 warps stand six to a page, which makes seven pages, and six presses lead from the
	// first to the last. There map5_btn holds index 6 * 6 + 5 = 41, the last warp.
	for (int i = 0; i < 6; ++i)
		press("next_btn");
	EXPECT_EQ("(spe)airship", text("_root.map5_btn.label_txt")) << "the last page ends with the last warp";
	press("map5_btn");
	press("next_btn");
	EXPECT_EQ("(spe)airship", text("_root.map5_btn.label_txt")) << "there is no eighth page";
	// A warp's event is 10000 plus its index: map1_btn on the first page gives 10001, map5_btn on
	// the seventh gives 10041. The presses of next_btn must leave no event of their own.
	EXPECT_EQ((std::vector<int>{10001, 10041}), m_host.events);

	press("gold_btn");
	// The button adds 10000 to the 250 from SetUp.
	EXPECT_EQ(10250u, Singleton<CInventory>::GetInstance()->GetGold());
	press("win_btn");
	press("win_btn");
	press("skills_btn");
	press("items_btn");
	// Two presses give 1 and then 0, so the movie itself keeps the state of the win button and
	// sends the new one.
	EXPECT_EQ((std::vector<int>{1, 0}), m_links.win);
	EXPECT_EQ(std::vector<int>{1}, m_links.skills);
	EXPECT_EQ(1, m_screen.m_nTestItems);
	press("close_btn");
	EXPECT_FALSE(m_screen.isOpen());
}

} // namespace
