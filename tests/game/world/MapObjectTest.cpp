// Map objects over kvmodel fixtures: half-sizes from the model box, the damped velocity, the
// "AnimEnd" of clips (the clips "walk", 1000 ms, and "wave", 500 ms, imported from glTF) and
// who hears it, and the switch's state changes.
#include <gtest/gtest.h>

#include <string>

#include "LevelFixture.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/CFlag.h"
#include "game/world/CGenPosition.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CPotal.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;
using leveltest::model;

namespace
{

class MapObjects : public leveltest::LevelScene
{
protected:
	void TearDown() override
	{
		CObjectEventListener::GetInstance()->CleanUp();
		LevelScene::TearDown();
	}
	//! Makes the listener record the object's animation events.
	static void listenTo(const IGameBase& object)
	{
		static int waiter;
		CObjectEventListener::GetInstance()->AddListener_OnAniCallback(reinterpret_cast<CLuaObj*>(&waiter),
		                                                               object.GetObjectIndex(), "AnimEnd");
	}
	static std::size_t raised() { return CObjectEventListener::GetInstance()->GetRaisedCount(); }
	int animEnds() const
	{
		int n = 0;
		for (const leveltest::SAniEvent& e : App->Events)
			n += e.Name == "AnimEnd";
		return n;
	}
};

void expectVector(const vector3df& got, float x, float y, float z)
{
	EXPECT_FLOAT_EQ(got.X, x);
	EXPECT_FLOAT_EQ(got.Y, y);
	EXPECT_FLOAT_EQ(got.Z, z);
}

} // namespace

TEST_F(MapObjects, TheHalfSizeComesFromTheModelBoxAndIsNeverFlat)
{
	CMapObject* box = new CMapObject();
	box->Create(model("level_box").c_str(), Driver, nullptr);
	ASSERT_NE(box->GetMeshNode(), nullptr);
	expectVector(box->m_vHalfSize, 50, 30, 50);
	EXPECT_FLOAT_EQ(box->GetRadius(), 50.0f);
	CMapObject* tall = new CMapObject();
	tall->Create(model("level_tall").c_str(), Driver, nullptr);
	expectVector(tall->m_vHalfSize, 10, 10, 40);
	CTreasureBox* chest = new CTreasureBox();
	chest->Create(model("level_chest").c_str(), Driver, nullptr);
	expectVector(chest->m_vHalfSize, 90, 90, 90);
	// A model that cannot be loaded keeps the half-size.
	CMapObject* none = new CMapObject();
	none->m_vHalfSize = vector3df(1, 2, 3);
	none->Create(model("missing").c_str(), Driver, nullptr);
	EXPECT_EQ(none->GetMeshNode(), nullptr);
	expectVector(none->m_vHalfSize, 1, 2, 3);
	for (CMapObject* o : {box, tall, static_cast<CMapObject*>(chest), none})
		o->Release();
}

TEST_F(MapObjects, KindsCarryTheirTagsFlagsAndDefaults)
{
	struct SCase
	{
		CMapObject* Object;
		u32 Tag;
		s32 Flags;
	};
	const SCase cases[] = {{new CTreasureBox(), GOT_TREASURE_BOX, 2}, {new CPotal(), GOT_POTAL, 4},
	                       {new CTrigger(), GOT_TRIGGER, 0},       {new CGenPosition(), GOT_GEN_POSITION, 1},
	                       {new CSwitchObject(), GOT_SWITCH, 2},   {new CFlag(), GOT_FLAG, 2},
	                       {new CRaceCheckPoint(), GOT_RACE_CHECKPOINT, 2},
	                       {new CSavePoint(), GOT_SAVE_POINT, 2},  {new CNaviGroupLinker(), GOT_NAVI_GROUP_LINKER, 0},
	                       {new CMapObject(), GOT_MAP_OBJECT, 7}};
	for (const SCase& c : cases)
	{
		EXPECT_EQ(c.Object->GetObjectType(), c.Tag);
		EXPECT_EQ(c.Object->m_nFlags, c.Flags) << std::hex << c.Tag;
		EXPECT_TRUE(c.Object->m_bVisible);
		c.Object->Release();
	}
	CNaviGroupLinker linker;
	linker.m_nGroup1 = 4;
	linker.m_nGroup2 = 12;
	EXPECT_EQ(linker.GetLinkName(), "gl_node_4_12");
}

TEST_F(MapObjects, TheVelocityIsDampedOncePerUpdateAndComesToRest)
{
	CMapObject object;
	object.m_vSteadyForce = vector3df(0, 0, 0);
	object.m_vVelocity = vector3df(0.5f, 0.5f, 0);
	object.Update(16);
	expectVector(object.m_vVelocity, 0, 0, 0);
	object.m_vVelocity = vector3df(1, 0, 0);
	const float expected[] = {0.9f, 0.81f, 0.729f, 0.0f};
	for (float x : expected)
	{
		// The elapsed time does not scale the damping.
		object.Update(100);
		EXPECT_NEAR(object.m_vVelocity.X, x, 1e-6f);
	}
	// A push of 1 keeps the rest rule off, and is used once.
	object.m_vVelocity = vector3df(0, 0, 0);
	object.m_vPush = vector3df(1, 0, 0);
	object.Update(16);
	EXPECT_FLOAT_EQ(object.m_vVelocity.X, 0.9f);
	expectVector(object.m_vPush, 0, 0, 0);
	// Falling never exceeds 30 units per update.
	object.m_vSteadyForce = vector3df(0, 0, -20);
	for (int i = 0; i < 10; ++i)
		object.Update(16);
	EXPECT_FLOAT_EQ(object.m_vVelocity.Z, -30.0f);
}

