// The fighter's record: construction, the copy of the database record, the battle set-up of
// Init, UnInit and the small shared operations (generator, skill types, team index).
#include <string>
#include <vector>

#include "FighterTestSupport.h"
#include "game/actors/CEffect.h"
#include "game/data/CResourceDic.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using pelune::core::vector3df;

namespace
{

// Fixture for the record and the set-up. Record() hands out the shared database entry, and a
// fighter works on its own copy, so tests change the entry before they add the fighter.
class FighterRecord : public fightertest::FighterBattle
{
protected:
	//! A drop entry: id, minimum count, maximum count, chance in per cent.
	static SDropItem drop(int id, int minimum, int maximum, float chance)
	{
		SDropItem d;
		d.ID = id;
		// Count serves twice: in the database entry it is the minimum, and in the fighter's own
		// list it is the number rolled. Value keeps the maximum in both.
		d.Count = minimum;
		d.Value = maximum;
		d.Chance = chance;
		// A value unlike the others, so the drop test can see that fields outside the roll are
		// copied too.
		d.Value2 = 7.5f;
		return d;
	}
};

TEST_F(FighterRecord, AFighterIsBuiltFromItsResourceEntryAndStartsAtRest)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	ASSERT_NE(hero->GetMeshNode(), nullptr);
	EXPECT_TRUE(hero->AnimationExistence("attack"));
	EXPECT_EQ(hero->GetObjectType(), 0x80000003u);
	EXPECT_EQ(hero->m_pBattleManager, Battle.get());
	EXPECT_EQ(hero->m_pApp, App.get());
	EXPECT_EQ(hero->m_CurState, 0x01010001u);

	// This fighter never goes through Init(), so the checks show the constructor's values. The
	// flying object manager in particular is still null, while Init() gives the battle's fighters
	// one.
	CCharacterLogic fresh(App.get(), "fa_goblin");
	EXPECT_EQ(fresh.m_CurState, 0x01010001u);
	EXPECT_EQ(fresh.m_PrevState, 0x01010001u);
	EXPECT_EQ(fresh.m_AIType, AI_TYPE_AUTO);
	EXPECT_EQ(fresh.m_FocusTarget, -1);
	EXPECT_EQ(fresh.m_SynergyPartner, -1);
	EXPECT_EQ(fresh.m_Direction, vector3df(0, 1, 0));
	EXPECT_EQ(fresh.m_pFlyingObjectManager, nullptr);
	EXPECT_TRUE(fresh.m_DropItems.empty());
}

TEST_F(FighterRecord, ANameWithoutResourceEntryLogsAndLeavesAFighterWithoutModel)
{
	// The capture has to exist before the fighter is built, since the message is logged during
	// construction.
	pelune::test::LogCapture log;
	CCharacterLogic* ghost = new CCharacterLogic(App.get(), "fa_nobody");
	EXPECT_EQ(ghost->GetMeshNode(), nullptr);
	EXPECT_TRUE(log.contains("fa_nobody"));
	ghost->SetCharInfo(Record("fa_goblin"));
	ghost->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
	// There is no model to animate, yet the flinch must start and a frame must pass without harm;
	// the kind is then 0x0B as for any other fighter.
	ghost->CharStateStart(CCharacterLogic::STATE_HITTED);
	ghost->Update(33);
	EXPECT_EQ(ghost->GetKind(), 0x0Bu);
	ghost->UnInit();
	// This fighter was not added through AddFighter(), so the test has to give it back itself.
	EXPECT_TRUE(ghost->Release());
}

