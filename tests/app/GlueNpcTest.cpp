// The NPC family against the game: characters put into the walk level and taken out again
// (party members, existing objects, new NPCs), the references and collision lists they leave,
// and the behaviour values of the field NPCs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/IGameBase.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

// Runs short script chunks against a walk level and checks their effect on the C++ side: the
// answer of the call, where the character stands, which sets of the game state hold it and how
// many references it carries. What AddNPC does depends on what the name already stands for: it
// shows a party member, answers an existing object's index or creates a character. DeleteNPC hides
// a party member but destroys a field NPC. Scripts answer numbers as floats, so object indices are
// cast before they are compared.
class GlueNpc : public gluetest::GameGlueFixture
{
protected:
	// Compares addresses and never reads through the object pointer, so it can still be asked
	// about an object that has been destroyed.
	static bool listed(const CAxisCollideObject* holder, const CAxisCollideObject* object)
	{
		const auto& list = holder->GetCollisionList();
		return std::find(list.begin(), list.end(), object) != list.end();
	}
	// Looks the name up through the script side; 0 is the answer for a name the index does not
	// hold.
	float index(const char* name) { return number(std::string("KV.GetObject('") + name + "')"); }
};

} // namespace

TEST_F(GlueNpc, PartyMemberIsShownOnceAndHiddenAgain)
{
	// Later counts are compared with this one: being shown on the field is worth one reference,
	// which the delete has to give back.
	const int count = Second->m_nReferenceCount;
	GameState::SetCharEnable(Second, false);
	EXPECT_EQ(static_cast<float>(Second->GetObjectIndex()), number("KV.AddNPC('lysty', 'lysty', 200, 200, 300)"));
	EXPECT_NE(0u, Second->m_nFlags) << "shown";
	EXPECT_NEAR(10.0f, Second->m_vPos.Z, 1e-3f) << "on the floor";
	EXPECT_EQ(1u, State->m_setFieldMember.count(Second));
	EXPECT_EQ(count + 1, Second->m_nReferenceCount);
	// A reference added on each call would outlive the single delete below, and the count would
	// not return to its first value.
	run("KV.AddNPC('lysty', 'lysty', 200, 200, 300)");
	EXPECT_EQ(count + 1, Second->m_nReferenceCount) << "a second call adds no reference";

	run("KV.DeleteNPC('lysty')");
	EXPECT_EQ(0u, Second->m_nFlags) << "hidden";
	EXPECT_EQ(Second, State->m_PartySystem.GetPartyMember("lysty")) << "still in the party";
	EXPECT_EQ(0u, State->m_setFieldMember.count(Second));
	EXPECT_EQ(count, Second->m_nReferenceCount);
	run("KV.DeleteNPC('lysty')");
	EXPECT_EQ(count, Second->m_nReferenceCount) << "a second delete drops nothing more";
}

TEST_F(GlueNpc, ExistingObjectsAnswerTheirIndex)
{
	// The switch takes a name in the object index without being a character, so AddNPC finds it
	// but has nothing it may move.
	addObjects({{"type=switch\nname=sw1\nresource=treasurebox", {700, 700, 0}}});
	IGameBase* sw = CBaseObjectIndex::GetInstance()->GetBaseObject("sw1");
	ASSERT_NE(nullptr, sw);
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	// Both calls below name existing objects, so this size must not change; a larger set would
	// mean a duplicate was created.
	const size_t npcs = State->m_setNPC.size();

	auto* switchBody = dynamic_cast<CPhysicsObject*>(sw);
	ASSERT_NE(nullptr, switchBody);
	const pelune::core::vector3df switchAt = switchBody->m_vPosition;

	// Cleared first, so that a set flag afterwards can come only from the AddNPC call, which here
	// creates nothing.
	CQuestProc::GetInstance()->ClearChanged();
	EXPECT_EQ(static_cast<float>(sw->GetObjectIndex()), number("KV.AddNPC('sw1', 'wolf', 0, 0, 0)"));
	EXPECT_TRUE(CQuestProc::GetInstance()->IsChanged()) << "the quests refresh on every call";
	EXPECT_EQ(npcs, State->m_setNPC.size());
	EXPECT_EQ(switchAt, switchBody->m_vPosition) << "what is no character is not moved";

	// An existing character is moved to the grounded point.
	EXPECT_EQ(static_cast<float>(wolf->GetObjectIndex()), number("KV.AddNPC('wolf1', 'wolf', 900, 800, 400)"));
	EXPECT_NEAR(900.0f, wolf->m_vPos.X, 1e-3f);
	// The requested height was 400; the floor under the point is at 10, and the wolf is put there.
	EXPECT_NEAR(10.0f, wolf->m_vPos.Z, 1e-3f);
	EXPECT_EQ(npcs, State->m_setNPC.size());
}

