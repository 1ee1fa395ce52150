// Animation events of fighters and the strikes they start, with the balance answers of
// tests/fixtures/fighter_damage_balance.lua in the real script host.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/battle/CBattleManager.h"
#include "core/aabbox3d.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// Raises named animation events on a fighter as if a clip had reached them, then checks HP,
// states, and the recorded UI and Sound calls. Strike events take skill and targets from the
// current command, so a test calls Command before Fire. Where the result of a strike matters,
// tests call EventHit directly with a copy of the command.
class FighterEvent : public fightertest::FighterFourBattle
{
protected:
	void SetUp() override
	{
		FighterFourBattle::SetUp();
		ASSERT_TRUE(LoadBattleScript("fighter_damage_balance.lua"));
		AddFour();
		UseBattleUI();
	}
	void TearDown() override
	{
		// These tables are static and outlive the fixture. Renamed events or effects left in them
		// would act in the next test too.
		CLogicRefTable::m_mapAnimationEventMap.clear();
		CLogicRefTable::m_EventTransList.clear();
		CLogicRefTable::m_mapEventNameScriptEffectInfo.clear();
		FighterFourBattle::TearDown();
	}

	static int LuaInt(const char* function)
	{
		return static_cast<int>(CScriptManager::GetInstance()->CallFunction_Return_va(function, false, ""));
	}

	//! Gives fighter the command skill at targets as its current action.
	static void Command(CCharacterLogic* fighter, int skill, std::list<short> targets)
	{
		GameCommon::SSKILL_USE use;
		use.SkillID = skill;
		use.Caster = fighter->m_Index;
		use.Targets = targets;
		// Emptied first, so that the new command is the entry that front() returns.
		fighter->m_CurrentSkillUseList.clear();
		fighter->m_CurrentSkillUseList.push_back(use);
		fighter->m_TargetList = targets;
	}
	// Goes straight to the callback, with no clip playing and no time passing. The name alone
	// selects the reaction.
	static void Fire(CCharacterLogic* fighter, const char* name)
	{
		collada::STriggeredEvent event;
		event.Elapsed = 0;
		event.Name = name;
		fighter->EventsCallback(event);
	}
	// Matches the whole recorded text, so a pitch has to be written as std::to_string prints it,
	// such as "pitch 0.250000".
	bool Heard(const std::string& call) const
	{
		return std::find(Sound.Calls.begin(), Sound.Calls.end(), call) != Sound.Calls.end();
	}
};

} // namespace

TEST_F(FighterEvent, APausedBattleIgnoresEveryEvent)
{
	Lua("DamageAnswer = 30");
	Command(Hero, 2, {2});
	// Put in a state that AnimEnd could end, so that ignoring the event is visible. The other
	// names would leave a trace in HP, time scale or sound.
	Hero->m_CurState = CCharacterLogic::STATE_HITTED;
	Battle->m_bPaused = true;
	for (const char* name : {"hit", "AnimEnd", "swoosh", "slow_motion_50", "sn_hit_sword"})
		Fire(Hero, name);
	EXPECT_EQ(0, LuaInt("DamageCallCount"));
	EXPECT_FLOAT_EQ(100.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_HITTED, Hero->m_CurState);
	EXPECT_FLOAT_EQ(1.0f, Battle->m_fTimeScale);
	EXPECT_TRUE(Sound.Calls.empty());

	Battle->m_bPaused = false;
	// The same event counts once the pause is lifted: 100 - 30 = 70. This shows that the command
	// itself was valid and the pause had blocked it.
	Fire(Hero, "hit");
	EXPECT_FLOAT_EQ(70.0f, Goblin->m_CharInfo.Stat.HP);
}

