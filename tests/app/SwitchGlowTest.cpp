// A switch of the level keeps the glow its creator plays at it and ends it when it goes.
#include <gtest/gtest.h>

#include "game/actors/CEffect.h"
#include "game/actors/CEffectHold.h"
#include "game/actors/CEffectManager.h"
#include "game/world/CSwitchObject.h"
#include "scene/ISceneNode.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

// Builds a level with one switch and follows the looping effect its creator attaches to it. The
// effect manager is set up before the switch is added, because the glow is played while the switch
// is created. One test runs the glow through many updates, deletes the switch by script and
// expects the manager to reuse the same effect. The other changes the switch's actions and enabled
// flag, with an update before each look at the glow.
class SwitchGlow : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// A fatal failure in the base SetUp returns only from that function, so it has to be
		// checked here before going on.
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_effect"}));
		CEffectManager::GetInstance()->Init(App.get());
		resource("button_glow", "env/app_env_effect.bdae");
		addObjects({{"type=switch\nname=sg_sw", {50, 60, 0}}});
	}
	void TearDown() override
	{
		GameGlueFixture::TearDown();
		// The manager is shared beyond this fixture, so its effects and the application pointer it
		// got in SetUp are dropped here.
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
	}
};

} // namespace

TEST_F(SwitchGlow, TheSwitchHoldsItsGlowAtItsPlaceAndFinishesItWhenDeleted)
{
	CSwitchObject* sw = object<CSwitchObject>("sg_sw");
	ASSERT_NE(nullptr, sw);
	ASSERT_NE(nullptr, sw->m_pGlow) << "the creator hands the glow to the switch";
	CEffect* glow = static_cast<CEffectHold*>(sw->m_pGlow.get())->get();
	ASSERT_NE(nullptr, glow);
	EXPECT_GT(glow->m_nReferenceCount, 1) << "held past the frame";
	EXPECT_LT(glow->m_nLoopCount, 0) << "it loops while the switch stands";
	ASSERT_NE(nullptr, glow->GetMeshNode());
	EXPECT_EQ(sw->m_vPosition, glow->GetMeshNode()->getPosition());
	CEffectManager* effects = CEffectManager::GetInstance();
	// 200 updates of 16 ms make 3200 ms of effect time.
	for (int frame = 0; frame < 200; ++frame)
		effects->Update(16);
	EXPECT_FALSE(glow->m_bFinished) << "still glowing after its clip ran many times";

	ASSERT_TRUE(run("KV.DeleteObject('sg_sw')"));
	EXPECT_TRUE(glow->m_bFinished);
	EXPECT_EQ(0, glow->m_nLoopCount);
	// Deleting the switch only marks the glow finished; this update hides it and makes it
	// available again.
	effects->Update(16);
	EXPECT_FALSE(glow->GetMeshNode()->isVisible()) << "back in the idle pool";
	// The next effect of the same model takes the released one.
	EXPECT_EQ(glow, effects->PlayEffect(glow->m_strName.c_str(), nullptr, nullptr, 1, true, nullptr));
}

TEST_F(SwitchGlow, TheGlowShowsOnlyWhileTheSwitchHasAStateToGoTo)
{
	CSwitchObject* sw = object<CSwitchObject>("sg_sw");
	ASSERT_NE(nullptr, sw);
	ASSERT_NE(nullptr, sw->m_pGlow);
	CEffect* glow = static_cast<CEffectHold*>(sw->m_pGlow.get())->get();
	ASSERT_NE(nullptr, glow);
	ASSERT_NE(nullptr, glow->GetMeshNode());
	sw->Update(16);
	EXPECT_FALSE(glow->GetMeshNode()->isVisible()) << "a switch with no action does nothing when used";

	ASSERT_TRUE(run("KV.AddSwitchAction('sg_sw', 1, '')"));
	sw->Update(16);
	EXPECT_TRUE(glow->GetMeshNode()->isVisible());

	// The action added above stays, so enabling the switch again is enough to bring the glow back.
	sw->m_bEnable = false;
	sw->Update(16);
	EXPECT_FALSE(glow->GetMeshNode()->isVisible()) << "a disabled switch";
	sw->m_bEnable = true;
	sw->Update(16);
	EXPECT_TRUE(glow->GetMeshNode()->isVisible());
}
