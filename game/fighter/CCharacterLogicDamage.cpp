// The fighter's side of the battle arithmetic: the balance scripts' damage, evasion and
// critical answers, the magic and element formulas, and every change of HP.
#include <cmath>
#include <limits>

#include "core/os.h"
#include "core/position2d.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterArithmetic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace fighterdamage
{

//! Shows the critical mark at the head of target with the given slot argument.
void showCriticalHit(const CCharacterLogic& fighter, CCharacterLogic& target, int slot)
{
	// The head position is projected from the scene to screen pixels, since the mark is drawn by
	// the battle screen.
	const core::position2d<s32> at = CBuff::ToScreen(fighter.m_pApp, target.GetHeadPos());
	if (IBattleUI* ui = CBuff::GetBattleUI(&fighter))
		ui->showCritical(at.X, at.Y, slot);
}

} // namespace fighterdamage

} // namespace

// Gathers the arguments for the balance script, which holds the formula itself. A missing attacker
// or target gives 0 damage.
int CCharacterLogic::CalculateDamage(short attacker, SSkillInfo& skill, short target, float critical, int hits,
                                     bool showCritical)
{
	// -1 asks for the number of "hit" events to be counted here. A count of 0 is passed to the
	// script as 1.
	if (hits == -1)
		hits = GetEventCountFromEventName("hit");
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* a = db->GetCharacterLogic(attacker);
	CCharacterLogic* t = db->GetCharacterLogic(target);
	if (!a || !t)
	{
		os::Printer::logf(ELL_WARNING, "CalculateDamage: no fighter in slot %d or %d", attacker, target);
		return 0;
	}
	const int number = db->m_mapSkillIndex[skill.Key];
	// The script knows fighters by team and index within the team, not by slot, so both are
	// converted. The order of the seven integers has to match the format string.
	const float r = CScriptManager::GetInstance()->CallFunction_Return_va("CalculateDamage", false, "iiiiiii>",
		static_cast<int>(a->m_Team), static_cast<int>(a->GetTeamIndex()), static_cast<int>(t->m_Team),
		static_cast<int>(t->GetTeamIndex()), number, LuaGlue::ToInt(critical), hits == 0 ? 1 : hits);
	// Only a factor above 1 counts as critical; 1.0 is the ordinary strike that CalculateCritical
	// returns by default.
	if (critical > 1.0f && showCritical)
		fighterdamage::showCriticalHit(*this, *t, t->m_Index);
	return LuaGlue::ToInt(r);
}

float CCharacterLogic::CalculateCritical()
{
	// Summoned creatures' attacks never strike critically.
	if (StateKindStep(m_CurState) == 0x04050000u)
		return 1.0f;
	// The script reads the fighter's own die, not a generator every tap and frame draws from.
	const float factor = CScriptManager::GetInstance()->CallFunction_Return_va("CalculateCritical", false, "iid>",
		static_cast<int>(m_Team), static_cast<int>(GetTeamIndex()), static_cast<double>(RollDice()));
	// A failed script reads as 0, which would pass for a critical strike of no damage.
	if (factor == 0.0f || !std::isfinite(factor))
	{
		os::Printer::logf(ELL_WARNING, "CalculateCritical gave no factor for slot %d; 1.0 is used", m_Index);
		return 1.0f;
	}
	return factor;
}

// Returns true when the target dodges. Limit breaks cannot be dodged, and a missing target never
// dodges.
bool CCharacterLogic::CalculateEvade(int skill, short target)
{
	if (GetKind() == KIND_LIMITBREAK)
		return false;
	CCharacterLogic* t = CCharacterManager::GetInstance()->GetCharacterLogic(target);
	if (!t)
		return false;
	const float r = CScriptManager::GetInstance()->CallFunction_Return_va("CalculateEvade", false, "iiiiid>",
		static_cast<int>(m_Team), static_cast<int>(GetTeamIndex()), static_cast<int>(t->m_Team),
		static_cast<int>(t->GetTeamIndex()), skill, static_cast<double>(RollDice()));
	// Any answer but 0 is a dodge. A failed script reads as 0, so the strike then hits.
	return r != 0.0f;
}

void CCharacterLogic::ShowHPNumber(float delta)
{
	// A change of 0 shows nothing. Losses are negated below, so the screen receives a positive
	// number either way.
	IBattleUI* ui = delta != 0.0f ? battleUI() : nullptr;
	if (!ui)
		return;
	const core::position2d<s32> at = CBuff::ToScreen(m_pApp, GetHeadPos());
	if (delta > 0.0f)
		ui->SetHeal(m_Index, LuaGlue::ToInt(delta), at.X, at.Y);
	else
		ui->SetDamage(m_Index, LuaGlue::ToInt(-delta), at.X, at.Y);
}

