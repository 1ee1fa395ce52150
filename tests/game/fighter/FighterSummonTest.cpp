// Summons, morph, steal, full synergy, the synergy binding, keyed script effects and the model
// change, on fighters of the shared harness (party fa_hero, fa_mage; enemies fa_goblin, fa_wolf).
#include <string>
#include <vector>

#include "FighterTestSupport.h"
#include "core/CMatrix4.h"
#include "core/RandomSeed.h"
#include "game/battle/CBattleManager.h"
#include "game/actors/CEffect.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/Singleton.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using pelune::core::vector3df;

namespace
{

const unsigned FeSummonStealMissText = 1845;

// The fixture puts four fighters on the stage and registers one playable effect resource. The
// tests write to tables held in singletons and static maps, which outlive a single test, so
// whatever a test adds or changes there has to be undone in TearDown.
class FighterSummon : public fightertest::FighterFourBattle
{
protected:
	void SetUp() override
	{
		FighterFourBattle::SetUp();
		AddFour();
		CResourceDic::GetInstance()->AddResource(_CResourceElement{"fe_fx", Model("fighter_aura"), "", 0, 0});
	}
	void TearDown() override
	{
		// Stealing tests run against the one shared inventory, so it is emptied before the next
		// test can see it.
		Singleton<CInventory>::GetInstance()->Clear_All();
		CLogicRefTable::m_mapEffectNamePosName.clear();
		CCharacterManager* db = CCharacterManager::GetInstance();
		// These are the names passed to creature(). Erasing a name that the finished test never
		// created does nothing. The name "unknown_name" is not listed because summoning it must
		// not create a record.
		for (const char* name : {"agir", "ghost", "nomodel"})
			db->m_mapCharInfo.erase(name);
		// Skill 36 exists for the summon tests and is dropped whole, while skill 21 stays in the
		// table and only loses the flag that the full synergy test sets.
		db->m_mapSkillInfo.erase(36);
		db->m_mapSkillInfo[21].Synergy = false;
		FighterFourBattle::TearDown();
	}

	// Chance is fixed at 100 and the steal chance goes into Value2. An entry such as drop(11, 1,
	// 0) therefore shows that stealing goes by Value2, since it stays with its owner in spite of a
	// Chance of 100.
	static SDropItem drop(int id, int count, float stealChance)
	{
		SDropItem d;
		d.ID = id;
		d.Count = count;
		d.Value = count;
		d.Chance = 100.0f;
		d.Value2 = stealChance;
		return d;
	}
	// Keeps list order and ignores counts, so a partly stolen stack looks the same as an untouched
	// one. Tests that care about the remainder read Count themselves.
	static std::vector<int> ids(const CCharacterLogic* f)
	{
		std::vector<int> out;
		for (const SDropItem& d : f->m_DropItems)
			out.push_back(d.ID);
		return out;
	}
	static GameCommon::SSKILL_USE use(short caster, std::list<short> targets)
	{
		GameCommon::SSKILL_USE u;
		u.SkillID = 86;
		u.Caster = caster;
		u.Targets = targets;
		return u;
	}
	//! A creature record and model for a summon name.
	void creature(const std::string& name, bool withModel)
	{
		// A copy by value, so the new key and index do not reach the goblin's own record.
		CCharacterInfo info = Record("fa_goblin");
		info.Key = name;
		// The summon test looks for this index to tell that the creature got its own record, and
		// an unknown name is expected to have 0 instead.
		info.Index = 7;
		Record(name) = info;
		// Without a model the name has a record but no resource entry, which is the case the
		// "nomodel" summon needs.
		if (withModel)
			CResourceDic::GetInstance()->AddResource(_CResourceElement{name, Model("fighter_beast"), Model("fighter_beast"), 0, 0});
	}
	static vector3df translation(const pelune::core::CMatrix4<float>& m) { return m.getTranslation(); }
};

TEST_F(FighterSummon, StealTakesAtMostTwoItemsAndShowsTheMissTextWhenNothingIsTaken)
{
	// Chances of 100 and 0 keep the rows free of luck. The limit of two counts for the whole use
	// and not for each target: in the third row items 11 and 12 come from the goblin, so the wolf
	// keeps 21. An entry with Count 0 is neither taken nor removed.
	const struct
	{
		const char* Name;
		std::vector<SDropItem> GoblinDrops, WolfDrops;
		int Stolen;
		std::vector<int> GoblinLeft, WolfLeft;
	} cases[] = {
		{"three sure entries on one enemy", {drop(11, 1, 100), drop(12, 1, 100), drop(13, 1, 100)}, {}, 2, {13}, {}},
		{"one sure entry on each enemy", {drop(11, 1, 100)}, {drop(21, 1, 100)}, 2, {}, {}},
		{"the cap spans both enemies", {drop(11, 1, 100), drop(12, 1, 100)}, {drop(21, 1, 100)}, 2, {}, {21}},
		{"no steal chance", {drop(11, 1, 0)}, {}, 0, {11}, {}},
		{"an empty entry", {drop(11, 0, 100)}, {}, 0, {11}, {}},
		{"no drops at all", {}, {}, 0, {}, {}},
	};
	UseTexts({{FeSummonStealMissText, "Nothing to steal"}});
	UseBattleUI();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Goblin->m_DropItems = c.GoblinDrops;
		Wolf->m_DropItems = c.WolfDrops;
		// All rows share one battle, so popups and messages of the previous row must go before the
		// next count.
		UI.Calls.clear();
		Battle->m_dequeMessage.clear();
		GameCommon::SSKILL_USE u = use(Hero->m_Index, {Goblin->m_Index, Wolf->m_Index});
		Hero->EventSteal(u);
		EXPECT_EQ(ids(Goblin), c.GoblinLeft);
		EXPECT_EQ(ids(Wolf), c.WolfLeft);
		EXPECT_EQ(static_cast<int>(UI.Matching("setSkillNamePopup").size()), c.Stolen) << "one item popup each";
		if (c.Stolen == 0)
		{
			// ASSERT leaves the test on failure, so front() is never called on an empty queue.
			ASSERT_EQ(Battle->m_dequeMessage.size(), 1u);
			EXPECT_EQ(Battle->m_dequeMessage.front().strText, "Nothing to steal");
			EXPECT_EQ(Battle->m_dequeMessage.front().nTime, 3000);
		}
		else
			EXPECT_TRUE(Battle->m_dequeMessage.empty());
	}
}

