// The battle's view held while a command waits for its target: the battle's own steps leave it
// where the player aims on, and take up their work once the hold ends.
#include "tests/game/battle/BattleManagerFixture.h"

namespace
{

class BattleHeldView : public battletest::BattleManagerFixture
{
protected:
	void SetUp() override
	{
		battletest::BattleManagerFixture::SetUp();
		Record("bh_hero", 1);
		Record("bh_orc", 50);
		Start({"bh_hero"}, {"bh_orc"});
		Battle->SetGameState(GAME_STATE_PLAY);
	}
};

} // namespace

// A controlled member standing above the camera raises it, but not while the view is held.
TEST_F(BattleHeldView, TheFloorGuardLeavesAHeldViewAlone)
{
	ASSERT_EQ(&Game.BattleCamera, Game.Current);
	const pelune::core::vector3df eye(0.0f, -1500.0f, 100.0f);
	Game.BattleCamera.SetPos(eye);
	Slot(0)->m_vPos.Z = 350.0f;
	for (bool paused : {false, true})
	{
		Battle->SetPause(paused, paused);
		Game.BattleCamera.Hold(1000.0f);
		Step(16, 1);
		EXPECT_EQ(eye, Game.BattleCamera.GetPos()) << (paused ? "paused" : "in play");
	}
	Battle->SetPause(false, false);
	Game.BattleCamera.ReleaseHold();
	Step(16, 1);
	EXPECT_FLOAT_EQ(350.0f, Game.BattleCamera.GetPos().Z) << "once the hold ends";
}