TEST_F(FighterEvent, SlowMotionSetsGameSpeedAndPitchButNeverFreezesTheBattle)
{
	// The suffix is a percentage: 25 gives a game speed of 0.25, and the sound pitch follows it.
	Fire(Hero, "slow_motion_25");
	EXPECT_FLOAT_EQ(0.25f, Battle->m_fTimeScale);
	EXPECT_TRUE(Heard("pitch " + std::to_string(0.25f)));
	test::LogCapture log;
	// An empty, zero, negative or unreadable ratio leaves the speed at the 0.25 set above and
	// sends no pitch. A speed of 0 would stop battle time.
	for (const char* name : {"slow_motion_", "slow_motion_0", "slow_motion_-40", "slow_motion_x"})
	{
		Sound.Calls.clear();
		Fire(Hero, name);
		EXPECT_FLOAT_EQ(0.25f, Battle->m_fTimeScale) << name;
		EXPECT_TRUE(Sound.Calls.empty()) << name;
	}
	EXPECT_TRUE(log.contains("slow_motion_")) << log.text();
	Fire(Hero, "slow_motion_100");
	EXPECT_FLOAT_EQ(1.0f, Battle->m_fTimeScale);
}

TEST_F(FighterEvent, AHugeSlowMotionRatioIsHeldAtTheFastestGameSpeed)
{
	// The first ratio fits an int, the second exceeds even 64 bits, and the third is beyond the
	// range of a double. Each must end at the same limit.
	for (const char* name : {"slow_motion_2000000000", "slow_motion_99999999999999999999", "slow_motion_1e999"})
	{
		// Reset for each name, so that a limit reached by the one before cannot pass for this
		// one's result.
		Battle->m_fTimeScale = 1.0f;
		Fire(Hero, name);
		EXPECT_FLOAT_EQ(CCharacterLogic::kMaxGameSpeed, Battle->m_fTimeScale) << name;
	}
	Battle->m_fTimeScale = 1.0f;
	// NaN compares false with every limit, so clamping by comparison would not catch it. It is
	// ignored and the speed stays at 1.
	Fire(Hero, "slow_motion_nan");
	EXPECT_FLOAT_EQ(1.0f, Battle->m_fTimeScale);
}

TEST_F(FighterEvent, HugeDamageAnswersSaturateTheStrikeAndItsTotal)
{
	// 3e9 and -3e9 lie outside int. The totals start near a limit or below 0, so that adding the
	// saturated answer would overflow again: INT_MAX - 5 plus a huge hit stays at INT_MAX, and -10
	// plus a huge heal stays at INT_MIN. An Hp of -1 is a marker for the target's full HP.
	const struct
	{
		const char* Answer;
		CCharacterLogic* Target;
		int TotalBefore, TotalAfter;
		float Hp;
	} cases[] = {{"3e9", Goblin, INT_MAX - 5, INT_MAX, 0.0f}, {"-3e9", Wolf, -10, INT_MIN, -1.0f}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Answer);
		Lua(std::string("DamageAnswer = ") + c.Answer);
		Command(Hero, 2, {c.Target->m_Index});
		Hero->m_TotalDamage = c.TotalBefore;
		Fire(Hero, "hit");
		EXPECT_EQ(c.TotalAfter, Hero->m_TotalDamage);
		const float hp = c.Hp < 0.0f ? float(c.Target->m_CharInfo.Stat.MaxHP) : c.Hp;
		EXPECT_FLOAT_EQ(hp, c.Target->m_CharInfo.Stat.HP) << "a negative answer heals";
	}
}

TEST_F(FighterEvent, AnimEndEndsStatesExceptMovesAndTheWalkHome)
{
	const struct
	{
		CHARACTER_STATE State;
		bool Ends;
	} cases[] = {{0x01020004, false}, {0x06010001, false}, {0x07010001, false}, {0x0B010001, true},
	             {0x0A010001, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.State);
		// Emptied so that states left by the row before cannot decide where AnimEnd leads.
		Hero->m_CharacterStateQueue.clear();
		Hero->CharStateStart(c.State);
		Fire(Hero, "AnimEnd");
		EXPECT_EQ(!c.Ends, Hero->m_CurState == c.State);
	}
}