TEST_F(FighterRecord, SetCharInfoCopiesTheBattleMembersOnly)
{
	// A copy of the entry, so the changes below do not reach the shared database record.
	CCharacterInfo info = Record("fa_hero");
	info.Level = 7;
	info.MoveSpeed = 6.5f;
	info.AttackReach = 33;
	info.LimitGauge = 40;
	info.Stat.HP = 55.0f;
	info.Stat.Conditions.SetDeBuff("Poison", true);
	info.Drops = {drop(21001, 1, 1, 50.0f)};
	// This mark and the status buff after it are set to show what is not copied; the fighter must
	// start with neither.
	info.InWaitQueue = true;
	info.StatusBuffs.push_back(SBuffData());

	CCharacterLogic f(App.get(), "fa_hero");
	f.SetCharInfo(info);
	EXPECT_EQ(f.m_CharInfo.Level, 7);
	EXPECT_EQ(f.m_CharInfo.MoveSpeed, 6.5f);
	EXPECT_EQ(f.m_CharInfo.AttackReach, 33);
	EXPECT_EQ(f.m_CharInfo.LimitGauge, 40);
	EXPECT_EQ(f.m_CharInfo.Stat.HP, 55.0f);
	EXPECT_TRUE(f.m_CharInfo.Stat.Conditions.IsDeBuffEnable("Poison"));
	EXPECT_EQ(f.m_CharInfo.BaseStat.MaxHP, 100u) << "the base of buff recomputations is the entry's live block";
	EXPECT_EQ(f.m_CharInfo.Drops.size(), 1u);
	EXPECT_EQ(f.m_CharInfo.Key, "fa_hero");
	EXPECT_EQ(f.m_CharInfo.HitSoundType, "hit_fa_hero");
	EXPECT_FALSE(f.m_CharInfo.InWaitQueue) << "the queued mark is the fighter's own";
	EXPECT_TRUE(f.m_CharInfo.StatusBuffs.empty());
}

TEST_F(FighterRecord, InitPreparesBodyQueuesAndPanelsForTheBattle)
{
	// Switched on before the fighter is added, so that the panel calls made by its Init() are
	// recorded.
	UseBattleUI();
	Record("fa_hero").LimitGauge = 35;
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero", AI_TYPE_PLAYER);
	EXPECT_EQ(hero->m_AIType, AI_TYPE_PLAYER);
	EXPECT_EQ(hero->m_nKind, 0) << "the control type follows the AI type";
	EXPECT_EQ(hero->m_vHalfSize, vector3df(40, 40, 120));
	EXPECT_EQ(hero->GetRadius(), 40.0f);
	EXPECT_EQ(hero->m_nFlags & 0x18, 0);
	EXPECT_NE(hero->m_pFlyingObjectManager, nullptr);
	EXPECT_EQ(hero->m_fSpeed, 5.0f);
	EXPECT_EQ(hero->m_fSpeedRatio, 1.0f);
	EXPECT_EQ(hero->m_LimitBreakState, 1);
	EXPECT_EQ(hero->m_BaseStat.MaxHP, 100u);
	EXPECT_EQ(UI.Matching("showCharacterUI"), std::vector<std::string>{"showCharacterUI 0 1"});
	EXPECT_EQ(UI.Matching("setLimitBreakValue"), std::vector<std::string>{"setLimitBreakValue 0 35"});

	// Enemies and summoned creatures get no party panel.
	UI.Calls.clear();
	AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// It stands on the player's side, so the missing panel must come from the last argument of
	// Init(), which is true for a summoned creature.
	CCharacterLogic summon(App.get(), "fa_mage");
	summon.SetCharInfo(Record("fa_mage"));
	summon.Init(AI_TYPE_AUTO, TEAM_PLAYER, vector3df(0, 0, 0), 0.0f, true, true);
	EXPECT_TRUE(UI.Matching("showCharacterUI").empty());
	EXPECT_TRUE(UI.Matching("setLimitBreakValue").empty());
	summon.UnInit();

	// Without the battle HUD up nothing is shown either.
	Battle->m_bUIActive = false;
	hero->Init(AI_TYPE_PLAYER, TEAM_PLAYER, vector3df(0, 0, 0), 0.0f, true, false);
	EXPECT_TRUE(UI.Matching("showCharacterUI").empty());
}

