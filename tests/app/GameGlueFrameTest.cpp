// The game's side of the script library: every family row has its body, and the fixture's
// level and party are what the scripts see.
#include <gtest/gtest.h>

#include "tests/app/GameGlueFixture.h"

namespace
{

class GameGlueFrame : public gluetest::GameGlueFixture
{
};

} // namespace

TEST_F(GameGlueFrame, ScriptsSeeTheLevelAndTheLeader)
{
	EXPECT_NE(0.0f, number("KV.GetObject('chest1')"));
	EXPECT_EQ(static_cast<float>(Leader->GetObjectIndex()), number("KV.GetObject('char')"));
	EXPECT_EQ("table", text("type(TT)"));
	// The texts and the experience table of the fixture are loaded.
	EXPECT_STREQ("OK", Singleton<CTextManager>::GetInstance()->GetStr(1082));
	EXPECT_EQ(1000u, Singleton<CAbilityLevelManager>::GetInstance()->GetMaxExp(10, 0u));
}

TEST_F(GameGlueFrame, APartyMemberIsFoundAtTheIndexItHoldsAfterALevelLoad)
{
	// The level load empties the index and enters the members again: the index a script
	// reads back for "char" names the leader, not the object that took its old place.
	for (CPlayer* member : {Leader, Second})
		EXPECT_EQ(member, CBaseObjectIndex::GetInstance()->GetBaseObject(member->GetObjectIndex()));
	EXPECT_EQ(Leader, LuaGlue::GetBaseObject(LuaGlue::ToUInt(number("KV.GetObject('char')"))));
}