TEST_F(GlueNpc, NewNpcsStandOnNearGroundOnly)
{
	// The ground here lies at 10. From 300 the drop is 290 and the NPC is set on the floor; from
	// 1500 it would be 1490, which is too far, so the requested height stays.
	const struct
	{
		const char* name;
		float z;
		float expectZ;
	} cases[] = {{"guard_low", 300.0f, 10.0f}, {"guard_high", 1500.0f, 1500.0f}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const float got = number(std::string("KV.AddNPC('") + c.name + "', 'wolf', 250, -300, " + std::to_string(c.z) + ")");
		CCharNPC* npc = object<CCharNPC>(c.name);
		ASSERT_NE(nullptr, npc);
		EXPECT_EQ(static_cast<float>(npc->GetObjectIndex()), got);
		// The answer of the call and a later lookup by name must agree, or a script keeping the
		// index would act on another object.
		EXPECT_EQ(got, index(c.name));
		EXPECT_EQ(1u, State->m_setNPC.count(npc));
		EXPECT_NEAR(250.0f, npc->m_vPos.X, 1e-3f);
		EXPECT_NEAR(c.expectZ, npc->m_vPos.Z, 1e-3f);
	}

	CQuestProc::GetInstance()->ClearChanged();
	// A resource that cannot be found gives index 0 and leaves the name unregistered, yet the
	// quests are still told to refresh.
	EXPECT_EQ(0.0f, number("KV.AddNPC('ghost', 'no_such_resource', 0, 0, 0)"));
	EXPECT_EQ(0.0f, index("ghost"));
	EXPECT_TRUE(CQuestProc::GetInstance()->IsChanged());
	EXPECT_NE("", error("KV.AddNPC('ghost', 'wolf', 0, 0)"));
}

TEST_F(GlueNpc, CopyOfAFormerMemberCarriesItsStoredWeapon)
{
	// The same slot number selects the character's entry in the save summary and in the saved
	// equipment.
	const int slot = State->m_PartySystem.GetCharIndex("lysty");
	ASSERT_GE(slot, 0);
	// A stored level of 0 marks a character that never left the party, so there is no stored
	// equipment to carry over.
	State->m_SaveHeader.Summary[slot].uLevel = 0;
	run("KV.AddNPC('lysty_copy1', 'lysty', 0, 0, 0)");
	ASSERT_NE(nullptr, object<CCharNPC>("lysty_copy1"));
	EXPECT_EQ("", object<CCharNPC>("lysty_copy1")->m_strWeaponName) << "never left the party: no weapon";

	State->m_SaveHeader.Summary[slot].uLevel = 7;
	_SaveItem armor = {};
	armor.uID = 11001;
	_SaveItem sword = {};
	sword.uID = 12001;
	// The armor comes first on purpose: taking simply the first entry would pick 11001, while the
	// copy has to go on to the sword, 12001.
	State->m_vecSavedEquip[slot] = {armor, sword};
	// A fresh name is needed, because AddNPC with the first copy's name would answer that object
	// instead of building a new one.
	run("KV.AddNPC('lysty_copy2', 'lysty', 0, 0, 0)");
	ASSERT_NE(nullptr, object<CCharNPC>("lysty_copy2"));
	EXPECT_EQ("short sword", object<CCharNPC>("lysty_copy2")->m_strWeaponName) << "the first weapon, by its item name";
}

