// A battle's dice with a run's seed: each fighter's own chances (a hex taking, a steal finding)
// come from its own generator, seeded from the battle's seed and its place, so that they follow
// the seed whatever the others draw meanwhile.
#include <vector>

#include "BattleCommandFakes.h"
#include "core/RandomSeed.h"

namespace
{

class BattleSeed : public bbtest::BbFourFixture
{
protected:
	void TearDown() override
	{
		pelune::RandomSeed::clear();
		bbtest::BbFourFixture::TearDown();
	}
	static std::vector<bool> decisions(CCharacterLogic* fighter, int count, CCharacterLogic* other)
	{
		std::vector<bool> made;
		for (int i = 0; i < count; ++i)
		{
			made.push_back(fighter->RandDecision(40.0f));
			// Whatever the others draw between two of its decisions.
			for (int k = 0; k < i % 4; ++k)
			{
				CCharacterLogic::getRand();
				other->RandDecision(50.0f);
			}
		}
		return made;
	}
};

} // namespace

TEST_F(BattleSeed, AFightersChancesFollowItsOwnSeedWhateverTheOthersDraw)
{
	Member->SeedDecisions(99);
	const std::vector<bool> alone = decisions(Member, 60, Ally);
	Member->SeedDecisions(99);
	std::vector<bool> busy;
	for (int i = 0; i < 60; ++i)
	{
		busy.push_back(Member->RandDecision(40.0f));
		CCharacterLogic::getRand();
		EnemyA->RandDecision(10.0f);
	}
	EXPECT_EQ(alone, busy);
	int taken = 0;
	for (bool made : alone)
		taken += made ? 1 : 0;
	EXPECT_GT(taken, 12) << "about forty in a hundred";
	EXPECT_LT(taken, 36) << "about forty in a hundred";
}

TEST_F(BattleSeed, EachPlaceOfABattleGetsItsOwnSeedAndTheSameOneForTheSameRunSeed)
{
	pelune::RandomSeed::set(5);
	CBattleManager::SeedBattle();
	const pelune::u32 first = CBattleManager::FighterSeed(0), second = CBattleManager::FighterSeed(1);
	EXPECT_NE(first, second);
	pelune::RandomSeed::set(5);
	CBattleManager::SeedBattle();
	EXPECT_EQ(first, CBattleManager::FighterSeed(0));
	CBattleManager::SeedBattle();
	EXPECT_NE(first, CBattleManager::FighterSeed(0)) << "the next battle of the run";
}
