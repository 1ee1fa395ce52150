// Damage, evasion and critical answers of the balance scripts (run in the real script host
// with float Lua), the magic and element formulas, and HP changes.
#include <climits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/SSkillInfo.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// Four fighters stand in fixed slots: Hero 0 and Mage 1 against Goblin 2 and Wolf 3. Tests steer
// the balance script by setting Lua globals such as DamageAnswer, CriticalAnswer and
// EvadeByTarget, call the fighter's formula, then read back through LuaNumber what arguments the
// script received and how often it was called.
class FighterDamage : public fightertest::FighterFourBattle
{
protected:
	void SetUp() override
	{
		FighterFourBattle::SetUp();
		// A fatal assertion in SetUp makes gtest skip the test body, so a script that fails to
		// load cannot show up as wrong damage numbers.
		ASSERT_TRUE(LoadBattleScript("fighter_damage_balance.lua"));
		AddFour();
	}

	// The format passes n as one integer argument. Functions that take none, such as
	// CriticalCallCount, get it too, and Lua drops surplus arguments.
	static float LuaNumber(const char* function, int n = 0)
	{
		return CScriptManager::GetInstance()->CallFunction_Return_va(function, false, "i>", n);
	}
};

} // namespace

TEST_F(FighterDamage, ScriptAnswersAreTruncatedTowardZero)
{
	// The answer is pasted into a Lua chunk, so the inner quotes make '12' a Lua string. A string
	// that reads as a number counts as that number; 'lots' and nil give 0. Negative answers pass
	// through: -20 stays -20, while -0.5 truncates to 0, not -1.
	const struct
	{
		const char* Answer;
		int Damage;
	} cases[] = {{"99.9", 99}, {"-0.5", 0}, {"-20", -20}, {"7", 7}, {"'12'", 12}, {"'lots'", 0}, {"nil", 0}};
	for (const auto& c : cases)
	{
		Lua(std::string("DamageAnswer = ") + c.Answer);
		EXPECT_EQ(c.Damage, Hero->CalculateDamage(0, Skill(2), 3, 1.0f, 1, false)) << c.Answer;
	}
}

TEST_F(FighterDamage, DamageScriptGetsTeamsIndicesSkillNumberCriticalAndStrikes)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	db->m_mapSkillIndex["cast"] = 57;
	// Erased so that the third row meets a skill whose key has no index.
	db->m_mapSkillIndex.erase("heal");
	const struct
	{
		short Attacker, Target;
		int SkillId;
		float Critical;
		int Hits;
		// In order: team and place in the team of the attacker, the same for the target, skill
		// number, critical factor, strikes. Slot 3 is therefore 1, 1 and slot 2 is 1, 0. Values
		// are compared after a cast to int, so 1.5 is expected as 1 and 2.9 as 2. A strike count
		// of 0 arrives as 1.
		int Want[7];
	} cases[] = {
		{0, 3, 21, 1.5f, 2, {0, 0, 1, 1, 57, 1, 2}},
		{2, 1, 21, -1.0f, 0, {1, 0, 0, 1, 57, -1, 1}},
		// An unknown key is entered with 0; -1 strikes: the "hit" events of the current clip.
		{3, 0, 22, 2.9f, -1, {1, 1, 0, 0, 0, 2, 1}},
	};
	// The -1 row needs a clip with a known number of "hit" events, so the clip is chosen and its
	// count pinned to 1 first.
	Hero->SetAnim("attack", false);
	ASSERT_EQ(1, Hero->GetEventCountFromEventName("hit"));
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Attacker * 10 + c.Target);
		Hero->CalculateDamage(c.Attacker, Skill(c.SkillId), c.Target, c.Critical, c.Hits, false);
		for (int i = 0; i < 7; ++i)
			EXPECT_EQ(c.Want[i], static_cast<int>(LuaNumber("DamageArg", i + 1))) << "argument " << i + 1;
	}
	// count must come before the [] below, which would itself insert a missing key and hide that
	// the call had not done so.
	EXPECT_EQ(1u, db->m_mapSkillIndex.count("heal"));
	EXPECT_EQ(0, db->m_mapSkillIndex["heal"]);
}

TEST_F(FighterDamage, CriticalMarkShowsAtTheTargetOnlyForFactorsAboveOneWhenAsked)
{
	UseBattleUI();
	// These two calls lack one condition each: the first has factor 1.0 with the mark asked for,
	// the second 1.5 without asking. The third meets both.
	Hero->CalculateDamage(0, Skill(2), 3, 1.0f, 1, true);
	Hero->CalculateDamage(0, Skill(2), 3, 1.5f, 1, false);
	EXPECT_TRUE(UI.Matching("showCritical").empty());
	Hero->CalculateDamage(0, Skill(2), 3, 1.5f, 1, true);
	EXPECT_EQ(std::vector<std::string>{"showCritical 3"}, UI.Matching("showCritical"));
}

