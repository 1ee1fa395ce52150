/*
 * Lets a battle script read a fighter's AI values and queue its next skill or action. Fighters are
 * addressed either by team and index or by battle slot, and a missing one gives a neutral number
 * or leaves the state alone. Skill choice is left to the fighter's own script helpers. The buff
 * candidate list lives in the character database and is shared by its users: a script clears it,
 * pushes buff ids, then asks for one, which also prunes the list.
 */
#include "game/battle/BattleGlue.h"

#include <list>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"

using pelune::s16;
using pelune::s32;

namespace
{

//! The library's own generator.
CFighterRandom g_BlaiRandom;

//! The target type GetInBuffCandidate asks the caster's buff skills for.
const TARGET_TYPE kBlaiCandidateTarget = static_cast<TARGET_TYPE>(TargetPick::BySkill);

namespace battleai
{

CCharacterManager* db() { return CCharacterManager::GetInstance(); }

} // namespace battleai

} // namespace

namespace BattleGlue
{

// GetInBuffCandidate draws from this generator, so a fixed seed makes its picks repeatable.
void SeedRand(pelune::u32 seed) { g_BlaiRandom.Seed(seed); }

int GetAIType(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? static_cast<float>(fighter->m_CharInfo.Tendency) : -1.0f);
}

// Arguments are skill, team, index, target count, then that many slots from argument 5 on.
int SetNextAIAction(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 2);
	GameCommon::SSKILL_USE use;
	use.SkillID = Int(L, 1);
	use.Caster = 0;
	if (fighter)
	{
		// Skill 0 stands for the basic attack. It is resolved before the targets, because the
		// automatic targeting below needs the real skill id.
		if (use.SkillID == 0)
			use.SkillID = fighter->GetBasicAttack();
		use.Caster = fighter->m_Index;
	}
	const s32 count = Int(L, 4);
	std::list<short> targets;
	if (count != -1)
		for (s32 k = 0; k < count; ++k)
		{
			const s32 slot = Int(L, 5 + k);
			// Slots without a fighter are dropped: 1, 9, 4 keeps 1 and 4 when both are occupied.
			// The check runs before the narrowing to short, so a large number cannot wrap into a
			// valid slot.
			if (slot >= 0 && FighterInSlot(slot))
				targets.push_back(static_cast<short>(slot));
		}
	if (!fighter)
		return 0;
	// A count below 1, or a list with no occupied slot, leaves the targeting to the fighter.
	if (targets.empty())
		fighter->GetAutoTargetID(targets, use.SkillID);
	use.Targets.assign(targets.begin(), targets.end());
	fighter->m_NextAIAction = use;
	return 0;
}

int SetNextSkill(lua_State* L)
{
	const s32 caster = Int(L, 2);
	CCharacterLogic* fighter = FighterInSlot(caster);
	if (!fighter)
		return 0;
	GameCommon::SSKILL_USE use;
	use.SkillID = Int(L, 1);
	use.Caster = static_cast<s16>(caster);
	// Targets are stored as given, narrowed to 16 bits; SetNextAIAction's slot filter and
	// automatic targeting do not apply here.
	for (s32 k = 0, count = Int(L, 3); k < count; ++k)
		use.Targets.push_back(static_cast<s16>(Int(L, 4 + k)));
	fighter->m_NextSkill = use;
	return 0;
}

int GetNextSkill(lua_State* L)
{
	const CCharacterLogic* fighter = FighterInSlot(Int(L, 1));
	return PushNumber(L, fighter ? static_cast<float>(fighter->m_NextSkill.SkillID) : 0.0f);
}

int GetRandomSkill(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? static_cast<float>(fighter->GetRandomSkillForScript()) : 0.0f);
}

int GetBuffSkill(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? static_cast<float>(fighter->GetBuffSkillForScript(Int(L, 3), Int(L, 4))) : 0.0f);
}

int SelectBuffSkill(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L,
	                  fighter ? static_cast<float>(fighter->SelectBuffSkillForScript(Int(L, 3), Int(L, 4))) : 0.0f);
}

int GetKillImmediatlySkill(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	const s32 team = Int(L, 3);
	// Another team names no target, so no skill can defeat it.
	if (!fighter || (team != TEAM_PLAYER && team != TEAM_ENEMY))
		return PushNumber(L, 0.0f);
	// The cast relies on the team check above.
	return PushNumber(L,
	                  static_cast<float>(fighter->CanKillImmediatlyForScript(static_cast<TEAM_TYPE>(team), Int(L, 4))));
}

int GetGreatestDamageSkill(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? static_cast<float>(fighter->GetGreatestDamageSkillForScript(Int(L, 3))) : 0.0f);
}

int PushBuffCandidate(lua_State* L)
{
	// Duplicates are kept, so an id pushed twice is twice as likely to be picked.
	battleai::db()->m_vecBuffCandidate.push_back(Int(L, 1));
	return 0;
}

int ClearBuffCandidate(lua_State*)
{
	// Swapping with an empty temporary also releases the storage, which clear() would keep.
	std::vector<int>().swap(battleai::db()->m_vecBuffCandidate);
	return 0;
}

int GetInBuffCandidate(lua_State* L)
{
	CCharacterLogic* caster = FighterArg(L, 1);
	const CCharacterLogic* target = FighterArg(L, 3);
	if (!caster || !target)
		return PushNumber(L, 0.0f);
	std::vector<int>& candidates = battleai::db()->m_vecBuffCandidate;
	std::vector<int> kept;
	// A buff stays only if the caster has a skill for it and the target does not carry it yet.
	for (int buff : candidates)
		if (caster->GetBuffSkillForScript(buff, kBlaiCandidateTarget) != 0 && !target->m_BuffManager.IsBuffExist(buff))
			kept.push_back(buff);
	// The pruned list replaces the shared one even when nothing is left. An id rejected for one
	// target is therefore gone for the next until it is pushed again.
	candidates.swap(kept);
	if (candidates.empty())
		return PushNumber(L, 0.0f);
	// The empty check above keeps the modulo from dividing by zero. With three candidates, a draw
	// of 7 gives index 1, the second one.
	return PushNumber(L, static_cast<float>(candidates[g_BlaiRandom.Next() % candidates.size()]));
}

int GetQueueChainBonus(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	// The first queued use by this fighter decides; later ones are not looked at.
	if (fighter)
		for (const GameCommon::SSKILL_USE& use : fighter->m_CurrentSkillUseList)
			if (use.Caster == fighter->m_Index)
				return PushNumber(L, static_cast<float>(use.BonusPercent));
	return PushNumber(L, 0.0f);
}

int GetRound(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	if (!fighter)
		return PushNumber(L, 0.0f);
	// Reading advances the counter: a stored 5 is returned and 6 remains, so a script should call
	// this once per turn it wants counted.
	return PushNumber(L, static_cast<float>(fighter->m_Round++));
}

int GetIsPerfectMove(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter && fighter->m_bPerfectMove ? 1.0f : 0.0f);
}

int GetMovedDistance(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? fighter->m_MovedDistance : 0.0f);
}

int GetMovementStat(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter ? fighter->m_CharInfo.MoveSpeed : 0.0f);
}

int GetIsBossStage(lua_State* L)
{
	const CBattleManager* battle = Battle();
	return PushNumber(L, battle && battle->m_bBossBattle ? 1.0f : 0.0f);
}

} // namespace BattleGlue
