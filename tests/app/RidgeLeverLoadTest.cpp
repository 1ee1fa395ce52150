// The ridge's lever after a load (null driver, the build's content): pulled and saved, the game
// loaded again shows its handle swung over as the open gate stands, not upright.
#include "tests/app/DemoFieldFixture.h"

#include "game/rpg/CQuestProc.h"
#include "game/world/CSwitchObject.h"
#include "menus/MenuEvent.h"

using namespace demofield;

namespace
{

class RidgeLeverLoad : public DemoFieldAtPeace
{
protected:
	//! Where the lever's red knob stands now (content/models/make_models.py: 62 up the handle).
	::testing::AssertionResult knob(vector3df& out) const
	{
		CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
		if (!lever || !lever->GetMeshNode())
			return ::testing::AssertionFailure() << "no lever";
		scene::ISceneNode* mesh = lever->GetMeshNode();
		mesh->updateAbsolutePosition(true);
		scene::ISceneNode* handle = mesh->getSceneNodeFromName("handle");
		if (!handle)
			return ::testing::AssertionFailure() << "no handle";
		out = vector3df(0, 0, 62);
		handle->getAbsoluteTransformation().transformVect(out);
		return ::testing::AssertionSuccess();
	}
};

TEST_F(RidgeLeverLoad, AfterALoadTheLeversHandleStandsAsTheOpenGate)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	vector3df upright;
	ASSERT_TRUE(knob(upright));
	// The satchel sought, the lever pulled from in front of its plinth.
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(12u));
	CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(300, 850, 0), lever));
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(3 * Second);
	ASSERT_EQ(1, State->GetWorldMapState("ridge_gate")) << "the pull opened the gate";
	vector3df pulled;
	ASSERT_TRUE(knob(pulled));
	ASSERT_GT(upright.getDistanceFrom(pulled), 40.0f) << "the pull swings the handle over";

	// Saved, then loaded from the pause menu and from the title.
	menuEvent(MenuEvent::Save, 1);
	for (const bool fromTitle : {false, true})
	{
		SCOPED_TRACE(fromTitle ? "loaded from the title" : "loaded from the pause menu");
		ASSERT_NO_FATAL_FAILURE(readyToLoad(fromTitle));
		menuEvent(MenuEvent::Load, 1);
		frame();
		ASSERT_NO_FATAL_FAILURE(toField());
		ASSERT_EQ("demo_ridge", State->m_strCurrentLevel);
		ASSERT_EQ(1, State->GetWorldMapState("ridge_gate"));
		vector3df loaded;
		ASSERT_TRUE(knob(loaded));
		EXPECT_LT(loaded.getDistanceFrom(pulled), 2.0f)
		    << "the handle at " << loaded.X << ", " << loaded.Y << ", " << loaded.Z << ", pulled it stood at "
		    << pulled.X << ", " << pulled.Y << ", " << pulled.Z;
		const CSwitchObject* again = object<CSwitchObject>("ridge_lever");
		ASSERT_NE(nullptr, again);
		EXPECT_EQ(2, again->m_nCurrent) << "the lever stands in its pulled state";
		EXPECT_FALSE(again->CanOperate()) << "it offers no second pull";
	}
}

} // namespace
