// The game state's set of running combination animations: one entry per object, advanced every
// frame until it ends, and the flag that hands the camera to a running one with a camera node.
// The model with the camera node comes from app_env_models.py through kvmodel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/actors/CAnimationHelper.h"
#include "game/world/CAnimationHelper.h"
#include "tests/app/LevelModelFixture.h"

using namespace pelune;

namespace
{

class CombinationSet : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_combo"}));
		ASSERT_NO_FATAL_FAILURE(openEngine());
	}
	void TearDown() override
	{
		State->m_setCombination.clear();
		for (CMapObject* object : Owned)
			object->Release();
		SetAnimationHelperCreator(nullptr);
		LevelModelFixture::TearDown();
	}

	CAnimationHelper* combination(bool withModel)
	{
		CAnimationHelper* helper = new CAnimationHelper();
		Owned.push_back(helper);
		if (withModel)
			helper->Create("env/app_env_combo.bdae", Driver, nullptr);
		return helper;
	}

	std::vector<CMapObject*> Owned;
};

} // namespace

TEST_F(CombinationSet, TheWorldMakesFullCombinationObjectsOnlyWhileTheGameRegistersThem)
{
	GameState::RegisterCombinationCreator(true);
	CMapObject* made = CreateAnimationHelper();
	ASSERT_NE(nullptr, made);
	Owned.push_back(made);
	EXPECT_NE(nullptr, dynamic_cast<CAnimationHelper*>(made));
	GameState::RegisterCombinationCreator(false);
	CMapObject* plain = CreateAnimationHelper();
	ASSERT_NE(nullptr, plain);
	Owned.push_back(plain);
	EXPECT_EQ(nullptr, dynamic_cast<CAnimationHelper*>(plain));
	EXPECT_NE(nullptr, dynamic_cast<CWorldAnimationHelper*>(plain));
}

TEST_F(CombinationSet, ARunningCombinationStaysUntilTheFirstUpdateAfterItEnds)
{
	CAnimationHelper* filmed = combination(true);
	ASSERT_NE(nullptr, filmed->GetCameraNode());
	CAnimationHelper* bare = combination(false);

	State->DoCombinationAnimation(filmed, "together");
	State->DoCombinationAnimation(filmed, "together");
	State->DoCombinationAnimation(nullptr, "together");
	ASSERT_EQ(1u, State->m_setCombination.size());
	EXPECT_FALSE(filmed->IsFinished());
	EXPECT_STREQ("together", filmed->GetPlayAniName());

	State->Update_CombinationAnimation();
	EXPECT_TRUE(State->m_bCombinationCamera);

	// One without a camera node runs beside it without taking the camera on its own.
	State->DoCombinationAnimation(bare, "together");
	ASSERT_EQ(2u, State->m_setCombination.size());
	filmed->EndAnimation();
	EXPECT_EQ(2u, State->m_setCombination.size());
	State->Update_CombinationAnimation();
	EXPECT_FALSE(State->m_bCombinationCamera);
	EXPECT_EQ(1u, State->m_setCombination.count(bare));
	EXPECT_EQ(0u, State->m_setCombination.count(filmed));

	// Restarting an ended one puts it back and gives it the camera again.
	State->DoCombinationAnimation(filmed, "together");
	State->Update_CombinationAnimation();
	EXPECT_TRUE(State->m_bCombinationCamera);
	EXPECT_EQ(2u, State->m_setCombination.size());
}
