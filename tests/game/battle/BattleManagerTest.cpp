/*
 * Tests the battle manager as an object: its random numbers, the values it starts with, and what
 * pausing and UnInit do to music, members and effects. Sound checks compare the exact list of
 * calls, and tests clear that list after Init so that only the step in question is seen.
 */
#include <type_traits>

#include "game/actors/CEffect.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/battle/BattleManagerFixture.h"

namespace
{

//! Whether the class offers the developer skill cheat.
template <class T, class = void>
struct BmHasCheat : std::false_type
{
};
// Chosen only if a call of SetCheatSkill(true) on the class compiles; otherwise the substitution
// fails silently and the false case above applies.
template <class T>
struct BmHasCheat<T, std::void_t<decltype(std::declval<T&>().SetCheatSkill(true))>> : std::true_type
{
};

class BattleManagerObject : public battletest::BattleManagerFixture
{
};

} // namespace

TEST(BattleManagerRandom, SeedZeroGivesTheKnownSequence)
{
	// The seed is static and shared with whatever runs later, so it is saved here and put back at
	// the end.
	const pelune::u32 saved = CBattleManager::GetRandSeed();
	CBattleManager::SeedRand(0);
	EXPECT_EQ(15470u, CBattleManager::getRand());
	// The first number is the upper half of this new seed: 1013904223 / 65536 is 15470 with the
	// fraction dropped.
	EXPECT_EQ(1013904223u, CBattleManager::GetRandSeed());
	EXPECT_EQ(18256u, CBattleManager::getRand());
	CBattleManager::SeedRand(saved);
}

TEST(BattleManagerCheat, TheSkillCheatShipsOnlyInDeveloperBuilds)
{
#ifdef KV_DEVELOPER_BUILD
	EXPECT_TRUE(BmHasCheat<CBattleManager>::value);
#else
	EXPECT_FALSE(BmHasCheat<CBattleManager>::value);
#endif
}

TEST_F(BattleManagerObject, ConstructionSetsTheTuningValuesAndRegistersItself)
{
	EXPECT_EQ(Battle.get(), CBattleManager::GetCurrent());
	EXPECT_EQ(40, Battle->m_nMorphChance);
	EXPECT_EQ(-1, Battle->m_nPopupTime);
	EXPECT_EQ(10000, Battle->m_nFogDistance);
	EXPECT_TRUE(Battle->m_bCanEscape);
	EXPECT_TRUE(Battle->m_bCanEvade);
	EXPECT_FALSE(Battle->m_bUIActive);
	EXPECT_FALSE(Battle->m_bInBattle);
	EXPECT_FLOAT_EQ(1.0f, Battle->m_fTimeScale);
	EXPECT_EQ(1, Battle->m_nRotateDir);
	EXPECT_FLOAT_EQ(500.0f, Battle->m_fAttackCamBack);
	EXPECT_FLOAT_EQ(1000.0f, Battle->m_fHitCamBack);
	EXPECT_FLOAT_EQ(300.0f, Battle->m_fAttackCamSide);
	EXPECT_FLOAT_EQ(175.0f, Battle->m_fAttackCamHeight);
	EXPECT_FLOAT_EQ(0.4f, Battle->m_fAttackCamRotSpeed);
	EXPECT_FLOAT_EQ(0.05f, Battle->m_fIdleRotSpeedLR);
	EXPECT_EQ(GAME_STATE_PREPARATION, Battle->m_eGameState);
	// Destroyed early to see the registration go; the reset in TearDown then finds an empty
	// pointer and does nothing.
	Battle.reset();
	EXPECT_EQ(nullptr, CBattleManager::GetCurrent());
}

TEST_F(BattleManagerObject, PauseSwapsTheMusicAndResumeRestoresIt)
{
	Sound.Music = "Bgm_Fight";
	Battle->SetPause(false, false);
	EXPECT_TRUE(Sound.Calls.empty()) << "resume while running does nothing";

	Battle->SetPause(true, false);
	EXPECT_EQ((std::vector<std::string>{"StopMusic", "PlayMusic bgm_ingame_menu loop", "PauseBeat"}), Sound.Calls);
	EXPECT_TRUE(Battle->m_bPaused);
	Sound.Calls.clear();
	Battle->SetPause(true, false);
	EXPECT_TRUE(Sound.Calls.empty()) << "a second pause does nothing";

	Battle->SetPause(false, false);
	// The pause music is stopped by its id and not with StopMusic, and the music that played
	// before the pause is started again by name.
	EXPECT_EQ((std::vector<std::string>{"Stop 77", "PlayMusic Bgm_Fight loop", "ResumeBeat"}), Sound.Calls);
	EXPECT_FALSE(Battle->m_bPaused);
}

