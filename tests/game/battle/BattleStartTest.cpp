/*
 * Checks the state CBattleManager is in once a battle has been started: music, places and facings,
 * gauges, starting HP and MP, and which slots are filled. The tests write fighter records with
 * Record, start the battle through Start or Battle->Init, then read the fighters back with Slot
 * and Home. Party members take the slots from 0 and the enemies follow directly, so the first
 * enemy's slot equals the party count. A test that starts more than one battle calls UnInit in
 * between.
 */
#include <cmath>

#include "game/data/Singleton.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/battle/BattleManagerFixture.h"


namespace
{

using BsVec = pelune::core::vector3df;

class BattleStart : public battletest::BattleManagerFixture
{
protected:
	//! Enemies with these record indices; the music Init picks.
	std::string MusicFor(std::vector<int> indices)
	{
		Record("bs_hero", 1);
		std::vector<std::string> enemies;
		for (std::size_t i = 0; i < indices.size(); ++i)
		{
			// Named by position, not by index, so two enemies with the same index still get
			// records of their own.
			const std::string name = "bs_enemy" + std::to_string(i);
			Record(name, indices[i]);
			enemies.push_back(name);
		}
		Start({"bs_hero"}, enemies);
		return Sound.Music;
	}

	// The place given to the fighter at the start, which need not be where its model stands.
	BsVec Home(int slot) const { return Slot(slot)->m_StageLocation; }
};

namespace battlestarttest
{

// Compares each axis within 0.01, since the places come from float arithmetic.
void expectNear(const BsVec& want, const BsVec& got, const char* what)
{
	EXPECT_NEAR(want.X, got.X, 0.01f) << what;
	EXPECT_NEAR(want.Y, got.Y, 0.01f) << what;
	EXPECT_NEAR(want.Z, got.Z, 0.01f) << what;
}

} // namespace battlestarttest

} // namespace

TEST_F(BattleStart, BossAndFinalBattleMusicFollowTheEnemyIndices)
{
	struct Case
	{
		std::vector<int> indices;
		const char* music;
		bool boss;
	};
	// 80 and 81 mark where the boss range begins, and 110 lies outside it again. With two
	// final-battle enemies the later one decides: {105, 107} plays the music of 107 and {107, 105}
	// that of 105. An ordinary enemy after 109 does not take its music away.
	const Case cases[] = {
		{{10}, "Bgm_Fight", false},
		{{80}, "Bgm_Fight", false},
		{{81}, "Bgm_Boss", true},
		{{110}, "Bgm_Fight", false},
		{{30}, "Bgm_Boss", true},
		{{105}, "Bgm_FinalBattle1", true},
		{{108}, "Bgm_FinalBattle2", true},
		{{109}, "Bgm_FinalBattle3", true},
		{{105, 107}, "Bgm_FinalBattle2", true},
		{{107, 105}, "Bgm_FinalBattle1", true},
		{{109, 50}, "Bgm_FinalBattle3", true},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.music, MusicFor(c.indices)) << c.indices.front();
		EXPECT_EQ(c.boss, Battle->m_bBossBattle) << c.indices.front();
		Battle->UnInit();
	}
}

TEST_F(BattleStart, TheFieldMusicIsSavedAndTheAmbientStopped)
{
	// Set before the start, because Init has to read the playing track before it puts its own in
	// place.
	Sound.Music = "Bgm_Field";
	MusicFor({10});
	EXPECT_EQ("Bgm_Field", Battle->m_strFieldMusic);
	// The whole list is compared, so the order counts and a further sound call would fail the
	// test.
	EXPECT_EQ((std::vector<std::string>{"StopAmbient", "PlayMusic Bgm_Fight loop"}), Sound.Calls);
}

