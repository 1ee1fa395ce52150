// The play time in the demo's field: it follows the real time between frames, however long they
// are, while the world moves at most 99 ms a frame; the pause menu, the time the game spends in
// the background and the title add nothing.
#include "tests/app/DemoFieldFixture.h"

#include "menus/MenuEvent.h"

using namespace demofield;

namespace
{

class PlayTime : public DemoField
{
protected:
	//! One frame, ms after the one before.
	void longFrame(u32 ms)
	{
		g_Clock += ms;
		App->Update();
	}
};

} // namespace

TEST_F(PlayTime, SlowFramesCountTheirWholeTimeWhileTheWorldStepsNinetyNine)
{
	const u32 before = State->m_uPlayTime;
	const u32 stateBefore = App->m_uStateTime;
	for (int f = 0; f < 10; ++f)
	{
		longFrame(300);
		EXPECT_EQ(99u, App->m_uDt) << "the world's step stays cut";
	}
	EXPECT_EQ(before + 3000, State->m_uPlayTime);
	EXPECT_EQ(stateBefore + 990, App->m_uStateTime);

	// Quick frames count as they are too.
	const u32 mid = State->m_uPlayTime;
	frame(25);
	EXPECT_EQ(mid + 25 * FrameMs, State->m_uPlayTime);
}

TEST_F(PlayTime, ThePauseMenuAndTheTimeInTheBackgroundAddNothing)
{
	const u32 before = State->m_uPlayTime;
	menuEvent(MenuEvent::Pause);
	for (int f = 0; f < 20; ++f)
		longFrame(500);
	menuEvent(MenuEvent::Resume);
	longFrame(500); // spent in the menu until the player closed it
	EXPECT_EQ(before, State->m_uPlayTime);
	frame(10);
	EXPECT_EQ(before + 10 * FrameMs, State->m_uPlayTime);

	// Ten minutes away from the game: the window comes back to the field's pause menu, and the
	// first frame after it measures from the return.
	const u32 away = State->m_uPlayTime;
	App->PauseGame();
	g_Clock += 600000;
	App->ResumeGame();
	longFrame(FrameMs);
	EXPECT_EQ(FrameMs, App->m_uRealDt);
	menuEvent(MenuEvent::Resume);
	frame(5);
	EXPECT_EQ(away + 4 * FrameMs, State->m_uPlayTime) << "the frame that closed the menu counts nothing";
}

TEST_F(PlayTime, TheTitleStartsTheCountAgainAndItsTimeAddsNothing)
{
	frame(10);
	ASSERT_GT(State->m_uPlayTime, 0u);
	menuEvent(MenuEvent::LeaveGame);
	for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
		frame();
	ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
	for (int f = 0; f < 20; ++f)
		longFrame(400);
	EXPECT_EQ(0u, State->m_uPlayTime);

	// A new game from there counts from its first frame in the field, not from the loading.
	menuEvent(MenuEvent::NewGame);
	for (int f = 0; f < 3000 && State->m_chProcMode != PROC_FIELD; ++f)
		longFrame(700);
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	EXPECT_EQ(0u, State->m_uPlayTime) << "the load before the field is no play";
	frame(3);
	EXPECT_EQ(3 * FrameMs, State->m_uPlayTime);
}
