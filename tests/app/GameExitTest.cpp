// The game's close releases what it holds: the party's characters go with it.
#include <gtest/gtest.h>

#include "tests/app/GameGlueFixture.h"

namespace
{

class GameExit : public gluetest::GameGlueFixture
{
};

TEST_F(GameExit, ClosingTheGameReleasesTheParty)
{
	// One reference of the test's own, to look at the leader after the close.
	++Leader->m_nReferenceCount;
	State->Finalize();
	EXPECT_TRUE(State->m_PartySystem.m_mapMember.empty());
	EXPECT_EQ(nullptr, State->m_PartySystem.m_pLeader);
	EXPECT_EQ(nullptr, State->m_pFieldCharacter);
	// Only the test's reference is left: neither the party nor the cleared level holds it.
	EXPECT_EQ(1, Leader->m_nReferenceCount);
	Leader->Release();
}

} // namespace
