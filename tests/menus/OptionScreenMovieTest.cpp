// The options screen with the game's own movie from the asset folder: what init shows and what
// the movie's buttons send back to the screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Option.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeMenuHost OptionMovieHost;

class OptionScreenMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		for (int i = 0; i < 4; ++i)
			m_saved[i] = 0;
		// GameOption is global state, so the options that the presses can change are kept here and
		// put back in TearDown under the same indices.
		m_saved[0] = GameOption::getMusicVolume();
		m_saved[1] = GameOption::getVoiceEnable();
		m_saved[2] = GameOption::getLanguage();
		m_saved[3] = GameOption::getCustomizeJoystic();
		// Music starts one step below its top level of 10, so two presses up show both the step
		// and the stop.
		GameOption::setMusicVolume(9);
		GameOption::setVoiceEnable(1);
		GameOption::setLanguage(0);
		GameOption::setCustomizeJoystic(0);
		m_manager.setHost(&m_host);
		m_manager.init();
		const std::string path = menuTestGameMovie("option_ipad");
		m_screen.Create(path.c_str());
		// A fatal failure in SetUp keeps the test body from running, so the tests can take a
		// loaded movie for granted.
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		GameOption::setMusicVolume(m_saved[0]);
		GameOption::setVoiceEnable(m_saved[1]);
		GameOption::setLanguage(m_saved[2]);
		GameOption::setCustomizeJoystic(m_saved[3]);
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	bool m_startedFlash = false;
	int m_saved[4];
	OptionMovieHost m_host;
	MenuMgr m_manager;
	UI_Option m_screen;
};

TEST_F(OptionScreenMovieTest, InitShowsTheSettingsAndTheButtonsSendThemBack)
{
	m_screen.init(UI_Option::ModeInGame);
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_EQ("9", text("_root.music_val_txt"));
	EXPECT_EQ(texts->GetStr(UI_Option::kValueTextIds[0]), text("_root.voice_val_txt")) << "on";
	EXPECT_EQ(texts->GetStr(UI_Option::kValueTextIds[2]), text("_root.side_val_txt")) << "left";
	EXPECT_EQ(texts->GetStr(UI_Option::kLanguageTextIds[0]), text("_root.lang_val_txt"));
	EXPECT_EQ(texts->GetStr(UI_Option::kTextIds[1]), text("_root.music_txt"));

	// The level goes 9, 10, 10, then 9 after the press down. The second press up changes nothing
	// but still sends its event, which makes three 10042 events for three music presses. The
	// voice, side and language buttons add none.
	press("music_up_btn");
	press("music_up_btn");
	EXPECT_EQ(10, GameOption::getMusicVolume()) << "the level stops at 10";
	EXPECT_EQ("10", text("_root.music_val_txt"));
	press("music_down_btn");
	EXPECT_EQ(9, GameOption::getMusicVolume());
	press("voice_btn");
	EXPECT_EQ(0, GameOption::getVoiceEnable());
	press("side_btn");
	EXPECT_EQ(1, GameOption::getCustomizeJoystic());
	// From language 0 a step back gives 8 and a step forward gives 0 again. The value read is the
	// pending one; the field already shows its name.
	press("lang_prev_btn");
	EXPECT_EQ(8, m_screen.getPendingLanguage()) << "the language wraps from the first to the last";
	EXPECT_EQ(texts->GetStr(UI_Option::kLanguageTextIds[8]), text("_root.lang_val_txt"));
	press("lang_next_btn");
	EXPECT_EQ(0, m_screen.getPendingLanguage());
	EXPECT_EQ((std::vector<int>{10042, 10042, 10042}), m_host.events);

	m_host.events.clear();
	press("back_btn");
	EXPECT_EQ(std::vector<int>{22}, m_host.events);
	EXPECT_FALSE(m_screen.isOpen());
}

// Each row's name and value read on the line of its buttons' captions: the fields' text starts
// where the buttons' captions start and takes as much height.
TEST_F(OptionScreenMovieTest, EachRowsNameAndValueStandOnTheLineOfItsButtons)
{
	m_screen.init(UI_Option::ModeTitle);
	auto member = [this](const std::string& path, const char* name) {
		swfrt::as_value value;
		if (swfrt::character* clip = m_screen.Find(path.c_str()))
			clip->get_member(swfrt::kx_stringi(name), &value);
		return value.to_number();
	};
	const char* const rows[][3] = {{"music_txt", "music_val_txt", "music_down_btn"},
		{"effects_txt", "effects_val_txt", "effects_up_btn"}, {"voice_txt", "voice_val_txt", "voice_btn"},
		{"party_txt", "party_val_txt", "party_btn"}, {"language_txt", "lang_val_txt", "lang_next_btn"},
		{"joystick_txt", "side_val_txt", "side_btn"}};
	for (const auto& row : rows)
	{
		const std::string button = std::string("_root.") + row[2];
		ASSERT_NE(nullptr, m_screen.Find((button + ".label_txt").c_str())) << row[2];
		// The caption's _y is relative to its button, while the row's fields lie on the root, so
		// the button's own _y is added before comparing.
		const double top = member(button, "_y") + member(button + ".label_txt", "_y");
		const double height = member(button + ".label_txt", "_height");
		for (int i = 0; i < 2; ++i)
		{
			SCOPED_TRACE(row[i]);
			const std::string field = std::string("_root.") + row[i];
			EXPECT_NEAR(top, member(field, "_y"), 1.5) << "the text's top beside " << row[2];
			EXPECT_NEAR(height, member(field, "_height"), 1.5);
		}
	}
}

} // namespace
