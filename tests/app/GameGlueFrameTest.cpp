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
}
