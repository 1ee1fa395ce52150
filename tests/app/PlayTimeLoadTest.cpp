// The play time of the saves after a load, in the demo's field: the loaded slot's time grows by
// the time played since the load, in the auto-save of the next place and in a later save, whether
// the slot was loaded from the pause menu or from the title.
#include "tests/app/DemoFieldFixture.h"

#include "app/state/SaveSlot.h"
#include "menus/MenuEvent.h"

using namespace demofield;

namespace
{

class PlayTimeLoad : public DemoFieldAtPeace
{
protected:
	static u32 slotTime(unsigned slot)
	{
		_KVSaveHeader header;
		KV_LoadHeader(slot, &header);
		EXPECT_NE(0u, header.uVersion) << "slot " << slot << " holds a save";
		return header.uPlayTime;
	}
	//! count frames; the time of those that start and end in the running field goes to played.
	void play(int count, u32& played)
	{
		for (int f = 0; f < count; ++f)
		{
			const bool before = State->m_chProcMode == PROC_FIELD && !State->isPaused();
			frame();
			if (before && State->m_chProcMode == PROC_FIELD && !State->isPaused())
				played += FrameMs;
		}
	}
	//! Frames until the field runs again, their field time going to played.
	void playToField(u32& played)
	{
		for (int f = 0; f < 3000 && State->m_chProcMode != PROC_FIELD; ++f)
			play(1, played);
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
		Leader->m_bDisregard = true;
	}
};

TEST_F(PlayTimeLoad, ALoadedSlotsTimeGrowsOnlyByThePlaySinceTheLoad)
{
	for (const bool fromTitle : {false, true})
	{
		SCOPED_TRACE(fromTitle ? "loaded from the title" : "loaded from the pause menu");
		u32 ignored = 0;
		play(5 * Second, ignored);
		menuEvent(MenuEvent::Save, 1);
		const u32 saved = slotTime(1);
		ASSERT_GE(saved, 5000u);

		// Half a minute more in the field, then the load.
		play(30 * Second, ignored);
		ASSERT_GE(State->m_uPlayTime, saved + 29000);
		ASSERT_NO_FATAL_FAILURE(readyToLoad(fromTitle));
		const u32 loadClock = g_Clock;
		menuEvent(MenuEvent::Load, 1);
		u32 played = 0;
		frame();
		ASSERT_NO_FATAL_FAILURE(playToField(played));
		play(10 * Second, played);
		EXPECT_NEAR(static_cast<double>(saved + played), State->m_uPlayTime, 2.0 * FrameMs) << "in the field";

		// Through the link to the ridge: the game saves on entering it.
		State->m_strLevelName = "demo_ridge";
		State->m_strNextStartPos = "ridge_start";
		State->Set_Child_State(PROC_LEVEL_LEAVING);
		play(1, played);
		ASSERT_NO_FATAL_FAILURE(playToField(played));
		ASSERT_EQ("demo_ridge", State->m_strCurrentLevel);
		const u32 autoSaved = slotTime(0);
		EXPECT_NEAR(static_cast<double>(saved + played), autoSaved, 2.0 * FrameMs) << "the auto-save";
		EXPECT_LE(autoSaved - saved, g_Clock - loadClock) << "no more than the time since the load";

		// Twenty seconds on, a save into slot 2.
		play(20 * Second, played);
		menuEvent(MenuEvent::Save, 2);
		EXPECT_NEAR(static_cast<double>(saved + played), slotTime(2), 2.0 * FrameMs) << "the later save";
		EXPECT_EQ(State->m_uPlayTime, slotTime(2));
		if (HasFatalFailure())
			return;
	}
}

} // namespace