TEST_F(FighterRecord, InitResetsTheBlobShadowScaleWhileShadowsAreOn)
{
	_CResourceElement shadow;
	shadow.name = "shadow";
	shadow.firstFile = Model("fighter_aura");
	CResourceDic::GetInstance()->AddResource(shadow);
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	ASSERT_TRUE(goblin->m_Shadow);
	pelune::scene::ISceneNode* node = goblin->m_Shadow->GetMeshNode();
	ASSERT_NE(node, nullptr);
	// The shadow node exists even while the switch is off. A scale other than 1 makes a reset
	// visible: the first Init() must leave the 2 alone and the second must bring back 1.
	node->setScale(vector3df(2, 2, 2));
	goblin->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
	EXPECT_EQ(node->getScale(), vector3df(2, 2, 2)) << "shadows off";
	Game.Shadows = true;
	goblin->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
	EXPECT_EQ(node->getScale(), vector3df(1, 1, 1));
}

TEST_F(FighterRecord, TheDropRollFollowsTheChancesAndNeverRollsTheMaximum)
{
	// Id 1 never drops, so m_DropItems[0] to [3] hold ids 2 to 5. The minimum can be rolled and
	// the maximum cannot: 2 to 3 gives 2, and 1 to 4 gives 1, 2 or 3. The range 5 to 5 is empty
	// and gives 1.
	Record("fa_goblin").Drops = {drop(1, 2, 3, 0.0f), drop(2, 2, 3, 100.0f), drop(3, 5, 5, 100.0f),
	                             drop(4, 1, 4, 100.0f), drop(5, -2147483000, 2147483000, 100.0f)};
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	for (pelune::u32 seed = 0; seed < 200; ++seed)
	{
		// The seeds are the same in every run, so a failure can be repeated from the seed that is
		// printed.
		CFighterRandom::SeedAll(seed * 7919u);
		goblin->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
		ASSERT_EQ(goblin->m_DropItems.size(), 4u) << "a chance of 0 never drops, 100 always: seed " << seed;
		EXPECT_EQ(goblin->m_DropItems[0].ID, 2);
		EXPECT_EQ(goblin->m_DropItems[0].Count, 2) << "minimum 2, maximum 3";
		EXPECT_EQ(goblin->m_DropItems[0].Value, 3) << "the other fields are copied";
		EXPECT_EQ(goblin->m_DropItems[0].Value2, 7.5f);
		EXPECT_EQ(goblin->m_DropItems[1].Count, 1) << "a maximum not above the minimum gives 1";
		EXPECT_GE(goblin->m_DropItems[2].Count, 1);
		EXPECT_LE(goblin->m_DropItems[2].Count, 3);
		EXPECT_GE(goblin->m_DropItems[3].Count, -2147483000) << "a span wider than 32 bits does not overflow";
		// One roll has 16 bits, at most 65535, so even a huge span moves the count less than 65536
		// above its minimum.
		EXPECT_LT(goblin->m_DropItems[3].Count, -2147483000 + 65536);
	}
}

TEST_F(FighterRecord, ASecondInitRollsTheDropsAfreshInsteadOfAppending)
{
	Record("fa_goblin").Drops = {drop(21001, 1, 1, 100.0f)};
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	// AddFighter() has already run Init() once, which accounts for this one drop.
	ASSERT_EQ(goblin->m_DropItems.size(), 1u);
	goblin->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
	EXPECT_EQ(goblin->m_DropItems.size(), 1u);
}