TEST_F(FighterSummon, AStolenLastItemCannotBeStolenAgain)
{
	UseTexts({{FeSummonStealMissText, "Nothing to steal"}});
	// A stack of two at a sure chance: the first steal leaves Count 1, the second removes the
	// entry, and the third finds nothing and posts the miss text.
	Goblin->m_DropItems = {drop(11, 2, 100)};
	GameCommon::SSKILL_USE u = use(Hero->m_Index, {Goblin->m_Index});
	Hero->EventSteal(u);
	ASSERT_EQ(Goblin->m_DropItems.size(), 1u);
	EXPECT_EQ(Goblin->m_DropItems[0].Count, 1);
	Hero->EventSteal(u);
	EXPECT_TRUE(Goblin->m_DropItems.empty());
	EXPECT_TRUE(Battle->m_dequeMessage.empty());
	Hero->EventSteal(u);
	EXPECT_EQ(Battle->m_dequeMessage.size(), 1u);
}

TEST_F(FighterSummon, MorphHalvesBothDefencesAndItsEndKeepsWhatBuffsDidMeanwhile)
{
	GameCommon::SCharStat plus10;
	plus10.Defence = 10;
	plus10.MagicDefence = 4;
	// Halving is integer division: 101 gives 50 and 61 gives 30, or with the buff 111 gives 55 and
	// 65 gives 32. The values after the morph follow the buffs active at its end, so neither
	// doubling (50 would give 100) nor restoring a saved number (101 where 111 is due) would pass.
	const struct
	{
		const char* Name;
		bool BuffBefore, BuffStarts, BuffEnds;
		unsigned Morphed, MorphedMagic, After, AfterMagic;
	} cases[] = {
		{"no buff", false, false, false, 50, 30, 101, 61},
		{"a buff starts during the morph", false, true, false, 50, 30, 111, 65},
		{"a buff ends during the morph", true, false, true, 55, 32, 101, 61},
		{"a buff lasts through the morph", true, false, false, 55, 32, 111, 65},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CCharacterInfo& info = Goblin->m_CharInfo;
		// The same goblin serves every row, so buffs and base values are reset, and OnChangeStat
		// then carries them into Stat.
		info.StatusBuffs.clear();
		info.BaseStat.Defence = 101;
		info.BaseStat.MagicDefence = 61;
		info.OnChangeStat();
		if (c.BuffBefore)
			info.AddStatusBuff(16, plus10, true, false);
		Goblin->SetMorph();
		EXPECT_TRUE(Goblin->m_bMorph);
		EXPECT_EQ(Goblin->m_MorphTime, 30000);
		EXPECT_EQ(info.Stat.Defence, c.Morphed);
		EXPECT_EQ(info.Stat.MagicDefence, c.MorphedMagic);
		// An arbitrary value other than 30000, so that a renewed timer would show.
		Goblin->m_MorphTime = 1234;
		Goblin->SetMorph();
		EXPECT_EQ(Goblin->m_MorphTime, 1234) << "a second morph neither renews the timer";
		EXPECT_EQ(info.Stat.Defence, c.Morphed) << "nor halves again";
		if (c.BuffStarts)
			info.AddStatusBuff(16, plus10, true, false);
		if (c.BuffEnds)
		{
			// Clearing the list directly does not touch Stat, hence the explicit OnChangeStat.
			info.StatusBuffs.clear();
			info.OnChangeStat();
		}
		// Written to Stat and not to BaseStat, so it survives only if MorphEnd leaves this field
		// alone.
		info.Stat.Attack = 77;
		Goblin->MorphEnd();
		EXPECT_FALSE(Goblin->m_bMorph);
		EXPECT_EQ(Goblin->m_MorphTime, 0);
		EXPECT_EQ(info.Stat.Defence, c.After);
		EXPECT_EQ(info.Stat.MagicDefence, c.AfterMagic);
		EXPECT_EQ(info.Stat.Attack, 77) << "the other statistics are left alone";
		Goblin->MorphEnd();
		EXPECT_EQ(info.Stat.Defence, c.After) << "ending twice changes nothing";
	}
}

