// The title banner and the character tab: the screens over a movie written by swfwrite whose
// timeline functions write each call into the root's "calls" member, and over the game's
// compiled movies. Texts come from a table made by kvprep: text n reads "t<n>".

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_CharTab.h"
#include "menus/UI_MapTitle.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/support/FscommandRecorder.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Drives the title banner and the character tab in two ways. Against a recorder movie, compiled
// once for the suite, a test calls the screen and then reads what reached the movie through
// calls(). Against the compiled movies under KV_ASSET_DIR it steps frames with Update and looks at
// clip visibility, texts and the fscommands kept by Recorder. The banner is built by the test
// itself, yet its effect on the manager shows in titleSlot(), so a MenuMgr must exist before a
// screen is used.
std::string fieldHudWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("setMaptitle", {"a"}, "this");
	actions += menuTestRecorder("setOldEffect", {"a"}, "this");
	actions += menuTestRecorder("setChapterTitle", {"a"}, "this");
	actions += menuTestRecorder("init", 0, "this");
	return menuTestCompileMovie("field_hud_recorder", menuTestRecorderMovieText(actions));
}

class FieldHudTest : public gamedata::GameDataFixture
{
protected:
	// The answer of menuTestStartFlash is kept because menuTestFinishFlash needs it back at the
	// end of the suite.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = fieldHudWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	// The base fixture comes first and the texts are in place before any screen asks for one. The
	// table is made with 10 numbered texts; the tests use 4, 7 and 8.
	void SetUp() override
	{
		GameDataFixture::SetUp();
		ASSERT_FALSE(s_movie.empty());
		table("TEXT_VALUE.she", menuTestNumberedTextTable(10));
		texts()->Clear();
		texts()->Set(CTextManager::GetLanguageTable(0));
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Recorder.reset(new pelune::test::FscommandRecorder());
	}

	// Takes things down in the reverse order of SetUp. The text manager is a singleton that
	// outlives the test, so its table is cleared here.
	void TearDown() override
	{
		Recorder.reset();
		Mgr.reset();
		texts()->Clear();
		GameDataFixture::TearDown();
	}

	static CTextManager* texts() { return Singleton<CTextManager>::GetInstance(); }

	// Create comes before Load, which is given the screen's own m_swfPath. The one Update runs the
	// first frame, where the timeline functions are defined; calls made before it would find none.
	// Without a movie argument the recorder movie is used.
	static bool load(IMenuBase& screen, const char* movie = nullptr)
	{
		screen.Create(movie ? movie : s_movie.c_str());
		if (!screen.Load(screen.m_swfPath, nullptr))
			return false;
		screen.Update(40, true);
		return true;
	}

	// Reading also empties the record, so each expectation sees just the calls made since the
	// previous one.
	static std::string calls(RenderFX& screen)
	{
		swfrt::character* root = screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		screen.SetMember("_root", "calls", "");
		return value.to_string();
	}

	// A path that finds no clip reads as hidden, the same as a clip that is there but not visible.
	static bool visible(IMenuBase& screen, const char* path)
	{
		swfrt::character* clip = screen.Find(path);
		return clip && clip->get_visible();
	}

	// The tests meet three values: 1000 before anything is shown, 100 while the banner is on and 0
	// once it has closed.
	int titleSlot() const { return Mgr->getSlotState(MenuMgr::SlotMapTitle).hideCounter; }

	static std::string s_movie;
	static bool s_startedFlash;
	std::unique_ptr<MenuMgr> Mgr;
	//! The fscommands the movies sent.
	std::unique_ptr<pelune::test::FscommandRecorder> Recorder;
};

std::string FieldHudTest::s_movie;
bool FieldHudTest::s_startedFlash = false;