TEST_F(FighterDamage, CriticalAndEvadeScriptsAnswerForThisFighterExceptWhereTheStateSettlesIt)
{
	// The key 11 stands for the wolf, who is in slot 3; it is not a slot number. Goblin has no
	// entry, so a strike at slot 2 is not evaded.
	Lua("CriticalAnswer = 1.75 EvadeByTarget[11] = true");
	EXPECT_FLOAT_EQ(1.75f, Goblin->CalculateCritical());
	// Goblin in slot 2 is passed as team 1, place 0.
	EXPECT_EQ(1, static_cast<int>(LuaNumber("CriticalArg", 1)));
	EXPECT_EQ(0, static_cast<int>(LuaNumber("CriticalArg", 2)));
	EXPECT_TRUE(Hero->CalculateEvade(21, 3));
	// The evade script gets the skill id itself, where the damage script gets the number looked up
	// in m_mapSkillIndex.
	EXPECT_EQ(21, static_cast<int>(LuaNumber("EvadeArg", 5)));
	EXPECT_FALSE(Hero->CalculateEvade(21, 2));

	// Summoned creatures' attack step never strikes critically; a limit break never misses.
	const float criticals = LuaNumber("CriticalCallCount"), evades = LuaNumber("EvadeCallCount");
	Goblin->m_CurState = 0x04050001;
	EXPECT_FLOAT_EQ(1.0f, Goblin->CalculateCritical());
	Hero->m_CurState = 0x02010001;
	EXPECT_FALSE(Hero->CalculateEvade(21, 3));
	EXPECT_FLOAT_EQ(criticals, LuaNumber("CriticalCallCount"));
	EXPECT_FLOAT_EQ(evades, LuaNumber("EvadeCallCount"));
}

TEST_F(FighterDamage, FailingScriptsMeanNoDamageNoEvasionAndNoCriticalStrike)
{
	ASSERT_TRUE(LoadBattleScript("fighter_damage_broken.lua"));
	// Opened after the script is loaded, so that it holds just the messages of the three calls
	// below.
	test::LogCapture log;
	EXPECT_EQ(0, Hero->CalculateDamage(0, Skill(2), 2, 1.0f, 1, false));
	EXPECT_FALSE(Hero->CalculateEvade(2, 2));
	EXPECT_FLOAT_EQ(1.0f, Hero->CalculateCritical());
	EXPECT_TRUE(log.contains("Error (Call function)", ELL_ERROR)) << log.text();
	EXPECT_TRUE(log.contains("CalculateCritical")) << log.text();
}

TEST_F(FighterDamage, DeathBlowStillMissesWhenTheCriticalScriptFails)
{
	ASSERT_TRUE(LoadBattleScript("fighter_damage_broken.lua"));
	// Damage and evasion are replaced by working functions, which leaves the critical script as
	// the one that fails. Its fallback factor of 1.0 is no critical strike, so DeathBlow makes the
	// blow miss; had it landed, Goblin would be at 70.
	Lua("function CalculateDamage() return 30 end function CalculateEvade() return 0 end");
	Hero->m_CharInfo.Stat.Conditions.Conditions["DeathBlow"] = true;
	GameCommon::SSKILL_USE use;
	use.SkillID = Hero->GetBasicAttack();
	use.Caster = 0;
	use.Targets = {2};
	testing::internal::CaptureStdout();
	EXPECT_EQ(0, Hero->EventHit(use, true, 1));
	testing::internal::GetCapturedStdout();
	EXPECT_FLOAT_EQ(100.0f, Goblin->m_CharInfo.Stat.HP);
}

