// The title menu as the game shows it after the splash (null driver, the build's content): the
// texts on it that a person sees, in each of the game's languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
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
