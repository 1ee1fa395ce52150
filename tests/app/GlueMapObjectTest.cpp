// The script functions for combination animations, switches, dynamic obstacles and the removal
// of map objects, against the walk level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/glue/GameGlue.h"
#include "game/actors/CAnimationHelper.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "tests/app/GameGlueFixture.h"

using pelune::core::vector3df;

namespace
{

// Adds to the walk level what these script functions act on: built combination and effect models,
// a running effect manager, the creator for combinations, a switch and an obstacle. TearDown takes
// the process-wide parts back, since they outlive a single test.
class GlueMapObject : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// A fatal assertion in the base SetUp returns from that function alone, so without this
		// check the setup would go on with a half-built level.
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(buildModels("glue_motion_models.py", "gm", {"glue_combo"}));
		ASSERT_NO_FATAL_FAILURE(buildModels("app_env_models.py", "env", {"app_env_effect"}));
		// The effect manager is a singleton and needs the application before an effect such as the
		// floor marker can be made.
		CEffectManager::GetInstance()->Init(App.get());
		GameState::RegisterCombinationCreator(true);
		addObjects({{"type=switch\nname=gmo_sw", {50, 60, 0}}, {"type=obstacle\nname=gmo_ob", {0, 0, 0}}});
		Wolf = object<CCharacter>("wolf1");
		ASSERT_NE(nullptr, Wolf);
	}
	void TearDown() override
	{
		// The running set holds plain pointers, so it is emptied before the base teardown lets go
		// of the level's objects.
		State->m_setCombination.clear();
		GameState::RegisterCombinationCreator(false);
		GameGlueFixture::TearDown();
		// Effects go after the level, and the null Init then drops the application pointer, so the
		// singleton does not carry it into the next test.
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
	}
	// Returns the whole file as text. A file that cannot be opened gives an empty string rather
	// than an error, so the caller has to check for that.
	static std::string fixture(const char* name)
	{
		std::ifstream file(std::string(KV_SOURCE_DIR "/tests/fixtures/") + name);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	//! A field monster of the level, the actor the combinations bind.
	CCharacter* Wolf = nullptr;
};

TEST_F(GlueMapObject, CombinationsAnswerToTheirIndexAsToTheirName)
{
	// The script gets the object's index as its handle, and a Lua number reads back here as a
	// float, hence the cast in the comparison below.
	const float index = number("KV.AddAniObject('gmo_combo', 'gm/glue_combo.bdae')");
	CAnimationHelper* combination = object<CAnimationHelper>("gmo_combo");
	ASSERT_NE(nullptr, combination);
	EXPECT_EQ(static_cast<float>(combination->GetObjectIndex()), index);
	EXPECT_EQ(index, number("KV.GetObject('gmo_combo')"));
	// Made again under the same name: the same object.
	EXPECT_EQ(index, number("KV.AddAniObject('gmo_combo', 'gm/glue_combo.bdae')"));

	// text() evaluates the lookup first and pastes the resulting number into the chunk, so
	// SetActor is called with an index and not a name.
	ASSERT_TRUE(run("KV.SetActor(" + text("KV.GetObject('gmo_combo')") + ", 'hero', 'wolf1')"));
	ASSERT_EQ(1u, combination->GetBoundActors().count("hero"));
	// The binding stores the actor's object index under its role name, not a pointer to the actor.
	EXPECT_EQ(Wolf->GetObjectIndex(), combination->GetBoundActors().at("hero"));
	// Starting the clip does three things at once: the combination joins the running set, one
	// actor node is collected, and the bound wolf is visually locked.
	ASSERT_TRUE(run("KV.DoCombinationAnimation(" + text("KV.GetObject('gmo_combo')") + ", 'together')"));
	EXPECT_EQ(1u, State->m_setCombination.count(combination));
	EXPECT_EQ(1u, combination->GetActorNodes().size());
	EXPECT_STREQ("together", combination->GetPlayAniName());
	EXPECT_TRUE(Wolf->m_bVisualLock);

	// Ending releases the actor within the call, while stopping leaves that to the next update, as
	// the following test shows.
	ASSERT_TRUE(run("KV.EndCombinationAnimation('gmo_combo')"));
	EXPECT_TRUE(combination->IsFinished());
	EXPECT_FALSE(Wolf->m_bVisualLock);
}