// Applies a change of HP, negative for damage, and starts the reaction to it: a last strike, the
// hit state or none. An immortal fighter ignores losses but can still be healed.
void CCharacterLogic::ModifyHP(float delta, bool show)
{
	if (m_bImmortal && delta < 0.0f)
		return;
	GameCommon::SCharStat& stat = m_CharInfo.Stat;
	// Shown before clamping, so the full blow is seen: with 30 HP left, a delta of -50 shows 50.
	if (show)
		ShowHPNumber(delta);
	float h = stat.HP + delta;
	if (h <= 0.0f)
	{
		// One last strike per life: a pending final attack is neither restarted nor broken off.
		if (m_FinalAttack != 1 && !IsFallen())
		{
			if (stat.Conditions.IsDeBuffEnable("final attack"))
			{
				// The flag is raised before the strike starts, so further blows during it do not
				// start another. OnSkillEnd lowers it and runs the death check.
				m_FinalAttack = 1;
				std::list<short> targets;
				GetTargetID(GetBasicAttack(), targets, m_Team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER, TargetPick::BySkill);
				ExcuteSkillRightNow(targets, GetBasicAttack());
			}
			else
			{
				// The state change sees the blow: a film broken off by it ends in death.
				stat.HP = 0.0f;
				CharStateStart(STATE_HITTED);
			}
		}
		h = 0.0f;
	}
	else if (h > static_cast<float>(stat.MaxHP))
		h = static_cast<float>(stat.MaxHP);
	else if (delta < 0.0f)
	{
		// A blow that is survived interrupts only these kinds of state. A fighter in the middle of
		// another action keeps acting and just loses the HP.
		const u32 kind = GetKind();
		if (kind == KIND_IDLE || kind == KIND_HITTED || kind == KIND_DEAD || kind == KIND_OUT)
			CharStateStart(STATE_HITTED);
	}
	// h was computed before any state change, so this store overrides whatever was written to HP
	// in between. At 480 of 500, a heal of 50 ends at 500.
	stat.HP = h;
	if (m_Team == TEAM_PLAYER && !m_bSummoned)
		if (IBattleUI* ui = battleUI())
			ui->setCharacter_HP(m_Index, LuaGlue::ToInt(stat.HP), static_cast<int>(stat.MaxHP));
}

// Returns the damage of one strike, not of the whole spell. For example, power 60, magic attack 40
// and percent 100 give (60 + 40) * 2 = 200. Defence 170 would leave 30, but the floor of 30
// percent raises it to 60. The random spread gives 57 to 63, and three strikes take 19 to 21 each.
int CCharacterLogic::CalculateMagicDamage(int power, int percent, short target, float critical, bool showCritical)
{
	int strikes = GetEventCountFromEventName("hit");
	// Without "hit" events the spell counts as one strike, which also keeps the division at the
	// end valid.
	if (strikes <= 0)
		strikes = 1;
	CCharacterLogic* t = CCharacterManager::GetInstance()->GetCharacterLogic(target);
	// A missing target counts as having no defence.
	const int defence = t ? t->m_CharInfo.Stat.MagicDefence : 0;
	const float base = (static_cast<float>(power) + static_cast<float>(m_CharInfo.Stat.MagicAttack)) *
	                   (static_cast<float>(percent) / 100.0f + 1.0f);
	// With showCritical off the factor itself is dropped, not just the mark on the screen.
	if (!showCritical)
		critical = 1.0f;
	else if (critical > 1.0f && t)
		fighterdamage::showCriticalHit(*this, *t, 0);
	const int m = LuaGlue::ToInt(base * critical);
	const float floor = 3.0f / 10.0f * static_cast<float>(m);
	// The saturating sum holds at the ends of the int range, so an extreme attack or defence
	// cannot wrap around and change sign.
	int d = fighterAddSaturated(m, -defence);
	if (static_cast<float>(d) < floor)
		d = LuaGlue::ToInt(floor);
	d = fighterAddSaturated(d, static_cast<int>(getRand() % 7) - 3);
	return d > 0 ? d / strikes : 1;
}

// Adjusts finished damage by the attacker's bonus and the target's guard for one element. Element
// 0 means none and passes the damage through, as do an unknown element and a missing fighter.
int CCharacterLogic::CalculateElementDamage(short attacker, int element, int damage, short target)
{
	if (element == 0)
		return damage;
	if (element < 1 || element > GameCommon::Element::Count)
	{
		os::Printer::logf(ELL_WARNING, "CalculateElementDamage: element %d is out of range", element);
		return damage;
	}
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* a = db->GetCharacterLogic(attacker);
	CCharacterLogic* t = db->GetCharacterLogic(target);
	if (!a || !t)
		return damage;
	// Elements count from 1, the entries from 0; the range check above keeps the index valid.
	const GameCommon::Element::SEntry& up = a->m_CharInfo.Stat.Elements.Entries[element - 1];
	const GameCommon::Element::SEntry& guard = t->m_CharInfo.Stat.Elements.Entries[element - 1];
	const int v = LuaGlue::ToInt(static_cast<float>(damage) + up.DamageUp);
	// Absorption goes before resistance and turns the sign: 200 damage with Absorb 50 returns
	// -100.
	if (LuaGlue::ToInt(guard.Absorb) > 0)
		return LuaGlue::ToInt(-static_cast<float>(v) * (guard.Absorb / 100.0f));
	// Above 100 the formula below would turn negative and read like absorption, so it stops at 0.
	// Below that, 200 damage with Halved 25 gives 150.
	if (guard.Halved > 100.0f)
		return 0;
	return LuaGlue::ToInt(static_cast<float>(v) * ((100.0f - guard.Halved) / 100.0f));
}
