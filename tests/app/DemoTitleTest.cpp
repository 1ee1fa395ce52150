// The title menu as the game shows it after the splash (null driver, the build's content): the
// texts on it that a person sees, in each of the game's languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_MainMenu.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "swfrt/player/sprite_instance.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;

namespace
{
namespace demotitle
{

//! The texts of the clip and its children that show: each one visible, as all its parents.
void shownTexts(swfrt::character* clip, std::vector<std::string>& out)
{
	if (!clip || !clip->get_visible())
		return;
	if (const swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(clip))
	{
		const std::string text = field->get_text_value().c_str();
		if (!text.empty())
			out.push_back(text);
		return;
	}
	if (const swfrt::sprite_instance* sprite = swfrt::cast_to<swfrt::sprite_instance>(clip))
		for (int k = 0; k < sprite->get_display_list().size(); ++k)
			shownTexts(sprite->get_display_list().get_character(k), out);
}

} // namespace demotitle

class DemoTitle : public apptest::DemoContentApp
{
protected:
	void TearDown() override
	{
		finishDemo();
		os::Timer::setRealTimeSource(nullptr);
	}
	//! The game started in the language, past the splash to its title menu.
	void toTitle(const char* language)
	{
		demofield::g_Clock = demofield::Clock0;
		os::Timer::setRealTimeSource(&demofield::clock);
		ASSERT_NO_FATAL_FAILURE(startDemo(std::string("demo_title_") + language, language));
		GameState* state = GameState::GetInstance();
		state->Set_Child_State(PROC_MAIN_MENU);
		for (int f = 0; f < 200 && state->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, state->m_chProcMode);
		for (int f = 0; f < demofield::Second; ++f)
			frame();
	}
	void frame()
	{
		demofield::g_Clock += demofield::FrameMs;
		App->Update();
	}
};

} // namespace

// Once the title's buttons show, the splash's "Touch the screen" is gone: the title page shows
// its buttons' words and no prompt under the game's name, in English and in French.
TEST_F(DemoTitle, TheTitlesButtonsShowWithoutTheSplashsPrompt)
{
	const struct
	{
		const char* language;
		const char* newGame;
	} languages[] = {{"en", "New Game"}, {"fr", "Nouvelle partie"}};
	for (const auto& language : languages)
	{
		SCOPED_TRACE(language.language);
		if (language.language != languages[0].language)
			finishDemo();
		ASSERT_NO_FATAL_FAILURE(toTitle(language.language));
		UI_MainMenu* title = dynamic_cast<UI_MainMenu*>(App->getMenuMgr()->Get_MainMenu());
		ASSERT_NE(nullptr, title);
		std::vector<std::string> shown;
		demotitle::shownTexts(title->Find("_root"), shown);
		const std::string prompt = CTextManager::GetInstance()->GetStr(1209);
		ASSERT_FALSE(prompt.empty());
		std::string all;
		for (const std::string& text : shown)
			all += "\"" + text + "\" ";
		EXPECT_EQ(1, std::count(shown.begin(), shown.end(), language.newGame)) << all;
		EXPECT_EQ(0, std::count(shown.begin(), shown.end(), prompt)) << all;
	}
}

// Every button that shows on the title page does what its word says on this machine: New Game
// starts a game, Options, Help and About open their pages, Quit asks, Continue opens the saves
// (or is dimmed without one). The web pages of the tablet (news, community, more games) cannot
// be opened here, so their buttons do not show.
TEST_F(DemoTitle, EachTitleButtonThatShowsDoesWhatItsWordSays)
{
	ASSERT_NO_FATAL_FAILURE(toTitle("en"));
	MenuMgr* menus = App->getMenuMgr();
	UI_MainMenu* title = dynamic_cast<UI_MainMenu*>(menus->Get_MainMenu());
	ASSERT_NE(nullptr, title);
	const CTextManager* texts = CTextManager::GetInstance();
	UI_GetItem* panel = dynamic_cast<UI_GetItem*>(menus->Get_GetItem());
	ASSERT_NE(nullptr, panel);
	const swfrt::sprite_instance* root = swfrt::cast_to<swfrt::sprite_instance>(title->Find("_root"));
	ASSERT_NE(nullptr, root);
	std::vector<std::string> buttons;
	for (int k = 0; k < root->get_display_list().size(); ++k)
	{
		swfrt::character* clip = root->get_display_list().get_character(k);
		const std::string name = clip ? clip->get_name().c_str() : "";
		if (clip && clip->get_visible() && name.size() > 4 && name.compare(name.size() - 4, 4, "_btn") == 0)
			buttons.push_back(name);
	}
	ASSERT_GE(buttons.size(), 5u);
	bool newGame = false;
	for (const std::string& button : buttons)
	{
		SCOPED_TRACE(button);
		swfrt::edit_text_character* label =
			swfrt::cast_to<swfrt::edit_text_character>(title->Find(("_root." + button + ".label_txt").c_str()));
		ASSERT_NE(nullptr, label);
		const std::string word = label->get_text_value().c_str();
		if (word == texts->GetStr(989))
		{
			// Started last: it leaves the title.
			newGame = true;
			continue;
		}
		ASSERT_TRUE(title->InvokeASCallback(("_root." + button).c_str(), "onRelease", nullptr, 0));
		for (int f = 0; f < 5; ++f)
			frame();
		if (word == texts->GetStr(991))
			EXPECT_TRUE(menus->isSlotRunning(MenuMgr::SlotOption)) << "Options opens the options";
		else if (word == texts->GetStr(2227))
			EXPECT_TRUE(title->Find("_root.help_mc")->get_visible()) << "Help opens the help pages";
		else if (word == texts->GetStr(1208))
			EXPECT_TRUE(title->Find("_root.about_mc")->get_visible()) << "About opens the about page";
		else if (word == texts->GetStr(2230))
			EXPECT_TRUE(panel->isPopupUp()) << "Quit asks first";
		else if (word == texts->GetStr(990))
		{
			swfrt::as_value alpha;
			title->Find(("_root." + button).c_str())->get_member(swfrt::kx_stringi("_alpha"), &alpha);
			EXPECT_TRUE(menus->isSlotRunning(MenuMgr::SlotSaveLoad) || alpha.to_number() < 100.0)
				<< "Continue opens the saves, or is dimmed without one";
		}
		else
			ADD_FAILURE() << "\"" << word << "\" shows but opens nothing on this machine";
		// Back to the title page.
		panel->hideMultiPopup();
		menus->setUIProcessEnable(MenuMgr::SlotOption, false);
		menus->setUIProcessEnable(MenuMgr::SlotSaveLoad, false);
		title->init();
		for (int f = 0; f < 5; ++f)
			frame();
	}
	EXPECT_TRUE(newGame) << "New Game shows";
	for (const char* web : {"info_btn", "portal_btn", "moregames_btn"})
		EXPECT_FALSE(title->Find((std::string("_root.") + web).c_str())->get_visible()) << web;
}