TEST_F(FighterRecord, AChanceIsComparedWithARollOfTenThousand)
{
	// A 50 % drop from a fixed seed drops exactly when that seed's first roll mod 10000 is below 5000.
	Record("fa_goblin").Drops = {drop(9, 1, 1, 50.0f)};
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	int drops = 0;
	for (pelune::u32 i = 1; i <= 40; ++i)
	{
		const pelune::u32 seed = i * 2654435761u;
		// Repeats the generator's first step by hand: multiply and add with 32-bit wrap, keep the
		// upper 16 bits, reduce to 0 to 9999. For i = 1 the upper bits are 16901, the roll is
		// 6901, and nothing drops.
		const pelune::u32 roll = ((seed * 1664525u + 1013904223u) >> 16) % 10000u;
		CFighterRandom::SeedAll(seed);
		// The drop roll must be the first number drawn in Init() after the seeding; a draw placed
		// before it would shift the results and break this comparison.
		goblin->Init(AI_TYPE_AUTO, TEAM_ENEMY, vector3df(0, 0, 0), 0.0f, true, false);
		EXPECT_EQ(goblin->m_DropItems.size(), roll < 5000u ? 1u : 0u) << "seed " << seed;
		drops += static_cast<int>(goblin->m_DropItems.size());
	}
	// Both outcomes have to occur among the 40 seeds, or the comparison above could pass with a
	// roll that never varies.
	EXPECT_GT(drops, 0);
	EXPECT_LT(drops, 40);
}

TEST_F(FighterRecord, TheGeneratorIsTheBattleLinearCongruence)
{
	CCharacterLogic::SeedRand(12345);
	pelune::u32 seed = 12345;
	for (int i = 0; i < 5; ++i)
	{
		// The unsigned product wraps at 32 bits, and the caller gets the upper half, 0 to 65535.
		// Seed 12345 becomes 87628868, so the first number is 1337.
		seed = seed * 1664525u + 1013904223u;
		EXPECT_EQ(CCharacterLogic::getRand(), seed >> 16);
	}
	// Built without an application or a resource name: the decision needs neither a model nor a
	// battle.
	CCharacterLogic f;
	// The repetition covers many rolls, since a chance of 0 has to fail even for the lowest roll
	// and a chance of 100 has to hold even for the highest.
	for (int i = 0; i < 300; ++i)
	{
		EXPECT_FALSE(f.RandDecision(0.0f));
		EXPECT_TRUE(f.RandDecision(100.0f));
	}
}

