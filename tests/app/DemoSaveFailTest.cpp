// A save at the meadow's stone that the game cannot write (the build's content, a new game, the
// screens' own movies tapped): the page's notice, and the slot that keeps what it held.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/world/CSavePoint.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_SaveLoad.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace demosavefail
{

std::vector<char> fileBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace demosavefail

class DemoSaveFail : public demofield::DemoFieldWithoutSaves
{
protected:
	//! The leader walks up to the meadow's stone and taps its USE: the save page.
	void openSavePage()
	{
		CSavePoint* stone = object<CSavePoint>("save1");
		ASSERT_NE(nullptr, stone);
		ASSERT_NO_FATAL_FAILURE(approach(stone->m_vPosition + vector3df(0, -700, 0), stone));
		ASSERT_TRUE(menuTestPress(*Hud, "use_btn"));
		frame(Second / 2);
		Page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
		ASSERT_NE(nullptr, Page);
		ASSERT_TRUE(Page->isOpen());
		ASSERT_EQ(UI_SaveLoad::ModeSavePoint, Page->getMode());
	}
	//! Taps the slot on the page and Yes to its question.
	void saveInto(int slot)
	{
		ASSERT_TRUE(menuTestPress(*Page, "slot" + std::to_string(slot) + "_btn"));
		frame(2);
		ASSERT_TRUE(shown("yes_btn")) << "the page asks first";
		ASSERT_TRUE(menuTestPress(*Hud, "yes_btn"));
		frame(Second / 2);
	}
	bool shown(const char* clip) { return menuTestClipShown(*Hud, (std::string("_root.") + clip).c_str()); }

	UI_SaveLoad* Page = nullptr;
};

} // namespace

// A save whose file cannot be written (a folder stands where its temporary file would go) leaves
// the slot's earlier save whole, says so in a notice, and the page stays open on the slots.
TEST_F(DemoSaveFail, ASaveThatCannotBeWrittenLeavesTheSlotsEarlierSave)
{
	ASSERT_NO_FATAL_FAILURE(openSavePage());
	ASSERT_NO_FATAL_FAILURE(saveInto(1));
	const std::string path = GetSaveSlotPath(1);
	const std::vector<char> saved = demosavefail::fileBytes(path);
	ASSERT_FALSE(saved.empty()) << "the first save is written";

	CInventory* purse = Singleton<CInventory>::GetInstance();
	purse->SetGold(purse->GetGold() + 50, false);
	ASSERT_TRUE(std::filesystem::create_directory(path + ".tmp"));
	ASSERT_NO_FATAL_FAILURE(saveInto(1));
	EXPECT_EQ(saved, demosavefail::fileBytes(path)) << "the slot keeps what it held";
	EXPECT_TRUE(Page->isOpen());
	EXPECT_TRUE(App->getMenuMgr()->getSlotState(MenuMgr::SlotSaveLoad).visible) << "the page stays up";
	ASSERT_TRUE(shown("single_txt")) << "the page says the save failed";
	ASSERT_TRUE(menuTestPress(*Hud, "ok_btn"));
	frame(2);
	EXPECT_FALSE(shown("single_txt"));

	std::filesystem::remove(path + ".tmp");
	ASSERT_NO_FATAL_FAILURE(saveInto(1));
	EXPECT_NE(saved, demosavefail::fileBytes(path)) << "once the folder can take it, the save is written";
}

// The page's notice of a failed save stands over the slots with its OK, in the language of the
// options, and OK takes it away leaving the page open.
TEST_F(DemoSaveFail, TheNoticeOfAFailedSaveReadsInEachLanguageOverThePage)
{
	ASSERT_NO_FATAL_FAILURE(openSavePage());
	const struct
	{
		int language;
		const char* notice;
		const char* ok;
	} languages[] = {{0, "The game could not be saved. The slot keeps what it held.", "OK"},
		{1, "La partie n'a pas pu être sauvegardée. L'emplacement garde ce qu'il contenait.", "OK"}};
	for (const auto& language : languages)
	{
		SCOPED_TRACE(language.language);
		App->getMenuMgr()->SetLocalization(language.language, true);
		Page->noticeSaveFailed();
		frame(2);
		ASSERT_TRUE(shown("single_txt"));
		EXPECT_EQ(language.notice, menuTestFieldText(*Hud, "_root.single_txt"));
		EXPECT_EQ(language.ok, menuTestFieldText(*Hud, "_root.ok_btn.label_txt"));
		ASSERT_TRUE(menuTestPress(*Hud, "ok_btn"));
		frame(2);
		EXPECT_FALSE(shown("single_txt"));
		EXPECT_TRUE(Page->isOpen());
	}
	App->getMenuMgr()->SetLocalization(0, true);
}
