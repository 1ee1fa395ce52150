// Action messages, item popups, damage totals and the result of a won battle.
#include "BattleCommandFakes.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"


namespace
{

class BattleResult : public bbtest::BbBattleFixture
{
protected:
	// The base SetUp goes first because it provides the Manager used below. A play time of 30000
	// lies under the 60000 limit, so each test gets time rank 0 unless it sets another time.
	void SetUp() override
	{
		bbtest::BbBattleFixture::SetUp();
		Manager->m_eGameState = GAME_STATE_RESULT;
		Manager->m_nPlayTime = 30000;
		Inventory = Singleton<CInventory>::GetInstance();
		// The inventory is a singleton that outlives the fixture, so it is emptied on both sides
		// of a test. Otherwise gold or items of one test would count in the next.
		Inventory->Clear_All();
	}
	void TearDown() override
	{
		Inventory->Clear_All();
		bbtest::BbBattleFixture::TearDown();
	}
	// Adds a party fighter with 1000 of 5000 EXP, so an expected value of 1780 reads as a gain of
	// 780. The name uses the party count after adding: the third member is "member3".
	CCharacterLogic* member(int level, float hp, pelune::u32 maxHp = 100)
	{
		CCharacterLogic* fighter = addFighter(TEAM_PLAYER);
		fighter->m_CharInfo.Level = level;
		fighter->m_CharInfo.Stat.HP = hp;
		fighter->m_CharInfo.Stat.MaxHP = maxHp;
		fighter->m_CharInfo.Stat.EXP = 1000;
		fighter->m_CharInfo.Stat.MaxEXP = 5000;
		fighter->m_CharInfo.Name = "member" + std::to_string(Database->m_nPartyNum);
		return fighter;
	}
	// The EXP set here is what the enemy is worth to the winners, not progress of its own.
	CCharacterLogic* enemy(pelune::u32 exp, std::vector<SDropItem> drops = {})
	{
		CCharacterLogic* fighter = addFighter(TEAM_ENEMY);
		fighter->m_CharInfo.Stat.EXP = exp;
		fighter->m_CharInfo.Drops = drops;
		return fighter;
	}
	static SDropItem drop(int id, int count, float chance)
	{
		SDropItem item;
		item.ID = id;
		item.Count = count;
		item.Chance = chance;
		return item;
	}

	CInventory* Inventory = nullptr;
};

} // namespace

// The enemies are worth 100 + 200 = 300 together. Each level 10 member gains 780 and the level 20
// member 390, so the one with twice the level gets half as much. With every member at 70 of 100 HP
// the damage rank is 1.
TEST_F(BattleResult, TheWorkedExampleGives780And390)
{
	member(10, 70.0f);
	member(10, 70.0f);
	CCharacterLogic* strong = member(20, 70.0f);
	enemy(100);
	enemy(200);
	Manager->ResultInit();

	EXPECT_EQ(0, UI.ResultTimeRank);
	EXPECT_EQ(1, UI.ResultDamageRank);
	ASSERT_EQ(3u, UI.ResultLines.size());
	EXPECT_EQ(1000u, UI.ResultLines[0].ExpBefore);
	EXPECT_EQ(1780, UI.ResultLines[0].ExpAfter);
	EXPECT_EQ(1780, UI.ResultLines[1].ExpAfter);
	EXPECT_EQ(1390, UI.ResultLines[2].ExpAfter);
	EXPECT_EQ(5000u, UI.ResultLines[2].MaxExp);
	EXPECT_EQ("member3", UI.ResultLines[2].Name);
	// The gain is written to the fighter itself, not just shown on its line.
	EXPECT_EQ(1390u, strong->m_CharInfo.Stat.EXP);
	EXPECT_EQ(2u, UI.ResultMonsters);
	EXPECT_EQ(1, UI.count("OpenResultScreen"));
	EXPECT_EQ(1, UI.count("ShowResultVector(3,50000)"));
	EXPECT_EQ(std::vector<std::string>{"sfx_BattleResult"}, Sound.Beats);
}

TEST_F(BattleResult, TimeAndDamageRanksAtTheirBoundaries)
{
	// Both limits belong to the better rank: 60000 is still time rank 0 and 60001 is rank 1, while
	// 80 of 100 HP is still damage rank 0 and 79 is rank 1. The second pair of limits, 120000 and
	// 50, works alike.
	const struct
	{
		unsigned playTime;
		float hp;
		int timeRank;
		int damageRank;
	} rows[] = {{60000, 80.0f, 0, 0}, {60001, 79.0f, 1, 1}, {120000, 50.0f, 1, 1}, {120001, 49.0f, 2, 2}};
	CCharacterLogic* fighter = member(5, 100.0f);
	enemy(10);
	// One fighter serves all rows. Its EXP grows with each ResultInit, but the ranks follow only
	// the time and HP set for the row.
	for (const auto& row : rows)
	{
		fighter->m_CharInfo.Stat.HP = row.hp;
		Manager->m_nPlayTime = row.playTime;
		Manager->ResultInit();
		EXPECT_EQ(row.timeRank, UI.ResultTimeRank) << row.playTime;
		EXPECT_EQ(row.damageRank, UI.ResultDamageRank) << row.hp;
	}
}