TEST_F(FighterEvent, SoundEventsNameTheSwingTheTargetsAndTheWeaponClass)
{
	Wolf->m_CharInfo.SwooshSound = "wolf";
	Lua("DamageAnswer = 1");
	Command(Wolf, 2, {0, 1});
	CCharacterLogic::SeedRand(3);
	// Foretells the roll for one of three swings, 1 to 3. The seed is then set again so that the
	// event draws the same number.
	const std::string n = std::to_string(CCharacterLogic::getRand() % 3 + 1);
	CCharacterLogic::SeedRand(3);
	Fire(Wolf, "swoosh");
	EXPECT_TRUE(Heard("alias Sound_wolf_swoosh" + n));

	Fire(Wolf, "sn_run_step_left");
	// Steps are handed to the script with the level name and the event name, so the script is
	// asked for them here instead of the Sound recorder.
	EXPECT_EQ(1, static_cast<int>(CScriptManager::GetInstance()->CallFunction_Return_va(
	                 "StepWas", false, "ss>", "fa_level", "sn_run_step_left")));

	Sound.Calls.clear();
	Fire(Wolf, "sn_hit_sword");
	// The alias is the event name, "_hit_" and the target's model name, once for each target in
	// the order of the command.
	EXPECT_EQ((std::vector<std::string>{"alias sn_hit_sword_hit_fa_hero", "alias sn_hit_sword_hit_fa_mage"}),
	          Sound.Calls);

	// A strike of the wolf sounds as an edge; the basic attack plays its attack file.
	Sound.Calls.clear();
	Fire(Wolf, "hit");
	ASSERT_FALSE(Sound.Calls.empty());
	EXPECT_EQ("file sfx_atk_attack.wav", Sound.Calls[0]);
	std::vector<std::string> hits;
	for (const std::string& call : Sound.Calls)
		if (call.compare(0, 13, "alias sn_hit_") == 0)
			hits.push_back(call.substr(0, call.size() - 1));
	EXPECT_EQ((std::vector<std::string>{"alias sn_hit_edge_hit_fa_hero", "alias sn_hit_edge_hit_fa_mage"}), hits);
}

TEST_F(FighterEvent, OneEvadingTargetOfTwoMakesTheStrikeReportAMiss)
{
	// The key 11 is the wolf in slot 3; Goblin in slot 2 is struck.
	Lua("DamageAnswer = 40 EvadeByTarget[11] = true");
	Command(Hero, 2, {2, 3});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	// One miss makes the whole result 0, although Goblin loses 40 and the total counts them. A
	// caller cannot take 0 to mean that nobody was hurt.
	EXPECT_EQ(0, Hero->EventHit(use, true, 1));
	EXPECT_FLOAT_EQ(60.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_HITTED, Goblin->m_CurState);
	EXPECT_FLOAT_EQ(100.0f, Wolf->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_EVADE, Wolf->m_CurState);
	EXPECT_EQ(std::vector<std::string>{"showDodge 3"}, UI.Matching("showDodge"));
	EXPECT_EQ(std::vector<std::string>{"SetDamage 2 40"}, UI.Matching("SetDamage"));
	EXPECT_EQ(40, Hero->m_TotalDamage);

	Lua("EvadeByTarget = {}");
	// use is a copy, so the new target list affects this call and leaves Hero's own command as it
	// was.
	use.Targets = {3};
	EXPECT_EQ(1, Hero->EventHit(use, true, 1));
	EXPECT_FLOAT_EQ(60.0f, Wolf->m_CharInfo.Stat.HP);
}

TEST_F(FighterEvent, DeathBlowMissesUnlessABasicAttackStrikesCritically)
{
	Lua("DamageAnswer = 25");
	Hero->m_CharInfo.Stat.Conditions.Conditions["DeathBlow"] = true;
	// With DeathBlow a basic attack (2) lands when the factor differs from 1, so 0.5 counts as
	// well as 1.5. Skill 21 misses even with 1.5.
	const struct
	{
		int Skill;
		const char* Critical;
		int Result;
	} cases[] = {{2, "1", 0}, {2, "1.5", 1}, {2, "0.5", 1}, {21, "1.5", 0}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Skill) + " " + c.Critical);
		// Restored for each row, as a blow that lands takes 25.
		Goblin->m_CharInfo.Stat.HP = 100.0f;
		Lua(std::string("CriticalAnswer = ") + c.Critical);
		Command(Hero, c.Skill, {2});
		GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
		EXPECT_EQ(c.Result, Hero->EventHit(use, true, 1));
		EXPECT_FLOAT_EQ(c.Result ? 75.0f : 100.0f, Goblin->m_CharInfo.Stat.HP);
	}
}

