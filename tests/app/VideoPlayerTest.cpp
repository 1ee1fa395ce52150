/*
 * Checks when the intro video counts as playing, by writing the state and status files that
 * VideoPlayer reads from a context folder. The fixture points the player's static context root at
 * a folder of its own, and each test publishes files there and then calls the player's event
 * methods.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/VideoPlayer.h"
#include "tests/support/OwnFiles.h"

namespace
{

class IntroVideo : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The context folders of this test process: others may run beside it.
		Folder.reset(new pelune::test::OwnFolder(KV_BINARY_DIR "/video_pps"));
		Root = Folder->path();
		VideoPlayer::setContextRoot(Root.string());
		std::filesystem::create_directories(Root / Player.getContextName());
	}
	void TearDown() override
	{
		// The root is static and outlives the fixture, so it is set back before the folder goes.
		VideoPlayer::setContextRoot("/pps/services/multimedia/renderer/context");
		Folder.reset();
	}

	void publish(const char* kind, const std::string& text)
	{
		std::ofstream(Root / Player.getContextName() / kind) << text;
	}

	std::unique_ptr<pelune::test::OwnFolder> Folder;
	std::filesystem::path Root;
	VideoPlayer Player;
};

} // namespace

TEST_F(IntroVideo, ATouchSkipsOnlyAfter7079Ms)
{
	publish("state", "@state\nstate::playing\n");
	publish("status", "@status\nposition::7079\n");
	EXPECT_TRUE(Player.isPlaying());
	Player.onTouchRelease(0, 1, 1);
	EXPECT_TRUE(Player.isPlaying());
	// One millisecond later, at 7080, the same touch ends the video.
	publish("status", "@status\nposition::7080\n");
	EXPECT_TRUE(Player.isPlaying());
	EXPECT_EQ(Player.getPosition(), 7080);
	Player.onTouchRelease(0, 1, 1);
	EXPECT_FALSE(Player.isPlaying());
}

TEST_F(IntroVideo, StaysPlayingWhilePaused)
{
	publish("state", "@state\nstate::stopped\n");
	EXPECT_FALSE(Player.isPlaying());
	// While minimized the player reports playing although the file says stopped; back in full
	// screen the file counts again.
	Player.onMinimizedOrInvisible();
	EXPECT_TRUE(Player.isPlaying());
	Player.onFullScreen();
	EXPECT_FALSE(Player.isPlaying());
}

TEST_F(IntroVideo, AMissingFileEndsAtOnce)
{
	VideoPlayer player;
	player.play((Root / "missing.mp4").c_str());
	EXPECT_FALSE(player.isPlaying());
}
