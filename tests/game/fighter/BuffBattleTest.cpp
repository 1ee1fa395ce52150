// Buffs on fighters of the test battle: effect models that loop out, refreshes, the effect at the
// bearer's head and the battle HUD's popups.
#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/actors/CEffect.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CBuffManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using pelune::core::vector3df;

namespace
{

// Kind whose entries showWithModel() writes into the static tables of CLogicRefTable and
// TearDown() erases again; both must use the same key. It also raises Attack, so one test can
// watch the model and the stat together.
const int BuffBattleShownKind = 14;

// Duration is handed on as it is and means two things in these tests. For a buff with an effect
// model it counts loops: 2 lasts two clip ends, -1 lasts until removal. For a buff without a model
// it is milliseconds, so 100 is over after Update(200).
SBuffInfo buffBattleInfo(int kind, int value, int duration, bool stacks = false, bool percent = false)
{
	SBuffInfo info;
	info.Kind = kind;
	info.Value = value;
	info.Duration = duration;
	info.AllowRepeat = stacks;
	info.Percent = percent;
	info.FirstList = true;
	return info;
}

class BuffBattle : public fightertest::FighterBattle
{
protected:
	// Hero is added before Goblin, and the popup test relies on the resulting indexes: its
	// expected calls name Hero as 0 and Goblin as 1.
	void SetUp() override
	{
		FighterBattle::SetUp();
		_CResourceElement fx;
		fx.name = "fa_buff_fx";
		fx.firstFile = Model("fighter_aura");
		CResourceDic::GetInstance()->AddResource(fx);
		Hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
		Goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	}
	// The two maps are static and outlive the test, so an entry left here would give kind 14 a
	// model in later tests. Erasing a key that was not set does nothing, which lets tests without
	// a model share this teardown.
	void TearDown() override
	{
		CLogicRefTable::m_mapBuffIndexEffectName.erase(BuffBattleShownKind);
		CLogicRefTable::m_mapBuffIndexEffectRootName.erase(BuffBattleShownKind);
		FighterBattle::TearDown();
	}
	// Call it before add(), since the tests expect the model to exist as soon as the buff is in
	// the list. The root effect uses the same resource and is registered only on request.
	void showWithModel(bool root)
	{
		CLogicRefTable::m_mapBuffIndexEffectName[BuffBattleShownKind] = "fa_buff_fx";
		if (root)
			CLogicRefTable::m_mapBuffIndexEffectRootName[BuffBattleShownKind] = "fa_buff_fx";
	}
	// Hero is the caster even when he is also the bearer. A test that needs another caster has to
	// call AddBuff itself, as the drain test does.
	void add(CCharacterLogic* bearer, const SBuffInfo& info)
	{
		bearer->m_BuffManager.AddBuff(App.get(), 1, Hero->m_Index, bearer->m_Index, info, "buff_test");
	}
	//! Milliseconds of 50 ms updates until the bearer has no buff left (at most limit).
	int lifetime(CCharacterLogic* bearer, int limit)
	{
		int t = 0;
		// A buff whose time is up leaves the list at the following update, so the result can run
		// one 50 ms step past the real end. The limit keeps an endless buff from hanging the test;
		// the result then breaks the upper bound of the caller.
		while (!bearer->m_BuffManager.GetBuffList().empty() && t < limit)
		{
			bearer->m_BuffManager.Update(50);
			t += 50;
		}
		return t;
	}

	CCharacterLogic* Hero = nullptr;
	CCharacterLogic* Goblin = nullptr;
};

} // namespace

