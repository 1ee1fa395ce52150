// The battle script library's fighter control: counts, addressing, state words as text,
// life and death, visibility, holds, summons, model changes and the battle flow.
#include <algorithm>
#include <cmath>
#include <string>

#include "BattleGlueFixture.h"
#include "game/battle/BattleGlue.h"
#include "game/battle/CLogicRefTable.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

using blgluetest::GlueBattle;

namespace
{

// Runs BL functions as Lua text in the script host and checks what they did on the C++ fighters,
// the battle manager and the shared reference tables. The base set-up opens the library and builds
// the battle, after which the cast fills slots 0 and 1 with the party and 2 and 3 with the
// enemies. A script addresses a fighter by team and index, so team 1, index 0 in a chunk is
// Slot(2) in the checks. Run reports script errors, while Num and Text bring a result back through
// a Lua global.
class BlControl : public GlueBattle
{
protected:
	void SetUp() override
	{
		GlueBattle::SetUp();
		AddCast();
	}
};

} // namespace

TEST_F(BlControl, CountsByTeamWithOtherTeamsReadAsTheEnemies)
{
	// A third enemy makes the teams differ in size, 2 against 3, so an answer for the wrong team
	// cannot pass.
	AddFighter(TEAM_ENEMY, 2, "fa_goblin");
	EXPECT_EQ(2, Num("BL.GetTeamNum(0)"));
	EXPECT_EQ(3, Num("BL.GetTeamNum(1)"));
	EXPECT_EQ(3, Num("BL.GetTeamNum(2)"));
	EXPECT_EQ(5, Num("BL.GetTotalNum()"));
	ASSERT_TRUE(Run("BL.KillCharacter(1, 1)"));
	// The state alone takes the mage out of the alive count: its HP is not touched here, yet the
	// party drops from 2 to 1. The kill above leaves 2 of the 3 enemies.
	Slot(1)->m_CurState = CCharacterLogic::STATE_OUT;
	EXPECT_EQ(1, Num("BL.GetAliveTeamNum(0)"));
	EXPECT_EQ(2, Num("BL.GetAliveTeamNum(1)"));
	// Unlike the plain count, the alive count has no fallback to the enemies for team 2.
	EXPECT_EQ(0, Num("BL.GetAliveTeamNum(2)"));
	EXPECT_EQ(0, Num("BL.GetPlayerID()"));
	CCharacterManager::GetInstance()->m_nControlIndex = 1;
	EXPECT_EQ(1, Num("BL.GetPlayerID()"));
}

TEST_F(BlControl, HighestHeightIsTheLargestTopOfTheTeamsModels)
{
	const float party = std::max(Slot(0)->GetMeshNode()->getBoundingBox().MaxEdge.Z,
	                             Slot(1)->GetMeshNode()->getBoundingBox().MaxEdge.Z);
	const float enemies = std::max(Slot(2)->GetMeshNode()->getBoundingBox().MaxEdge.Z,
	                               Slot(3)->GetMeshNode()->getBoundingBox().MaxEdge.Z);
	// Heights of at least 1 make sure the truncated answers below differ from the 0 given when no
	// fighter is found.
	ASSERT_GT(party, 1.0f);
	// The library answers in whole units, so the box's top edge is cut, not rounded, before
	// comparing.
	EXPECT_EQ(std::trunc(party), Num("BL.GetHighestHeight(0)"));
	EXPECT_EQ(std::trunc(enemies), Num("BL.GetHighestHeight(1)"));
	// Team 2 counts the enemies but finds no fighter of its own.
	EXPECT_EQ(0, Num("BL.GetHighestHeight(2)"));
}

TEST_F(BlControl, AnIndexIsTakenAsSixteenBitsAndAMissingFighterAnswersDefaults)
{
	EXPECT_EQ("fa_hero", Text("BL.GetCharName(0, 0)"));
	EXPECT_EQ("fa_wolf", Text("BL.GetCharName(1, 1)"));
	// 65536 wraps to index 0; -1 becomes 65535 and names nobody, as do teams other than 0 and 1.
	EXPECT_EQ("fa_hero", Text("BL.GetCharName(0, 65536.7)"));
	EXPECT_EQ("", Text("BL.GetCharName(0, -1)"));
	EXPECT_EQ("", Text("BL.GetCharName(2, 0)"));
	// A missing fighter's state is the text "0", not the empty text its name gives.
	EXPECT_EQ("0", Text("BL.GetCharState(1, 5)"));
	EXPECT_EQ("0", Text("BL.GetCharState(0, -1)"));
	const std::string before = Snapshot();
	// Run must succeed here: addressing nobody is no script error, and the equal snapshots show
	// that no other fighter was hit instead.
	ASSERT_TRUE(Run("BL.KillCharacter(0, -1) BL.SetImmortal(1, -1, 1) BL.StopAttack(3, 0) BL.HideCharacter(0, -1)"
	                " BL.ChangeState(0, -1, '218169345') BL.ReviveCharacter(-1, 0, 50)"));
	EXPECT_EQ(before, Snapshot());
}