TEST_F(FighterEvent, AnAllyStruckLosesATenthAndBothGaugesGrow)
{
	Lua("DamageAnswer = 57");
	Command(Hero, 21, {1});
	Hero->m_CharInfo.LimitGauge = 0;
	Mage->m_CharInfo.LimitGauge = 0;
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	EXPECT_EQ(1, Hero->EventHit(use, true, 1));
	// A tenth of 57 is 5.7, cut to 5 before it reaches HP, number and total alike. The total
	// therefore grows by 5, not 57.
	EXPECT_FLOAT_EQ(95.0f, Mage->m_CharInfo.Stat.HP);
	EXPECT_EQ(std::vector<std::string>{"SetDamage 1 5"}, UI.Matching("SetDamage"));
	// 5 / 95 x 50 and 5 / 100 x 25 truncate to 2 and 1, which count as 5 each.
	EXPECT_EQ(5, Mage->m_CharInfo.LimitGauge);
	EXPECT_EQ(5, Hero->m_CharInfo.LimitGauge);
	EXPECT_EQ(5, Hero->m_TotalDamage);
}

TEST_F(FighterEvent, ChainBonusRaisesTheDamageBeforeTheHit)
{
	Lua("DamageAnswer = 30");
	Command(Hero, 21, {2});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	// 30 x 1.25 = 37.5 truncates to 37, which leaves 63 of 100.
	use.BonusPercent = 25;
	Hero->EventHit(use, false, 1);
	EXPECT_FLOAT_EQ(63.0f, Goblin->m_CharInfo.Stat.HP);
}