TEST_F(GlueMapObject, AStoppedCombinationEndsAtTheNextUpdateAndReleasesItsActors)
{
	run("KV.AddAniObject('gmo_combo', 'gm/glue_combo.bdae') KV.SetActor('gmo_combo', 'hero', 'wolf1')");
	ASSERT_TRUE(run("KV.DoCombinationAnimation('gmo_combo', 'together') KV.StopCombinationAnimation('gmo_combo')"));
	CAnimationHelper* combination = object<CAnimationHelper>("gmo_combo");
	ASSERT_NE(nullptr, combination);
	EXPECT_TRUE(combination->IsFinished());
	// Stopping merely marks the combination as finished; it stays in the running set until the
	// update below removes it and unlocks the wolf.
	EXPECT_EQ(1u, State->m_setCombination.count(combination));
	State->Update_CombinationAnimation();
	EXPECT_EQ(0u, State->m_setCombination.count(combination));
	// Left locked, the character would never follow its own movement again.
	EXPECT_FALSE(Wolf->m_bVisualLock);
}

TEST_F(GlueMapObject, SwitchesChangeStateAndFieldsOnlyForSwitches)
{
	CSwitchObject* sw = object<CSwitchObject>("gmo_sw");
	ASSERT_NE(nullptr, sw);
	EXPECT_EQ(0.0f, number("KV.GetSwitchState('gmo_sw')"));
	// Objects of another kind answer 0, the same as a switch in its first state, so a script
	// cannot tell the two apart by this value.
	for (const char* other : {"'chest1'", "'nobody'", "'char'", "{}", "'gmo_ob'"})
		EXPECT_EQ(0.0f, number(std::string("KV.GetSwitchState(") + other + ")")) << other;

	// The first action added for a state wins: the second call for state 2 is ignored and "open"
	// stays.
	ASSERT_TRUE(run("KV.AddSwitchAction('gmo_sw', 2, 'open') KV.AddSwitchAction('gmo_sw', 2, 'other')"));
	ASSERT_EQ(1u, sw->m_mapActions.count(2));
	EXPECT_EQ("open", sw->m_mapActions[2]);

	// A state that was never added is refused; one without an animation is entered at once.
	ASSERT_TRUE(run("KV.DoSwitchAction('gmo_sw', 3)"));
	EXPECT_EQ(0, sw->m_nCurrent);
	ASSERT_TRUE(run("KV.AddSwitchAction('gmo_sw', 3, '') KV.DoSwitchAction('gmo_sw', 3)"));
	EXPECT_EQ(3.0f, number("KV.GetSwitchState('gmo_sw')"));
	// Asking for the state the switch is already in must not leave a change pending.
	ASSERT_TRUE(run("KV.DoSwitchAction('gmo_sw', 3)"));
	EXPECT_EQ(3, sw->m_nCurrent);
	EXPECT_EQ(0, sw->m_nPending);
	// "open" is not a clip of the switch (it has no model): entered at once as well.
	ASSERT_TRUE(run("KV.DoSwitchAction('gmo_sw', 2)"));
	EXPECT_EQ(2, sw->m_nCurrent);

	ASSERT_TRUE(run("KV.SetSwitchEnable('gmo_sw', 0) KV.SetSwitchQuest('gmo_sw', 77)"));
	EXPECT_FALSE(sw->m_bEnable);
	EXPECT_EQ(77, sw->m_nQuest);
	// The flag is compared with zero as a fraction; cut to an integer, 0.5 would disable the
	// switch. A negative quest number is stored as 0, which also replaces the 77 set before.
	ASSERT_TRUE(run("KV.SetSwitchEnable('gmo_sw', 0.5) KV.SetSwitchQuest('gmo_sw', -4)"));
	EXPECT_TRUE(sw->m_bEnable);
	EXPECT_EQ(0, sw->m_nQuest);
	ASSERT_TRUE(run("KV.SetSwitchQuest('chest1', 9) KV.DoSwitchAction('chest1', 1) KV.SetSwitchEnable('nobody', 1)"));
	// The missing animation name raises even though no such object exists, so arguments are
	// checked whether or not the target is found.
	EXPECT_NE("", error("KV.AddSwitchAction('nobody', 1)"));
}

TEST_F(GlueMapObject, ASwitchReachingAStateAtOnceRaisesItsQuestTrigger)
{
	// A quest waiting for the switch to be operated; its event script marks that it ran.
	ASSERT_TRUE(run("KV.QuestDic_Add(7707) KV.QuestDic_AddTarget(7707, 7, 'gmo_sw', 1) "
	                "KV.QuestDic_RegEvent(7707, 7, 'gmo_sw', 'gmo_sw_event.lua') KV.AddQuest(7707)"));
	// The lambda below captures nothing, so it can write only to a variable with static storage.
	// Such a variable keeps its value when the test is repeated, hence the clear.
	static std::string s_started;
	s_started.clear();
	// Replaces the starter with one that records the script's name, so the event can be checked
	// without running a script.
	CQuestProc::GetInstance()->SetScriptStarter([](const char* script) { s_started = script; });
	// The empty animation name makes the switch enter state 1 within this call, and the quest
	// trigger has to fire on that path too, with no clip end to wait for.
	ASSERT_TRUE(run("KV.AddSwitchAction('gmo_sw', 1, '') KV.DoSwitchAction('gmo_sw', 1)"));
	CQuestProc::GetInstance()->SetScriptStarter(nullptr);
	EXPECT_EQ("gmo_sw_event.lua", s_started);
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestDone(7707));
}