TEST_F(BattleStart, FightersStandInLinesAcrossTheStage)
{
	// Stage at the origin facing +y, distance 600: the party on -y facing +y, enemies on +y.
	struct Case
	{
		int party, enemies;
		std::vector<float> partyX, enemyX;
	};
	// Places are 250 apart. The party is filled from +x and the enemies from -x. Two enemies take
	// the outer places and leave the middle free, while two members take 250 and 0.
	const Case cases[] = {
		{1, 1, {250}, {-250}},
		{2, 2, {250, 0}, {-250, 250}},
		{3, 3, {250, 0, -250}, {-250, 0, 250}},
	};
	for (const Case& c : cases)
	{
		std::vector<std::string> party, enemies;
		for (int i = 0; i < c.party; ++i)
			party.push_back("bs_p" + std::to_string(i)), Record(party.back(), 1);
		for (int i = 0; i < c.enemies; ++i)
			enemies.push_back("bs_e" + std::to_string(i)), Record(enemies.back(), 50);
		Start(party, enemies);
		for (int i = 0; i < c.party; ++i)
		{
			battlestarttest::expectNear(BsVec(c.partyX[i], -600.0f, 0.0f), Home(i), "party");
			battlestarttest::expectNear(BsVec(0.0f, 1.0f, 0.0f), Slot(i)->m_StageDirection, "party facing");
		}
		for (int i = 0; i < c.enemies; ++i)
		{
			battlestarttest::expectNear(BsVec(c.enemyX[i], 600.0f, 0.0f), Home(c.party + i), "enemy");
			battlestarttest::expectNear(BsVec(0.0f, -1.0f, 0.0f), Slot(c.party + i)->m_StageDirection, "enemy facing");
		}
		EXPECT_EQ("PLAYER0", Slot(0)->GetRegistBaseName());
		// Enemy names count from 0 again and do not follow the slot number.
		EXPECT_EQ("ENEMY0", Slot(c.party)->GetRegistBaseName());
		EXPECT_EQ(CCharacterLogic::STATE_IDLE, Slot(0)->m_CurState);
		Battle->UnInit();
	}
}

TEST_F(BattleStart, AFighterWithoutHpStartsOut)
{
	Record("bs_hero", 1);
	Record("bs_ghost", 50, 0.0f);
	Start({"bs_hero"}, {"bs_ghost"});
	EXPECT_EQ(CCharacterLogic::STATE_OUT, Slot(1)->m_CurState);
}

TEST_F(BattleStart, EnemiesFirstHalfFillTheirGaugesAndTurnThePartyAway)
{
	Record("bs_hero", 1);
	// The maximum of 80 makes the half visible: the enemy starts at 40.
	Record("bs_orc", 50).GaugeMax = 80.0f;
	Start({"bs_hero"}, {"bs_orc"}, GameCommon::ENCOUNT_ENEMY_FIRST);
	EXPECT_FLOAT_EQ(40.0f, Slot(1)->m_CharInfo.Gauge);
	EXPECT_FLOAT_EQ(0.0f, Slot(0)->m_CharInfo.Gauge);
	EXPECT_FALSE(Slot(0)->m_bRecognized);
	EXPECT_TRUE(Slot(1)->m_bRecognized);
	battlestarttest::expectNear(BsVec(0.0f, -1.0f, 0.0f), Slot(0)->m_vDir, "party turns its back");
	// A full second passes, yet the gauge stays at 0, because a fighter that has not recognized
	// the enemy is skipped.
	Battle->GaugeUpdate(Slot(0), 1000);
	EXPECT_FLOAT_EQ(0.0f, Slot(0)->m_CharInfo.Gauge) << "the unaware party does not fill";

	Battle->UnInit();
	Record("bs_orc", 50).GaugeMax = 80.0f;
	Start({"bs_hero"}, {"bs_orc"}, GameCommon::ENCOUNT_PARTY_FIRST);
	EXPECT_FLOAT_EQ(50.0f, Slot(0)->m_CharInfo.Gauge);
	EXPECT_FLOAT_EQ(0.0f, Slot(1)->m_CharInfo.Gauge);
	EXPECT_FALSE(Slot(1)->m_bRecognized);
}

