// The framing of the demo's first battle with Lysty joined (null driver, the build's content):
// once the battle's view has settled, and while the attack waits for its target, every standing
// fighter's body stands clear of the HUD's panels as the HUD draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"

using namespace pelune;
using core::vector3df;

namespace
{

class DemoBattleFraming : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_battle_framing")); }

	//! Lysty is held back too while the test looks at the view the battle settles into as play
	//! begins: her strike's close-up would stand in its place.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			if (HoldLysty && Lysty)
				Lysty->m_CharInfo.Gauge = 0.0f;
			DemoBattleWithLystyFixture::frame();
		}
	}
	void expectClearOfThePanels(const std::string& what)
	{
		ASSERT_EQ(IBattleGame::Get()->GetBattleCamera(), IBattleGame::Get()->GetCurrentCamera())
			<< what << ": the battle's view shows";
		apptest::expectBodiesClearOfHudPanels(Hud, Db, [this](const vector3df& at) { return onScreen(at); }, what);
	}

	bool HoldLysty = true;
};

} // namespace

// The HUD shows only once play has begun, after the view's first framing.
TEST_F(DemoBattleFraming, EveryStandingFighterStandsClearOfTheHudsPanels)
{
	frame(6 * Second);
	expectClearOfThePanels("the settled view");
	HoldLysty = false;
	for (int f = 0; f < 30 * Second && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	tap(AttackX, AttackY);
	frame(Second);
	expectClearOfThePanels("while the attack waits for its target");
}
