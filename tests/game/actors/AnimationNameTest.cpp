/*
 * Checks the lookups between animation numbers and clip names in both directions, and the separate
 * cut-scene lookup. A miss gives a usable default instead of an error: an unknown number gives
 * "normal_idle", an unknown name a number past the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/actors/CharacterDefine.h"

TEST(AnimationName, NumbersNameTheirClipsAndEveryOtherNumberIsNormalIdle)
{
	struct Case
	{
		unsigned number;
		const char* name;
	};
	const Case cases[] = {{0, "attack"},      {3, "battle_idle"}, {4, "bstep"},  {12, "move"},
	                      {13, "normal_idle"}, {18, "attack_ready_idle"},        {19, "run"},
	                      {20, "normal_idle"}, {0xFFFFFFFFu, "normal_idle"}};
	for (const Case& c : cases)
		EXPECT_STREQ(c.name, GetAnimationName(c.number)) << c.number;
}

TEST(AnimationName, EveryTableNameMapsBackToItsNumber)
{
	// This round trip needs unique names: two equal entries could not map back to two numbers.
	for (unsigned i = 0; i < ANI_COUNT; ++i)
		EXPECT_EQ(i, GetAnimationEnum(pelune::core::stringc(Animation_NumToName[i]))) << Animation_NumToName[i];
}

TEST(AnimationName, UnknownOrDifferentlyCasedNamesGiveTheTableSize)
{
	const char* const misses[] = {"walk", "Move", "", "normal_idle ", "run2"};
	for (const char* name : misses)
	{
		const unsigned n = GetAnimationEnum(pelune::core::stringc(name));
		EXPECT_EQ(20u, n) << name;
		EXPECT_STREQ("normal_idle", GetAnimationName(n));
	}
}

TEST(AnimationName, CutSceneNamesMatchOnlyTheFirstEntry)
{
	EXPECT_EQ(0, GetCutSCutAniNameToNum("test"));
	EXPECT_EQ(2, GetCutSCutAniNameToNum("normal_idle"));
	EXPECT_EQ(2, GetCutSCutAniNameToNum("move"));
	// 2 stands for no match, be it another case, another clip or a null name.
	EXPECT_EQ(2, GetCutSCutAniNameToNum("Test"));
	EXPECT_EQ(2, GetCutSCutAniNameToNum(nullptr));
}