TEST_F(GlueMapObject, ObstaclesSwitchOnAndOffOnlyThemselves)
{
	CDynamicObstacle* obstacle = object<CDynamicObstacle>("gmo_ob");
	ASSERT_NE(nullptr, obstacle);
	ASSERT_TRUE(obstacle->IsActive());
	ASSERT_TRUE(run("KV.SetObstacleActive('gmo_ob', 0)"));
	EXPECT_FALSE(obstacle->IsActive());
	// A 1 sent to a switch or to an unknown name must not turn the inactive obstacle back on.
	ASSERT_TRUE(run("KV.SetObstacleActive('gmo_sw', 1) KV.SetObstacleActive('nobody', 1)"));
	EXPECT_FALSE(obstacle->IsActive());
	// Covers the index as the handle and a fraction as the flag: 0.25 counts as on.
	ASSERT_TRUE(run("KV.SetObstacleActive(" + text("KV.GetObject('gmo_ob')") + ", 0.25)"));
	EXPECT_TRUE(obstacle->IsActive());
}

TEST_F(GlueMapObject, DeleteObjectTakesAMapObjectOutOfTheLevel)
{
	CSwitchObject* sw = object<CSwitchObject>("gmo_sw");
	CTreasureBox* chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	ASSERT_TRUE(State->m_pPhysicsWorld->HasPhysicsObj(chest));
	// The switch goes in twice with the chest between. The list keeps duplicates, so taking out
	// the chest must leave two entries, both the switch.
	Leader->AddAABBCollideObj(sw);
	Leader->AddAABBCollideObj(chest);
	Leader->AddAABBCollideObj(sw);
	// The broad phase pairs both ways: the wolf lists the chest and the chest the wolf.
	CCharacter* wolf = Wolf;
	// Starts from an empty list, so that the chest is the single entry and the list must be empty
	// after the deletion.
	wolf->ClearCollisionList();
	wolf->AddAABBCollideObj(chest);
	chest->AddAABBCollideObj(wolf);
	// Taken before any deletion: the refused calls must leave this count alone, and the chest must
	// lower it by exactly one.
	const int bodies = State->m_pPhysicsWorld->GetPhysicsObjCount();

	// Characters, obstacles and unknown objects stay.
	ASSERT_TRUE(run("KV.DeleteObject('char') KV.DeleteObject('gmo_ob') KV.DeleteObject('nobody') KV.DeleteObject({})"));
	EXPECT_NE(0.0f, number("KV.GetObject('char')"));
	EXPECT_NE(0.0f, number("KV.GetObject('gmo_ob')"));
	EXPECT_EQ(bodies, State->m_pPhysicsWorld->GetPhysicsObjCount());

	ASSERT_TRUE(run("KV.DeleteObject('chest1')"));
	EXPECT_EQ(0.0f, number("KV.GetObject('chest1')"));
	EXPECT_EQ(bodies - 1, State->m_pPhysicsWorld->GetPhysicsObjCount());
	// Only the deleted object leaves the leader's list.
	ASSERT_EQ(2u, Leader->GetCollisionList().size());
	EXPECT_EQ(sw, Leader->GetCollisionList()[0]);
	EXPECT_EQ(sw, Leader->GetCollisionList()[1]);
	EXPECT_TRUE(wolf->GetCollisionList().empty());
}

TEST_F(GlueMapObject, DeletingTheFacedObjectRemovesTheFloorMarker)
{
	// Gives the marker's resource name a model, without which SetFocusEffect would have no effect
	// to show.
	resource("select_mark_floor", "env/app_env_effect.bdae");
	CSwitchObject* sw = object<CSwitchObject>("gmo_sw");
	State->m_pFocusObject = sw;
	State->SetFocusEffect(true, sw->m_vPosition, 1.0f);
	// Kept aside because the deletion clears m_pFocusMark, and the effect itself must still be
	// checked. It is marked as finished and not freed within the call, so it can be read
	// afterwards.
	CEffect* marker = State->m_pFocusMark;
	ASSERT_NE(nullptr, marker);
	Leader->AddAABBCollideObj(sw);
	Leader->AddAABBCollideObj(object<CTreasureBox>("chest1"));

	ASSERT_TRUE(run("KV.DeleteObject('gmo_sw')"));
	EXPECT_EQ(nullptr, State->m_pFocusObject);
	EXPECT_EQ(nullptr, State->m_pFocusMark);
	EXPECT_TRUE(marker->m_bFinished);
	// Deleting the faced object empties the leader's whole list, the chest included, whereas
	// deleting another object takes out just its own entries.
	EXPECT_TRUE(Leader->GetCollisionList().empty());
	EXPECT_EQ(0.0f, number("KV.GetObject('gmo_sw')"));
}