TEST_F(FighterSummon, TheFrameUpdateEndsTheMorphAfterThirtySeconds)
{
	Goblin->m_CharInfo.BaseStat.Defence = 101;
	Goblin->m_CharInfo.OnChangeStat();
	Goblin->SetMorph();
	// 29 steps of 1000 ms stay below the 30000 ms timer. Three more bring the total to 32000, past
	// the end with some room to spare.
	Step(1000, 29);
	EXPECT_TRUE(Goblin->m_bMorph);
	Step(1000, 3);
	EXPECT_FALSE(Goblin->m_bMorph);
	EXPECT_EQ(Goblin->m_CharInfo.Stat.Defence, 101u);
}

TEST_F(FighterSummon, FullSynergyMovesThePartnerFlagAndEndsCleanly)
{
	// The link has two sides: the hero stores the partner's index and the partner carries a flag.
	// Choosing another partner must clear the flag on the old one, or two fighters would be marked
	// at once.
	Hero->SetFullSynergy(Mage->m_Index);
	EXPECT_TRUE(Hero->m_bFullSynergy);
	EXPECT_EQ(Hero->m_FullSynergyTime, 30000);
	EXPECT_TRUE(Mage->m_bFullSynergyPartner);
	Hero->SetFullSynergy(Goblin->m_Index);
	EXPECT_FALSE(Mage->m_bFullSynergyPartner) << "the old partner is released first";
	EXPECT_TRUE(Goblin->m_bFullSynergyPartner);
	EXPECT_EQ(Hero->m_SynergyPartner, Goblin->m_Index);
	Hero->FullSynergyEnd();
	EXPECT_FALSE(Goblin->m_bFullSynergyPartner);
	EXPECT_FALSE(Hero->m_bFullSynergy);
	EXPECT_EQ(Hero->m_FullSynergyTime, 0);
	EXPECT_EQ(Hero->m_SynergyPartner, -1);

	// Started afresh after the explicit end, this time to let the frame update run the timer out.
	Hero->SetFullSynergy(Mage->m_Index);
	Step(1000, 32);
	EXPECT_FALSE(Hero->m_bFullSynergy) << "the timer ends it";
	EXPECT_FALSE(Mage->m_bFullSynergyPartner);
}