TEST_F(FighterEvent, AHitThatLeavesTheTargetAtZeroFillsItsGauge)
{
	Lua("DamageAnswer = 100");
	Goblin->m_CharInfo.LimitGauge = 10;
	Goblin->m_CharInfo.LimitGaugeMax = 100;
	Command(Hero, 21, {2});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	// The target's gain is normally measured against the HP it has left, which is 0 here and
	// cannot be divided by. The gauge goes from 10 straight to its maximum, and the limit break
	// state changes with it.
	Hero->EventHit(use, true, 1);
	EXPECT_FLOAT_EQ(0.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(100, Goblin->m_CharInfo.LimitGauge);
	EXPECT_EQ(2, Goblin->m_LimitBreakState);
	// 100 / 100 x 25 for the attacker.
	EXPECT_EQ(25, Hero->m_CharInfo.LimitGauge);
}

TEST_F(FighterEvent, NegativeDamageHealsWithAHealNumber)
{
	// A negative answer turns the strike into a heal: 50 + 20 = 70. The target stays idle because
	// a heal causes no hit reaction.
	Lua("DamageAnswer = -20");
	Goblin->m_CharInfo.Stat.HP = 50.0f;
	Command(Hero, 21, {2});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	Hero->EventHit(use, true, 1);
	EXPECT_FLOAT_EQ(70.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_EQ(std::vector<std::string>{"SetHeal 2 20"}, UI.Matching("SetHeal"));
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, Goblin->m_CurState);
}

TEST_F(FighterEvent, SkillElevenHitsSilently)
{
	Lua("DamageAnswer = 12");
	Command(Hero, 11, {2});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	// HP still falls by 12, but no number appears and the attacker's total stays at 0.
	Hero->EventHit(use, false, 1);
	EXPECT_FLOAT_EQ(88.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_TRUE(UI.Matching("SetDamage").empty());
	EXPECT_EQ(0, Hero->m_TotalDamage);
}

TEST_F(FighterEvent, RenamedEventsRunBesideTheOriginalAndALoopIsCut)
{
	Lua("DamageAnswer = 10");
	Command(Hero, 21, {2});
	// Two of these three entries apply to Hero: the one without a name and the one for "fa_hero".
	// "swing" thus raises "hit" twice, and 100 - 2 x 10 = 80. The entry for "fa_mage" is passed
	// over.
	CLogicRefTable::AddAnimationEventTrans(21, "swing", "hit");
	CLogicRefTable::AddAnimationEventTransWithName(21, "swing", "hit", "fa_hero");
	CLogicRefTable::AddAnimationEventTransWithName(21, "swing", "hit", "fa_mage");
	Fire(Hero, "swing");
	EXPECT_EQ(2, LuaInt("DamageCallCount"));
	EXPECT_FLOAT_EQ(80.0f, Goblin->m_CharInfo.Stat.HP);

	// Two names that lead to each other would make the callback call itself without end. The test
	// passes if the call returns and the log names the event.
	CLogicRefTable::AddAnimationEventTrans(21, "ping", "pong");
	CLogicRefTable::AddAnimationEventTrans(21, "pong", "ping");
	test::LogCapture log;
	Fire(Hero, "ping");
	EXPECT_TRUE(log.contains("ping")) << log.text();
}

TEST_F(FighterEvent, MorphIsRefusedOnBossesWithoutARoll)
{
	// Two different texts keep a refusal apart from a morph that was tried and failed.
	UseTexts({{1848, "morph failed"}, {1849, "no morph"}});
	Goblin->m_CharInfo.Index = 80;
	Command(Hero, 21, {2});
	CCharacterLogic::SeedRand(11);
	// The first number of the seed is noted and the seed set again. If the event drew a number,
	// the draw at the end would give the second one instead.
	const u32 next = CCharacterLogic::getRand();
	CCharacterLogic::SeedRand(11);
	Fire(Hero, "morph");
	ASSERT_EQ(1u, Battle->m_dequeMessage.size());
	EXPECT_EQ("no morph", Battle->m_dequeMessage.front().strText);
	EXPECT_FALSE(Goblin->m_bMorph);
	EXPECT_EQ(next, CCharacterLogic::getRand());
}

TEST_F(FighterEvent, SenseShowsThePanelWithElementMarks)
{
	GameCommon::Element& e = Goblin->m_CharInfo.Stat.Elements;
	// Together these entries mark out the limits: Halved of 20 shows 1, 19 and -19 show 0, and -20
	// shows -1. Absorb outweighs a weakness, so the fourth entry shows 1 in spite of -30.
	e.Entries[0].Halved = 20.0f;
	e.Entries[1].Halved = 19.0f;
	e.Entries[2].Halved = -20.0f;
	e.Entries[3].Halved = -30.0f;
	e.Entries[3].Absorb = 1.0f;
	e.Entries[4].Halved = -19.0f;
	// The panel truncates, so 42.7 is shown as 42.
	Goblin->m_CharInfo.Stat.HP = 42.7f;
	Command(Hero, 21, {2});
	Fire(Hero, "sense");
	EXPECT_EQ(std::vector<std::string>{"setSenseUI 2 42 100 50 50"}, UI.Matching("setSenseUI"));
	EXPECT_EQ(std::vector<std::string>{"setSenseInfoPanel Goblin 42 100 50 50 1 0 -1 1 0 0 0 0 0"},
	          UI.Matching("setSenseInfoPanel"));
	EXPECT_TRUE(Goblin->m_bSensed);
	EXPECT_EQ(10000, Goblin->m_SenseTime);
	EXPECT_FALSE(Wolf->m_bSensed);
}

TEST_F(FighterEvent, EventsThatNeedACommandDoNothingWithoutOne)
{
	// With the list empty there is no front entry to read skill or targets from, so these events
	// must end before any script, UI or sound call.
	Hero->m_CurrentSkillUseList.clear();
	UI.Calls.clear();
	Sound.Calls.clear();
	for (const char* name : {"hit", "explosion", "steal", "sense", "morph", "buff_up", "fly_bolt", "sn_hit_sword"})
		Fire(Hero, name);
	EXPECT_EQ(0, LuaInt("DamageCallCount"));
	EXPECT_TRUE(UI.Calls.empty());
	EXPECT_TRUE(Sound.Calls.empty());
}

TEST_F(FighterEvent, DoubleSlashSendsOneBoltToEachTarget)
{
	_CResourceElement bolt;
	bolt.name = "double_slash";
	bolt.firstFile = Model("fighter_aura");
	CResourceDic::GetInstance()->AddResource(bolt);
	// The target type is set on skill 149, although the command below is skill 2.
	Skill(149).TargetType = 1;
	Hero->m_TargetList = {2, 3};
	Command(Hero, 2, {2, 3});
	// In the idle state the event sends nothing, though the manager already exists. The same event
	// sends the bolts once the state below is set.
	Fire(Hero, "double_slash1");
	ASSERT_NE(nullptr, Hero->m_pFlyingObjectManager);
	EXPECT_TRUE(Hero->m_pFlyingObjectManager->GetList().empty());

	Hero->m_CurState = 0x04040001;
	Fire(Hero, "double_slash1");
	EXPECT_EQ(2u, Hero->m_pFlyingObjectManager->GetList().size());
}

TEST_F(FighterEvent, InspectionSendsOnlyStandingFightersWithoutHPToDeath)
{
	Goblin->m_CharInfo.Stat.HP = 0.0f;
	Wolf->m_CharInfo.Stat.HP = 0.0f;
	// A pending final attack keeps a fighter with 0 HP from falling.
	Wolf->m_FinalAttack = 1;
	// 0.5 would truncate to 0, but the inspection goes by the real value, so the mage lives.
	Mage->m_CharInfo.Stat.HP = 0.5f;
	Hero->InspectDiedChar();
	EXPECT_EQ(CCharacterLogic::STATE_DEAD, Goblin->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, Wolf->m_CurState);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, Mage->m_CurState);
}

TEST_F(FighterEvent, CounterAttackStrikesTheGivenFighterAtOnce)
{
	// Nothing was queued for Goblin, yet the call returns with the given fighter as its one target
	// and with the idle state already left.
	Goblin->DoCounterAttack(1);
	EXPECT_TRUE(Goblin->m_bCounterAttack);
	EXPECT_EQ(std::list<short>{1}, Goblin->m_TargetList);
	EXPECT_NE(CCharacterLogic::KIND_IDLE, Goblin->GetKind());
}

TEST_F(FighterEvent, BuffEventsReachTheBearersOfTheirTargetMode)
{
	// The mode is carried in Extra. Mage in slot 1 casts at slot 3: mode 1 reaches the caster, 2
	// the caster's team, 3 the other team, and 0 the target of the command.
	const struct
	{
		int Mode;
		std::vector<int> Bearers;
	} cases[] = {{1, {1}}, {2, {0, 1}}, {3, {2, 3}}, {0, {3}}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Mode);
		SBuffInfo buff;
		buff.Kind = 2;
		buff.Value = 10;
		buff.Duration = buff.InitialDuration = 1000;
		buff.Extra = c.Mode;
		Skill(30).Buffs = {buff};
		for (int slot = 0; slot < 4; ++slot)
		{
			Slot(slot)->m_BuffManager.DeleteAllBuff();
			// Run after the deletion, before the list is used again, so that a buff of the row
			// before is not counted as a bearer here.
			Slot(slot)->m_BuffManager.Update(0);
		}
		Command(Mage, 30, {3});
		Fire(Mage, "buff_up");
		std::vector<int> bearers;
		for (int slot = 0; slot < 4; ++slot)
			if (!Slot(slot)->m_BuffManager.GetBuffList().empty())
				bearers.push_back(slot);
		EXPECT_EQ(c.Bearers, bearers);
	}
}