TEST_F(GlueMapObject, DeletingARunningCombinationEndsItAndLeavesTheRunningSet)
{
	run("KV.AddAniObject('gmo_combo', 'gm/glue_combo.bdae') KV.SetActor('gmo_combo', 'hero', 'wolf1')");
	ASSERT_TRUE(run("KV.DoCombinationAnimation('gmo_combo', 'together')"));
	ASSERT_EQ(1u, State->m_setCombination.size());
	ASSERT_TRUE(run("KV.DeleteObject('gmo_combo')"));
	EXPECT_TRUE(State->m_setCombination.empty());
	EXPECT_FALSE(Wolf->m_bVisualLock);
	EXPECT_EQ(0.0f, number("KV.GetObject('gmo_combo')"));
	// Runs one more update after the deletion, which would trip over an entry left in the running
	// set.
	State->Update_CombinationAnimation();
}

TEST_F(GlueMapObject, CallsOnTheWrongKindOfObjectChangeNothingAndMissingArgumentsRaise)
{
	run("KV.AddAniObject('gmo_combo', 'gm/glue_combo.bdae')");
	CAnimationHelper* combination = object<CAnimationHelper>("gmo_combo");
	CSwitchObject* sw = object<CSwitchObject>("gmo_sw");
	ASSERT_NE(nullptr, combination);
	// An empty error text means that the chunk ran through. A wrong kind of object is ignored
	// quietly, and the checks after the loop prove that nothing changed on the real targets.
	for (const char* chunk : {"KV.SetActor('gmo_sw', 'hero', 'wolf1')", "KV.SetActor({}, 'hero', 'wolf1')",
			 "KV.DoCombinationAnimation('chest1', 'together')", "KV.DoCombinationAnimation('char', 'together')",
			 "KV.EndCombinationAnimation('gmo_sw')", "KV.StopCombinationAnimation({})",
			 "KV.AddSwitchAction('gmo_combo', 1, '')", "KV.DoSwitchAction('gmo_combo', 1)",
			 "KV.SetSwitchEnable('gmo_ob', 0)", "KV.SetSwitchQuest(true, 3)", "KV.SetObstacleActive('chest1', 0)"})
		EXPECT_EQ("", error(chunk)) << chunk;
	EXPECT_TRUE(combination->GetBoundActors().empty());
	EXPECT_TRUE(State->m_setCombination.empty());
	EXPECT_FALSE(combination->IsFinished());
	EXPECT_TRUE(sw->m_mapActions.empty());
	EXPECT_TRUE(object<CDynamicObstacle>("gmo_ob")->IsActive());

	// Here the object is mostly right but an argument is missing or is not a number, and that
	// raises before anything is bound or started.
	for (const char* chunk : {"KV.SetActor('gmo_combo', 'hero')", "KV.DoCombinationAnimation('gmo_combo')",
			 "KV.AddSwitchAction('gmo_sw', 'x', 'open')", "KV.DoSwitchAction('gmo_sw')",
			 "KV.SetSwitchQuest('gmo_sw')", "KV.SetObstacleActive('gmo_ob')", "KV.AddAniObject('x')"})
		EXPECT_NE("", error(chunk)) << chunk;
	EXPECT_TRUE(combination->GetBoundActors().empty());
	EXPECT_TRUE(State->m_setCombination.empty());
}

TEST_F(GlueMapObject, TheFamilyScriptRunsAsACoroutine)
{
	const std::string chunk = fixture("glue_mapobject.lua");
	// An unreadable fixture file would give an empty chunk, so this stops the test before an empty
	// script is started.
	ASSERT_FALSE(chunk.empty());
	ASSERT_NE(0u, start(chunk));
	frames(3);
	EXPECT_EQ("done", text("glue_mapobject_result"));
	EXPECT_EQ(4, object<CSwitchObject>("gmo_sw")->m_nCurrent);
	EXPECT_EQ(12, object<CSwitchObject>("gmo_sw")->m_nQuest);
	EXPECT_FALSE(object<CDynamicObstacle>("gmo_ob")->IsActive());
	// A null result means the name is no longer found in the level, so both objects are gone once
	// the script is done.
	EXPECT_EQ(nullptr, object<CTreasureBox>("chest1"));
	EXPECT_EQ(nullptr, object<CAnimationHelper>("gmo_film"));
	EXPECT_TRUE(State->m_setCombination.empty());
}

} // namespace
