// The state stack of a menu movie over a movie written by swfwrite: two state clips ("a" with
// every state label, "b" with "show" and "hide" only), each holding a button clip, a clip
// inside "a" and a clip outside both.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "menus/MenuFX.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// The frame order inside sprite 10 is show, focus_out, hide, focus_in, and labelOf relies on it.
// Each labelled frame stops its clip, so a state rests on the label it was sent to. inner and
// btn_a place the same empty sprite and differ in name and depth alone, which lets the focus test
// show that the button is chosen rather than the lowest clip.
const char* const kMenuFxStackMovie = R"(movie fws version 8 size 0,20480,0,12000 rate 24 frames 1
sprite id 1 frames 1
show
endsprite
sprite id 10 frames 4
place2 depth 1 id 1 name inner
place2 depth 2 id 1 name btn_a
label show
doaction
Stop
endactions
show
label focus_out
doaction
Stop
endactions
show
label hide
doaction
Stop
endactions
show
label focus_in
doaction
Stop
endactions
show
endsprite
sprite id 11 frames 2
place2 depth 1 id 1 name btn_b
label show
doaction
Stop
endactions
show
label hide
doaction
Stop
endactions
show
endsprite
place2 depth 1 id 10 name a
place2 depth 2 id 11 name b
place2 depth 3 id 1 name stray
show
end
)";

//! Milliseconds that run one frame of the movie (24 frames a second).
const int kMenuFxStackFramePeriod = 50;

// The folder is named by process id, so parallel runs do not overwrite each other's movie. An
// empty string means that mkdir or swfwrite failed.
std::string menuFxStackWriteMovie()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/" + std::to_string(::getpid());
	const std::string source = dir + "/menufx_stack.txt";
	const std::string movie = dir + "/menufx_stack.swf";
	if (std::system(("mkdir -p " + dir).c_str()) != 0)
		return std::string();
	std::ofstream(source) << kMenuFxStackMovie;
	if (std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + movie).c_str()) != 0)
		return std::string();
	return movie;
}

//! Records its hooks as "name:Hook" words.
class MenuFxStackRecordingState : public MenuFX::State
{
public:
	MenuFxStackRecordingState(const char* name, std::string* log) : State(name), m_log(log) {}

	void OnRegister() override { note("OnRegister"); }
	void OnEnter() override { note("OnEnter"); }
	void OnExit() override { note("OnExit"); }
	void OnFocusIn() override { note("OnFocusIn"); }
	void OnFocusOut() override { note("OnFocusOut"); }
	void Update(int) override { note("Update"); }
	void UpdateBackground(int) override { note("UpdateBackground"); }
	void OnEvent(RenderFX::Event&) override { note("OnEvent"); }
	void OnFSCommand(const char* command, const char*) override { note(std::string("OnFSCommand(") + command + ")"); }
	// Logs the question before answering with m_accept, so a test can see which state was asked
	// even when the answer is no.
	bool CanHandleEvent(RenderFX::Event&) override
	{
		note("CanHandleEvent");
		return m_accept;
	}

	bool m_accept = true;

private:
	// Separates words by one space, with none in front, so a test can compare the whole log with a
	// single string.
	void note(const std::string& what)
	{
		if (!m_log->empty())
			*m_log += ' ';
		*m_log += std::string(m_name) + ":" + what;
	}

	// Borrowed from the fixture. The states share one string, which makes the order of hooks
	// across states visible.
	std::string* m_log;
};

class MenuFxStackTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		const std::string movie = menuFxStackWriteMovie();
		ASSERT_FALSE(movie.empty());
		ASSERT_TRUE(m_menu.Load(movie.c_str(), nullptr));
		ASSERT_NE(nullptr, m_menu.GetFlashRoot());
	}

	void TearDown() override
	{
		// The movie is unloaded while the Flash layer is still up. This also makes the menu forget
		// the states, which are destroyed before m_menu because they are declared after it.
		m_menu.Unload();
		menuTestFinishFlash(m_startedFlash);
	}

	swfrt::character* clip(const char* path) { return m_menu.Find(path); }

	//! The label of the frame a state clip of "a" stands on.
	std::string labelOf(const char* path)
	{
		// Indexed by frame number, so the order must match sprite 10 of the movie. It does not fit
		// "b", whose frame 1 is "hide" and would be reported as "focus_out".
		static const char* const labels[] = {"show", "focus_out", "hide", "focus_in"};
		const int frame = clip(path)->get_current_frame();
		return frame >= 0 && frame < 4 ? labels[frame] : "?";
	}

	// Hands over the log and leaves it empty, so the next check sees just the hooks called since.
	std::string takeLog()
	{
		std::string log;
		log.swap(m_log);
		return log;
	}

	bool m_startedFlash = false;
	MenuFX m_menu;
	std::string m_log;
	MenuFxStackRecordingState m_a{"a", &m_log};
	MenuFxStackRecordingState m_b{"b", &m_log};
	// The movie has no clip of this name.
	MenuFxStackRecordingState m_ghost{"ghost", &m_log};
};

TEST_F(MenuFxStackTest, StatesMoveThroughTheStatusTableAsTheyArePushedPoppedAndSwitched)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_b, nullptr);
	EXPECT_EQ("a:OnRegister b:OnRegister", takeLog());
	// Registering hides the clip; it shows again when the state is pushed.
	EXPECT_FALSE(clip("a")->get_visible());
	EXPECT_FALSE(clip("b")->get_visible());
	EXPECT_EQ(&m_a, m_menu.GetState("a"));
	EXPECT_EQ(nullptr, m_menu.GetState("A"));

	struct Step
	{
		const char* action;
		const char* hooks;
		int statusA;
		int statusB;
		const char* context;
		int stackSize;
	};
	// The rows run in order, each starting from the stack the row before left. The statuses seen
	// are 0 for registered and not yet entered, 1 for entered, 2 for playing "hide", 3 for
	// uncovered and 4 for covered but still shown. In the fifth row "b" has status 2 though it
	// stays in the stack: it gets OnFocusOut and no OnExit. The last row pushes an unregistered
	// name, which changes nothing.
	const Step steps[] = {
		{"push a", "a:OnEnter a:OnFocusIn", 1, 0, "a", 1},
		// "a" has "focus_out": covered, still visible.
		{"push b", "a:OnFocusOut b:OnEnter b:OnFocusIn", 4, 1, "b", 2},
		{"pop", "b:OnFocusOut b:OnExit a:OnFocusIn", 3, 2, "a", 1},
		{"switch b", "a:OnFocusOut a:OnExit b:OnEnter b:OnFocusIn", 2, 1, "b", 1},
		// "b" has no "focus_out": covering it plays "hide".
		{"push a", "b:OnFocusOut a:OnEnter a:OnFocusIn", 1, 2, "a", 2},
		// "b" has no "focus_in" either: uncovering it plays "show".
		{"pop", "a:OnFocusOut a:OnExit b:OnFocusIn", 2, 3, "b", 1},
		{"push nothing", "", 2, 3, "b", 1},
	};
	for (const Step& step : steps)
	{
		const std::string action = step.action;
		if (action == "push a")
			m_menu.PushMenu("a");
		else if (action == "push b")
			m_menu.PushMenu("b");
		else if (action == "switch b")
			m_menu.SwitchMenu("b");
		else if (action == "pop")
			m_menu.PopMenu();
		else
			m_menu.PushMenu("nothing");
		SCOPED_TRACE(action);
		EXPECT_EQ(step.hooks, takeLog());
		EXPECT_EQ(step.statusA, m_a.m_status);
		EXPECT_EQ(step.statusB, m_b.m_status);
		EXPECT_EQ(clip(step.context), m_menu.GetContext());
		EXPECT_EQ(step.stackSize, m_menu.GetStackSize());
		EXPECT_EQ(m_menu.GetState(step.context), m_menu.GetCurrentState());
	}
	EXPECT_FALSE(m_menu.IsStateInStack(&m_a));
	EXPECT_TRUE(m_menu.IsStateInStack(&m_b));
}