TEST_F(FighterSummon, FullSynergyRepeatsOnlyAFinishedRepeatableSkillWithOwnBasicAttack)
{
	Hero->m_CharInfo.BasicAttack = 21;
	Skill(21).Synergy = true;
	Hero->SetFullSynergy(Mage->m_Index);

	Hero->OnFullSynergyStart();
	EXPECT_TRUE(Hero->m_bFullSynergy) << "the partner has finished no skill yet";
	EXPECT_EQ(Hero->m_CurState, CCharacterLogic::STATE_IDLE);

	// A skill and a target are now recorded, so only the missing Synergy mark on skill 22 holds
	// the hero back.
	Mage->m_LastSkillUse.SkillID = 22;
	Mage->m_LastSkillUse.Targets = {Mage->m_Index};
	Hero->OnFullSynergyStart();
	EXPECT_TRUE(Hero->m_bFullSynergy) << "skill 22 is not marked repeatable";
	EXPECT_EQ(Hero->m_CurState, CCharacterLogic::STATE_IDLE);

	Mage->m_LastSkillUse.SkillID = Mage->GetBasicAttack();
	// The recorded target is the mage, so a hero who merely copied the partner's targets would
	// fail the check for an index of at least 2.
	Mage->m_LastSkillUse.Targets = {Mage->m_Index};
	Hero->OnFullSynergyStart();
	EXPECT_EQ(Hero->m_CurState, 0x04020001u) << "the hero's own basic attack, skill 21";
	ASSERT_FALSE(Hero->m_CurrentSkillUseList.empty());
	const GameCommon::SSKILL_USE& run = Hero->m_CurrentSkillUseList.front();
	EXPECT_EQ(run.SkillID, 21);
	ASSERT_EQ(run.Targets.size(), 1u);
	EXPECT_GE(run.Targets.front(), 2) << "target type 1 picks an opponent, not the partner's old target";
	// Starting the attack clears only the hero's side of the link, unlike FullSynergyEnd, which
	// also clears the partner's flag.
	EXPECT_FALSE(Hero->m_bFullSynergy);
	EXPECT_EQ(Hero->m_SynergyPartner, -1);
	EXPECT_TRUE(Mage->m_bFullSynergyPartner) << "the partner's flag stays until the timer";
}

TEST_F(FighterSummon, SummonedCreatureActsInTheCasterSlotWithOneCommand)
{
	creature("agir", true);
	// The skill must be set up before SummonMonster, because the creature's command and its target
	// are already checked right after that call.
	Skill(36).States = {0x03010001};
	Skill(36).TargetType = 1;
	// Set explicitly so that the creature's stage direction can be traced back to the caster.
	Hero->m_vDir = vector3df(0.0f, 1.0f, 0.0f);
	Hero->SummonMonster("agir", 36);

	ASSERT_EQ(Hero->m_SummonList.size(), 1u);
	CCharacterLogic* agir = Hero->m_SummonList.front();
	EXPECT_EQ(agir->m_Index, Hero->m_Index);
	EXPECT_EQ(agir->m_Team, TEAM_PLAYER);
	EXPECT_EQ(agir->m_CharInfo.Index, 7) << "the creature's own record";
	// This differs from the skill's only state, 0x03010001, so it comes from the creature's name.
	// The "ghost" summon, whose name has no such entry, starts in the skill's state instead.
	EXPECT_EQ(agir->m_CurState, 0x0405004Du);
	ASSERT_EQ(agir->m_CurrentSkillUseList.size(), 1u) << "the summon command is queued once";
	const GameCommon::SSKILL_USE& u = agir->m_CurrentSkillUseList.front();
	EXPECT_EQ(u.SkillID, 36);
	EXPECT_EQ(u.Caster, Hero->m_Index);
	ASSERT_EQ(u.Targets.size(), 1u);
	// Target type 1 may pick either enemy, so both are accepted.
	EXPECT_TRUE(u.Targets.front() == Goblin->m_Index || u.Targets.front() == Wolf->m_Index);
	EXPECT_EQ(Hero->m_TargetList, u.Targets);
	EXPECT_EQ(agir->m_StageLocation, Hero->m_StageLocation);
	EXPECT_EQ(agir->m_StageDirection, vector3df(0.0f, 1.0f, 0.0f));
	ASSERT_NE(agir->GetMeshNode(), nullptr);
	ASSERT_NE(Hero->GetMeshNode(), nullptr);
	EXPECT_FALSE(Hero->GetMeshNode()->isVisible()) << "the caster's team steps aside";
	EXPECT_FALSE(Mage->GetMeshNode()->isVisible());
	EXPECT_TRUE(Goblin->GetMeshNode()->isVisible());
}