TEST_F(FighterEvent, ParalysisLandsOnlyWhenTheRollIsAtMostItsValue)
{
	SBuffInfo paralyze;
	paralyze.Kind = 46;
	paralyze.Value = 30;
	paralyze.Duration = paralyze.InitialDuration = 1000;
	Skill(31).Buffs = {paralyze};
	int tried[2] = {0, 0};
	// Tries seeds until three rolls have landed and three have not, with 40 as the limit. The
	// checks after the loop make sure both outcomes were really seen.
	for (u32 seed = 0; seed < 40 && (tried[0] < 3 || tried[1] < 3); ++seed)
	{
		CCharacterLogic::SeedRand(seed);
		// A roll equal to the value still lands, so a value of 30 covers the rolls 0 to 30, which
		// are 31 of 100.
		const bool lands = CCharacterLogic::getRand() % 100 <= 30;
		CCharacterLogic::SeedRand(seed);
		Goblin->m_BuffManager.DeleteAllBuff();
		Goblin->m_BuffManager.Update(0);
		Command(Hero, 31, {2});
		Fire(Hero, "buff_stun");
		EXPECT_EQ(lands, !Goblin->m_BuffManager.GetBuffList().empty()) << seed;
		++tried[lands ? 1 : 0];
	}
	EXPECT_GE(tried[0], 3);
	EXPECT_GE(tried[1], 3);
}

