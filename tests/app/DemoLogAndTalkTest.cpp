// The quest log and a villager's talk as a person meets them in the demo's field (null driver,
// the build's content): the finger taps the field's pause button and the in-game menu's Quests,
// and reads what the screens show.
#include <gtest/gtest.h>

#include <string>

#include "core/SEvent.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

class DemoLogAndTalk : public demofield::DemoField
{
protected:
	//! Closes the field's notices (a quest's reward) with their OK, as a person does.
	void closeNotices()
	{
		UI_GetItem* hud = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem());
		ASSERT_NE(nullptr, hud);
		for (int f = 0; f < 10 * Second; ++f)
		{
			frame();
			if (hud->isPopupUp())
			{
				// Its OK, wherever the box stands clear of the leader.
				const pelune::core::position2d<pelune::s32> at = hud->getInfoPlace();
				tap(at.X < 0 ? 512 : at.X + 210, at.Y < 0 ? 308 : at.Y + 117);
			}
		}
		ASSERT_FALSE(hud->isPopupUp());
	}
	//! The pause button, then Quests: the Done box's text.
	std::string doneList()
	{
		tap(976, 48);
		frame(Second);
		tap(645, 330);
		frame(Second);
		IMenuBase* log = App->getMenuMgr()->getSubQuest();
		if (!log || !App->getMenuMgr()->getSlotState(MenuMgr::SlotSubQuest).visible)
			return "(the quest log did not open)";
		return menuTestFieldText(*log, "_root.log_txt");
	}
};

} // namespace

// The clearing's wolf beaten and Bram heard, in either order: the quest log's Done box lists
// Bram's quest of the wolves, whose notice told that it was done.
TEST_F(DemoLogAndTalk, WolvesInTheClearingIsListedDone)
{
	wolfAndBramEitherOrder([&](bool battleFirst) {
		CQuestProc* quests = CQuestProc::GetInstance();
		Leader->m_bDisregard = true;
		if (battleFirst)
			quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
		if (!battleFirst)
			quests->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		ASSERT_TRUE(quests->IsQuestDone(11));
		ASSERT_NO_FATAL_FAILURE(closeNotices());
		const std::string done = doneList();
		EXPECT_NE(std::string::npos, done.find("Drove the wolves out of the clearing for Bram.")) << done;
		EXPECT_NE(std::string::npos, done.find("Heard Bram's tale")) << done;
	});
}

// Mira's talk offers no Cancel that does nothing: the talk box shows no skip button, and the
// talk still ends with its last page.
TEST_F(DemoLogAndTalk, MirasTalkOffersNoCancel)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(comeUpTo("mira"));
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	frame(Second);
	IMenuBase* dialog = App->getMenuMgr()->Get_Dialog();
	ASSERT_NE(nullptr, dialog);
	ASSERT_TRUE(State->m_bPopupShown) << "her talk is up";
	EXPECT_TRUE(menuTestClipShown(*dialog, "_root.box_bg"));
	EXPECT_FALSE(menuTestClipShown(*dialog, "_root.skip_btn")) << "a Cancel is offered in her talk";
	// Each page: a tap completes its typing, the next turns it.
	for (int tapCount = 0; tapCount < 20 && State->m_bPopupShown; ++tapCount)
	{
		EXPECT_TRUE(menuTestPress(*dialog, "next_btn"));
		frame(Second / 2);
	}
	EXPECT_FALSE(State->m_bPopupShown) << "her talk ends with its last page";
}
