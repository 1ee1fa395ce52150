// The menu base class: its recorded movie path, its screen state and its events to the game.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Returns the path of a one-frame movie of 1024 x 600 pixels (20480 x 12000 twips, 20 to a pixel),
// or an empty string when the folder or the movie could not be made. Callers must check for that
// before loading.
std::string menuBaseWriteMovie()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/" + std::to_string(::getpid());
	const std::string source = dir + "/menu_base.txt";
	const std::string movie = dir + "/menu_base.swf";
	if (std::system(("mkdir -p " + dir).c_str()) != 0)
		return std::string();
	std::ofstream(source) << "movie fws version 8 size 0,20480,0,12000 rate 24 frames 1\nshow\nend\n";
	if (std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + movie).c_str()) != 0)
		return std::string();
	return movie;
}

class MenuBaseRecordingHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { m_events.push_back(event); }

	// Holds copies, since an event arrives by reference and is checked after the call that sent
	// it.
	std::vector<_FxMenuEvent> m_events;
};

TEST(MenuBase, AFreshScreenHasNoPathNoStateAndTakesNoCommand)
{
	IMenuBase screen;
	EXPECT_STREQ("", screen.m_swfPath);
	EXPECT_EQ(-1, screen.m_state);
	EXPECT_FALSE(screen.getEventResult());
	EXPECT_EQ(static_cast<RenderFX::EventListener*>(&screen), screen.GetEventListener());
	EXPECT_EQ(0, screen.MyFSCommand("20000", "x"));
	screen.setState(3);
	EXPECT_EQ(3, screen.getState());
}

TEST(MenuBase, PathsThatDoNotFitTheRecordAreRefused)
{
	IMenuBase screen;
	screen.Create("data/swf/Menus/option.swf");
	EXPECT_STREQ("data/swf/Menus/option.swf", screen.m_swfPath);

	struct Case
	{
		std::size_t length;
		bool kept;
	};
	// 255 characters is the longest path kept and 256 the first length refused. A refusal keeps
	// the earlier path and prints a message, while an accepted path prints nothing.
	for (const Case& c : {Case{255, true}, Case{256, false}, Case{300, false}})
	{
		SCOPED_TRACE(c.length);
		IMenuBase other;
		other.Create("before.swf");
		const std::string path(c.length, 'p');
		testing::internal::CaptureStdout();
		other.Create(path.c_str());
		const std::string log = testing::internal::GetCapturedStdout();
		EXPECT_EQ(c.kept ? path : std::string("before.swf"), std::string(other.m_swfPath));
		EXPECT_EQ(c.kept, log.empty());
	}
	screen.Create(nullptr);
	EXPECT_STREQ("data/swf/Menus/option.swf", screen.m_swfPath);
}

TEST(MenuBase, ALoadedScreenKeepsItsPathAndItSurvivesUnload)
{
	// True when this test started the Flash layer itself. Only then does it finalize the layer at
	// the end, so one that was already running stays up.
	const bool started = menuTestStartFlash();
	const std::string movie = menuBaseWriteMovie();
	ASSERT_FALSE(movie.empty());
	IMenuBase screen;
	screen.Create(movie.c_str());
	ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	// Create on a loaded screen leaves the record alone, so the path still names the running
	// movie.
	screen.Create("elsewhere.swf");
	EXPECT_EQ(movie, screen.m_swfPath);
	screen.Unload();
	EXPECT_EQ(movie, screen.m_swfPath);
	EXPECT_TRUE(screen.Load(screen.m_swfPath, nullptr));
	// Unloaded before the Flash layer can go, since the screen object itself lives until the
	// function returns.
	screen.Unload();
	if (started)
		RenderFX::Finalize();
}

TEST(MenuBase, EventsReachTheGameThroughTheMenuManager)
{
	IMenuBase screen;
	// No manager: nowhere to go, and nothing breaks.
	screen.SendMenuEvent(MenuEvent::OptionsSaved);

	MenuBaseRecordingHost host;
	MenuMgr manager;
	manager.init();
	manager.setHost(&host);
	// The screen sits in no slot of this manager, and its event still arrives. Save goes out as
	// code 19.
	screen.SendMenuEvent(MenuEvent::Save, 2, 7);
	// The overload without arguments sends what m_menuEvent holds.
	screen.m_menuEvent.code = 28;
	screen.m_menuEvent.a = 0;
	screen.m_menuEvent.b = 0;
	screen.SendMenuEvent();
	ASSERT_EQ(2u, host.m_events.size());
	EXPECT_EQ(19, host.m_events[0].code);
	EXPECT_EQ(2, host.m_events[0].a);
	EXPECT_EQ(7, host.m_events[0].b);
	EXPECT_EQ(28, host.m_events[1].code);
	EXPECT_EQ(0, host.m_events[1].a);
}

} // namespace