TEST_F(GlueNpc, DeletedNpcLeavesNoCollisionListHoldingIt)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	IGameBase* chestBase = CBaseObjectIndex::GetInstance()->GetBaseObject("chest1");
	auto* chest = dynamic_cast<CAxisCollideObject*>(chestBase);
	ASSERT_NE(nullptr, wolf);
	ASSERT_NE(nullptr, chest);
	ASSERT_EQ(1u, State->m_setNPC.count(wolf));
	// As the broad phase leaves them: each side lists the other.
	Leader->AddAABBCollideObj(chest);
	Leader->AddAABBCollideObj(wolf);
	wolf->AddAABBCollideObj(Leader);
	Second->AddAABBCollideObj(wolf);
	wolf->AddAABBCollideObj(Second);
	chest->AddAABBCollideObj(wolf);
	wolf->AddAABBCollideObj(chest);
	// These four are plain pointers in the game state. If the delete left one set, later code
	// would read a destroyed character.
	State->m_pFocusNpc = wolf;
	State->m_pTalkNpc = wolf;
	State->m_pFocusObject = wolf;
	State->m_pEncounterNpc = wolf;
	// Kept as the lists hold it, for comparing after the object is gone.
	const CAxisCollideObject* gone = wolf;

	run("KV.DeleteNPC('wolf1')");
	EXPECT_EQ(0.0f, index("wolf1")) << "the last reference is gone";
	EXPECT_FALSE(listed(Leader, gone));
	EXPECT_FALSE(listed(Second, gone));
	EXPECT_FALSE(listed(chest, gone));
	// Guards against a delete that empties the whole list instead of taking out the one entry.
	EXPECT_TRUE(listed(Leader, chest)) << "the other contacts stay";
	EXPECT_EQ(nullptr, State->m_pFocusNpc);
	EXPECT_EQ(nullptr, State->m_pTalkNpc);
	EXPECT_EQ(nullptr, State->m_pFocusObject);
	EXPECT_EQ(nullptr, State->m_pEncounterNpc);
	EXPECT_TRUE(State->m_setNPC.empty());
	// The field frame walks the leader's contacts.
	State->UpdateObject(33);
	// Objects are updated before and after the physics step, so a leftover pointer would be met
	// both in the lists as the delete left them and after the world has worked on them.
	State->m_pPhysicsWorld->UpdateWorld(33);
	State->UpdateObject(33);
}

TEST_F(GlueNpc, DeleteIgnoresWhatIsNoCharacter)
{
	const size_t npcs = State->m_setNPC.size();
	const float chest = index("chest1");
	run("KV.DeleteNPC('chest1'); KV.DeleteNPC('nobody')");
	EXPECT_EQ(chest, index("chest1"));
	EXPECT_EQ(npcs, State->m_setNPC.size());
	// A missing argument is a script error, unlike a name that is unknown or belongs to no
	// character.
	EXPECT_NE("", error("KV.DeleteNPC()"));

	// A party member whose name the index does not hold is an unknown name: it stays.
	run("KV.AddNPC('lysty', 'lysty', 200, 200, 300)");
	ASSERT_EQ(1u, State->m_setFieldMember.count(Second));
	const int count = Second->m_nReferenceCount;
	// Taking the name out directly leaves the member shown and in the party but impossible to look
	// up, which separates a search by index from one by party.
	CBaseObjectIndex::GetInstance()->RemoveName("lysty", Second);
	ASSERT_EQ(0.0f, index("lysty"));
	run("KV.DeleteNPC('lysty')");
	EXPECT_EQ(1u, State->m_setFieldMember.count(Second));
	EXPECT_NE(0u, Second->m_nFlags) << "still shown";
	EXPECT_EQ(count, Second->m_nReferenceCount);
	// Puts the name back, so that index and party agree again.
	CBaseObjectIndex::GetInstance()->AddName("lysty", Second);
}