TEST_F(FieldHudTest, BannerShowsTheTitleTextAndOnlyItsCloseTurnsTheSlotOff)
{
	UI_MapTitle banner;
	ASSERT_TRUE(load(banner));
	EXPECT_FALSE(banner.isOldEffectOn());
	// Switching off an overlay that is already off still reaches the movie, but leaves the slot at
	// 1000.
	banner.setOldEffect(false);
	EXPECT_EQ("setOldEffect(false);", calls(banner));
	EXPECT_EQ(1000, titleSlot()) << "switching the overlay off shows nothing";

	// The number is looked up before the movie is called, so 4 arrives as "t4". A null chapter
	// title arrives as an empty string.
	banner.showMapTitle(4);
	banner.setChapterTitle("Chapter Two");
	banner.setChapterTitle(nullptr);
	EXPECT_EQ("setMaptitle(t4);setChapterTitle(Chapter Two);setChapterTitle();", calls(banner));
	EXPECT_EQ(100, titleSlot());

	// Numbers around 100, an empty command, a word and null must all leave the slot at 100; just
	// the command "100" closes it.
	for (const char* command : {"99", "1", "20000", "", "abc"})
		banner.OnFSCommand(command, "tone.wav");
	banner.OnFSCommand(nullptr, nullptr);
	EXPECT_EQ(100, titleSlot());
	banner.OnFSCommand("100", "");
	EXPECT_EQ(0, titleSlot());

	// The slot is at 0 from the close above, so this shows that the overlay alone brings it back
	// to 100.
	banner.setOldEffect(true);
	EXPECT_TRUE(banner.isOldEffectOn());
	EXPECT_EQ(100, titleSlot());
	banner.setOldEffect(false);
	EXPECT_FALSE(banner.isOldEffectOn());
	EXPECT_EQ("setOldEffect(true);setOldEffect(false);", calls(banner));
	EXPECT_EQ(100, titleSlot()) << "the slot stays on until the movie closes";
}

TEST_F(FieldHudTest, CharacterTabInitCallsTheMovie)
{
	UI_CharTab tab;
	ASSERT_TRUE(load(tab));
	tab.init();
	// The command that closes the banner adds no call to the tab's movie.
	tab.OnFSCommand("100", "");
	EXPECT_EQ("init();", calls(tab));
}

TEST_F(FieldHudTest, BannerMovieClosesWhenNothingIsLeftOnShow)
{
	UI_MapTitle banner;
	ASSERT_TRUE(load(banner, KV_ASSET_DIR "/data/swf/Menus/mapTitle_ipad.swf"));
	EXPECT_FALSE(visible(banner, "banner_mc"));
	EXPECT_FALSE(visible(banner, "film_mc"));
	banner.showMapTitle(7);
	banner.setChapterTitle("Chapter Two");
	EXPECT_TRUE(visible(banner, "title_txt"));
	EXPECT_TRUE(visible(banner, "chapter_txt"));
	swfrt::as_value title;
	banner.Find("title_txt")->get_member(swfrt::kx_stringi("text"), &title);
	EXPECT_EQ(std::string("t7"), title.to_string());
	// Stops at the first fscommand; the bound of 200 steps makes a movie that never closes fail
	// the checks below instead of hanging.
	for (int i = 0; i < 200 && Recorder->Sent.empty(); ++i)
		banner.Update(40, true);
	EXPECT_EQ("100 ;", Recorder->text());
	EXPECT_FALSE(visible(banner, "banner_mc"));
	EXPECT_FALSE(visible(banner, "chapter_txt"));
	EXPECT_EQ(0, titleSlot());

	// With the overlay on the banner ends quietly; the overlay going off closes the screen.
	Recorder->Sent.clear();
	banner.setOldEffect(true);
	banner.showMapTitle(8);
	// Waits on the clip, not on a command, since none is expected while the overlay is on.
	for (int i = 0; i < 200 && visible(banner, "banner_mc"); ++i)
		banner.Update(40, true);
	EXPECT_FALSE(visible(banner, "banner_mc"));
	EXPECT_TRUE(visible(banner, "film_mc"));
	// One more step gives a late command the chance to show up before the record is checked to be
	// empty.
	banner.Update(40, true);
	EXPECT_EQ("", Recorder->text());
	banner.setOldEffect(false);
	EXPECT_FALSE(visible(banner, "film_mc"));
	banner.Update(40, true);
	banner.Update(40, true);
	EXPECT_EQ("100 ;", Recorder->text());
}

TEST_F(FieldHudTest, CharacterTabMovieShowsItsTabsOnInit)
{
	UI_CharTab tab;
	ASSERT_TRUE(load(tab, KV_ASSET_DIR "/data/swf/Menus/charTab.swf"));
	EXPECT_FALSE(visible(tab, "tab_strip"));
	EXPECT_FALSE(visible(tab, "tab1_btn"));
	// No Update follows, so the tabs must appear within the call itself.
	tab.init();
	EXPECT_TRUE(visible(tab, "tab_strip"));
	EXPECT_TRUE(visible(tab, "tab1_btn"));
}

} // namespace
