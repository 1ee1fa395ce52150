/*
 * Checks how game objects enter and leave the process-wide CBaseObjectIndex, by number and by
 * name, and what a lookup finds after they are renamed or destroyed. Because the index is shared,
 * the fixture clears it around each test, and the expected numbers count from that reset. Two
 * plain tests follow, on the type bits and on the collision list, which refers to objects without
 * owning them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/state/CBaseObjectIndex.h"
#include "game/world/CAxisCollideObject.h"
#include "game/world/IGameBase.h"
#include "tests/support/LogCapture.h"

namespace
{

class Tagged : public IGameBase
{
public:
	explicit Tagged(pelune::u32 type) { m_uObjectType = type; }
};

class GameObjectIndex : public ::testing::Test
{
protected:
	// Clearing restarts the numbering at 1, so the fixed numbers below do not depend on which
	// tests ran before.
	void SetUp() override { index()->Clear(); }
	void TearDown() override { index()->Clear(); }
	static CBaseObjectIndex* index() { return CBaseObjectIndex::GetInstance(); }
};

TEST_F(GameObjectIndex, FirstObjectTakesIndexOneAndFreedIndicesAreNeverReused)
{
	std::unique_ptr<Tagged> a(new Tagged(GOT_MAP_OBJECT));
	std::unique_ptr<Tagged> b(new Tagged(GOT_PLAYER));
	EXPECT_EQ(1u, a->GetObjectIndex());
	EXPECT_EQ(2u, b->GetObjectIndex());
	EXPECT_EQ(a.get(), index()->GetBaseObject(1u));
	EXPECT_EQ(nullptr, index()->GetBaseObject(0u));

	a.reset();
	EXPECT_EQ(nullptr, index()->GetBaseObject(1u));
	Tagged c(GOT_DYNAMIC_OBSTACLE);
	EXPECT_EQ(3u, c.GetObjectIndex());
	// Slot 0 stands for no object and the freed slot 1 stays empty; with b in 2 and c in 3 that
	// makes four.
	EXPECT_EQ(4u, index()->m_vecObjects.size());
	EXPECT_EQ(13u, c.GetObjectType());
}

TEST_F(GameObjectIndex, DuplicateNamesResolveToTheFirstThenToNone)
{
	std::unique_ptr<Tagged> first(new Tagged(GOT_SWITCH));
	std::unique_ptr<Tagged> second(new Tagged(GOT_SWITCH));
	first->SetRegistBaseName("lever");
	second->SetRegistBaseName("lever");
	// The object keeps its own name although the index leads to another holder.
	EXPECT_EQ("lever", second->GetRegistBaseName());
	EXPECT_EQ(first.get(), index()->GetBaseObject("lever"));

	// Destroying the second holder must not take away the entry that belongs to the first.
	second.reset();
	EXPECT_EQ(first.get(), index()->GetBaseObject("lever"));
	std::unique_ptr<Tagged> third(new Tagged(GOT_SWITCH));
	third->SetRegistBaseName("lever");
	// The third object was turned down while the first held the name, and it does not move up when
	// the first goes.
	first.reset();
	EXPECT_EQ(nullptr, index()->GetBaseObject("lever"));
	EXPECT_TRUE(index()->m_mapObjects.empty());
}

TEST_F(GameObjectIndex, ObjectsOutlivingAResetLeaveTheNewTablesAlone)
{
	std::unique_ptr<Tagged> old(new Tagged(GOT_TRIGGER));
	old->SetRegistBaseName("zone");
	Tagged unnamed(GOT_FLAG);
	index()->Clear();

	Tagged fresh(GOT_TRIGGER);
	fresh.SetRegistBaseName("zone");
	EXPECT_EQ(1u, fresh.GetObjectIndex());
	// The old object still carries number 1 and the name "zone", both of which now belong to the
	// fresh one. Removal by number or name alone would drop the wrong object.
	old.reset();
	EXPECT_EQ(&fresh, index()->GetBaseObject(1u));
	EXPECT_EQ(&fresh, index()->GetBaseObject("zone"));
	EXPECT_EQ(1u, index()->m_mapObjects.size());
}

TEST_F(GameObjectIndex, ARenamedObjectLeavesItsOldNameAndIsForgottenWhenDestroyed)
{
	std::unique_ptr<Tagged> door(new Tagged(GOT_SWITCH));
	door->SetRegistBaseName("door");
	door->SetRegistBaseName("gate");
	EXPECT_EQ(nullptr, index()->GetBaseObject("door"));
	EXPECT_EQ(door.get(), index()->GetBaseObject("gate"));

	// Renamed under a taken name: the old name goes all the same, the holder stays.
	Tagged lever(GOT_SWITCH);
	lever.SetRegistBaseName("lever");
	door->SetRegistBaseName("lever");
	EXPECT_EQ(nullptr, index()->GetBaseObject("gate"));
	EXPECT_EQ(&lever, index()->GetBaseObject("lever"));

	// The door holds no entry at this point, so this also checks that a name given up earlier can
	// be taken again.
	door->SetRegistBaseName("door");
	door.reset();
	EXPECT_EQ(nullptr, index()->GetBaseObject("door"));
	EXPECT_EQ(nullptr, index()->GetBaseObject("gate"));
	// What remains is the lever.
	EXPECT_EQ(1u, index()->m_mapObjects.size());
}

TEST_F(GameObjectIndex, TheEmptyNameIsRefusedSoNoDeadObjectIsFoundByIt)
{
	pelune::test::LogCapture log;
	std::unique_ptr<Tagged> blank(new Tagged(GOT_ANIMATION_HELPER));
	blank->SetRegistBaseName("");
	EXPECT_TRUE(log.contains("empty name is refused"));
	EXPECT_EQ(nullptr, index()->GetBaseObject(""));
	// A null name must be bearable too and enter nothing.
	blank->SetRegistBaseName(nullptr);
	blank.reset();
	EXPECT_EQ(nullptr, index()->GetBaseObject(""));
	EXPECT_TRUE(index()->m_mapObjects.empty());

	// Entered straight into the index (as level loading does), the name still goes with it.
	std::unique_ptr<Tagged> named(new Tagged(GOT_SWITCH));
	named->SetRegistBaseName("well");
	// The object is now in the map twice, as "well" and under the name passed here, so its
	// destruction has to take out both entries.
	index()->AddName("", named.get());
	named.reset();
	EXPECT_TRUE(index()->m_mapObjects.empty());
}

TEST(GameObjectType, CharactersAndMapObjectsByTheirBits)
{
	EXPECT_TRUE(IGameBase::IsCharacterType(GOT_CHARACTER_LOGIC));
	// The type uses the top bit, so it is negative as a signed 32-bit value; bit tests must not
	// rely on its sign.
	EXPECT_LT(static_cast<pelune::s32>(GOT_CHAR_NPC), 0);
	EXPECT_FALSE(IGameBase::IsCharacterType(GOT_NAVI_GROUP_LINKER));
	EXPECT_TRUE(IGameBase::IsMapObjectType(GOT_NAVI_GROUP_LINKER));
	// The obstacle type belongs to neither family.
	EXPECT_FALSE(IGameBase::IsMapObjectType(GOT_DYNAMIC_OBSTACLE));
	EXPECT_FALSE(IGameBase::IsCharacterType(GOT_DYNAMIC_OBSTACLE));
}

TEST(AxisCollideObject, ListsAnOverlapAsOftenAsItIsAddedAndClearsWithoutOwning)
{
	std::unique_ptr<CAxisCollideObject> a(new CAxisCollideObject);
	CAxisCollideObject b;
	a->AddAABBCollideObj(&b);
	a->AddAABBCollideObj(&b);
	ASSERT_EQ(2u, a->GetCollisionList().size());
	EXPECT_EQ(&b, a->GetCollisionList()[1]);
	EXPECT_EQ(0.0f, a->GetRadius());
	a->ClearCollisionList();
	EXPECT_TRUE(a->GetCollisionList().empty());
	// Clearing gives the memory back as well; a plain vector clear would keep the capacity.
	EXPECT_EQ(0u, a->GetCollisionList().capacity());
	a->AddAABBCollideObj(&b);
	// Destroyed while b is still listed: b lives on the stack, so a list that deleted its entries
	// would fail here.
	a.reset();
	b.OnAfterDynamciCollide();
	EXPECT_EQ(GOT_NONE, b.GetObjectType());
}

} // namespace