TEST_F(FighterEvent, ScriptEffectsPlayOnTheFighterOrOnEachTarget)
{
	// The third argument chooses the place: 1 plays on the fighter, 2 on each target, and 3 adds
	// no effect.
	CLogicRefTable::SetEventEffectInfo("glow_self", "fa_wolf_effect", 1, 1);
	CLogicRefTable::SetEventEffectInfo("glow_targets", "fa_wolf_effect", 2, 1);
	CLogicRefTable::SetEventEffectInfo("glow_nowhere", "fa_wolf_effect", 3, 1);
	CEffectManager* pool = CEffectManager::GetInstance();
	Command(Hero, 21, {2, 3});
	const struct
	{
		const char* Event;
		u32 Added;
	} cases[] = {{"glow_self", 1}, {"glow_targets", 2}, {"glow_nowhere", 0}};
	for (const auto& c : cases)
	{
		// Effects of earlier rows may still be in the pool, so the growth is checked and not the
		// count itself.
		const u32 before = pool->GetEffectCount();
		Fire(Hero, c.Event);
		EXPECT_EQ(before + c.Added, pool->GetEffectCount()) << c.Event;
	}
}

TEST_F(FighterEvent, FilmEventsStrikeTheirTargetsAtTheFilmsPace)
{
	Lua("DamageAnswer = 15");
	// The command names no targets, so whoever is struck must come from the film's own data.
	Command(Hero, 158, {});
	Hero->m_CurState = 0x02010001;
	SANIMEVENT_DATA hit;
	hit.Name = "lb_hit";
	// 111 is Goblin. The wolf is 112 and stays unhurt, and 113 adds no strike, so the total is a
	// single 15.
	hit.TargetList = {SSCRIPT_CHARACTER{TEAM_ENEMY, 111}, SSCRIPT_CHARACTER{TEAM_ENEMY, 113}};
	// The first ratio becomes the game speed. The second drives the fighter's clip, its sign
	// giving the direction: -2 plays backwards at speed 2.
	hit.GameRatio = 0.5f;
	hit.AnimRatio = -2.0f;
	Hero->m_LimitBreakEvent["lb_hit"] = hit;
	Fire(Hero, "lb_hit");
	EXPECT_FLOAT_EQ(85.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_FLOAT_EQ(100.0f, Wolf->m_CharInfo.Stat.HP);
	EXPECT_EQ(3, static_cast<int>(CScriptManager::GetInstance()->CallFunction_Return_va("DamageArg", false, "i>", 7)));
	EXPECT_EQ(15, Hero->m_TotalDamage);
	EXPECT_FLOAT_EQ(0.5f, Battle->m_fTimeScale);
	EXPECT_FLOAT_EQ(2.0f, Hero->GetAnim().m_fSpeed);
	EXPECT_TRUE(Hero->GetAnim().m_bReverse);
	// The target is given the event's data as well.
	EXPECT_EQ("lb_hit", Goblin->m_AnimEventData.Name);

	// Without targets the film step's target is struck; a plain "hit" is no film event.
	SANIMEVENT_DATA open;
	open.Name = "lb_open";
	Hero->m_LimitBreakEvent["lb_open"] = open;
	Hero->m_ScriptData.Target = SSCRIPT_CHARACTER{TEAM_ENEMY, 112};
	Fire(Hero, "lb_open");
	EXPECT_FLOAT_EQ(85.0f, Wolf->m_CharInfo.Stat.HP);
	Fire(Hero, "hit");
	EXPECT_FLOAT_EQ(85.0f, Goblin->m_CharInfo.Stat.HP);
}

TEST_F(FighterEvent, ProjectilesGoToEachTargetOrToOnePointOfTheStage)
{
	_CResourceElement bolt;
	bolt.name = "fly_bolt";
	bolt.firstFile = Model("fighter_aura");
	CResourceDic::GetInstance()->AddResource(bolt);
	// Target type 1 sends one projectile to each target, two here. Type 3, set further down, sends
	// a single one for the same two targets.
	Skill(2).TargetType = 1;
	Command(Hero, 2, {2, 3});
	Fire(Hero, "fly_bolt");
	ASSERT_NE(nullptr, Hero->m_pFlyingObjectManager);
	EXPECT_EQ(2u, Hero->m_pFlyingObjectManager->GetList().size());
	EXPECT_TRUE(Heard("file sfx_atk_attack.wav"));

	Skill(21).TargetType = 3;
	Command(Mage, 21, {2, 3});
	Sound.Calls.clear();
	Fire(Mage, "fly_bolt");
	// Mage has her own manager, so Hero's two projectiles are not in this count.
	EXPECT_EQ(1u, Mage->m_pFlyingObjectManager->GetList().size());
	EXPECT_FALSE(Heard("file sfx_atk_attack.wav"));
}

TEST_F(FighterEvent, TheLastStrikeOfTheLastAttackStateLooksForTheFallen)
{
	Lua("DamageAnswer = 1");
	Command(Hero, 21, {2});
	// The inspection needs two things: no "hit" event left ahead in the clip, and no further
	// attack state behind the front of the queue. The first row fails on the clip, the second on
	// its second 0x04010001, and the third meets both. That row comes last because it leaves the
	// wolf fallen.
	const struct
	{
		unsigned Played;
		std::deque<CHARACTER_STATE> Queue;
		bool Inspects;
	} cases[] = {{0, {0x04010001, 0x07010001}, false},
	             {250, {0x04010001, 0x04010001, 0x07010001}, false},
	             {250, {0x04010001, 0x07010001}, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.Played) + " ms, " + std::to_string(c.Queue.size()) + " states");
		Hero->SetAnim("attack", false);
		// Played while paused, so that the clip's own "hit" event does nothing.
		Battle->m_bPaused = true;
		Hero->UpdateAnim(static_cast<int>(c.Played));
		Battle->m_bPaused = false;
		// Counts the "hit" events still to come: 1 at the start of the clip, 0 after 250 ms.
		ASSERT_EQ(c.Played ? 0 : 1, Hero->GetCurEventCountFromEventName("hit"));
		// The wolf is not a target of the strike, so his fall can only come from the inspection.
		Wolf->m_CharInfo.Stat.HP = 0.0f;
		Hero->m_CharacterStateQueue = c.Queue;
		GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
		Hero->EventHit(use, true, 1);
		EXPECT_EQ(c.Inspects, Wolf->IsFallen());
	}
}