TEST_F(FighterDamage, ModifyHPClampsShowsNumbersAndReactsByState)
{
	UseBattleUI();
	Hero->m_CharInfo.Stat.HP = 90.0f;
	// 90 + 25 is held at the maximum of 100, yet the number shown is the 25 asked for, not the 10
	// gained.
	Hero->ModifyHP(25.0f, true);
	EXPECT_FLOAT_EQ(100.0f, Hero->m_CharInfo.Stat.HP);
	// HP keeps its fraction at 69.5, while the number and the panel truncate to 30 and 69.
	Hero->ModifyHP(-30.5f, true);
	EXPECT_FLOAT_EQ(69.5f, Hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_HITTED, Hero->m_CurState);
	// A change of 0 shows no number but still refreshes the panel, hence the third panel entry
	// below.
	Hero->ModifyHP(0.0f, true);
	EXPECT_EQ(std::vector<std::string>{"SetHeal 0 25"}, UI.Matching("SetHeal"));
	EXPECT_EQ(std::vector<std::string>{"SetDamage 0 30"}, UI.Matching("SetDamage"));
	EXPECT_EQ((std::vector<std::string>{"setCharacter_HP 0 100 100", "setCharacter_HP 0 69 100",
	                                    "setCharacter_HP 0 69 100"}),
	          UI.Matching("setCharacter_HP"));

	// An attacking fighter takes the damage without breaking off; enemies have no HP panel.
	UI.Calls.clear();
	Goblin->m_CurState = CCharacterLogic::STATE_ATTACK;
	Goblin->ModifyHP(-10.0f, true);
	EXPECT_FLOAT_EQ(90.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_ATTACK, Goblin->m_CurState);
	// The whole call list is compared, which also proves that no panel call was made.
	EXPECT_EQ(std::vector<std::string>{"SetDamage 2 10"}, UI.Calls);
	UI.Calls.clear();

	// Immortal: damage is ignored, numbers included; heals still land.
	Mage->m_bImmortal = true;
	Mage->m_CharInfo.Stat.HP = 40.0f;
	Mage->ModifyHP(-500.0f, true);
	EXPECT_FLOAT_EQ(40.0f, Mage->m_CharInfo.Stat.HP);
	EXPECT_TRUE(UI.Matching("SetDamage").empty());
	Mage->ModifyHP(5.0f, false);
	EXPECT_FLOAT_EQ(45.0f, Mage->m_CharInfo.Stat.HP);
}

TEST_F(FighterDamage, LethalDamageStopsAtZeroAndLeavesDeathToTheInspection)
{
	// 100 - 250 stops at 0 and the fighter merely reacts to the hit. Death follows in
	// InspectDiedChar, which covers the other fighters as well: Hero calls it and Goblin falls.
	Goblin->ModifyHP(-250.0f, false);
	EXPECT_FLOAT_EQ(0.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_HITTED, Goblin->m_CurState);
	Hero->InspectDiedChar();
	EXPECT_EQ(CCharacterLogic::STATE_DEAD, Goblin->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, Wolf->m_CurState);
}