TEST_F(BattleResult, APartyWithoutMaximumHPIsNoDivisionByZero)
{
	// With a maximum of 0 there is no share of HP to work out, and the rank expected is the best
	// one, 0.
	member(5, 0.0f, 0);
	enemy(10);
	Manager->ResultInit();
	EXPECT_EQ(0, UI.ResultDamageRank);
	EXPECT_EQ(1u, UI.ResultLines.size());
}

TEST_F(BattleResult, ALevel50LineShowsNoChangeWhileTheEXPStillGrows)
{
	CCharacterLogic* veteran = member(50, 100.0f);
	enemy(100);
	Manager->ResultInit();
	ASSERT_EQ(1u, UI.ResultLines.size());
	EXPECT_EQ(1000, UI.ResultLines[0].ExpAfter);
	// 100 + 20 (time rank 0) + 20 (damage rank 0).
	EXPECT_EQ(1140u, veteran->m_CharInfo.Stat.EXP);
}

// A roll must be below the chance times 100. 5470 against 54.70 misses, since equal is not enough,
// while 8256 against 82.57 hits. Item 20002 would win its roll, but a count of 0 gives nothing.
TEST_F(BattleResult, DropsFallByTheSeededRollAndGoldGoesToThePurse)
{
	member(5, 100.0f);
	// From seed 0 the rolls are 15470 % 10000 = 5470, then 18256 % 10000 = 8256, then 21042 % ... .
	enemy(10, {drop(20001, 1, 54.70f), drop(40000, 50, 82.57f), drop(20002, 0, 100.0f), drop(20003, 2, 100.0f)});
	Inventory->SetGold(1000, false);
	// Seeded straight before ResultInit, so that the first number drawn is the roll for the first
	// drop.
	CBattleManager::SeedRand(0);
	Manager->ResultInit();
	ASSERT_EQ(1u, UI.ResultDrops.size());
	EXPECT_EQ(20003, UI.ResultDrops[0].ID);
	// ID 40000 is money: its 50 go onto the 1000 in the purse and it gets no entry in ResultDrops.
	EXPECT_EQ(1050u, Inventory->GetGold());
	EXPECT_EQ(1050u, UI.ResultGold);
}

TEST_F(BattleResult, MoneyUpRaisesTheDroppedGoldOnlyAndSaturates)
{
	CCharacterLogic* fighter = member(5, 100.0f);
	fighter->m_CharInfo.Stat.Conditions.SetDeBuff("money up", true);
	enemy(10, {drop(40000, 50, 100.0f)});
	Inventory->SetGold(1000, false);
	Manager->ResultInit();
	// The raise is a tenth of the drop, 50 to 55. The 1000 already in the purse is left alone, or
	// the sum would be 1155.
	EXPECT_EQ(1055u, Inventory->GetGold());

	// A purse near the top stays at the top instead of wrapping.
	Database->m_pCharacterLogic[1]->m_CharInfo.Drops = {drop(40000, 2000000000, 100.0f)};
	// Even without the raise, 4000000000 + 2000000000 is more than 32 bits hold, so the sum has to
	// stop at 4294967295.
	Inventory->SetGold(4000000000u, false);
	Manager->ResultInit();
	EXPECT_EQ(4294967295u, Inventory->GetGold());
}

TEST_F(BattleResult, NobodyStandingMeansNoLinesNoGoldAndNoScreen)
{
	CCharacterLogic* fighter = member(5, 0.0f);
	// With the only member fallen, ResultInit gives out nothing although the drop has a chance of
	// 100.
	kill(fighter);
	enemy(10, {drop(40000, 50, 100.0f)});
	Inventory->SetGold(1000, false);
	Manager->ResultInit();
	EXPECT_EQ(1000u, Inventory->GetGold());
	EXPECT_EQ(0, UI.count("ShowResultVector"));
	EXPECT_TRUE(Sound.Beats.empty());
}

TEST_F(BattleResult, OnlyARegisteredPartyMemberReceivesTheFightersValues)
{
	CPlayer registered;
	registered.m_Stat.MaxHP = 500;
	registered.m_Stat.MaxMP = 500;
	// A decoy: if a fighter without a party object fell back to the field character, the
	// stranger's 11 HP would replace the 444 here.
	CPlayer field;
	field.m_Stat.MaxHP = 500;
	field.m_Stat.MaxMP = 500;
	field.m_Stat.HP = 444.0f;
	Game.FieldCharacter = &field;
	App.Objects.push_back({"bbres_known", &registered});

	CCharacterLogic* known = member(5, 77.0f);
	// The key is what ties a fighter to its object: this one matches the entry in App.Objects, the
	// stranger's matches none.
	known->m_CharInfo.Key = "bbres_known";
	known->m_CharInfo.Stat.MP = 33.0f;
	CCharacterLogic* stranger = member(5, 11.0f);
	stranger->m_CharInfo.Key = "bbres_stranger";
	enemy(10);
	Manager->ResultInit();

	EXPECT_FLOAT_EQ(77.0f, registered.m_Stat.HP);
	EXPECT_FLOAT_EQ(33.0f, registered.m_Stat.MP);
	EXPECT_EQ(known->m_CharInfo.Stat.EXP, registered.m_Stat.EXP);
	EXPECT_FLOAT_EQ(444.0f, field.m_Stat.HP);
	// The field character is a local of this test, so the pointer must not outlive it.
	Game.FieldCharacter = nullptr;
}