TEST_F(FighterEvent, OnlyACriticalStrikeShowsTheCriticalSparkSizedToTheTarget)
{
	_CResourceElement spark;
	spark.name = "critical_hit_crash01";
	spark.firstFile = Model("fighter_aura");
	CResourceDic::GetInstance()->AddResource(spark);
	CEffectManager* pool = CEffectManager::GetInstance();
	Lua("DamageAnswer = 1");
	Command(Hero, 2, {2});
	GameCommon::SSKILL_USE use = Hero->m_CurrentSkillUseList.front();
	// Serves as the base for both checks and also as the index of the next effect, since the first
	// strike adds none.
	const u32 before = pool->GetEffectCount();
	Hero->EventHit(use, true, 1);
	EXPECT_EQ(before, pool->GetEffectCount());

	// Without a spine bone the spark sits in front of the target, half its height up.
	Goblin->GetMeshNode()->getSceneNodeFromName("Bip01_Spine1")->setName("Bip01_Back");
	Lua("CriticalAnswer = 2");
	Hero->EventHit(use, true, 1);
	ASSERT_EQ(before + 1, pool->GetEffectCount());
	CEffect* effect = pool->GetExistEffect(before);
	ASSERT_TRUE(effect && effect->GetMeshNode());
	const core::aabbox3df& box = Goblin->GetMeshNode()->getBoundingBox();
	// The spark's scale is the height of the target's bounding box divided by 350, so a box 175
	// high would give 0.5.
	EXPECT_FLOAT_EQ((box.MaxEdge.Z - box.MinEdge.Z) / 350.0f, effect->GetMeshNode()->getScale().X);
	const core::vector3df at = effect->GetMeshNode()->getPosition();
	EXPECT_NEAR(0.0f, at.X, 1e-3f);
	EXPECT_NEAR(300.0f - 40.0f, at.Y, 1e-3f);
	EXPECT_NEAR(Goblin->GetHeight() / 2.0f, at.Z, 1e-3f);
	// One loop, so the spark plays through once and does not repeat.
	EXPECT_EQ(1, effect->m_nLoopCount);
}