TEST_F(BlControl, StateWordsCrossAsSignedDecimalText)
{
	// 16842753 is 0x01010001, the state word a fighter carries right after set-up.
	EXPECT_EQ("16842753", Text("BL.GetCharState(0, 0)"));
	ASSERT_TRUE(Run("BL.ChangeState(0, 1, '184614913')"));
	EXPECT_EQ(0x0B010001u, Slot(1)->m_CurState);
	EXPECT_EQ("184614913", Text("BL.GetCharState(0, 1)"));
	// A word above 2^31 reads back as negative text, and that text names the same word.
	Slot(2)->m_CurState = 0x8E000001u;
	// 0x8E000001 is 2382364673 unsigned; less 4294967296 that gives -1912602623.
	EXPECT_EQ("-1912602623", Text("BL.GetCharState(1, 0)"));
	EXPECT_EQ(0x8E000001u, BattleGlue::StateFromText("-1912602623"));
	// Text without a leading number gives 0, and in the next check the digits before other
	// characters still count.
	EXPECT_EQ(0u, BattleGlue::StateFromText("idle"));
	EXPECT_EQ(0x0B010001u, BattleGlue::StateFromText("184614913xyz"));
}

TEST_F(BlControl, KillAndReviveSetHpThenStartTheirStates)
{
	CCharacterLogic* hero = Slot(0);
	// An odd maximum gives a half point at 50 percent, 150.5, which shows that the HP itself is
	// not cut to a whole number.
	hero->m_CharInfo.Stat.MaxHP = 301;
	ASSERT_TRUE(Run("BL.KillCharacter(0, 0)"));
	EXPECT_EQ(0.0f, hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_DEAD, hero->m_CurState);
	ASSERT_TRUE(Run("BL.ReviveCharacter(0, 0, 50)"));
	EXPECT_EQ(150.5f, hero->m_CharInfo.Stat.HP);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	// The percent is truncated first: 33.9 is 33.
	ASSERT_TRUE(Run("BL.ReviveCharacter(0, 0, 33.9)"));
	EXPECT_FLOAT_EQ(301.0f * 0.33f, hero->m_CharInfo.Stat.HP);
}

TEST_F(BlControl, ImmortalOnlyForExactlyOneAndAttackHolds)
{
	CCharacterLogic* wolf = Slot(3);
	const struct
	{
		// Kept as Lua source text so that fractions reach the library as written: 1.9 is cut to 1
		// and counts, 0.5 is cut to 0 and does not. The flag is set before "2" and before "0.5",
		// so these two must actively clear it, not merely leave it alone.
		const char* Value;
		bool Expected;
	} cases[] = {{"1", true}, {"2", false}, {"1.9", true}, {"0", false}, {"-1", false}, {"1", true}, {"0.5", false}};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(Run(std::string("BL.SetImmortal(1, 1, ") + c.Value + ")"));
		EXPECT_EQ(c.Expected, wolf->m_bImmortal) << c.Value;
	}
	ASSERT_TRUE(Run("BL.StopAttack(1, 1)"));
	EXPECT_TRUE(wolf->m_bStopAttack);
	// The hold belongs to the addressed fighter; its team mate keeps attacking.
	EXPECT_FALSE(Slot(2)->m_bStopAttack);
	ASSERT_TRUE(Run("BL.ResumeAttack(1, 1)"));
	EXPECT_FALSE(wolf->m_bStopAttack);
}

TEST_F(BlControl, HideAndShowOneOrAllFighters)
{
	ASSERT_TRUE(Run("BL.HideCharacter(1, 0)"));
	EXPECT_FALSE(Slot(2)->GetMeshNode()->isVisible());
	EXPECT_TRUE(Slot(0)->GetMeshNode()->isVisible());
	// The goblin is shown again first, so that hiding all starts from four visible fighters.
	ASSERT_TRUE(Run("BL.ShowCharacter(1, 0) BL.HideAllCharacter()"));
	for (int slot = 0; slot < 4; ++slot)
		EXPECT_FALSE(Slot(slot)->GetMeshNode()->isVisible()) << slot;
	ASSERT_TRUE(Run("BL.ShowAllCharacter()"));
	for (int slot = 0; slot < 4; ++slot)
		EXPECT_TRUE(Slot(slot)->GetMeshNode()->isVisible()) << slot;
}