TEST_F(MenuFxStackTest, CoveredAndUncoveredStatesPlayTheirLabels)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_b, nullptr);
	m_menu.PushMenu("a");
	// The push sends the clip to its label at once; no Update is needed before the check.
	EXPECT_EQ("show", labelOf("a"));
	EXPECT_TRUE(clip("a")->get_visible());
	m_menu.PushMenu("b");
	EXPECT_EQ("focus_out", labelOf("a"));
	EXPECT_TRUE(clip("a")->get_visible());
	EXPECT_TRUE(clip("b")->get_visible());
	m_menu.PopMenu();
	EXPECT_EQ("focus_in", labelOf("a"));
	m_menu.SwitchMenu("b");
	// Visibility is not checked here: as the update test shows for PopMenu, a clip sent to "hide"
	// vanishes at a later Update.
	EXPECT_EQ("hide", labelOf("a"));
}

TEST_F(MenuFxStackTest, AStateWithoutClipIsRegisteredButNeverShown)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_ghost, nullptr);
	EXPECT_EQ("a:OnRegister ghost:OnRegister", takeLog());
	m_menu.PushMenu("ghost");
	EXPECT_EQ(0, m_menu.GetStackSize());
	EXPECT_EQ(m_menu.GetFlashRoot(), m_menu.GetContext());
	m_menu.PushMenu("a");
	m_menu.PushMenu("ghost");
	// The switch must find the missing clip before it leaves "a", otherwise the stack would end up
	// empty.
	m_menu.SwitchMenu("ghost");
	EXPECT_EQ(&m_a, m_menu.GetCurrentState());
	EXPECT_EQ(1, m_a.m_status);
	EXPECT_EQ(0, m_ghost.m_status);

	// The list form skips OnRegister for a state whose clip is missing.
	MenuFX other;
	ASSERT_TRUE(other.Load(m_menu.GetFileName(), nullptr));
	MenuFX::State* states[] = {&m_b, &m_ghost};
	takeLog();
	other.RegisterStates(states, 2);
	EXPECT_EQ("b:OnRegister", takeLog());
	other.PushMenu("ghost");
	EXPECT_EQ(nullptr, other.GetCurrentState());
	other.Unload();
}

TEST_F(MenuFxStackTest, EventsGoToTheStateOwningTheTargetAndOutsideTouchesToTheTop)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_b, nullptr);
	m_menu.PushMenu("a");
	m_menu.PushMenu("b");
	takeLog();

	RenderFX::Event event;
	event.type = RenderFX::EVENT_PRESS;
	// "a" is covered by "b" but owns the target, so it gets the event and the top state does not.
	event.target = clip("a.inner");
	ASSERT_NE(nullptr, event.target);
	m_menu.OnEvent(event);
	EXPECT_EQ("a:OnEvent", takeLog());
	event.target = clip("stray");
	ASSERT_NE(nullptr, event.target);
	m_menu.OnEvent(event);
	EXPECT_EQ("b:OnEvent", takeLog());
	event.target = nullptr;
	// With both states refusing, the log shows that just one is asked and that its answer is
	// passed on.
	m_a.m_accept = false;
	m_b.m_accept = false;
	EXPECT_FALSE(m_menu.CanHandleEvent(event));
	EXPECT_EQ("b:CanHandleEvent", takeLog());
	event.target = clip("a.inner");
	EXPECT_FALSE(m_menu.CanHandleEvent(event));
	EXPECT_EQ("a:CanHandleEvent", takeLog());

	m_menu.OnFSCommand("7", "");
	EXPECT_EQ("b:OnFSCommand(7)", takeLog());
	m_menu.FSCommand("8", "x");
	EXPECT_EQ("b:OnFSCommand(8)", takeLog());
}

