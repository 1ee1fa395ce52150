#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/VideoPlayer.h"

namespace
{

class IntroVideo : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Root = std::filesystem::path(KV_BINARY_DIR) / "video_pps";
		std::filesystem::remove_all(Root);
		VideoPlayer::setContextRoot(Root.string());
		std::filesystem::create_directories(Root / Player.getContextName());
	}
	void TearDown() override { VideoPlayer::setContextRoot("/pps/services/multimedia/renderer/context"); }

	void publish(const char* kind, const std::string& text)
	{
		std::ofstream(Root / Player.getContextName() / kind) << text;
	}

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