TEST_F(FighterRecord, SkillTypesFollowTheFixedTable)
{
	// The pairs sit on the edges of the ranges: 12 is still type 2 and 13 is already 0. Numbers in
	// the gaps, zero, negative numbers and those past the last range give type 0.
	const struct
	{
		int Skill, Type;
	} cases[] = {{1, 0},   {2, 1},   {4, 1},   {5, 0},    {7, 2},    {12, 2},   {13, 0},   {21, 3},   {68, 3},
	             {69, 0},  {71, 4},  {72, 4},  {73, 0},   {75, 5},   {77, 5},   {80, 10},  {81, 0},   {83, 7},
	             {86, 8},  {88, 8},  {91, 9},  {101, 9},  {104, 12}, {142, 12}, {143, 0},  {144, 0},  {145, 11},
	             {167, 11}, {168, 0}, {0, 0},  {-3, 0},   {169, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(CCharacterLogic::GetSkillType(c.Skill), c.Type) << "skill " << c.Skill;
}

TEST_F(FighterRecord, TheFirstEnemyIsIndexZeroOfItsTeamWhateverThePartySize)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* first = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	EXPECT_EQ(first->m_Index, 1);
	EXPECT_EQ(first->GetTeamIndex(), 0);
	EXPECT_EQ(hero->GetTeamIndex(), 0);
	// Ends this battle and opens a new one with two party members, so hero and first must not be
	// used afterwards. In the new battle the goblin has index 2 and two members stand before it,
	// hence team index 0.
	TearDown();
	SetUp();
	AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterLogic* wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	EXPECT_EQ(mage->GetTeamIndex(), 1);
	EXPECT_EQ(goblin->m_Index, 2);
	EXPECT_EQ(goblin->GetTeamIndex(), 0);
	EXPECT_EQ(wolf->GetTeamIndex(), 1);
	EXPECT_EQ(goblin->GetBasicAttack(), 2);
}

TEST_F(FighterRecord, APartyFightersSkillsAreThoseOfItsFieldCharacterWithShards)
{
	CPlayer field;
	field.m_Name = "fa_hero";
	// The field character must be registered under the fighter's name before the fighter is added,
	// because Init() looks there for the skills.
	field.SetRegistBaseName("fa_hero");
	// The shard skill comes after the character's own 2 and 21. The goblin has no field character
	// and so keeps the plain pair.
	field.m_AddedSkills = {31};
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	EXPECT_EQ(field.m_SkillList, (std::vector<int>{2, 21, 31})) << "Init refreshed the field character's list";
	EXPECT_EQ(hero->GetTotalSkillList(), (std::list<pelune::s32>{2, 21, 31}));
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	EXPECT_EQ(goblin->GetTotalSkillList(), (std::list<pelune::s32>{2, 21}));
	// The object is local to this test and has to leave the registry before it goes out of scope.
	field.UnRegistObject();
}

TEST_F(FighterRecord, TheAuraFollowsTheSpineAndEndsWithUnInit)
{
	CCharacterLogic* wolf = AddFighter(TEAM_ENEMY, 0, "fa_wolf");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 1, "fa_goblin");
	EXPECT_EQ(goblin->m_pAuraEffect, nullptr) << "no \"fa_goblin_effect\" entry";
	CEffect* aura = wolf->m_pAuraEffect;
	ASSERT_NE(aura, nullptr);
	// A loop count of -1 keeps the aura playing; UnInit() sets it to 0 when it ends the effect.
	EXPECT_EQ(aura->m_nLoopCount, -1);
	// The aura is moved by the frame update, so a few frames must pass before its place can be
	// compared with the spine.
	Step(33, 3);
	pelune::scene::ISceneNode* spine = wolf->GetMeshNode()->getSceneNodeFromName("Bip01_Spine1");
	ASSERT_NE(spine, nullptr);
	ASSERT_NE(aura->GetMeshNode(), nullptr);
	EXPECT_LT(aura->GetMeshNode()->getPosition().getDistanceFrom(spine->getAbsolutePosition()), 1.0f);

	wolf->UnInit();
	EXPECT_EQ(wolf->m_pAuraEffect, nullptr);
	// UnInit() clears the fighter's pointer and marks the effect as finished. The object itself is
	// still there, which is why it can be read through the pointer saved earlier.
	EXPECT_TRUE(aura->m_bFinished);
	EXPECT_EQ(aura->m_nLoopCount, 0);
	EXPECT_EQ(wolf->m_pFlyingObjectManager, nullptr);
}

TEST_F(FighterRecord, UnInitAndDestructionGiveTheSummonsBack)
{
	int deaths = 0;
	// Counts its destructions through a reference to the test's counter, so the test can tell that
	// a summon was destroyed and not merely taken off the list.
	struct SCountedSummon : public CCharacterLogic
	{
		SCountedSummon(IAppBase* app, int& deaths) : CCharacterLogic(app, "fa_goblin"), Deaths(deaths) {}
		~SCountedSummon() override { ++Deaths; }
		int& Deaths;
	};
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	hero->m_SummonList.push_back(new SCountedSummon(App.get(), deaths));
	hero->m_SummonList.push_back(new SCountedSummon(App.get(), deaths));
	hero->UnInit();
	EXPECT_EQ(deaths, 2);
	EXPECT_TRUE(hero->m_SummonList.empty());

	{
		// The owner is destroyed at the end of this block, and its destructor alone has to release
		// the third summon.
		CCharacterLogic owner(App.get(), "fa_mage");
		owner.m_SummonList.push_back(new SCountedSummon(App.get(), deaths));
	}
	EXPECT_EQ(deaths, 3) << "a summoner destroyed without UnInit still gives its summons back";
}

} // namespace