TEST_F(BattleResult, MessagesFollowEachOtherOnTheActionLine)
{
	Manager->AddActionMessage("first", 3000);
	Manager->AddActionMessage("second", 3000);
	EXPECT_EQ("Battle_DisplayAction(1,first);", UI.take());
	// 2999 + 1 makes exactly 3000, the moment the first message ends. The same update clears the
	// line and shows the second, whose own time starts then.
	Manager->UpdateMessages(2999);
	EXPECT_EQ("", UI.take());
	Manager->UpdateMessages(1);
	EXPECT_EQ("Battle_DisplayAction(0,);Battle_DisplayAction(1,second);", UI.take());
	Manager->UpdateMessages(3000);
	EXPECT_EQ("Battle_DisplayAction(0,);", UI.take());
	EXPECT_TRUE(Manager->m_dequeMessage.empty());

	// The result empties the queue.
	Manager->AddActionMessage("third", 3000);
	// No member was added, so the queue is emptied even when there is nobody to reward.
	Manager->ResultInit();
	EXPECT_TRUE(Manager->m_dequeMessage.empty());
}

TEST_F(BattleResult, StolenItemsPopUpDuringPlayAndThePopupTimesOut)
{
	Manager->m_eGameState = GAME_STATE_PLAY;
	std::list<SDropItem> stolen = {drop(20001, 1, 0.0f), drop(20002, 2, 0.0f)};
	Manager->GetItem(stolen);
	EXPECT_EQ("setSkillNamePopup(npt);setSkillNamePopupCutScean(npt,1);", UI.take());
	EXPECT_EQ(2000, Manager->m_nPopupTime);
	Manager->UpdateMessages(1999);
	EXPECT_EQ(1, Manager->m_nPopupTime);
	// This update uses up the last millisecond but does not close the popup yet. The next one
	// finds the time run out, clears the popup and sets the time to -1, which marks that none is
	// open.
	Manager->UpdateMessages(16);
	EXPECT_EQ("", UI.take());
	Manager->UpdateMessages(16);
	EXPECT_EQ("setSkillNamePopupCutScean(,0);", UI.take());
	EXPECT_EQ(-1, Manager->m_nPopupTime);

	// Outside play nothing pops up.
	Manager->m_eGameState = GAME_STATE_RESULT;
	Manager->GetItem(stolen);
	EXPECT_EQ("", UI.take());
}

TEST_F(BattleResult, DamageTotalsShowWhenNotZeroAndClearPerSlotOrAll)
{
	CCharacterLogic* a = member(5, 100.0f);
	CCharacterLogic* b = member(5, 100.0f);
	Manager->ShowTotalDamage(0);
	EXPECT_EQ("", UI.take());
	a->m_TotalDamage = 120;
	b->m_TotalDamage = 30;
	// Showing reads slot 0 alone, 120 and not 150, and leaves the total in place, as the check
	// after the next clear proves.
	Manager->ShowTotalDamage(0);
	EXPECT_EQ("setTotalDamage(120);", UI.take());
	Manager->ClearTotalDamage(1);
	EXPECT_EQ(120, a->m_TotalDamage);
	EXPECT_EQ(0, b->m_TotalDamage);
	// -1 stands for all slots.
	Manager->ClearTotalDamage(-1);
	EXPECT_EQ(0, a->m_TotalDamage);
}

// One member still stands, so the screen opens and the fallen one gets a line too, with the same
// EXP before and after.
TEST_F(BattleResult, AFallenMemberHasALineWithoutExperience)
{
	member(10, 70.0f);
	CCharacterLogic* fallen = member(10, 0.0f);
	kill(fallen);
	enemy(100);
	Manager->ResultInit();
	ASSERT_EQ(2u, UI.ResultLines.size());
	EXPECT_EQ("member2", UI.ResultLines[1].Name);
	EXPECT_EQ(1000u, UI.ResultLines[1].ExpBefore);
	EXPECT_EQ(1000, UI.ResultLines[1].ExpAfter);
	EXPECT_EQ(5000u, UI.ResultLines[1].MaxExp);
	EXPECT_EQ(1000u, fallen->m_CharInfo.Stat.EXP);
	EXPECT_GT(UI.ResultLines[0].ExpAfter, 1000);
	EXPECT_EQ(1, UI.count("ShowResultVector(2,50000)"));
}
