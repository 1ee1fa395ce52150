// The screens' sound commands through the real sound manager, over WAVs made by sox.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "menus/UI_BattleResult.h"
#include "menus/UI_CharTab.h"
#include "menus/UI_ChapterResult.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_MapTitle.h"
#include "tests/auvra/game/SoundManagerFixture.h"

namespace
{

// Sends sound commands straight to a screen's OnFSCommand and judges them by what the fixture's
// sound manager holds afterwards and by the log text quietly() returns. Command 20000 carries a
// file name; 20001 and 20002 start and stop one sound by its table name.
class ResultScreenSoundTest : public soundmanager::SoundManagerTest
{
};

TEST_F(ResultScreenSoundTest, CommandTwentyThousandPlaysTheNamedFileOnEveryScreenThatTakesIt)
{
	struct Row
	{
		const char* name;
		std::function<IMenuBase*()> make;
		bool plays;
	};
	const Row rows[] = {
		{"field HUD", [] { return new UI_GetItem(); }, true},
		{"character tab", [] { return new UI_CharTab(); }, true},
		{"battle result", [] { return new UI_BattleResult(); }, true},
		{"chapter result", [] { return new UI_ChapterResult(); }, true},
		{"title banner", [] { return new UI_MapTitle(); }, false},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.name);
		std::unique_ptr<IMenuBase> screen(row.make());
		const std::size_t before = manager()->GetSounds().size();
		// Parent paths, absolute paths, empty and null names must add no sound on any row, so
		// "before" stays the baseline for the plain name that follows.
		quietly([&] {
			screen->OnFSCommand("20000", "../tone.wav");
			screen->OnFSCommand("20000", "/tmp/tone.wav");
			screen->OnFSCommand("20000", "");
			screen->OnFSCommand("20000", nullptr);
		});
		EXPECT_EQ(before, manager()->GetSounds().size());
		const std::string log = quietly([&] { screen->OnFSCommand("20000", "tone.wav"); });
		EXPECT_EQ(row.plays, log.find("PlayBeatByFileName : tone.wav") != std::string::npos) << log;
		EXPECT_EQ(before + (row.plays ? 1 : 0), manager()->GetSounds().size());
	}
}

TEST_F(ResultScreenSoundTest, TheScoreSoundStartsAndStopsByName)
{
	// The screen supplies the name itself, as the command's argument is empty; this entry ties it
	// to a WAV.
	fillTable(std::string(soundmanager::kTable) + "KV.SetSoundMap('Sound_score_up', '', 'data/Sound/ui/tone.wav')\n");
	UI_BattleResult screen;
	const std::string log = quietly([&] { screen.OnFSCommand("20001", ""); });
	EXPECT_NE(std::string::npos, log.find("PlayBeatName : Sound_score_up")) << log;
	// Must hold before the stop is sent, otherwise zero playing sounds would prove nothing.
	ASSERT_TRUE(waitFor([] { return playingOf("Sound_score_up") == 1; }));
	quietly([&] { screen.OnFSCommand("20002", ""); });
	EXPECT_TRUE(waitFor([] { return playingOf("Sound_score_up") == 0; }));
}

} // namespace
