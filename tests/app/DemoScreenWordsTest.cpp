// The words of the screens as a person reads them in the demo (null driver, the build's
// content): the title's question before a new game, the about page, the shop's buy question and
// its description after a purchase, the loading tip and the shard's notice.
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/data/Singleton.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_MainMenu.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

using demofield::Second;

namespace
{

class DemoScreenWords : public demofield::DemoField
{
protected:
	//! A text field's text as it shows, "" when it is missing or hidden.
	static std::string shown(IMenuBase* screen, const char* path)
	{
		swfrt::edit_text_character* field =
			screen ? swfrt::cast_to<swfrt::edit_text_character>(screen->Find(path)) : nullptr;
		return field && field->get_visible() ? field->get_text_value().c_str() : "";
	}
	IMenuBase* hud() const { return App->getMenuMgr()->Get_GetItem(); }
	//! Back on the title page, as the in-game menu's leave entry brings the player there.
	void toTitle()
	{
		State->Set_Child_State(PROC_MAIN_MENU);
		for (int f = 0; f < 200 && State->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
		frame(Second);
	}
};

} // namespace

// The new game entered the field and wrote the auto-save: New Game on the title asks first and
// says that the auto-save will be replaced (the new game writes it again as it enters the field).
// About names the game's version.
TEST_F(DemoScreenWords, TheTitleSaysANewGameReplacesTheAutoSaveAndAboutNamesTheVersion)
{
	ASSERT_NO_FATAL_FAILURE(toTitle());
	UI_MainMenu* title = dynamic_cast<UI_MainMenu*>(App->getMenuMgr()->Get_MainMenu());
	ASSERT_NE(nullptr, title);
	title->OnFSCommand("2", "");
	frame(2);
	const std::string question = shown(hud(), "_root.popup_txt");
	EXPECT_NE(std::string::npos, question.find("auto-save will be replaced")) << question;

	const std::string version = App->m_szVersionText;
	ASSERT_FALSE(version.empty()) << "the game read its version";
	title->setAboutStr();
	frame(2);
	const std::string about = shown(title, "_root.about_mc.about_txt");
	EXPECT_NE(std::string::npos, about.find("Version " + version)) << about;
}

// The buy question names the price Yes pays, and once the whistle is bought its row goes and
// with it its description: no description shows while no row is picked.
TEST_F(DemoScreenWords, TheBuyQuestionNamesThePriceAndABoughtRowTakesItsDescriptionAlong)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(talkTo("tobin"));
	MenuMgr* menus = App->getMenuMgr();
	for (int f = 0; f < 10 * Second && !menus->getSlotState(MenuMgr::SlotVender).visible; ++f)
		frame();
	ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotVender).visible) << "Tobin's shop opens";
	IMenuBase* shop = menus->Get_Vender();
	ASSERT_TRUE(menuTestPress(*shop, "tab4_btn"));
	frame(2);
	// The row on show that names the whistle, -1 for none.
	const auto whistleRow = [&] {
		for (int row = 0; row < 8; ++row)
			if (shop->Find(("_root.item" + std::to_string(row) + "_btn").c_str())->get_visible() &&
			    shown(shop, ("_root.item" + std::to_string(row) + "_btn.label_txt").c_str()).find("Zavera Whistle") == 0)
				return row;
		return -1;
	};
	const int whistle = whistleRow();
	ASSERT_LE(0, whistle) << "the whistle is on the potions tab";
	ASSERT_TRUE(menuTestPress(*shop, "item" + std::to_string(whistle) + "_btn"));
	frame(2);
	ASSERT_FALSE(shown(shop, "_root.desc_txt").empty()) << "the picked row's description";
	ASSERT_TRUE(menuTestPress(*shop, "action_btn"));
	frame(2);
	EXPECT_EQ("Buy Zavera Whistle for 150 gold?", shown(hud(), "_root.popup_txt"));
	ASSERT_TRUE(menuTestPress(*hud(), "yes_btn"));
	frame(Second);
	for (int row = 0; row < 8; ++row)
	{
		const std::string button = "_root.item" + std::to_string(row) + "_btn";
		const swfrt::character* clip = shop->Find(button.c_str());
		EXPECT_FALSE(clip && clip->get_visible() &&
		             shown(shop, (button + ".label_txt").c_str()).find("Zavera Whistle") != std::string::npos)
		    << "the whistle is held: its row goes";
	}
	swfrt::as_value picked;
	shop->Find("_root")->get_member(swfrt::kx_stringi("sel"), &picked);
	EXPECT_GT(0.0, picked.to_number()) << "no row is picked";
	EXPECT_EQ("", shown(shop, "_root.desc_txt")) << "no description without a row";

	// Selling, the question names what Yes pays: half the price, for the whistle 75.
	ASSERT_TRUE(menuTestPress(*shop, "mode_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*shop, "tab4_btn"));
	frame(2);
	const int held = whistleRow();
	ASSERT_LE(0, held) << "the whistle is in the bag's potions tab";
	ASSERT_TRUE(menuTestPress(*shop, "item" + std::to_string(held) + "_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*shop, "action_btn"));
	frame(2);
	EXPECT_EQ("Sell Zavera Whistle for 75 gold?", shown(hud(), "_root.popup_txt"));
	ASSERT_TRUE(menuTestPress(*hud(), "no_btn"));
	frame(2);
}

// The loading screen's tip tells the battle's way to attack: its command button first (by the
// word the battle shows on it), then a monster. The shard's notice is a sentence.
TEST_F(DemoScreenWords, TheLoadingTipTellsTheAttackAsTheBattleAsksItAndTheShardNoticeIsASentence)
{
	const CTextManager* texts = CTextManager::GetInstance();
	const std::string tip = texts->GetStr(994);
	const std::string attack = texts->GetStr(1829);
	const std::size_t command = tip.find("tap " + attack);
	EXPECT_NE(std::string::npos, command) << tip;
	EXPECT_LT(command, tip.find("monster")) << tip;

	Singleton<CItemShardManager>::GetInstance()->UI_AddShardPopup(0, 0, 32101);
	frame(2);
	EXPECT_EQ("Ember Shard is mounted.", shown(hud(), "_root.single_txt"));
}