TEST_F(BuffBattle, ModelBuffLastsItsLoopsAndARefreshRestartsThem)
{
	showWithModel(false);
	// Two loops, not 2 ms: with a model the duration counts clip ends.
	add(Hero, buffBattleInfo(BuffBattleShownKind, 10, 2));
	ASSERT_EQ(1u, Hero->m_BuffManager.GetBuffList().size());
	CBuff* buff = Hero->m_BuffManager.GetBuffList().front();
	ASSERT_TRUE(buff->HasModel());
	EXPECT_TRUE(buff->GetMeshNode()->isVisible());
	EXPECT_EQ(Hero->m_CharInfo.BaseStat.Attack + 10, Hero->m_CharInfo.Stat.Attack);
	// Clip ends at 500 and 1000 ms plus the step that takes the buff out give about 1050, hence
	// the window of 1000 to 1100.
	const int plain = lifetime(Hero, 10000);
	EXPECT_GE(plain, 1000);
	EXPECT_LE(plain, 1100) << "two loops of a 500 ms clip";

	add(Hero, buffBattleInfo(BuffBattleShownKind, 10, 2));
	// Stops 600 ms in, past the first clip end and 100 ms into the second loop, so that a refresh
	// can be told apart from both an untouched and a rewound clip.
	for (int t = 0; t < 600; t += 50)
		Hero->m_BuffManager.Update(50);
	// Same kind without stacking, so the running buff is refreshed and the list keeps one entry.
	// The loop count starts over but the clip plays on: the next ends come after 400 and 900 ms,
	// and removal adds a step. A rewound clip would need 1000 ms plus that step and miss the upper
	// bound.
	add(Hero, buffBattleInfo(BuffBattleShownKind, 10, 2));
	EXPECT_EQ(1u, Hero->m_BuffManager.GetBuffList().size());
	const int rest = lifetime(Hero, 10000);
	// Unrefreshed it would end at the second clip end, 400 ms on; refreshed, two clip ends later.
	EXPECT_GE(rest, 850);
	EXPECT_LE(rest, 1000);
	EXPECT_EQ(Hero->m_CharInfo.BaseStat.Attack, Hero->m_CharInfo.Stat.Attack);
}

TEST_F(BuffBattle, ModelSitsOnTheBearerAndItsRootEffectEndsWithIt)
{
	showWithModel(true);
	Goblin->SetPos(vector3df(120, 340, 0));
	Goblin->Update(0);
	// A duration of -1 loops without end, so only RemoveBuff() below can finish this buff.
	add(Goblin, buffBattleInfo(BuffBattleShownKind, 10, -1));
	ASSERT_EQ(1u, Goblin->m_BuffManager.GetBuffList().size());
	CBuff* buff = Goblin->m_BuffManager.GetBuffList().front();
	ASSERT_TRUE(buff->HasModel());
	CEffect* root = buff->GetRootEffect();
	ASSERT_NE(nullptr, root);
	Goblin->m_BuffManager.Update(16);
	const vector3df at = Goblin->GetMeshNode()->getAbsolutePosition();
	const vector3df placed = buff->GetMeshNode()->getAbsolutePosition();
	EXPECT_FLOAT_EQ(at.X, placed.X);
	EXPECT_FLOAT_EQ(at.Y, placed.Y);
	// X and Y are those of the bearer's node, while Z is the top of its transformed bounding box:
	// the model sits at the head, not at the feet.
	EXPECT_FLOAT_EQ(Goblin->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z, placed.Z);
	EXPECT_FALSE(root->m_bFinished);

	Goblin->m_BuffManager.VisibleAllBuff(false);
	EXPECT_FALSE(buff->GetMeshNode()->isVisible());
	// 60 updates of 50 ms make 3000 ms, six times the 500 ms clip, and the buff has to outlast
	// them while hidden.
	for (int t = 0; t < 3000; t += 50)
		Goblin->m_BuffManager.Update(50);
	EXPECT_EQ(1u, Goblin->m_BuffManager.GetBuffList().size()) << "endless loops last until removed";
	Goblin->m_BuffManager.RemoveBuff(BuffBattleShownKind);
	// RemoveBuff() only requests the removal; an update carries it out, and zero milliseconds are
	// enough.
	Goblin->m_BuffManager.Update(0);
	EXPECT_TRUE(Goblin->m_BuffManager.GetBuffList().empty());
	// The effect is read after its buff has left the list, so the test depends on the buff marking
	// it finished with no loops left instead of deleting it on the spot.
	EXPECT_TRUE(root->m_bFinished);
	EXPECT_EQ(0, root->m_nLoopCount);
}