TEST_F(BattleManagerObject, QuietPauseKeepsTheMusicButHandsHpAndMpToTheMember)
{
	Record("lysty", 1);
	CPlayer member("lysty", 1);
	member.m_Stat.MaxHP = 200;
	member.m_Stat.MaxMP = 80;
	member.m_Stat.HP = 200.0f;
	member.m_Stat.MP = 80.0f;
	App.Objects["lysty"] = &member;
	std::vector<std::string> party{"lysty"}, enemies;
	Battle->Init(1, party, 0, enemies, {0, 0, 0}, {0, 1, 0}, 600.0f, true, GameCommon::ENCOUNT_NORMAL);
	// Set on the battle's fighter, whose values are separate from those of the member object until
	// the pause hands them over.
	Slot(0)->m_CharInfo.Stat.HP = 123.7f;
	Slot(0)->m_CharInfo.Stat.MP = 9.2f;
	Sound.Calls.clear();

	Battle->SetPause(true, true);
	EXPECT_TRUE(Battle->m_bPaused);
	EXPECT_TRUE(Sound.Calls.empty());
	EXPECT_EQ("Bgm_Fight", Sound.Music);
	// The fraction is dropped, not rounded: 123.7 becomes 123 where rounding would give 124.
	EXPECT_FLOAT_EQ(123.0f, member.m_Stat.HP);
	EXPECT_FLOAT_EQ(9.0f, member.m_Stat.MP);
	// The member is a local and TearDown runs after it is gone, so the battle and the lookup must
	// let go of it here.
	Battle->UnInit();
	App.Objects.clear();
}

TEST_F(BattleManagerObject, UnInitRestoresFieldMusicOnlyWhenThereWasSome)
{
	Battle->UnInit();
	EXPECT_TRUE(Sound.Calls.empty()) << "no battle ran and no field music";

	Record("ba_hero", 1);
	Record("ba_orc", 2);
	std::vector<std::string> party{"ba_hero"}, enemies{"ba_orc"};
	Battle->Init(1, party, 1, enemies, {0, 0, 0}, {0, 1, 0}, 600.0f, true, GameCommon::ENCOUNT_NORMAL);
	Sound.Calls.clear();
	Battle->UnInit();
	EXPECT_TRUE(Sound.Calls.empty()) << "the field was silent";
	EXPECT_EQ(nullptr, Slot(0));
	EXPECT_FALSE(Battle->m_bInBattle);

	// Stands for music already playing in the field; Init finds it, and UnInit has to bring it
	// back by this name.
	Sound.Music = "Bgm_Field";
	Battle->Init(1, party, 1, enemies, {0, 0, 0}, {0, 1, 0}, 600.0f, true, GameCommon::ENCOUNT_NORMAL);
	Sound.Calls.clear();
	Battle->UnInit();
	EXPECT_EQ((std::vector<std::string>{"StopMusic", "PlayMusic Bgm_Field loop", "PlayAmbient amb_forest"}),
	          Sound.Calls);
}

TEST_F(BattleManagerObject, UnInitStopsEveryNamedEffectAndMarker)
{
	CEffect* named = new CEffect();
	CEffect* marker = new CEffect();
	// A count other than zero, so that the zero found after UnInit must come from the stop.
	named->m_nLoopCount = marker->m_nLoopCount = 5;
	Battle->m_mapEffect["aura"] = CEffectRef(named);
	Battle->m_pMarkUpper[4] = CEffectRef(marker);
	Battle->UnInit();
	EXPECT_TRUE(Battle->m_mapEffect.empty());
	EXPECT_FALSE(Battle->m_pMarkUpper[4]);
	for (CEffect* effect : {named, marker})
	{
		EXPECT_TRUE(effect->m_bFinished);
		EXPECT_EQ(0, effect->m_nLoopCount);
		// One hold is left, the test's own, which keeps both objects valid for these checks until
		// Release gives it up.
		EXPECT_EQ(1, effect->m_nReferenceCount) << "the battle let its hold go";
		effect->Release();
	}
}
