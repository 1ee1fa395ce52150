// The save page as the game fills it: each slot shows the chapter as the loading screen counts
// it; slot 0 is the auto-save, which the game writes and a save stone does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/state/SaveSlot.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CQuestProc.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_WorldMap.h"
#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

class SavePage : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// The texts the page shows, over the fixture's table (rows left empty keep theirs).
		std::string rows = "id:text\tkey:text\ttext:text\n";
		for (unsigned i = 0; i < 3480; ++i)
		{
			const char* shown = i == 2375 ? "Chapter %s" : i == 1211 ? "Level" : i == 3470 ? "Auto-save" :
				i == 2282 ? "Bram's Meadow" : "";
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + shown + "\n";
		}
		table("data/odsbinary/SAVE_PAGE.she", rows, true);
		ASSERT_TRUE(CTextManager::GetInstance()->Overlay("data/odsbinary/SAVE_PAGE.she"));
		Menus.setHost(App.get());
		Menus.LoadSwf(MenuMgr::SlotSaveLoad);
		Menus.LoadSwf(MenuMgr::SlotWorldMap);
		Slots = dynamic_cast<UI_SaveLoad*>(Menus.getSaveLoad());
		Map = dynamic_cast<UI_WorldMap*>(Menus.getWorldMap());
		ASSERT_NE(nullptr, Slots);
		ASSERT_NE(nullptr, Map);
		for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
			std::filesystem::remove(GetSaveSlotPath(slot));
	}

	UI_SaveLoad* Slots = nullptr;
	UI_WorldMap* Map = nullptr;
};

// The fixture runs no Flash player: the chapter label the screen formats is what it shows.
TEST_F(SavePage, EachSlotCountsItsChapterAsTheLoadingScreenDoes)
{
	CQuestProc::GetInstance()->UpdateCurrentChapter(0);
	State->onFxMenuEvent(_FxMenuEvent{19, 3, 0});
	Slots->initSave(UI_SaveLoad::ModeSavePoint);
	EXPECT_STREQ("Chapter 1", Slots->getChapterLabel()) << "the first chapter";
	CQuestProc::GetInstance()->UpdateCurrentChapter(1);
	State->onFxMenuEvent(_FxMenuEvent{19, 3, 0});
	Slots->initSave(UI_SaveLoad::ModeSavePoint);
	EXPECT_STREQ("Chapter 2", Slots->getChapterLabel());
}

TEST_F(SavePage, TheSaveStoneDoesNotWriteTheAutoSaveAndGameOverContinuesFromTheLastSave)
{
	pelune::test::LogCapture log;
	const int continued = State->m_nContinueSlot;
	State->onFxMenuEvent(_FxMenuEvent{19, 0, 0});
	EXPECT_FALSE(std::filesystem::exists(GetSaveSlotPath(0)));
	EXPECT_TRUE(log.contains("auto-save")) << log.text();
	EXPECT_EQ(continued, State->m_nContinueSlot) << "nothing was saved";

	State->onFxMenuEvent(_FxMenuEvent{19, 1, 0});
	EXPECT_TRUE(std::filesystem::exists(GetSaveSlotPath(1)));
	EXPECT_EQ(1, State->m_nContinueSlot) << "game over's Continue loads the slot saved last";
}

} // namespace