TEST_F(BattleStart, AnAllDownPartyStartsAtHalfHpAndMp)
{
	Record("lysty", 1);
	Record("taric", 2);
	Record("bs_orc", 50);
	// The second argument is the level, which the fighters take over, as checked below.
	CPlayer lysty("lysty", 3), taric("taric", 4);
	for (CPlayer* member : {&lysty, &taric})
	{
		// Odd maxima show that the half is rounded down: 301 gives 150 and 41 gives 20. HP of 0.5
		// is above zero but still counts as down.
		member->m_Stat.MaxHP = 301;
		member->m_Stat.MaxMP = 41;
		member->m_Stat.HP = 0.5f;
		member->m_Stat.MP = 3.0f;
		App.Objects[member->m_Name] = member;
	}
	Start({"lysty", "taric"}, {"bs_orc"});
	for (int slot : {0, 1})
	{
		EXPECT_FLOAT_EQ(150.0f, Slot(slot)->m_CharInfo.Stat.HP);
		EXPECT_FLOAT_EQ(20.0f, Slot(slot)->m_CharInfo.Stat.MP);
	}
	EXPECT_EQ(3, Slot(0)->m_CharInfo.Level);
	EXPECT_EQ(4, Slot(1)->m_CharInfo.Level);
	Battle->UnInit();

	// Exactly 1 HP counts as standing, and one such member is enough to deny help to both. That
	// lysty starts from 0.5 again shows the 150 of the first battle was not written back to the
	// player object.
	taric.m_Stat.HP = 1.0f;
	Start({"lysty", "taric"}, {"bs_orc"});
	EXPECT_FLOAT_EQ(0.5f, Slot(0)->m_CharInfo.Stat.HP) << "one member standing: no help";
	EXPECT_FLOAT_EQ(1.0f, Slot(1)->m_CharInfo.Stat.HP);
	Battle->UnInit();
	// The entries point to locals of this test.
	App.Objects.clear();
}

TEST_F(BattleStart, AMemberWithoutObjectStartsAtLevelOneStats)
{
	Record("taric", 2, 5.0f);
	Record("bs_orc", 50);
	GameCommon::SCharStat levelOne;
	levelOne.MaxHP = 222;
	levelOne.MaxMP = 33;
	levelOne.Attack = 17;
	CAbilityLevelManager* levels = Singleton<CAbilityLevelManager>::GetInstance();
	// The key is the record's index times 100 plus the level: index 2 at level 1 gives 201.
	levels->AddAbilityLevelTable(2 * 100 + 1, levelOne);
	Start({"taric"}, {"bs_orc"});
	const CCharacterInfo& info = Slot(0)->m_CharInfo;
	EXPECT_EQ(1, info.Level);
	EXPECT_EQ(222u, info.Stat.MaxHP);
	// The 5 HP of the record is dropped for the full 222 of the table.
	EXPECT_FLOAT_EQ(222.0f, info.Stat.HP);
	EXPECT_FLOAT_EQ(33.0f, info.Stat.MP);
	EXPECT_EQ(17, info.BaseStat.Attack);
	levels->Clear();
}