TEST_F(MapObjects, TheMeshStandsAtTheBottomOfTheCollisionBox)
{
	CMapObject* object = new CMapObject();
	object->Create(model("level_box").c_str(), Driver, nullptr);
	object->OnCollideUpdateResult(vector3df(10, 20, 100), 1, vector3df(0, 0, 1));
	expectVector(object->m_vPosition, 10, 20, 100);
	expectVector(object->m_vLastCollisionNormal, 0, 0, 1);
	expectVector(object->GetMeshNode()->getPosition(), 10, 20, 50);
	object->Release();
}

TEST_F(MapObjects, AnimEndReachesTheApplicationAndTheScriptsOncePerLoop)
{
	CMapObject* object = new CMapObject();
	object->Create(model("level_clips").c_str(), Driver, nullptr);
	listenTo(*object);
	ASSERT_TRUE(object->SetAnim("walk", true));
	EXPECT_EQ(object->GetAnimLength(), 1000);
	EXPECT_FALSE(object->SetAnim("nothing", true));
	for (int i = 0; i < 25; ++i)
		object->Update(100);
	EXPECT_EQ(animEnds(), 2);
	EXPECT_EQ(raised(), 2u);
	ASSERT_FALSE(App->Events.empty());
	EXPECT_EQ(App->Events[0].Elapsed, 1000);
	EXPECT_EQ(App->Events[0].Type, GOT_MAP_OBJECT);
	// A clip played once reports its end on every later update that advances it.
	App->Events.clear();
	ASSERT_TRUE(object->SetAnim("wave", false));
	for (int i = 0; i < 8; ++i)
		object->Update(100);
	EXPECT_EQ(animEnds(), 4);
	EXPECT_EQ(object->GetAnimTime(), 499);
	object->Release();
}

TEST_F(MapObjects, BoxesSavePointsFlagsAndCheckpointsNeverReachTheScripts)
{
	CMapObject* kinds[] = {new CTreasureBox(), new CSavePoint(), new CFlag(), new CRaceCheckPoint(), new CPotal()};
	for (CMapObject* o : kinds)
	{
		o->Create(model("level_clips").c_str(), Driver, nullptr);
		listenTo(*o);
		ASSERT_TRUE(o->SetAnim("wave", false));
		o->Update(600);
	}
	EXPECT_EQ(animEnds(), 5);
	// Only the portal's end was raised for the scripts.
	EXPECT_EQ(raised(), 1u);
	for (CMapObject* o : kinds)
		o->Release();
}

TEST_F(MapObjects, TheSwitchWorksThroughItsWorkedSequence)
{
	CSwitchObject* sw = new CSwitchObject();
	sw->SetRegistBaseName("lever");
	sw->Create(model("level_clips").c_str(), Driver, nullptr);
	sw->AddAction(1, "");
	sw->AddAction(2, "walk");
	sw->AddAction(2, "wave");
	EXPECT_EQ(sw->m_mapActions.at(2), "walk");
	// State 1 has no animation: entered at once, raising the trigger under the hold flag.
	EXPECT_EQ(sw->DoSwitch(1), 1);
	EXPECT_EQ(sw->m_nCurrent, 1);
	EXPECT_EQ(sw->m_nPending, 0);
	ASSERT_EQ(App->Triggers.size(), 1u);
	EXPECT_EQ(App->Triggers[0].Type, 7);
	EXPECT_EQ(App->Triggers[0].Value, 0);
	EXPECT_EQ(App->Triggers[0].Name, "lever");
	EXPECT_TRUE(App->HeldDuringTrigger[0]);
	EXPECT_EQ(sw->DoSwitch(1), 2);
	// State 2 plays its clip and completes on its end, raising nothing.
	EXPECT_EQ(sw->DoSwitch(2), 0);
	EXPECT_EQ(sw->m_nPending, 2);
	EXPECT_EQ(sw->DoSwitch(1), 2);
	EXPECT_EQ(sw->DoSwitch(7), 2);
	for (int i = 0; i < 11; ++i)
		sw->Update(100);
	EXPECT_EQ(sw->m_nCurrent, 2);
	EXPECT_EQ(sw->m_nPending, 0);
	EXPECT_EQ(App->Triggers.size(), 1u);
	// An unregistered state changes nothing.
	EXPECT_EQ(sw->DoSwitch(9), 0);
	EXPECT_EQ(sw->m_nCurrent, 2);
	sw->Release();
}

TEST_F(MapObjects, ASwitchWhoseClipIsMissingCompletesAtOnce)
{
	CSwitchObject* sw = new CSwitchObject();
	sw->SetRegistBaseName("a_switch_whose_name_is_longer_than_thirty_two");
	sw->Create(model("level_clips").c_str(), Driver, nullptr);
	sw->AddAction(1, "x");
	sw->AddAction(2, "no_such_clip");
	App->TriggerAnswer = 0;
	// A one-character name counts as none.
	EXPECT_EQ(sw->DoSwitch(1), 0);
	EXPECT_EQ(sw->m_nCurrent, 1);
	// No "AnimEnd" would ever come: the change completes now.
	EXPECT_EQ(sw->DoSwitch(2), 0);
	EXPECT_EQ(sw->m_nCurrent, 2);
	EXPECT_EQ(sw->m_nPending, 0);
	ASSERT_EQ(App->Triggers.size(), 2u);
	EXPECT_EQ(App->Triggers[1].Name, "a_switch_whose_name_is_longer_th");
	sw->Release();
}