TEST_F(GlueNpc, BehaviourValuesReachFieldNpcsOnly)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	const std::string id = std::to_string(wolf->GetObjectIndex());
	run("KV.SetNPCTendency(" + id + ", 4)");
	// The activity is a whole number and the fraction is cut, not rounded: 2.8 becomes 2.
	run("KV.SetNpcActivityType('wolf1', 2.8)");
	run("KV.SetNPCActRange('wolf1', 350.5)");
	// This value takes the object by index, the range before it by name; both forms reach the same
	// wolf.
	run("KV.SetNPCActMaxTime(" + id + ", 4500)");
	run("KV.SetNPCSightRange('wolf1', 800)");
	run("KV.SetNPCTalkRange('wolf1', 120)");
	EXPECT_EQ(4, wolf->m_nTendency);
	EXPECT_EQ(2, wolf->m_nActivity);
	EXPECT_FLOAT_EQ(350.5f, wolf->m_fPerimeter);
	EXPECT_EQ(4500u, wolf->m_uInterval);
	EXPECT_FLOAT_EQ(800.0f, wolf->m_fSightRange);
	EXPECT_FLOAT_EQ(120.0f, wolf->m_fTalkRange);

	// The leader, a treasure box and nothing at all are left alone.
	for (const char* who : {"'char'", "'chest1'", "'nobody'", "0"})
	{
		SCOPED_TRACE(who);
		const std::string w = who;
		// One chunk runs all the calls, and an error in any of them would show as text. The route
		// ends in 0, 0, 0 because an unclosed one is an error by itself.
		EXPECT_EQ("", error("KV.SetNpcActivityType(" + w + ", 1); KV.SetNPCActRange(" + w + ", 1); KV.SetNPCActMaxTime(" +
							w + ", 1); KV.SetNPCSightRange(" + w + ", 1); KV.SetNPCTalkRange(" + w +
							", 1); KV.SetNPCRoutes(" + w + ", 1, 2, 3, 0, 0, 0)"));
	}
	// The loop passed 1 everywhere, so a 2 here shows that no call fell through to the wolf.
	EXPECT_EQ(2, wolf->m_nActivity);
	run("KV.SetNPCTendency(" + std::to_string(Leader->GetObjectIndex()) + ", 1)");
	EXPECT_EQ(4, wolf->m_nTendency);

	EXPECT_NE("", error("KV.SetNPCTendency('wolf1', 3)")) << "the tendency takes an index only";
	EXPECT_NE("", error("KV.SetNpcActivityType('chest1', 'x')")) << "the value is checked whatever the object";
}

TEST_F(GlueNpc, RoutesEndAtTheZeroPoint)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	// Read in threes: (100, 0, 0), (0, 200, 0) and (300, 300, 5) are stored, (0, 0, 0) closes the
	// route and the nines are ignored. A point ends the route only when all three coordinates are
	// 0.
	run("KV.SetNPCRoutes('wolf1', 100, 0, 0, 0, 200, 0, 300, 300, 5, 0, 0, 0, 9, 9, 9)");
	ASSERT_EQ(3u, wolf->m_vecRoute.size());
	EXPECT_FLOAT_EQ(100.0f, wolf->m_vecRoute[0].X);
	EXPECT_FLOAT_EQ(200.0f, wolf->m_vecRoute[1].Y);
	EXPECT_FLOAT_EQ(5.0f, wolf->m_vecRoute[2].Z);
	// A closing point with nothing before it replaces the old three-point route with an empty one.
	run("KV.SetNPCRoutes('wolf1', 0, 0, 0)");
	EXPECT_TRUE(wolf->m_vecRoute.empty());
	EXPECT_NE("", error("KV.SetNPCRoutes('wolf1', 1, 2, 3)")) << "the closing point is required";
}

TEST_F(GlueNpc, FamilyScriptRunsAsACoroutine)
{
	ASSERT_NE(0u, startScript("glue_npc.lua"));
	// The script is a coroutine that goes on over several frames, so its results are read only
	// after these have run.
	frames(5);
	EXPECT_EQ("done", text("glue_npc_result"));
	CCharNPC* guard = object<CCharNPC>("glue_guard");
	ASSERT_NE(nullptr, guard);
	EXPECT_EQ(CCharNPC::ACTIVITY_ROUTE, guard->m_nActivity);
	EXPECT_EQ(2u, guard->m_vecRoute.size());
	EXPECT_FLOAT_EQ(500.0f, guard->m_fSightRange);
	EXPECT_EQ(0.0f, index("wolf1"));
	EXPECT_EQ("1 0", text("glue_npc_seen"));
}