TEST_F(FighterSummon, ASummonedCreatureRollsTheDiceOfTheRunsSeed)
{
	creature("agir", true);
	Skill(36).States = {0x03010001};
	Skill(36).TargetType = 1;
	// The creature's first rolls in a battle begun from a run's seed.
	const auto rolls = [this](pelune::u32 seed) {
		// The run's seed has to be set before SeedBattle, and the battle seeded before the summon,
		// for the creature's dice to depend on it.
		pelune::RandomSeed::set(seed);
		CBattleManager::SeedBattle();
		Hero->SummonMonster("agir", 36);
		std::vector<float> drawn;
		// Each call adds another creature to the hero's list, so back() is the one summoned in
		// this round.
		for (int i = 0; i < 4; ++i)
			drawn.push_back(Hero->m_SummonList.back()->RollDice());
		return drawn;
	};
	const std::vector<float> first = rolls(41), again = rolls(41), other = rolls(42);
	// The run's seed is global state and would otherwise carry over into later tests.
	pelune::RandomSeed::clear();
	EXPECT_EQ(first, again) << "the same seed, the same dodges and criticals";
	EXPECT_NE(first, other) << "another seed, other dice";
}

TEST_F(FighterSummon, CreaturesWithoutTableStateOrModelStillRunSafely)
{
	creature("ghost", true);
	creature("nomodel", false);
	Skill(36).States = {0x03010001};
	pelune::test::LogCapture log;
	Hero->SummonMonster("ghost", 36);
	Hero->SummonMonster("nomodel", 36);
	Hero->SummonMonster("unknown_name", 36);
	ASSERT_EQ(Hero->m_SummonList.size(), 3u);
	// The list keeps the order of the calls, which is how each pointer is matched to its name.
	auto it = Hero->m_SummonList.begin();
	CCharacterLogic* ghost = *it++;
	CCharacterLogic* nomodel = *it++;
	CCharacterLogic* unknown = *it;
	EXPECT_EQ(ghost->m_CurState, 0x03010001u) << "a name outside the table runs only the skill's states";
	EXPECT_EQ(nomodel->GetMeshNode(), nullptr);
	EXPECT_FALSE(log.lines().empty()) << "the missing model is reported";
	EXPECT_EQ(unknown->m_CharInfo.Index, 0) << "an empty record";
	// Looking up an unknown name must not insert an empty record. count() is used here because
	// operator[] would add one itself.
	EXPECT_EQ(CCharacterManager::GetInstance()->m_mapCharInfo.count("unknown_name"), 0u);
	// Nothing is checked afterwards: the frames only have to run with fighters that lack a mesh or
	// a record.
	Step(33, 10);
}

TEST_F(FighterSummon, ScriptEffectOfTheSameKeyEndsTheFirstOne)
{
	Hero->PlayEffect("glow", "fe_fx", "", -1);
	ASSERT_EQ(Battle->m_mapEffect.count("glow"), 1u);
	// This pointer is read again after the key has passed to another effect, so replacing an
	// effect must mark it finished and not destroy it on the spot.
	CEffect* first = Battle->m_mapEffect["glow"].get();
	ASSERT_NE(first, nullptr);
	EXPECT_FALSE(first->m_bFinished);
	EXPECT_EQ(first->m_nLoopCount, -1);

	Hero->PlayEffect("glow", "fe_fx", "", 2);
	EXPECT_TRUE(first->m_bFinished);
	EXPECT_EQ(first->m_nLoopCount, 0);
	CEffect* second = Battle->m_mapEffect["glow"].get();
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second, first);
	EXPECT_EQ(second->m_nLoopCount, 2);

	pelune::test::LogCapture log;
	// The running effect is ended even though its successor cannot be created, and the key then
	// disappears from the map.
	Hero->PlayEffect("glow", "fe_no_such_effect", "", 1);
	EXPECT_TRUE(second->m_bFinished);
	EXPECT_EQ(Battle->m_mapEffect.count("glow"), 0u) << "nothing new is kept for a missing resource";
	EXPECT_TRUE(log.contains("fe_no_such_effect"));
}