TEST_F(BlControl, BossMonstersByTheirCharacterRow)
{
	// The rows sit on the edges of what counts as a boss: 30 alone between 29 and 31, then 81 to
	// 109, with 80 and 110 just outside.
	const struct
	{
		int Row;
		int Expected;
	} rows[] = {{30, 1}, {29, 0}, {31, 0}, {80, 0}, {81, 1}, {95, 1}, {109, 1}, {110, 0}, {111, 0}};
	for (const auto& r : rows)
	{
		// Only the row number changes while the fighter stays a goblin, so the answer depends on
		// the row and not on the key.
		Slot(2)->m_CharInfo.Index = r.Row;
		EXPECT_EQ(r.Expected, Num("BL.IsBossMonster(1, 0)")) << r.Row;
	}
	EXPECT_EQ(0, Num("BL.IsBossMonster(1, 7)"));
}

TEST_F(BlControl, SummonTakesTheNextFreeIndexOfItsTeam)
{
	// Index -1 asks for the next free place: the enemies hold indices 0 and 1, so the newcomer
	// gets index 2, which is slot 4.
	ASSERT_TRUE(Run("BL.SummonCharacter(1, -1, 'fa_goblin')"));
	CCharacterManager* db = CCharacterManager::GetInstance();
	ASSERT_EQ(3, db->m_nEnemyNum);
	ASSERT_NE(nullptr, Slot(4));
	EXPECT_EQ("fa_goblin", Slot(4)->m_CharInfo.Key);
	EXPECT_EQ(TEAM_ENEMY, Slot(4)->m_Team);
	// Three enemies: no more.
	ASSERT_TRUE(Run("BL.SummonCharacter(1, -1, 'fa_wolf')"));
	// A full team is no script error; the call succeeds and leaves the count and the slots as they
	// were.
	EXPECT_EQ(3, db->m_nEnemyNum);
	EXPECT_EQ(nullptr, Slot(5));
	// Another team creates nothing.
	ASSERT_TRUE(Run("BL.SummonCharacter(2, -1, 'fa_wolf')"));
	EXPECT_EQ(nullptr, Slot(5));
}

TEST_F(BlControl, ChangeCharacterKeepsThePlaceOfTheFighter)
{
	CCharacterLogic* hero = Slot(0);
	// A place away from the origin, so that a new model left at its default position would be
	// noticed.
	hero->SetLocation(pelune::core::vector3df(120.0f, -340.0f, 5.0f), pelune::core::vector3df(0, 1, 0));
	// Brings the absolute matrix up to date with the new location before it is read.
	hero->GetMeshNode()->updateAbsolutePosition(false);
	// Held by value, because the change below replaces the node it is read from.
	const pelune::core::CMatrix4<float> before = hero->GetMeshNode()->getAbsoluteTransformation();
	ASSERT_TRUE(Run("BL.ChangeCharacter(0, 0, 'fa_wolf', 'fa_wolf')"));
	ASSERT_NE(nullptr, hero->GetMeshNode());
	const pelune::core::CMatrix4<float> after = hero->GetMeshNode()->getAbsoluteTransformation();
	for (int k = 0; k < 16; ++k)
		EXPECT_FLOAT_EQ(before.pointer()[k], after.pointer()[k]) << k;
	// Element 12 is the X translation. Without this check, two equal matrices that both missed the
	// location would pass.
	EXPECT_NEAR(120.0f, after.pointer()[12], 0.01f);
	// Unknown resources leave the fighter with its model.
	const pelune::scene::ISceneNode* mesh = hero->GetMeshNode();
	// Each call has one unknown name, first the model and then the clips, so either one alone must
	// stop the change.
	ASSERT_TRUE(Run("BL.ChangeCharacter(0, 0, 'no_model', 'fa_wolf') BL.ChangeCharacter(0, 0, 'fa_wolf', 'no_clips')"));
	EXPECT_EQ(mesh, hero->GetMeshNode());
}

