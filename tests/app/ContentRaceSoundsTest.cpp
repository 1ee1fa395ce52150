// The mount's footfall through the game's own path over the build's sound table: the rider's
// animation event "sn_zavera_run_step" plays its sound instead of reporting a missing name.
#include <gtest/gtest.h>

#include <string>

#include "auvra/game/AuvraSoundManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/rpg/CPlayer.h"
#include "tests/app/DemoContentApp.h"

namespace
{

class ContentRaceSounds : public apptest::DemoContentApp
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startDemo("content_race_sounds", "en")); }
	void TearDown() override { finishDemo(); }
};

} // namespace

TEST_F(ContentRaceSounds, TheRidersFootfallEventPlaysItsSound)
{
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	ASSERT_NE(nullptr, sound);
	CPlayer rider("zadozod", 1);
	const std::size_t before = sound->GetSounds().size();
	::testing::internal::CaptureStdout();
	pelune::collada::STriggeredEvent step{0, "sn_zavera_run_step"};
	rider.EventsCallback(step);
	const std::string out = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(std::string::npos, out.find("Not Find Sound")) << out;
	EXPECT_EQ(before + 1, sound->GetSounds().size());
}