TEST_F(FighterDamage, FinalAttackAtExactlyZeroHPStrikesBackAndKeepsTheFighterStanding)
{
	Goblin->m_CharInfo.Stat.Conditions.Conditions["final attack"] = true;
	// Takes exactly the full 100 HP, the edge case of landing on 0 without going below it.
	Goblin->ModifyHP(-100.0f, false);
	EXPECT_FLOAT_EQ(0.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(1, Goblin->m_FinalAttack);
	ASSERT_FALSE(Goblin->m_TargetList.empty());
	for (short t : Goblin->m_TargetList)
		EXPECT_TRUE(t == 0 || t == 1) << t;
	// The exact state is left open; it is kept to show that the next blow does not change it.
	const CHARACTER_STATE attacking = Goblin->m_CurState;
	EXPECT_NE(CCharacterLogic::STATE_HITTED, attacking);
	EXPECT_NE(CCharacterLogic::KIND_IDLE, Goblin->GetKind());

	// A second blow neither restarts the last strike nor breaks it off.
	Goblin->ModifyHP(-5.0f, false);
	EXPECT_EQ(attacking, Goblin->m_CurState);
	Hero->InspectDiedChar();
	EXPECT_FALSE(Goblin->IsFallen());
	// Clearing the pending strike by hand lifts the protection, and the next inspection sends
	// Goblin to death.
	Goblin->m_FinalAttack = 0;
	Hero->InspectDiedChar();
	EXPECT_EQ(CCharacterLogic::STATE_DEAD, Goblin->m_CurState);
}

TEST_F(FighterDamage, MagicDamageKeepsThreeTenthsAndSpreadsByThree)
{
	// (10 + 20) x 1.0 = 30, and a defence of 100 would take it all. Three tenths, 9, remain, and
	// the spread of -3 to 3 gives 6 to 12.
	Mage->m_CharInfo.Stat.MagicAttack = 20;
	Goblin->m_CharInfo.Stat.MagicDefence = 100;
	std::set<int> seen;
	for (u32 seed = 0; seed < 200; ++seed)
	{
		CCharacterLogic::SeedRand(seed);
		// The test draws the number first and then sets the same seed again, so that the formula
		// draws the same one.
		const int spread = static_cast<int>(CCharacterLogic::getRand() % 7) - 3;
		CCharacterLogic::SeedRand(seed);
		const int d = Mage->CalculateMagicDamage(10, 0, 2, 1.0f, false);
		EXPECT_EQ(9 + spread, d) << seed;
		seen.insert(d);
	}
	EXPECT_EQ((std::set<int>{6, 7, 8, 9, 10, 11, 12}), seen);

	// Two "hit" events in the cast clip share the damage; a strong hit loses its defence.
	Mage->SetAnim("cast", false);
	ASSERT_EQ(2, Mage->GetEventCountFromEventName("hit"));
	Goblin->m_CharInfo.Stat.MagicDefence = 10;
	CCharacterLogic::SeedRand(5);
	const int spread = static_cast<int>(CCharacterLogic::getRand() % 7) - 3;
	CCharacterLogic::SeedRand(5);
	// b = (30 + 20) x 1.5 = 75; x critical 2 (shown) = 150; - 10 = 140.
	UseBattleUI();
	EXPECT_EQ((140 + spread) / 2, Mage->CalculateMagicDamage(30, 50, 2, 2.0f, true));
	EXPECT_EQ(std::vector<std::string>{"showCritical 0"}, UI.Matching("showCritical"));
	// With the last argument false the critical factor is left out: 75 - 10 = 65, halved over the
	// two strikes. The same seed keeps the spread equal to the call above.
	CCharacterLogic::SeedRand(5);
	EXPECT_EQ((65 + spread) / 2, Mage->CalculateMagicDamage(30, 50, 2, 2.0f, false));
}

TEST_F(FighterDamage, MagicDamageOfAHugePowerSaturatesInsteadOfOverflowing)
{
	Mage->m_CharInfo.Stat.MagicAttack = 20;
	Goblin->m_CharInfo.Stat.MagicDefence = 0;
	std::set<int> seen;
	for (u32 seed = 0; seed < 200; ++seed)
	{
		CCharacterLogic::SeedRand(seed);
		// INT_MAX + 20 does not fit an int. The base stays at INT_MAX, spreads of -3 to -1 lower
		// it, and 0 to 3 all end at INT_MAX, which leaves four values.
		const int d = Mage->CalculateMagicDamage(INT_MAX, 0, 2, 1.0f, false);
		EXPECT_GE(d, INT_MAX - 3) << seed;
		seen.insert(d);
	}
	EXPECT_EQ((std::set<int>{INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}), seen) << "the spread stops at the top";
}

TEST_F(FighterDamage, ElementDefencesOfTheTargetShapeTheDamage)
{
	// DamageUp is set on the attacker, Halved and Absorb on the target. Halved is a percentage
	// taken off: 50 leaves 50, -50 gives 150, and 100 or more gives 0. Absorb replaces that result
	// with a heal, so 30 of 100 gives -30 despite Halved 50, while an Absorb of 0.5 changes
	// nothing. Elements outside 1 to 9 return the damage as it came.
	const struct
	{
		int Element;
		float DamageUp, Halved, Absorb;
		int Damage, Want;
	} cases[] = {
		{0, 50.0f, 50.0f, 50.0f, 100, 100}, {3, 0.0f, 50.0f, 0.0f, 100, 50},  {3, 0.0f, -50.0f, 0.0f, 100, 150},
		{3, 0.0f, 150.0f, 0.0f, 100, 0},    {3, 0.0f, 100.0f, 0.0f, 100, 0},  {3, 10.0f, 0.0f, 0.0f, 100, 110},
		{3, 0.0f, 50.0f, 30.0f, 100, -30},  {3, 0.0f, 0.0f, 0.5f, 100, 100},  {9, 0.0f, 25.0f, 0.0f, 80, 60},
		{10, 0.0f, 50.0f, 0.0f, 100, 100},  {-1, 0.0f, 50.0f, 0.0f, 100, 100},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Element);
		// Both fighters start each row from default elements; otherwise entries of earlier rows
		// would add to the result.
		Hero->m_CharInfo.Stat.Elements = GameCommon::Element();
		Goblin->m_CharInfo.Stat.Elements = GameCommon::Element();
		// Elements 0, 10 and -1 have no entry to fill, so their percentages are not applied to
		// either fighter.
		if (c.Element >= 1 && c.Element <= 9)
		{
			Hero->m_CharInfo.Stat.Elements.Entries[c.Element - 1].DamageUp = c.DamageUp;
			GameCommon::Element::SEntry& guard = Goblin->m_CharInfo.Stat.Elements.Entries[c.Element - 1];
			guard.Halved = c.Halved;
			guard.Absorb = c.Absorb;
		}
		EXPECT_EQ(c.Want, Hero->CalculateElementDamage(0, c.Element, c.Damage, 2));
	}
	// Element e reads entry e - 1: the entry that SetElement names "Fire" (1) is element 2.
	Goblin->m_CharInfo.Stat.Elements = GameCommon::Element();
	Goblin->m_CharInfo.Stat.Elements.SetElement("Fire", 1, 50.0f);
	EXPECT_EQ(100, Hero->CalculateElementDamage(0, 1, 100, 2));
	EXPECT_EQ(50, Hero->CalculateElementDamage(0, 2, 100, 2));
}
