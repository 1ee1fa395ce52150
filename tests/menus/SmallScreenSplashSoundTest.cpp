// The splash screen's click sound through the real sound manager, over WAVs made by sox.

#include <gtest/gtest.h>

#include "menus/UI_Splash.h"
#include "tests/auvra/game/SoundManagerFixture.h"

namespace
{

// Adds nothing to the sound manager fixture but a name of its own.
class SplashSoundTest : public soundmanager::SoundManagerTest
{
};

TEST_F(SplashSoundTest, CommandTwentyThousandPlaysTheNamedFileOnceAndNothingElseDoes)
{
	// The screen gets no movie at all, so the command handler has to play the sound without one.
	UI_Splash screen;
	// Four near misses: a neighbouring number, a word, a name that climbs out of the folder and an
	// empty name. Each must leave the sound list empty.
	quietly([&] {
		screen.OnFSCommand("20001", "tone.wav");
		screen.OnFSCommand("sound", "tone.wav");
		screen.OnFSCommand("20000", "../tone.wav");
		screen.OnFSCommand("20000", "");
	});
	EXPECT_TRUE(manager()->GetSounds().empty());

	const std::string log = quietly([&] { screen.OnFSCommand("20000", "tone.wav"); });
	EXPECT_NE(std::string::npos, log.find("PlayBeatByFileName : tone.wav"));
	ASSERT_EQ(1u, manager()->GetSounds().size());
	EXPECT_EQ(uint32_t(AuvraSoundManager::TYPE_BEAT), manager()->GetSounds()[0].nSoundType);
	EXPECT_TRUE(waitFor([] { return playingOf(-1) == 1; }));
}

} // namespace
