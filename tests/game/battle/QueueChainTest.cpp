/*
 * Checks the lookup of element effects by an ordered pair of elements, read from ELEMENT.she when
 * the chain is built, so the table must be written before the CQueueChain is made.
 */
#include "game/battle/CQueueChain.h"
#include "tests/game/data/GameDataFixture.h"

namespace
{

class QueueChain : public gamedata::GameDataFixture
{
};

TEST_F(QueueChain, PairsAreOrderedAndTheEarlierRowWins)
{
	table("ELEMENT.she", "first:int\tsecond:int\teffect:int\n1\t2\t15\n1\t2\t99\n3\t3\t40\n");
	const CQueueChain chain;
	ASSERT_EQ(3u, chain.GetSize());
	SElementEffect r;
	EXPECT_TRUE(chain.GetElementEffect(1, 2, r));
	EXPECT_EQ(15, r.Value);
	// A leftover 7 shows that a failed lookup sets the value to 0.
	r.Value = 7;
	EXPECT_FALSE(chain.GetElementEffect(2, 1, r));
	EXPECT_EQ(0, r.Value);
	EXPECT_EQ(40, chain.GetChainBonus(false, 3, 3));
	EXPECT_EQ(0, chain.GetChainBonus(true, 1, 2)) << "the first queued command gets no bonus";
	EXPECT_EQ(0, chain.GetChainBonus(false, 2, 1));
}

TEST_F(QueueChain, WithoutTheTableEveryBonusIsZero)
{
	const CQueueChain chain;
	EXPECT_EQ(0u, chain.GetSize());
	SElementEffect r;
	EXPECT_FALSE(chain.GetElementEffect(1, 2, r));
	EXPECT_EQ(0, chain.GetChainBonus(false, 1, 2));
}

} // namespace