TEST_F(BuffBattle, PopupsShowOnlyWhileTheBattleInterfaceIsUp)
{
	// Immunity is set in the base stats, and OnChangeStat() carries it into the current stats.
	Goblin->m_CharInfo.BaseStat.Conditions.SetImmune("Silence", true);
	Goblin->m_CharInfo.OnChangeStat();
	// Leaves room for the whole heal of 30, so the amount in the popup is not cut by the maximum.
	Hero->m_CharInfo.Stat.HP = 10.0f;
	// Kind 4 heals, 43 silences and 46 paralyses. The same three buffs are added without and with
	// the battle interface, so the interface alone makes the difference.
	add(Hero, buffBattleInfo(4, 30, 100));
	add(Goblin, buffBattleInfo(43, 0, 100));
	add(Goblin, buffBattleInfo(46, 0, 100));
	EXPECT_TRUE(UI.Matching("SetHeal").empty());
	EXPECT_TRUE(UI.Matching("showDodge").empty());
	EXPECT_TRUE(UI.Matching("setParalizeUI").empty());
	// DeleteAllBuff() works at once, without an update. The second round needs empty lists, or its
	// buffs would count as refreshes of the first.
	Hero->m_BuffManager.DeleteAllBuff();
	Goblin->m_BuffManager.DeleteAllBuff();

	UseBattleUI();
	add(Hero, buffBattleInfo(4, 30, 100));
	add(Goblin, buffBattleInfo(43, 0, 100));
	add(Goblin, buffBattleInfo(46, 0, 100));
	ASSERT_EQ(1u, UI.Matching("SetHeal").size());
	EXPECT_EQ("SetHeal 0 30", UI.Matching("SetHeal").front());
	ASSERT_EQ(1u, UI.Matching("showDodge").size());
	EXPECT_EQ("showDodge 1", UI.Matching("showDodge").front());
	// The dodge popup stands for a refused buff: the immune Goblin never takes the silence into
	// its list.
	EXPECT_FALSE(Goblin->m_BuffManager.IsBuffExist(43));
	EXPECT_EQ(1u, UI.Matching("setParalizeUI 1").size());
	Goblin->m_BuffManager.Update(16);
	EXPECT_EQ(2u, UI.Matching("setParalizeUI 1").size()) << "follows the bearer every frame";
	// 200 ms exceed the duration of 100, and the extra Update(0) is the one that removes the
	// finished buff.
	Goblin->m_BuffManager.Update(200);
	Goblin->m_BuffManager.Update(0);
	EXPECT_FALSE(Goblin->m_BuffManager.IsBuffExist(46));
	EXPECT_EQ(1u, UI.Matching("removeSilenceUI 1").size());
	EXPECT_FALSE(Goblin->m_CharInfo.Stat.Conditions.IsDeBuffEnable("Paralyze"));
}

TEST_F(BuffBattle, RevivalOnItsEventHealsAndRestsTheBearer)
{
	Hero->m_CharInfo.Stat.HP = 50.0f;
	Hero->m_CharInfo.InWaitQueue = true;
	Hero->m_CurState = CCharacterLogic::STATE_HITTED;
	add(Hero, buffBattleInfo(22, 20, 10000, false, true));
	ASSERT_EQ(1u, Hero->m_BuffManager.GetBuffList().size());
	pelune::collada::STriggeredEvent event;
	event.Elapsed = 0;
	event.Name = "buff";
	// The event is handed to the buff directly, since there is no clip here to trigger it. HP goes
	// from 50 to 70; 20 % of the current 50 would give only 60, so the percentage is not taken
	// from the current HP.
	Hero->m_BuffManager.GetBuffList().front()->EventsCallback(event);
	EXPECT_EQ(70.0f, Hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, Hero->m_CurState);
	EXPECT_FALSE(Hero->m_CharInfo.InWaitQueue);
	// The expected state depends on the gauge: 1 while it is below its maximum, 2 once it is full.
	EXPECT_EQ(Hero->m_CharInfo.LimitGauge < Hero->m_CharInfo.LimitGaugeMax ? 1 : 2, Hero->m_LimitBreakState);
	// Ending the buff takes its own path to the revival. With the bearer alive that path must not
	// heal again, or HP would rise above 70.
	Hero->m_BuffManager.DeleteAllBuff();
	EXPECT_EQ(70.0f, Hero->m_CharInfo.Stat.HP) << "a living bearer is not revived at the end";
}

