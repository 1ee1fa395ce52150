// The chapter a save slot reads, from the build's content: a new game is in chapter 1 and the
// crystal that ends the first chapter, the last of the demo, leaves it done, on the save page as on the
// loading screen.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "tests/app/DemoContentApp.h"

namespace
{

// The demo's quest that the crystal of the ridge cave completes.
const pelune::u32 RidgeHeartQuest = 13;
// The last of the four slots: its label is the one the save page keeps.
const unsigned LastSlot = 3;

class ContentSaveChapter : public apptest::DemoContentApp
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startDemo("content_save_chapter", "en")); }
	void TearDown() override { finishDemo(); }

	std::string slotChapter()
	{
		GameState* state = GameState::GetInstance();
		CQuestProc::GetInstance()->UpdateCurrentChapter(-1);
		::testing::internal::CaptureStdout();
		const bool saved = state->KV_DoSave(LastSlot, nullptr);
		state->SetSaveUISetting();
		Out = ::testing::internal::GetCapturedStdout();
		EXPECT_TRUE(saved) << Out;
		const UI_SaveLoad* page = static_cast<const UI_SaveLoad*>(MenuMgr::getInstance()->getSaveLoad());
		return page ? page->getChapterLabel() : "(no save page)";
	}
};

} // namespace

TEST_F(ContentSaveChapter, TheSlotCountsTheChaptersFromOneAndTheCrystalEndsTheFirst)
{
	ASSERT_NE(nullptr, MenuMgr::getInstance());
	CQuestProc::GetInstance()->ClearAll();
	EXPECT_EQ("Chapter 1", slotChapter());

	CQuestProc::GetInstance()->DoQuestCompleteForce(RidgeHeartQuest);
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestDone(RidgeHeartQuest));
	EXPECT_EQ("Chapter 1 done", slotChapter()) << "the demo has no second chapter: the first is done";
}