TEST_F(BlControl, AStrikersOwnDamageScriptChangingItsModelTakesEffectAfterTheClipsEvent)
{
	// The scripts answer inside the striker's "hit" event of its played attack clip.
	ASSERT_TRUE(Run("function CalculateDamage() BL.ChangeCharacter(0, 0, 'fa_wolf', 'fa_wolf') return 10 end "
	                "function CalculateEvade() BL.ChangeCharacter(0, 0, 'fa_wolf', 'fa_wolf') return 0 end "
	                "function CalculateCritical() return 1 end"));
	CCharacterLogic* hero = Slot(0);
	CCharacterLogic* goblin = Slot(2);
	const pelune::scene::ISceneNode* heroModel = hero->GetMeshNode();
	ASSERT_NE(nullptr, heroModel);
	const float hp = goblin->m_CharInfo.Stat.HP;
	GameCommon::SSKILL_USE use;
	use.SkillID = 2;
	// Caster and targets are slot numbers taken from the fighters, not the team and index pairs
	// that scripts use.
	use.Caster = hero->m_Index;
	use.Targets = {goblin->m_Index};
	hero->m_CurrentSkillUseList.assign(1, use);
	hero->m_TargetList = use.Targets;
	// The queue holds the whole course of the attack, including the state that is started by hand
	// on the next line.
	hero->m_CharacterStateQueue = {0x06010001, 0x04010001, 0x07010001};
	hero->CharStateStart(0x06010001);
	bool swapped = false;
	// The limit of 600 steps turns a fighter that never returns to idle into a failed check
	// instead of an endless loop.
	for (int frame = 0; frame < 600 && hero->m_CurState != CCharacterLogic::STATE_IDLE; ++frame)
	{
		// Read before the step: a hit landing in one step is seen at the start of the next, and
		// the model is compared after that step. This gives the change, asked for in the middle of
		// the clip's event, one frame to take effect.
		const bool struck = goblin->m_CharInfo.Stat.HP < hp;
		Step(33);
		if (struck && !swapped)
		{
			swapped = hero->GetMeshNode() != heroModel;
			EXPECT_TRUE(swapped) << "the frame after the hit the fighter has its new model";
		}
	}
	// The scripts answer 10 damage, no evasion and 1 for the critical, so exactly 10 HP are lost
	// even though both scripts also changed the model.
	EXPECT_FLOAT_EQ(hp - 10.0f, goblin->m_CharInfo.Stat.HP) << "the strike landed";
	EXPECT_TRUE(swapped);
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState) << "the battle goes on with the new model";
}

TEST_F(BlControl, EndPauseResumeAndTrace)
{
	ASSERT_TRUE(Run("BL.BattlePause()"));
	EXPECT_TRUE(Battle->m_bPaused);
	ASSERT_TRUE(Run("BL.BattleResume()"));
	EXPECT_FALSE(Battle->m_bPaused);
	ASSERT_TRUE(Run("BL.BattleEnd()"));
	// Guards the call to back() below, which needs at least one recorded call.
	ASSERT_FALSE(Game.Calls.empty());
	EXPECT_EQ("Set_Child_State 12", Game.Calls.back());
	// The text is printed as it is, never as a format.
	ASSERT_TRUE(Run("BL.trace('50%s %d done') BL.trace(12)"));
	EXPECT_NE(std::string::npos, Output.find("50%s %d done\n12\n")) << Output;
}

TEST_F(BlControl, ReferenceTableWritersFillTheFightersTables)
{
	// Most writers run twice on the same key to tell replacing from adding: the second animation
	// and the second event translation replace the first, while event effects pile up in a list.
	// The state is given as the signed text of 0x8E000001.
	ASSERT_TRUE(Run("BL.SetStateTypeAnimation('-1912602623', 'blg_odd') BL.SetStateTypeAnimation('-1912602623', 'blg_even')"
	                " BL.SetEffectPosName('blg_fx', 'Bip01_Head') BL.SetBuffEffect(9001.6, 'blg_buff')"
	                " BL.SetEventEffectInfo('blg_ev', 'blg_a', 1, 2.9) BL.SetEventEffectInfo('blg_ev', 'blg_b', 3, -1)"
	                " BL.AddAnimationEventTrans(9001, 'blg_ev', 'blg_x') BL.AddAnimationEventTrans(9001, 'blg_ev', 'blg_y')"
	                " BL.AddAnimationEventTransWithName(9002, 'blg_ev', 'blg_z', 'fa_wolf')"));
	EXPECT_EQ("blg_even", CLogicRefTable::GetStateTypeAnimation(0x8E000001u));
	EXPECT_EQ("Bip01_Head", CLogicRefTable::GetPosNameFromEffectName("blg_fx"));
	// The buff number 9001.6 is cut to 9001 before it becomes the key.
	EXPECT_EQ("blg_buff", CLogicRefTable::m_mapBuffIndexEffectName[9001]);
	std::list<SCRIPT_EFFECT_INFO> effects;
	ASSERT_TRUE(CLogicRefTable::GetEffectInfoFromEventName("blg_ev", effects));
	ASSERT_EQ(2u, effects.size());
	EXPECT_EQ("blg_a", effects.front().EffectName);
	EXPECT_EQ(2, effects.front().Loop);
	EXPECT_EQ(3, effects.back().Kind);
	EXPECT_EQ("blg_y", CLogicRefTable::m_mapAnimationEventMap[9001]["blg_ev"]);
	ASSERT_FALSE(CLogicRefTable::m_EventTransList.empty());
	// The named translation is looked for at the end of the list, so entries that were there
	// before do not matter.
	const SEVENT_TRANS& last = CLogicRefTable::m_EventTransList.back();
	EXPECT_EQ(9002, last.SkillID);
	EXPECT_EQ("blg_z", last.TransName);
	EXPECT_EQ("fa_wolf", last.CharKey);
}
