/*
 * Checks the lookup tables kept in static members of CLogicRefTable: state animations, event
 * effects, animation event renames, effect places and buff effects. The tables are shared by the
 * whole process, so entries outlive the test that made them, and each test uses keys of its own.
 */
#include <gtest/gtest.h>

#include "game/battle/CLogicRefTable.h"

TEST(LogicRefTable, AnUnknownStateAnswersEmptyAndGainsAnEntry)
{
	const CHARACTER_STATE state = 0x0D010001;
	ASSERT_EQ(0u, CLogicRefTable::m_mapStateTypeAnimation.count(state));
	EXPECT_EQ("", CLogicRefTable::GetStateTypeAnimation(state));
	EXPECT_EQ(1u, CLogicRefTable::m_mapStateTypeAnimation.count(state));
	// The key is decimal text: 16842753 is 0x01010001, the state asked for next.
	CLogicRefTable::SetStateTypeAnimation("16842753", "idle");
	EXPECT_EQ("idle", CLogicRefTable::GetStateTypeAnimation(0x01010001));
}

TEST(LogicRefTable, EventEffectsKeepTheirOrderAndMissingEventsLeaveTheList)
{
	CLogicRefTable::SetEventEffectInfo("hit_a", "spark", 1, 1);
	CLogicRefTable::SetEventEffectInfo("hit_a", "smoke", 3, -1);
	// The list starts with one blank entry: a miss leaves it at size 1, and a hit replaces it,
	// giving 2 and not 3.
	std::list<SCRIPT_EFFECT_INFO> list(1);
	EXPECT_FALSE(CLogicRefTable::GetEffectInfoFromEventName("none", list));
	EXPECT_EQ(1u, list.size());
	ASSERT_TRUE(CLogicRefTable::GetEffectInfoFromEventName("hit_a", list));
	ASSERT_EQ(2u, list.size());
	EXPECT_EQ("spark", list.front().EffectName);
	EXPECT_EQ(3, list.back().Kind);
	EXPECT_EQ(-1, list.back().Loop);
}

TEST(LogicRefTable, RenamesEffectPlacesAndBuffEffects)
{
	CLogicRefTable::AddAnimationEventTrans(12, "hit", "hit_fire");
	CLogicRefTable::AddAnimationEventTrans(12, "hit", "hit_ice");
	EXPECT_EQ("hit_ice", CLogicRefTable::m_mapAnimationEventMap[12]["hit"]);
	CLogicRefTable::AddAnimationEventTransWithName(12, "hit", "hit_x", "lysty");
	EXPECT_EQ("lysty", CLogicRefTable::m_EventTransList.back().CharKey);
	EXPECT_EQ("", CLogicRefTable::GetPosNameFromEffectName("glow"));
	EXPECT_EQ(0u, CLogicRefTable::m_mapEffectNamePosName.count("glow"));
	CLogicRefTable::SetEffectPosName("glow", "Bip01 Head");
	EXPECT_EQ("Bip01 Head", CLogicRefTable::GetPosNameFromEffectName("glow"));
	CLogicRefTable::SetBuffEffect(77, "buff_shield");
	EXPECT_EQ("buff_shield", CLogicRefTable::m_mapBuffIndexEffectName[77]);
}
