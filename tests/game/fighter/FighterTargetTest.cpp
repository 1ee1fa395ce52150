/*
 * Tests how a fighter chooses the targets, skills and commands of its turn. The base fixture puts
 * bare fighters straight into the battle slots of the character database, the party from slot 0
 * and the enemies right behind it, so an expected answer is a plain list of slot numbers. Derived
 * fixtures add a caster with a skill list of its own, or a Lua host whose script stores the next
 * action. Random choices are pinned through CFighterRandom, either by running over many seeds or
 * by computing seeds whose first roll falls into a chosen band. Database and script host are
 * shared singletons, so they are reset between tests.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/game/data/GameDataFixture.h"
#include "tests/game/fighter/FighterTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{

using FbtSlots = std::list<short>;

//! Skill ids of the fixture's skill table.
enum
{
	FbtSkillBasic = 2,
	FbtSkillOneOpponent = 21,
	FbtSkillAllAllies = 22,
	FbtSkillAllOpponents = 23,
	FbtSkillOneAlly = 24,
	FbtSkillParty = 25,
	FbtSkillEveryone = 26,
	FbtSkillFallen = 27,
	FbtSkillOther = 28,
	FbtSkillDear = 30
};

//! Bare fighters (no model) in the character database's battle slots, which a fresh database
//! in a folder of its own holds for the test.
class FbTargetBattle : public gamedata::GameDataFixture
{
protected:
	// The old database is dropped before GetInstance() is asked for one, so that db points to a
	// fresh instance without skills or fighters of an earlier test. The second argument of skill()
	// is the target type from which the pickers derive the side and the number of targets.
	void SetUp() override
	{
		GameDataFixture::SetUp();
		resetDatabase();
		db = CCharacterManager::GetInstance();
		skill(FbtSkillBasic, 1);
		skill(FbtSkillOneOpponent, 1);
		skill(FbtSkillAllAllies, 2);
		skill(FbtSkillAllOpponents, 3);
		skill(FbtSkillOneAlly, 0);
		skill(FbtSkillParty, 4);
		skill(FbtSkillEveryone, 5);
		skill(FbtSkillFallen, 6);
		skill(FbtSkillOther, 9);
		// Costs more than the 20 MP that place() gives a fighter, so a command with this skill
		// cannot be paid until a test raises the MP to 50.
		skill(FbtSkillDear, 1).MPCost = 50;
	}

	// The slots hold raw pointers to fighters owned by the vector. They are emptied before the
	// database is deleted and before the vector frees the fighters, so neither step meets a
	// pointer that the other side still uses.
	void TearDown() override
	{
		for (CCharacterLogic*& slot : db->m_pCharacterLogic)
			slot = nullptr;
		db->m_listWaitQueue.clear();
		resetDatabase();
		fighters.clear();
		GameDataFixture::TearDown();
	}

	// Static and guarded against a missing instance, so it works before the first GetInstance() as
	// well. Every pointer to the old database is invalid afterwards, db included, until SetUp()
	// fetches it again.
	static void resetDatabase()
	{
		if (CCharacterManager::m_pInst)
			for (CCharacterLogic*& slot : CCharacterManager::m_pInst->m_pCharacterLogic)
				slot = nullptr;
		delete CCharacterManager::m_pInst;
		CCharacterManager::m_pInst = nullptr;
	}

	// Adds the row if the id is new, otherwise changes only its target type. The reference lets a
	// caller set further fields in the same statement.
	SSkillInfo& skill(int id, int targetType)
	{
		SSkillInfo& s = db->m_mapSkillInfo[id];
		s.TargetType = targetType;
		return s;
	}

	//! A battle of party members with these HPs, then enemies with these HPs (0 = fallen).
	void battle(const std::vector<float>& party, const std::vector<float>& enemies)
	{
		// Both counts are needed before a picker runs, because the enemy slots begin at the party
		// count: with 3 party members, enemy index 1 is slot 3 + 1 = 4.
		db->m_nPartyNum = static_cast<pelune::u16>(party.size());
		db->m_nEnemyNum = static_cast<pelune::u16>(enemies.size());
		int slot = 0;
		for (float hp : party)
			place(slot++, TEAM_PLAYER, hp);
		for (float hp : enemies)
			place(slot++, TEAM_ENEMY, hp);
	}

	// Takes the absolute slot, not the index within the team. The values are round so that HP
	// reads as a percentage; 20 of 100 MP leaves room for skills that are too dear.
	CCharacterLogic* place(int slot, TEAM_TYPE team, float hp)
	{
		fighters.push_back(std::make_unique<CCharacterLogic>());
		CCharacterLogic* f = fighters.back().get();
		f->m_Index = static_cast<short>(slot);
		f->m_Team = team;
		f->m_CharInfo.BasicAttack = FbtSkillBasic;
		f->m_CharInfo.Stat.HP = hp;
		f->m_CharInfo.Stat.MaxHP = 100;
		f->m_CharInfo.Stat.MaxMP = 100;
		f->m_CharInfo.Stat.MP = 20;
		f->m_CharInfo.Level = 10;
		// Nothing updates these fighters, so zero HP alone would not change their state. The state
		// is set by hand here, and tests that fell a fighter later do the same while leaving its
		// HP alone.
		if (hp <= 0)
			f->m_CurState = CCharacterLogic::STATE_DEAD;
		db->m_pCharacterLogic[slot] = f;
		return f;
	}

	//! A new battle in place of the current one; the skill table stays.
	void rebattle(const std::vector<float>& party, const std::vector<float>& enemies)
	{
		// The slots are cleared first because clearing the vector destroys the fighters they point
		// to. Pointers that a test took from at() before this call are invalid afterwards.
		for (CCharacterLogic*& slot : db->m_pCharacterLogic)
			slot = nullptr;
		fighters.clear();
		battle(party, enemies);
	}

	CCharacterLogic* at(int slot) { return db->m_pCharacterLogic[slot]; }

	FbtSlots targets(int caster, int skillId, TEAM_TYPE team, TARGET_TYPE type)
	{
		// Starts with the bogus slot 99, so a picker that appended to the list instead of
		// replacing it would fail each comparison.
		FbtSlots list{99};
		at(caster)->GetTargetID(skillId, list, team, targetPickOf(type));
		return list;
	}

	CCharacterManager* db = nullptr;
	std::vector<std::unique_ptr<CCharacterLogic>> fighters;
};

// The lowest-HP cases show that the fallen are skipped: slot 1 has 0 HP, yet the party's answer is
// slot 2 with 60. In the last two cases the skill's own target type overrules the team passed in:
// caster 5 asks for TEAM_PLAYER with an all-allies skill and still gets its own side, 3 and 4.
TEST_F(FbTargetBattle, TargetTypesNameTheirSlotsAndNeverFallenOnes)
{
	// party 0-2 (slot 1 fallen), enemies 3-5 (slot 5 fallen)
	battle({80, 0, 60}, {70, 40, 0});
	db->m_nEnemyFocus = 1;
	struct Case
	{
		const char* what;
		int caster;
		int skill;
		TEAM_TYPE team;
		TARGET_TYPE type;
		FbtSlots expected;
	} cases[] = {
		{"the caster", 4, FbtSkillOther, TEAM_ENEMY, 1, {4}},
		{"party focus", 4, FbtSkillOther, TEAM_PLAYER, 3, {0}},
		{"enemy focus is P + the enemy focus index", 0, FbtSkillOther, TEAM_ENEMY, 3, {4}},
		{"lowest HP of the living party", 4, FbtSkillOther, TEAM_PLAYER, 4, {2}},
		{"lowest HP of the living enemies", 0, FbtSkillOther, TEAM_ENEMY, 4, {4}},
		{"whole side without the fallen", 0, FbtSkillOther, TEAM_ENEMY, 5, {3, 4}},
		{"unknown type falls back to the first living", 0, FbtSkillOther, TEAM_ENEMY, 7, {3}},
		{"all-opponents skill at random means every living enemy", 0, FbtSkillAllOpponents, TEAM_PLAYER, 6, {3, 4}},
		{"all-allies skill at random means every living ally", 5, FbtSkillAllAllies, TEAM_PLAYER, 6, {3, 4}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.expected, targets(c.caster, c.skill, c.team, c.type)) << c.what;
		EXPECT_EQ(c.expected, at(c.caster)->m_TargetList) << c.what << ": copied into m_TargetList";
	}
}

TEST_F(FbTargetBattle, FallenFocusAndWipedOutSidesFallBack)
{
	battle({0, 90}, {0, 0});
	EXPECT_EQ(FbtSlots{1}, targets(1, FbtSkillOther, TEAM_PLAYER, 3)) << "fallen focus: first living member";
	EXPECT_EQ(FbtSlots{}, targets(1, FbtSkillOther, TEAM_ENEMY, 5)) << "nobody lives on that side";
	EXPECT_EQ(FbtSlots{}, targets(1, FbtSkillOneOpponent, TEAM_ENEMY, 6));
}

// HP is compared as whole numbers and only a strictly lower value replaces the current choice.
// 50.0 and 50.7 both count as 50, so slot 2 stays in either order, while 49.9 counts as 49 and
// moves the choice to slot 3. In the last case slot 2 is fallen and does not compete.
TEST_F(FbTargetBattle, LowestHpKeepsTheEarlierMemberWhenBothTruncateAlike)
{
	struct Case
	{
		std::vector<float> enemies;
		short expected;
	} cases[] = {
		{{50.0f, 50.7f}, 2},
		{{50.7f, 50.0f}, 2},
		{{50.7f, 49.9f}, 3},
		{{0.0f, 30.0f}, 3},
	};
	for (const Case& c : cases)
	{
		rebattle({100, 100}, c.enemies);
		EXPECT_EQ(FbtSlots{c.expected}, targets(0, FbtSkillOther, TEAM_ENEMY, 4))
			<< c.enemies[0] << " then " << c.enemies[1];
	}
}

// The team argument is deliberately the wrong one for each skill, so a pick can land on the right
// side only if it is derived from the skill and the caster. Slot 4 is fallen, which leaves 3 and 5
// as the possible opponents.
TEST_F(FbTargetBattle, RandomTargetStaysOnTheSkillsSide)
{
	battle({80, 80, 80}, {70, 0, 70});
	std::set<short> seen;
	for (pelune::u32 seed = 0; seed < 64; ++seed)
	{
		CFighterRandom::SeedAll(seed);
		const FbtSlots one = targets(0, FbtSkillOneOpponent, TEAM_PLAYER, 6);
		ASSERT_EQ(1u, one.size());
		EXPECT_TRUE(one.front() == 3 || one.front() == 5) << "a living enemy, got " << one.front();
		seen.insert(one.front());
		const FbtSlots ally = targets(0, FbtSkillOneAlly, TEAM_ENEMY, 6);
		ASSERT_EQ(1u, ally.size());
		EXPECT_LT(ally.front(), 3) << "one-ally skill picks on the own side";
	}
	EXPECT_EQ(2u, seen.size()) << "both living enemies come up";
}

// A random pick has no candidates to draw from here and must leave the list empty. It is tried
// twice because Tendency 2 takes the separate way through the leader's focus.
TEST_F(FbTargetBattle, RandomTargetOnAnEmptySideGivesNothing)
{
	battle({80, 80}, {});
	FbtSlots list;
	ASSERT_NO_FATAL_FAILURE(at(0)->GetTargetID(FbtSkillOther, list, TEAM_ENEMY, targetPickOf(6)));
	EXPECT_TRUE(list.empty());
	at(0)->m_CharInfo.Tendency = 2;
	at(0)->GetTargetID(FbtSkillOther, list, TEAM_ENEMY, targetPickOf(6));
	EXPECT_TRUE(list.empty());
}

// The leader is slot 0, and m_FocusTarget holds a slot number, not an enemy index. No seed is set,
// as the follower copies the focus instead of drawing. Once slot 4 is fallen, the answer is slot
// 2, the first living enemy.
TEST_F(FbTargetBattle, FollowerTendencyTakesTheLeadersFocus)
{
	battle({80, 80}, {70, 70, 70});
	CCharacterLogic* follower = at(1);
	follower->m_CharInfo.Tendency = 2;
	at(0)->m_FocusTarget = 3;
	EXPECT_EQ(FbtSlots{3}, targets(1, FbtSkillOneOpponent, TEAM_ENEMY, 6));
	at(0)->m_FocusTarget = 4;
	EXPECT_EQ(FbtSlots{4}, targets(1, FbtSkillOneOpponent, TEAM_ENEMY, 6));
	at(4)->m_CurState = CCharacterLogic::STATE_DEAD;
	EXPECT_EQ(FbtSlots{2}, targets(1, FbtSkillOneOpponent, TEAM_ENEMY, 6)) << "a fallen focus gives way";
}

// Unlike the random and chaos picks, these two target types keep fallen fighters in the list. The
// caster is an enemy, so the single-opponent skill can only find slot 0, the one living party
// member.
TEST_F(FbTargetBattle, AutoTargetsOfPartyAndEveryoneSkillsIncludeTheFallen)
{
	battle({80, 0}, {70, 0});
	FbtSlots list;
	at(2)->GetAutoTargetID(list, FbtSkillParty);
	EXPECT_EQ((FbtSlots{0, 1}), list);
	list.clear();
	at(2)->GetAutoTargetID(list, FbtSkillEveryone);
	EXPECT_EQ((FbtSlots{0, 1, 2, 3}), list);
	EXPECT_EQ(list, at(2)->m_TargetList);
	list.clear();
	at(2)->GetAutoTargetID(list, FbtSkillOneOpponent);
	EXPECT_EQ(FbtSlots{0}, list) << "single-opponent skills pick a living opponent";
}

// Under chaos an opponent skill may strike the caster's own side. With 0, 2, 3 and 4 alive, caster
// 0 may get 2, 3 or 4, but neither itself nor the fallen slots 1 and 5. The 42 in the list must be
// gone after the call.
TEST_F(FbTargetBattle, ChaosNeverHitsTheCasterWithAnOpponentSkill)
{
	battle({80, 0, 80}, {70, 70, 0});
	for (int caster : {0, 3})
		for (pelune::u32 seed = 0; seed < 200; ++seed)
		{
			CFighterRandom::SeedAll(seed);
			FbtSlots list{42};
			at(caster)->GetChaosTargetID(FbtSkillOneOpponent, list);
			ASSERT_EQ(1u, list.size());
			EXPECT_NE(caster, list.front()) << "seed " << seed;
			EXPECT_FALSE(at(list.front())->IsFallen()) << "seed " << seed;
		}
}

// The side is drawn about evenly: of 200 seeds, between 61 and 139 have to give the party. The
// bounds are wide, but the seeds are fixed, so the count is the same in each run. The fallen slot
// 3 is left out whichever side is hit.
TEST_F(FbTargetBattle, ChaosWholeSideSkillsHitEitherSide)
{
	battle({80, 80}, {70, 0, 70});
	int party = 0;
	for (pelune::u32 seed = 0; seed < 200; ++seed)
	{
		CFighterRandom::SeedAll(seed);
		FbtSlots list;
		at(0)->GetChaosTargetID(FbtSkillAllOpponents, list);
		if (list == FbtSlots{0, 1})
			++party;
		else
			EXPECT_EQ((FbtSlots{2, 4}), list);
	}
	EXPECT_GT(party, 60);
	EXPECT_LT(party, 140);

	at(0)->m_CurState = at(1)->m_CurState = CCharacterLogic::STATE_DEAD;
	for (pelune::u32 seed = 0; seed < 20; ++seed)
	{
		CFighterRandom::SeedAll(seed);
		FbtSlots list;
		at(2)->GetChaosTargetID(FbtSkillAllAllies, list);
		EXPECT_EQ((FbtSlots{2, 4}), list) << "a wiped-out side passes to the other";
	}
}

// The list is not cleared between the calls, so each one has to replace the answer before it. The
// everyone skill leaves out the fallen slot 1 here, which GetAutoTargetID would include. Target
// type 9 matches no rule and gives an empty list.
TEST_F(FbTargetBattle, ChaosFallenAndEveryoneSkills)
{
	battle({80, 0}, {70, 70});
	for (pelune::u32 seed = 0; seed < 20; ++seed)
	{
		CFighterRandom::SeedAll(seed);
		FbtSlots list;
		at(2)->GetChaosTargetID(FbtSkillFallen, list);
		EXPECT_EQ(FbtSlots{1}, list);
		at(2)->GetChaosTargetID(FbtSkillEveryone, list);
		EXPECT_EQ((FbtSlots{0, 2, 3}), list);
		at(2)->GetChaosTargetID(FbtSkillOther, list);
		EXPECT_TRUE(list.empty());
	}
}

// Slots 1 and 2 are both 100 away and slot 3 only 10, but slot 3 is fallen, so the tie between the
// living decides and the earlier slot wins. With no enemy alive, distance alone counts and slot 3
// is chosen.
TEST_F(FbTargetBattle, NearestEnemyPrefersTheLivingAndTheEarlierOnTies)
{
	battle({80}, {70, 70, 0});
	at(0)->m_vPos = {0, 0, 0};
	at(1)->m_vPos = {100, 0, 0};
	at(2)->m_vPos = {0, 100, 0};
	at(3)->m_vPos = {10, 0, 0};
	EXPECT_EQ(at(1), at(0)->GetNearestEnemy(false));
	at(1)->m_CurState = at(2)->m_CurState = CCharacterLogic::STATE_DEAD;
	EXPECT_EQ(at(3), at(0)->GetNearestEnemy(false)) << "all fallen: the nearest of them";
	EXPECT_EQ(at(0), at(3)->GetNearestEnemy(false));
	EXPECT_EQ(nullptr, at(0)->GetNearestEnemy(true)) << "no model, nothing visible";
}

//! Fighters with models, for the visibility of their mesh nodes.
class FbTargetModels : public fightertest::FighterBattle
{
};

// The goblin stands 600 away, straight across from the hero, and the wolf about 618, being 150
// further along the row. Hiding a mesh matters only when the argument is true; with false the
// hidden goblin is still the nearest.
TEST_F(FbTargetModels, NearestVisibleEnemy)
{
	CCharacterLogic* hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	CCharacterLogic* goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	CCharacterLogic* wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	ASSERT_NE(nullptr, goblin->GetMeshNode());
	EXPECT_EQ(goblin, hero->GetNearestEnemy(true));
	goblin->GetMeshNode()->setVisible(false);
	EXPECT_EQ(wolf, hero->GetNearestEnemy(true));
	EXPECT_EQ(goblin, hero->GetNearestEnemy(false));
	wolf->GetMeshNode()->setVisible(false);
	EXPECT_EQ(nullptr, hero->GetNearestEnemy(true));
}

// The offset (3, 4, 0) has length 5, which gives the unit vector (0.6, 0.8, 0). Without a target
// the fighter's stage direction is returned, and for two fighters on the same spot the result is
// the zero vector, not a division by zero length.
TEST_F(FbTargetBattle, DirectionToAnotherFighter)
{
	battle({80}, {70});
	at(0)->m_vPos = {0, 0, 0};
	at(0)->m_StageDirection = {0, 1, 0};
	at(1)->m_vPos = {3, 4, 0};
	const pelune::core::vector3df d = at(0)->GetDirToCharacter(at(1));
	EXPECT_FLOAT_EQ(0.6f, d.X);
	EXPECT_FLOAT_EQ(0.8f, d.Y);
	EXPECT_EQ(pelune::core::vector3df(0, 1, 0), at(0)->GetDirToCharacter(nullptr));
	at(1)->m_vPos = at(0)->m_vPos;
	EXPECT_EQ(pelune::core::vector3df(0, 0, 0), at(0)->GetDirToCharacter(at(1)));
}

// Fallen enemies are told as well, as slot 3 shows. The flags are cleared by hand before the
// second call, so they would turn true again if the message were sent twice.
TEST_F(FbTargetBattle, RecognitionIsSentOncePerBattle)
{
	battle({80, 80}, {70, 0});
	at(0)->SendRecognizeToEnemy();
	EXPECT_TRUE(at(2)->m_bRecognized);
	EXPECT_TRUE(at(3)->m_bRecognized);
	EXPECT_FALSE(at(1)->m_bRecognized) << "only the other side";
	at(2)->m_bRecognized = at(3)->m_bRecognized = false;
	at(0)->SendRecognizeToEnemy();
	EXPECT_FALSE(at(2)->m_bRecognized);
}

// For enemies, 111 to 113 stand for the first to third place, slots 3 to 5. Other numbers are
// compared with CharInfo.Index, and the last match wins: slots 0 and 2 both carry 7 and the answer
// is 2. Without a match, the first slot of the side is returned.
TEST_F(FbTargetBattle, LimitBreakCharacterReferences)
{
	battle({80, 80, 80}, {70, 70, 70});
	at(0)->m_CharInfo.Index = 7;
	at(1)->m_CharInfo.Index = 9;
	at(2)->m_CharInfo.Index = 7;
	struct Case
	{
		TEAM_TYPE team;
		int type;
		int slot;
	} cases[] = {{TEAM_ENEMY, 111, 3}, {TEAM_ENEMY, 112, 4}, {TEAM_ENEMY, 113, 5}, {TEAM_ENEMY, 7, 3},
	             {TEAM_PLAYER, 7, 2},  {TEAM_PLAYER, 9, 1},  {TEAM_PLAYER, 4, 0}};
	for (const Case& c : cases)
		EXPECT_EQ(at(c.slot), at(0)->GetCharacterLogicFromCharType(c.team, c.type)) << c.team << "/" << c.type;
}

// The order of slots decides, not the lowest HP: slot 2 with 49 comes before slot 3 with 30.
// Exactly 50 of 100 is no longer below half, so raising slot 2 to 50 passes the choice on to slot
// 3.
TEST_F(FbTargetBattle, NeedHealIsTheFirstLivingAllyBelowHalf)
{
	battle({0, 60, 49, 30}, {70});
	EXPECT_EQ(at(2), at(1)->GetNeedHealChar());
	at(2)->m_CharInfo.Stat.HP = 50;
	EXPECT_EQ(at(3), at(1)->GetNeedHealChar());
	EXPECT_EQ(nullptr, at(4)->GetNeedHealChar());
}

// --- pickers for the AI scripts ---

namespace targettest
{

//! A seed whose first draw of every battle generator, modulo 100, lies in [low, high).
pelune::u32 seedForRoll(pelune::u32 low, pelune::u32 high, pelune::u32 skip = 0)
{
	for (pelune::u32 seed = 0;; ++seed)
	{
		// Repeats the first step of the battle generators, wrapping at 32 bits, and takes the
		// upper half of the state. Seed 0 gives 1013904223 >> 16 = 15470, a roll of 70. If the
		// generators change, this line has to change with them, or the rolls no longer fall into
		// the wanted band.
		const pelune::u32 roll = ((seed * 1664525u + 1013904223u) >> 16) % 100;
		// The counter runs down only on seeds that are in range, so skip = 2 returns the third
		// match. The range must contain a value below 100, because the loop has no other end.
		if (roll >= low && roll < high && skip-- == 0)
			return seed;
	}
}

class FbTargetPickers : public FbTargetBattle
{
protected:
	void SetUp() override
	{
		FbTargetBattle::SetUp();
		// one member a side, both level 10, caster at 80 of 100 HP with 100 max MP: g = 10
		battle({80}, {70});
		caster = at(0);
	}

	//! A skill of the caster's list.
	SSkillInfo& own(int id, int mp, int targetType = 1)
	{
		// Puts the id into the caster's list and the row into the shared table; a picker needs
		// both. The order of the calls is the order of the list, which decides ties and
		// runners-up.
		caster->m_CharInfo.Skills.push_back(id);
		SSkillInfo& s = skill(id, targetType);
		s.MPCost = mp;
		return s;
	}
	void buff(int id, int kind)
	{
		SBuffInfo b;
		b.Kind = kind;
		db->m_mapSkillInfo[id].Buffs.push_back(b);
	}

	//! The picker's answers over the seeds whose first roll lies in [low, high).
	template <class F> std::set<int> answers(pelune::u32 low, pelune::u32 high, F pick, int draws = 40)
	{
		std::set<int> seen;
		for (int i = 0; i < draws; ++i)
		{
			// Each turn skips one more match, so 40 draws use 40 different seeds. The first roll
			// stays in the band while later draws vary, which lets the whole set of possible
			// answers show up. Comparing that set catches a missing answer as well as an unwanted
			// one.
			CFighterRandom::SeedAll(seedForRoll(low, high, static_cast<pelune::u32>(i)));
			seen.insert(pick());
		}
		return seen;
	}

	CCharacterLogic* caster = nullptr;
};

// A roll below 30 gives the basic attack, anything else a skill from the list. There, 21 was used
// last, 71 and 75 are excluded, 30 costs 21 of 20 MP and 23 needs limit gauge. That leaves 22,
// which costs exactly the MP at hand. With no skill left the answer is 0.
TEST_F(FbTargetPickers, RandomSkillSkipsTheLastOneHealsSummonsAndWhatCannotBePaid)
{
	caster->m_CharInfo.Stat.MP = 20;
	own(21, 0);
	own(22, 20);
	own(71, 0);
	own(75, 0);
	own(30, 21);
	own(23, 0).LimitCost = 10;
	caster->m_LastSkillUse.SkillID = 21;
	const auto pick = [this] { return caster->GetRandomSkillForScript(); };
	EXPECT_EQ(std::set<int>{FbtSkillBasic}, answers(0, 30, pick));
	EXPECT_EQ(std::set<int>{22}, answers(30, 100, pick));
	own(58, 0);
	EXPECT_EQ((std::set<int>{22, 58}), answers(30, 100, pick)) << "58 passes its own coin toss now and then";
	caster->m_CharInfo.Skills = {21, 71};
	EXPECT_EQ(std::set<int>{0}, answers(30, 100, pick));
}

// The first roll chooses the rule: below 40 the cost nearest to g, from 40 to 59 the runner-up,
// above that any candidate. The runner-up is merely the former best: 40 is listed first with
// distance 6 and is then replaced by 41 with distance 0.
TEST_F(FbTargetPickers, BuffSkillSelectionByDistanceToTheTargetValue)
{
	own(40, 4);  // distance 6 from g = 10
	own(41, 10); // distance 0
	own(42, 30); // cannot be paid with 20 MP
	own(43, 10); // no buff of that index
	for (int id : {40, 41, 42})
		buff(id, 7);
	buff(43, 8);
	const auto pick = [this] { return caster->SelectBuffSkillForScript(7, 6); };
	EXPECT_EQ(std::set<int>{41}, answers(0, 40, pick)) << "the best";
	EXPECT_EQ(std::set<int>{40}, answers(40, 60, pick)) << "the runner-up: the best it replaced";
	EXPECT_EQ((std::set<int>{40, 41}), answers(60, 100, pick)) << "any candidate";
	EXPECT_EQ(std::set<int>{0}, answers(0, 100, [this] { return caster->SelectBuffSkillForScript(9, 6); }));

	// listed the other way round the best never replaced anything: no runner-up
	caster->m_CharInfo.Skills = {41, 40};
	EXPECT_EQ(std::set<int>{41}, answers(40, 60, pick));

	// a hurt side doubles g (to 20)
	caster->m_CharInfo.Stat.HP = 29;
	own(44, 20);
	buff(44, 7);
	EXPECT_EQ(std::set<int>{44}, answers(0, 40, pick));
}

TEST_F(FbTargetPickers, BuffSkillPrefersHealsThatFitTheWounded)
{
	rebattle({80, 80}, {70});
	// rebattle() destroyed the fighter that SetUp() had stored, so caster has to be fetched again.
	caster = at(0);
	skill(71, 0); // heal, one ally
	skill(72, 2); // heal, all allies
	skill(21, 1); // not a heal
	for (int id : {71, 72, 21})
		buff(id, 5);
	// A member at 60 HP counts as wounded, one at 80 does not. One wounded member suits the single
	// heal 71, two suit the group heal 72, and none suits neither, hence 0. Where several skills
	// fit, the later one in the list wins, as 71 and 21 show in both orders.
	struct Case
	{
		std::list<pelune::s32> skills;
		float hp0, hp1;
		int expected;
	} cases[] = {
		{{72, 71}, 60, 80, 71}, {{71, 72}, 60, 60, 72}, {{72, 71}, 60, 60, 72},
		{{71, 72}, 80, 80, 0},  {{71, 21}, 60, 80, 21}, {{21, 71}, 60, 80, 71},
	};
	for (const Case& c : cases)
	{
		caster->m_CharInfo.Skills = c.skills;
		at(0)->m_CharInfo.Stat.HP = c.hp0;
		at(1)->m_CharInfo.Stat.HP = c.hp1;
		EXPECT_EQ(c.expected, caster->GetBuffSkillForScript(5, 1))
			<< c.skills.front() << "," << c.skills.back() << " at " << c.hp0 << "/" << c.hp1 << " HP";
	}
}

// The rolls are split as for buffs. Skill 30 is replaced by 31, whose cost lies nearer to g, and
// 31 by 32, which has more power at the same distance, so 31 is the runner-up. Skill 33 has no
// power and turns up only in the free choice, and 34 is left out because it carries a buff.
TEST_F(FbTargetPickers, GreatestDamageSkillByRoll)
{
	own(30, 4).Damage = 5;   // distance 6
	own(31, 10).Damage = 5;  // distance 0
	own(32, 10).Damage = 50; // distance 0, more power
	own(33, 10);             // no power
	own(34, 10).Damage = 9;
	buff(34, 3);
	own(35, 10, 3).Damage = 99; // other target type
	own(36, 30).Damage = 99;    // cannot be paid
	const auto pick = [this] { return caster->GetGreatestDamageSkillForScript(1); };
	EXPECT_EQ(std::set<int>{32}, answers(0, 40, pick));
	EXPECT_EQ(std::set<int>{31}, answers(40, 60, pick)) << "the runner-up is the best that 32 replaced";
	EXPECT_EQ((std::set<int>{30, 31, 32, 33}), answers(60, 100, pick, 80)) << "no-buff skills of the type";
	EXPECT_EQ(std::set<int>{35}, answers(0, 40, [this] { return caster->GetGreatestDamageSkillForScript(8); }))
		<< "type 8 takes any target type";

	// With a full gauge, rolls below 80 choose the limit break even though its target type 3
	// differs from the type 1 asked for. The remaining rolls never give it.
	caster->m_CharInfo.LimitGauge = caster->m_CharInfo.LimitGaugeMax = 100;
	caster->m_CharInfo.Stat.MP = 100;
	own(150, 0, 3).LimitCost = 100;
	EXPECT_EQ(std::set<int>{150}, answers(0, 80, pick)) << "a full gauge plays the limit break";
	EXPECT_EQ(0u, answers(80, 100, pick).count(150));
}

// The target has 70 HP. Skill 24 does only 50, and 23 would kill but costs 30 of 20 MP, which
// leaves 21, 22 and 25 with 80 damage each. The lowest cost is 10, and of the two skills at that
// price the later one is taken.
TEST_F(FbTargetPickers, KillPredictionsTakeTheCheapestLaterCandidate)
{
	CScriptManager* host = CScriptManager::GetInstance();
	testing::internal::CaptureStdout();
	ASSERT_TRUE(host->Create("./data/script"));
	testing::internal::GetCapturedStdout();
	host->CallFile(KV_SOURCE_DIR "/tests/fixtures/fighter_ai_kill.lua", false);
	// the script hurts for ten times the skill number: 5 → 50, 8 → 80
	const struct
	{
		int id, number, mp;
	} skills[] = {{21, 8, 10}, {22, 8, 10}, {23, 8, 30}, {24, 5, 0}, {25, 8, 15}};
	for (const auto& s : skills)
	{
		// The key is mapped to a number other than the skill's id, so the damage follows from the
		// number found through the key: skill 21 reaches the script as 8 and does 80.
		own(s.id, s.mp).Key = "k" + std::to_string(s.id);
		db->m_mapSkillIndex["k" + std::to_string(s.id)] = s.number;
	}
	caster->m_CharInfo.Stat.MP = 20;
	EXPECT_EQ(22, caster->CanKillImmediatlyForScript(TEAM_ENEMY, 0)) << "both cost 10: the later one";

	GameCommon::SSKILL_USE use;
	use.Caster = 0;
	ASSERT_TRUE(caster->CanKillImmediatly(use));
	EXPECT_EQ(22, use.SkillID);
	EXPECT_EQ(FbtSlots{1}, use.Targets);

	at(1)->m_CharInfo.Stat.HP = 90;
	EXPECT_EQ(0, caster->CanKillImmediatlyForScript(TEAM_ENEMY, 0));
	use.SkillID = 77;
	EXPECT_FALSE(caster->CanKillImmediatly(use));
	EXPECT_EQ(77, use.SkillID) << "left unchanged";
	// One HP is less than any listed skill would take, so only the fallen state can be the reason
	// for the answer 0.
	at(1)->m_CurState = CCharacterLogic::STATE_DEAD;
	at(1)->m_CharInfo.Stat.HP = 1;
	EXPECT_EQ(0, caster->CanKillImmediatlyForScript(TEAM_ENEMY, 0)) << "no kill on the fallen";
	EXPECT_EQ(0, caster->CanKillImmediatlyForScript(TEAM_ENEMY, 5)) << "nobody there";
	host->CleanUp();
}

// These pickers return a whole command with caster and targets instead of a bare id, and SkillID 0
// means that nothing fits. For type 1, skill 23 with 60 damage beats 22 with 30, while 24 would do
// 99 but costs 90 of 20 MP.
TEST_F(FbTargetPickers, CommandPickers)
{
	own(40, 0);
	own(41, 0);
	buff(41, 12);
	own(71, 0, 0);
	own(22, 10).Damage = 30;
	own(23, 10).Damage = 60;
	own(24, 90).Damage = 99; // cannot be paid
	own(25, 0, 3).Damage = 10;
	GameCommon::SSKILL_USE use = caster->GetBuffSkill(5, TEAM_ENEMY, 12);
	EXPECT_EQ(41, use.SkillID);
	EXPECT_EQ(0, use.Caster);
	EXPECT_EQ(FbtSlots{1}, use.Targets);
	EXPECT_EQ(41, caster->GetBuffSkill(5, TEAM_ENEMY, 55).SkillID) << "55: any buff";
	EXPECT_EQ(0, caster->GetBuffSkill(5, TEAM_ENEMY, 13).SkillID);
	use = caster->GetGreatestDamageSkill(1);
	EXPECT_EQ(23, use.SkillID);
	EXPECT_EQ(FbtSlots{1}, use.Targets);
	use = caster->GetGreatestDamageSkill(3);
	EXPECT_EQ(25, use.SkillID);
	EXPECT_EQ(FbtSlots{1}, use.Targets);
	use = caster->GetHealingSkill(caster);
	EXPECT_EQ(71, use.SkillID);
	EXPECT_EQ(FbtSlots{0}, use.Targets);
}

// --- the AI script ---

//! SetNextAIAction(skill, team, index, count, slot...) as the battle library stores it.
int setNextAIAction(lua_State* L)
{
	// Lua counts arguments from 1: skill, team, index, number of targets, then that many slots
	// from argument 5 on. An unknown fighter is ignored. The action is built completely before it
	// is stored, so it replaces an earlier one and no old targets remain.
	CCharacterLogic* f = CCharacterManager::GetInstance()->GetCharacterLogic(
		static_cast<pelune::u16>(lua_tonumber(L, 3)), static_cast<TEAM_TYPE>(static_cast<int>(lua_tonumber(L, 2))));
	if (!f)
		return 0;
	GameCommon::SSKILL_USE use;
	use.SkillID = static_cast<int>(lua_tonumber(L, 1));
	use.Caster = f->m_Index;
	const int count = static_cast<int>(lua_tonumber(L, 4));
	for (int i = 0; i < count; ++i)
		use.Targets.push_back(static_cast<short>(lua_tonumber(L, 5 + i)));
	f->m_NextAIAction = use;
	return 0;
}

} // namespace targettest

class FbTargetAiScript : public FbTargetBattle
{
protected:
	void SetUp() override
	{
		FbTargetBattle::SetUp();
		testing::internal::CaptureStdout();
		const bool created = host()->Create("./data/script");
		// The capture ends before the assertion, because a failed ASSERT leaves SetUp() at once
		// and the next CaptureStdout() would then find a capture still open.
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(created);
		// Needs the state that Create() has just made, and has to come before load(), whose
		// scripts call the function by this name.
		lua_register(host()->GetState(), "SetNextAIAction", targettest::setNextAIAction);
	}
	void TearDown() override
	{
		host()->CleanUp();
		FbTargetBattle::TearDown();
	}

	static CScriptManager* host() { return CScriptManager::GetInstance(); }
	static void load(const char* fixture)
	{
		host()->CallFile((std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + fixture).c_str(), false);
	}
	static std::string asked()
	{
		lua_State* L = host()->GetState();
		lua_getglobal(L, "asked");
		const char* s = lua_tostring(L, -1);
		// The text is copied before the pop, since the characters belong to Lua and may be
		// collected once the value has left the stack. An unset global reads as "(none)".
		const std::string text = s ? s : "(none)";
		lua_pop(L, 1);
		return text;
	}
};

// Shows the whole round trip: GetAIAction() calls the script, the script stores its choice through
// setNextAIAction(), and the choice is handed out and wiped from the fighter, so that it cannot be
// played again next turn.
TEST_F(FbTargetAiScript, ScriptAnswersBecomeTheCommand)
{
	load("fighter_ai_choose.lua");
	battle({80, 80}, {70, 70, 70, 70});
	// enemy index 0 = slot 2 asks for skill 21 at slot 4
	const GameCommon::SSKILL_USE use = at(2)->GetAIAction();
	EXPECT_EQ("1:0;", asked()) << "called with team and team index";
	EXPECT_EQ(FbtSkillOneOpponent, use.SkillID);
	EXPECT_EQ(2, use.Caster);
	EXPECT_EQ(FbtSlots{4}, use.Targets);
	EXPECT_EQ(0, at(2)->m_NextAIAction.SkillID) << "the answer is taken once";
	EXPECT_TRUE(at(2)->m_NextAIAction.Targets.empty());
}

// Slot 0 is the only living party member, so the basic attack's target is certain without a seed.
// The cost is compared without rounding: 49.9 MP is too little for 50, and 50 is enough.
TEST_F(FbTargetAiScript, UnaffordableOrMissingAnswersBecomeTheBasicAttack)
{
	load("fighter_ai_choose.lua");
	battle({80, 0}, {70, 70, 70, 70});
	at(3)->m_CharInfo.Stat.MP = 49.9f;
	// index 1 asks for skill 30 (50 MP) at slot 3; index 2 answers nothing
	for (int slot : {3, 4})
	{
		const GameCommon::SSKILL_USE use = at(slot)->GetAIAction();
		EXPECT_EQ(FbtSkillBasic, use.SkillID) << slot;
		EXPECT_EQ(slot, use.Caster);
		EXPECT_EQ(FbtSlots{0}, use.Targets) << "a living opponent";
	}
	at(3)->m_CharInfo.Stat.MP = 50;
	EXPECT_EQ(30, at(3)->GetAIAction().SkillID) << "exactly enough MP";

	pelune::test::LogCapture log;
	const GameCommon::SSKILL_USE potion = at(5)->GetAIAction();
	EXPECT_EQ("   [qdr] mana potion\n", log.text());
	EXPECT_EQ(107, potion.SkillID);
}

// The script error must not leave the fighter without a command. Both party members live, so
// either slot 0 or slot 1 is accepted as the target.
TEST_F(FbTargetAiScript, FailingScriptFallsBackToTheBasicAttack)
{
	load("fighter_ai_error.lua");
	battle({80, 80}, {70});
	testing::internal::CaptureStdout();
	const GameCommon::SSKILL_USE use = at(2)->GetAIAction();
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(FbtSkillBasic, use.SkillID);
	EXPECT_EQ(2, use.Caster);
	ASSERT_EQ(1u, use.Targets.size());
	EXPECT_LT(use.Targets.front(), 2);
}

} // namespace