TEST_F(MenuFxStackTest, WithAnEmptyStackEveryEventIsAcceptedAndNothingIsRouted)
{
	m_menu.RegisterState(&m_a, nullptr);
	takeLog();
	RenderFX::Event event;
	// The target lies in the clip of a registered state, but registering alone is not enough to
	// receive events.
	event.target = clip("a.inner");
	EXPECT_TRUE(m_menu.CanHandleEvent(event));
	m_menu.OnEvent(event);
	m_menu.OnFSCommand("1", "");
	m_menu.PopMenu();
	m_menu.Update(16, true);
	EXPECT_EQ("", takeLog());
	EXPECT_EQ(nullptr, m_menu.GetCurrentState());
}

TEST_F(MenuFxStackTest, UpdateRunsTheTopAndVisibleBackgroundStatesAndHidesFinishedClips)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_b, nullptr);
	m_menu.PushMenu("a");
	m_menu.PushMenu("b");
	takeLog();
	// 16 ms is less than one movie frame (1000 / 24 is about 42 ms). The top state is updated
	// before the covered one, which gets UpdateBackground in place of Update.
	m_menu.Update(16, true);
	EXPECT_EQ("b:Update a:UpdateBackground", takeLog());

	m_menu.PopMenu();
	EXPECT_TRUE(clip("b")->get_visible());
	// The "hide" frame stops the clip once it has run, a frame period later.
	m_menu.Update(kMenuFxStackFramePeriod, true);
	takeLog();
	EXPECT_EQ(2, m_b.m_status);
	EXPECT_FALSE(clip("b")->get_visible());
	EXPECT_TRUE(clip("a")->get_visible());

	m_menu.PopAll();
	// Unlike PopMenu, PopAll calls no OnFocusOut.
	EXPECT_EQ("a:OnExit", takeLog());
	EXPECT_EQ(nullptr, m_menu.GetCurrentState());
	EXPECT_EQ(m_menu.GetFlashRoot(), m_menu.GetContext());
	// PopAll plays nothing: the clips vanish at the next update, their animation being over.
	EXPECT_TRUE(clip("a")->get_visible());
	m_menu.Update(kMenuFxStackFramePeriod, true);
	EXPECT_FALSE(clip("a")->get_visible());
}

TEST_F(MenuFxStackTest, KeptFocusGoesToTheFirstButtonAndComesBackOnPop)
{
	m_menu.SetInputBehavior(RenderFX::INPUT_KEEP_FOCUS | RenderFX::INPUT_TOGGLE_MENU_ENABLED);
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.RegisterState(&m_b, nullptr);
	m_menu.PushMenu("a");
	EXPECT_EQ(clip("a.btn_a"), m_menu.GetController(0)->focus.get_ptr());
	EXPECT_TRUE(clip("a")->is_enabled());
	m_menu.PushMenu("b");
	EXPECT_EQ(clip("b.btn_b"), m_menu.GetController(0)->focus.get_ptr());
	// The covered state stores its own focus, and the pop below brings that same clip back.
	EXPECT_EQ(clip("a.btn_a"), m_a.m_savedFocus.get_ptr());
	EXPECT_FALSE(clip("a")->is_enabled());
	EXPECT_TRUE(clip("b")->is_enabled());
	m_menu.PopMenu();
	EXPECT_EQ(clip("a.btn_a"), m_menu.GetController(0)->focus.get_ptr());
	EXPECT_TRUE(clip("a")->is_enabled());
	EXPECT_FALSE(clip("b")->is_enabled());
}

TEST_F(MenuFxStackTest, UnloadForgetsEveryState)
{
	m_menu.RegisterState(&m_a, nullptr);
	m_menu.PushMenu("a");
	// TearDown unloads the menu once more, so a second Unload has to do no harm.
	m_menu.Unload();
	EXPECT_EQ(nullptr, m_menu.GetCurrentState());
	EXPECT_EQ(nullptr, m_menu.GetState("a"));
	// With no movie left the context is null, whereas an empty stack over a loaded movie gives the
	// movie's root.
	EXPECT_EQ(nullptr, m_menu.GetContext());
}

} // namespace