TEST_F(BuffBattle, DrainAndPoisonTicksDamageThroughTheBattleScript)
{
	ASSERT_TRUE(LoadBattleScript("fighter_damage_balance.lua"));
	// Sets the script's answer, so each damage request in this test returns 60 and the losses can
	// be foretold.
	CScriptManager::GetInstance()->CallString("DamageAnswer = 60", "buff_test", false, nullptr);
	pelune::collada::STriggeredEvent event;
	event.Elapsed = 0;
	event.Name = "buff";

	Goblin->m_CharInfo.Stat.HP = 50.0f;
	Goblin->m_CharInfo.Stat.MP = 10.0f;
	SBuffInfo drain = buffBattleInfo(24, 0, 10000);
	drain.InitialDuration = 3;
	// Called directly because the roles are swapped: Goblin casts and Hero bears. The tick costs
	// Hero HP and MP and gives Goblin 3 HP and 0.15 MP.
	Hero->m_BuffManager.AddBuff(App.get(), 1, Goblin->m_Index, Hero->m_Index, drain, "buff_test");
	Hero->m_BuffManager.GetBuffList().front()->EventsCallback(event);
	EXPECT_EQ(3.0f, CScriptManager::GetInstance()->CallFunction_Return_va("DamageArg", false, "i>", 7))
		<< "the power goes to the script as the hit count";
	EXPECT_EQ(40.0f, Hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(47.0f, Hero->m_CharInfo.Stat.MP);
	EXPECT_EQ(53.0f, Goblin->m_CharInfo.Stat.HP);
	EXPECT_NEAR(10.15f, Goblin->m_CharInfo.Stat.MP, 1e-4f);

	add(Goblin, buffBattleInfo(47, 0, 10000));
	// The drain sits in Hero's list, so the front of Goblin's list is the poison.
	CBuff* poison = Goblin->m_BuffManager.GetBuffList().front();
	poison->EventsCallback(event);
	// Goblin has 53 HP left and the tick deals 60. The check accepts zero or a negative rest, and
	// the death has to follow from the tick itself, without an update.
	EXPECT_LE(Goblin->m_CharInfo.Stat.HP, 0.0f);
	EXPECT_EQ(unsigned(CCharacterLogic::KIND_DEAD), Goblin->GetKind());
}

TEST_F(BuffBattle, SoundEventsOfTheEffectPlayThroughTheSoundManager)
{
	add(Hero, buffBattleInfo(14, 10, 10000));
	pelune::collada::STriggeredEvent event;
	event.Elapsed = 0;
	event.Name = "sn_buff_up";
	// Capturing starts after the buff is added, because the text is compared as a whole and may
	// hold nothing but the line of the callback.
	pelune::test::LogCapture log;
	Hero->m_BuffManager.GetBuffList().front()->EventsCallback(event);
	EXPECT_EQ("Effect Sound : sn_buff_up\n", log.text());
	EXPECT_TRUE(log.contains("Effect Sound", pelune::ELL_INFORMATION));
	ASSERT_EQ(1u, Sound.Calls.size());
	EXPECT_EQ("alias sn_buff_up", Sound.Calls.front());
}