TEST_F(FighterSummon, EffectsTakeTheBoneTheyAreGiven)
{
	// One frame runs first so that the bone's absolute transformation is up to date when it is
	// read. No further frame follows, which allows exact comparison of positions.
	Step(33);
	pelune::scene::ISceneNode* head = Hero->GetMeshNode()->getSceneNodeFromName("Bip01_Head");
	ASSERT_NE(head, nullptr);
	const vector3df at = translation(head->getAbsoluteTransformation());

	Hero->PlayEffect("crown", "fe_fx", "Bip01_Head", 1);
	CEffect* crown = Battle->m_mapEffect["crown"].get();
	ASSERT_NE(crown, nullptr);
	EXPECT_EQ(translation(crown->GetMeshNode()->getAbsoluteTransformation()), at);

	// The key is neither the script key "spark" nor the resource "fe_fx", so this bone applies
	// only when SetEffectPos is given "fe_spark".
	CLogicRefTable::m_mapEffectNamePosName["fe_spark"] = "Bip01_Head";
	Hero->PlayEffect("spark", "fe_fx", "", 1);
	CEffect* spark = Battle->m_mapEffect["spark"].get();
	ASSERT_NE(spark, nullptr);
	// Moved well away first, so that staying put and jumping to the bone give different results.
	// setPosition changes only the relative position, hence the explicit update of the absolute
	// one.
	spark->GetMeshNode()->setPosition(vector3df(9.0f, 9.0f, 9.0f));
	spark->GetMeshNode()->updateAbsolutePosition(false);
	const vector3df before = translation(spark->GetMeshNode()->getAbsoluteTransformation());
	Hero->SetEffectPos(spark, "fe_unknown");
	EXPECT_EQ(translation(spark->GetMeshNode()->getAbsoluteTransformation()), before) << "no bone name: stays";
	Hero->SetEffectPos(spark, "fe_spark");
	EXPECT_EQ(translation(spark->GetMeshNode()->getAbsoluteTransformation()), at);
	// A null effect has to be accepted, and the call only needs to return.
	Hero->SetEffectPos(nullptr, "fe_spark");
}

TEST_F(FighterSummon, SynergyBindingPlacesOnTheGroundAndReleasesHome)
{
	// The harness's stage is flat ground at z 0 reaching 3000 from the origin.
	const struct
	{
		// The first point keeps X and Y and drops from 70 to the ground at 0. The second lies at X
		// 5000, beyond the 3000 the stage reaches, and falls back to the origin.
		vector3df Point, Placed;
	} cases[] = {{vector3df(50.0f, 60.0f, 70.0f), vector3df(50.0f, 60.0f, 0.0f)},
	             {vector3df(5000.0f, 60.0f, 70.0f), vector3df(0.0f, 0.0f, 0.0f)}};
	for (const auto& c : cases)
	{
		vector3df point = c.Point;
		// Reset in each round, so the checks show that this very bind switched synergy on and made
		// the mesh visible.
		Battle->m_bSynergyActive = false;
		Hero->GetMeshNode()->setVisible(false);
		Hero->BindSynergyCharacter(point);
		EXPECT_NEAR((Hero->m_vPos - c.Placed).getLength(), 0.0f, 1e-3f) << c.Point.X;
		EXPECT_TRUE(Hero->m_bSynergyBound);
		EXPECT_TRUE(Battle->m_bSynergyActive);
		EXPECT_TRUE(Hero->GetMeshNode()->isVisible());
	}

	Hero->UnBindSynergyCharacter();
	EXPECT_FALSE(Hero->m_bSynergyBound);
	EXPECT_EQ(Hero->m_vPos, Hero->m_StageLocation);
	// Measured from the position after the release, so the hero must face the goblin from home and
	// not from the place of the binding.
	vector3df toGoblin = Goblin->m_vPos - Hero->m_vPos;
	toGoblin.normalize();
	EXPECT_NEAR(Hero->m_vDir.X, toGoblin.X, 1e-4f);
	EXPECT_NEAR(Hero->m_vDir.Y, toGoblin.Y, 1e-4f);
}

TEST_F(FighterSummon, ModelChangeNeedsBothResourceEntries)
{
	pelune::scene::ISceneNode* before = Hero->GetMeshNode();
	ASSERT_NE(before, nullptr);
	EXPECT_TRUE(Hero->IsAnimationName("cast"));
	pelune::test::LogCapture log;
	// The first name exists and the second does not. Mesh and clips must both stay as they were,
	// so a half-finished change would be caught here.
	Hero->ReloadMeshAndAnimator("fa_goblin", "fe_missing");
	EXPECT_EQ(Hero->GetMeshNode(), before);
	EXPECT_TRUE(Hero->IsAnimationName("cast"));
	EXPECT_FALSE(log.lines().empty());

	Hero->ReloadMeshAndAnimator("fa_goblin", "fa_wolf");
	ASSERT_NE(Hero->GetMeshNode(), nullptr);
	// The hero could play "cast" before the change, so its absence shows that the clips were
	// replaced along with the mesh.
	EXPECT_FALSE(Hero->IsAnimationName("cast")) << "the beast's clips";
	EXPECT_TRUE(Hero->IsAnimationName("attack"));
	Step(33, 3);
}

} // namespace