TEST_F(BattleStart, MoreFightersThanSlotsAreClamped)
{
	std::vector<std::string> party, enemies;
	for (int i = 0; i < 4; ++i)
	{
		party.push_back("bs_p" + std::to_string(i)), Record(party.back(), 1);
		enemies.push_back("bs_e" + std::to_string(i)), Record(enemies.back(), 50);
	}
	// Six slots in all: the four members come first and the enemies get the two that remain.
	Battle->Init(4, party, 4, enemies, {0, 0, 0}, {0, 1, 0}, 600.0f, true, GameCommon::ENCOUNT_NORMAL);
	EXPECT_EQ(4, Db->m_nPartyNum);
	EXPECT_EQ(2, Db->m_nEnemyNum);
	for (int slot = 0; slot < 6; ++slot)
		ASSERT_NE(nullptr, Slot(slot)) << slot;
	// Slot 5 is 4 + 1, the second enemy.
	EXPECT_EQ("bs_e1", Slot(5)->m_CharInfo.Key);
	Battle->UnInit();

	// A count beyond the names given.
	std::vector<std::string> one{"bs_p0"};
	// Three members are asked for with one name given, so the shorter list decides.
	Battle->Init(3, one, 3, enemies, {0, 0, 0}, {0, 1, 0}, 600.0f, true, GameCommon::ENCOUNT_NORMAL);
	EXPECT_EQ(1, Db->m_nPartyNum);
	EXPECT_EQ(3, Db->m_nEnemyNum);
}

TEST_F(BattleStart, CreatePlayerFillsOnlyTheNextIndex)
{
	Record("bs_hero", 1);
	Record("bs_orc", 50);
	Record("bs_imp", 51);
	Start({"bs_hero"}, {"bs_orc"});
	const BsVec first = Home(1);

	// The next free enemy index is 1, so 3 would leave a hole at 1 and 2.
	Battle->CreatePlayer(TEAM_ENEMY, 3, "bs_imp");
	EXPECT_EQ(1, Db->m_nEnemyNum) << "a gap is refused";
	EXPECT_EQ(nullptr, Slot(4));
	// With one member, party index 1 would be slot 1, where the first enemy stands.
	Battle->CreatePlayer(TEAM_PLAYER, 1, "bs_imp");
	EXPECT_EQ(1, Db->m_nPartyNum) << "the party cannot take the first enemy's slot";
	EXPECT_EQ("bs_orc", Slot(1)->m_CharInfo.Key);

	Battle->CreatePlayer(TEAM_ENEMY, 1, "bs_imp");
	ASSERT_EQ(2, Db->m_nEnemyNum);
	ASSERT_NE(nullptr, Slot(2));
	EXPECT_EQ("bs_imp", Slot(2)->m_CharInfo.Key);
	EXPECT_TRUE(Slot(2)->m_bRecognized);
	// The newcomer takes the second place of a line of two, as if both had been there from the
	// start.
	battlestarttest::expectNear(BsVec(250.0f, 600.0f, 0.0f), Home(2), "new enemy");
	battlestarttest::expectNear(first, Home(1), "the first enemy keeps its place");
	EXPECT_EQ("", Slot(2)->GetRegistBaseName()) << "summons are not registered";
}

TEST_F(BattleStart, FightersStandOnTheGroundFoundBelowOrAbove)
{
	Record("bs_hero", 1);
	Record("bs_orc", 50);
	// The ground is far below the stage, far above it and level with it, so the search has to work
	// in both directions.
	for (float ground : {-5000.0f, 7000.0f, 0.0f})
	{
		Ground(ground);
		Start({"bs_hero"}, {"bs_orc"});
		EXPECT_NEAR(ground, Home(0).Z, 0.01f) << ground;
		EXPECT_NEAR(ground, Home(1).Z, 0.01f) << ground;
		Battle->UnInit();
	}

	// A floor with a thickness, the stage on its top: the fighters stand on the top, not on
	// the underside that a ray starting on the top would find.
	Slab(0.0f);
	Start({"bs_hero"}, {"bs_orc"});
	EXPECT_NEAR(0.0f, Home(0).Z, 0.01f);
	EXPECT_NEAR(0.0f, Home(1).Z, 0.01f);
	Battle->UnInit();

	// No ground at all: height 0 after the rays run out.
	Game.Physics = nullptr;
	// A new world without any triangles, so no ray can hit.
	World.reset(new CPhysicalWorld);
	Game.Physics = World.get();
	Start({"bs_hero"}, {"bs_orc"});
	EXPECT_FLOAT_EQ(0.0f, Home(0).Z);
}
