// Target slots of commands, the victims of confused fighters, the nearest opponent, waking
// the other side, and the automatic fighter's choice of action with its script pickers.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "core/os.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! This file's copy of the battle generator.
CFighterRandom s_FbTargetsRandom;

namespace fightertargets
{

// All callers share one sequence, so adding, dropping or reordering a draw changes the outcome of
// the later ones.
u32 nextRandom() { return s_FbTargetsRandom.Next(); }

CCharacterManager* manager() { return CCharacterManager::GetInstance(); }

//! The skill's record; an id without one reads as an empty record.
SSkillInfo& skillOf(int skill) { return manager()->m_mapSkillInfo[skill]; }

TEAM_TYPE otherOf(TEAM_TYPE team) { return team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER; }

//! Number of members of a side.
int teamSize(TEAM_TYPE team)
{
	const CCharacterManager* m = manager();
	return team == TEAM_PLAYER ? m->m_nPartyNum : m->m_nEnemyNum;
}

//! Battle slot of member i of a side.
short slotOf(TEAM_TYPE team, int i)
{
	// Enemies follow the party: with a party of 3, enemy member 1 is slot 4.
	return static_cast<short>(team == TEAM_PLAYER ? i : manager()->m_nPartyNum + i);
}

int slotCount()
{
	const CCharacterManager* m = manager();
	return m->m_nPartyNum + m->m_nEnemyNum;
}

CCharacterLogic* at(int slot) { return manager()->GetCharacterLogic(static_cast<s16>(slot)); }

bool living(const CCharacterLogic* f) { return f && !f->IsFallen(); }

//! First living member of a side, or -1.
short firstLiving(TEAM_TYPE team)
{
	const int n = teamSize(team);
	for (int i = 0; i < n; ++i)
		if (living(manager()->GetCharacterLogic(static_cast<u16>(i), team)))
			return slotOf(team, i);
	return -1;
}

//! Appends the slots of the living members of a side in team order; how many.
int appendLiving(TEAM_TYPE team, std::list<short>& list)
{
	int added = 0;
	const int n = teamSize(team);
	for (int i = 0; i < n; ++i)
		if (living(manager()->GetCharacterLogic(static_cast<u16>(i), team)))
		{
			list.push_back(slotOf(team, i));
			++added;
		}
	return added;
}

//! MP cost at most the MP and limit cost at most the limit gauge, as floats.
bool affordable(const CCharacterLogic& f, const SSkillInfo& s)
{
	// Both conditions must hold, and an exact match is enough: 20 MP pays for a cost of 20.
	return static_cast<float>(s.MPCost) <= f.m_CharInfo.Stat.MP &&
	       s.LimitCost <= static_cast<float>(f.m_CharInfo.LimitGauge);
}

bool hasBuff(const SSkillInfo& s, int buff)
{
	for (const SBuffInfo& b : s.Buffs)
		if (b.Kind == buff)
			return true;
	return false;
}

int powerOf(const SSkillInfo& s)
{
	// A skill with none of these values sums to 0, which the greatest damage picker uses to leave
	// it out.
	return s.Damage + s.MagicDamage + s.ElementValue + s.Attack + s.MagicAttack;
}

//! Float to an unsigned integer, toward zero; negative values give 0.
u32 wholeUnsigned(float v)
{
	// Written as a negated comparison so that NaN gives 0 as well. Together with the upper limit
	// below it keeps the cast in range, as casting a float outside it is undefined.
	if (!(v > 0.0f))
		return 0;
	if (v >= 4294967295.0f)
		return 0xFFFFFFFFu;
	return static_cast<u32>(v);
}

//! Uniform draw from a candidate list, 0 when it is empty.
int draw(const std::vector<int>& candidates)
{
	// Must come before the modulo, which would divide by zero on an empty list. The pickers use 0
	// for no skill.
	if (candidates.empty())
		return 0;
	return candidates[nextRandom() % candidates.size()];
}

//! The target value g: the MP cost the fighter's AI prefers.
float targetValue(const CCharacterLogic& f)
{
	// Example: MaxMP 200 starts at 10; levels of 20 on the own side against 30 make it 15, and a
	// side with HP left doubles it to 30. If the own side is below 30 percent of its total HP,
	// another doubling gives 60. Stronger opposition thus leads to dearer skills.
	float g = static_cast<float>(f.m_CharInfo.Stat.MaxMP) / 20.0f;
	double sumMaxHp = 0, sumHp = 0, sumLevel = 0, otherLevel = 0;
	const int count = slotCount();
	for (int slot = 0; slot < count; ++slot)
	{
		const CCharacterLogic* c = at(slot);
		if (!c)
			continue;
		if (c->m_Team == f.m_Team)
		{
			sumMaxHp += c->m_CharInfo.Stat.MaxHP;
			sumHp += c->m_CharInfo.Stat.HP;
			sumLevel += c->m_CharInfo.Level;
		}
		else
			otherLevel += c->m_CharInfo.Level;
	}
	if (sumHp < 0.3 * sumMaxHp)
		g *= 2.0f;
	// The zero tests avoid a division by zero when no level was summed.
	if (sumLevel != 0)
		g *= static_cast<float>(otherLevel / sumLevel);
	if (sumHp != 0)
		g *= 2.0f;
	return g;
}

int distance(float g, const SSkillInfo& s)
{
	// The fraction is cut off, so close costs can tie: with g at 30.5, costs of 30 and 31 both
	// have distance 0.
	return static_cast<int>(std::fabs(g - static_cast<float>(s.MPCost)));
}

} // namespace fightertargets

//! The first candidate, then every later one costing at most as much MP as the chosen one.
struct SFbtgtKillChoice
{
	bool Found = false;
	GameCommon::SSKILL_USE Use;
	s32 Cost = 0;

	void Offer(const GameCommon::SSKILL_USE& use, s32 cost)
	{
		// An equal cost replaces the held choice: offers costing 8, 5 and 5 end with the third.
		if (!Found || cost <= Cost)
		{
			Found = true;
			Use = use;
			Cost = cost;
		}
	}
};

} // namespace

// Works in stages: settle the side and the kind of pick, fill the list, drop the fallen, fall back
// to the first living member, then copy the result to m_TargetList. Even a mere query through this
// method therefore changes m_TargetList, unless the caller passed that very list.
void CCharacterLogic::GetTargetID(int skill, std::list<short>& list, TEAM_TYPE team, TargetPick target)
{
	list.clear();
	// An unknown id is added to the skill map as an empty record by this lookup.
	const SSkillInfo& r = fightertargets::skillOf(skill);
	// Here the skill's own target type overrides the team argument in the four cases below, and
	// the whole-side types also change the pick, so the second switch sees WholeSide.
	if (target == TargetPick::BySkill)
	{
		switch (skillTargetOf(r.TargetType))
		{
		case SkillTarget::Ally:
			team = m_Team;
			break;
		case SkillTarget::Opponent:
			team = fightertargets::otherOf(m_Team);
			break;
		case SkillTarget::AllAllies:
			team = m_Team;
			target = TargetPick::WholeSide;
			break;
		case SkillTarget::AllOpponents:
			team = fightertargets::otherOf(m_Team);
			target = TargetPick::WholeSide;
			break;
		default:
			break;
		}
	}
	CCharacterManager* m = fightertargets::manager();
	// The size is read after the side is settled; reading it earlier would count the wrong team.
	const int n = fightertargets::teamSize(team);
	switch (target)
	{
	case TargetPick::Caster:
		list.push_back(m_Index);
		break;
	case TargetPick::Focus:
		// the enemy focus is an index within the enemy side
		list.push_back(team == TEAM_PLAYER ? static_cast<short>(m->m_nPartyFocus)
		                                   : fightertargets::slotOf(TEAM_ENEMY, m->m_nEnemyFocus));
		break;
	case TargetPick::Weakest:
	{
		// The lowest HP so far is kept as a whole number, so 50.7 is stored as 50 and a later 50.3
		// doesn't replace it. Near ties go to the earlier member.
		short choice = -1;
		u32 minimum = 0;
		for (int i = 0; i < n; ++i)
		{
			const CCharacterLogic* c = m->GetCharacterLogic(static_cast<u16>(i), team);
			if (!fightertargets::living(c))
				continue;
			const float hp = c->m_CharInfo.Stat.HP;
			if (choice < 0 || hp < static_cast<float>(minimum))
			{
				choice = fightertargets::slotOf(team, i);
				minimum = fightertargets::wholeUnsigned(hp);
			}
		}
		if (choice >= 0)
			list.push_back(choice);
		break;
	}
	case TargetPick::WholeSide:
		for (int i = 0; i < n; ++i)
			list.push_back(fightertargets::slotOf(team, i));
		break;
	case TargetPick::BySkill:
		// Such a fighter aims at what the party's focused fighter has in m_FocusTarget. Without a
		// focus it picks at random with std::rand, which doesn't advance the shared generator.
		if (m_CharInfo.Tendency == 2 && team == fightertargets::otherOf(m_Team))
		{
			const CCharacterLogic* leader = m->GetCharacterLogic(static_cast<s16>(m->m_nPartyFocus));
			if (leader)
			{
				if (leader->m_FocusTarget >= 0)
					list.push_back(leader->m_FocusTarget);
				else if (n > 0)
					list.push_back(fightertargets::slotOf(team, std::rand() % n));
			}
		}
		else if (n > 0)
			list.push_back(fightertargets::slotOf(team, static_cast<int>(fightertargets::nextRandom() % static_cast<u32>(n))));
		break;
	default:
		break;
	}
	// The picks above can land on a fallen fighter, so these are removed here. The iterator comes
	// from erase, as the erased one is no longer valid.
	for (auto it = list.begin(); it != list.end();)
	{
		const CCharacterLogic* c = fightertargets::at(*it);
		if (c && c->IsFallen())
			it = list.erase(it);
		else
			++it;
	}
	// An emptied list gets the first living member of the chosen side; if nobody there is alive,
	// it stays empty.
	if (list.empty())
	{
		const short first = fightertargets::firstLiving(team);
		if (first >= 0)
			list.push_back(first);
	}
	if (&list != &m_TargetList)
		m_TargetList = list;
}

// Handles two target types itself and leaves the others to GetTargetID. Those two append without
// clearing, so the caller should pass an empty list.
void CCharacterLogic::GetAutoTargetID(std::list<short>& list, int skill)
{
	const CCharacterManager* m = fightertargets::manager();
	switch (skillTargetOf(fightertargets::skillOf(skill).TargetType))
	{
	case SkillTarget::EitherSide:
		// The number isn't used, but the draw moves the shared sequence on, so removing it would
		// change later rolls.
		fightertargets::nextRandom();
		for (int i = 0; i < m->m_nPartyNum; ++i)
			list.push_back(static_cast<short>(i));
		break;
	case SkillTarget::Everyone:
		for (int slot = 0; slot < fightertargets::slotCount(); ++slot)
			list.push_back(static_cast<short>(slot));
		break;
	default:
		GetTargetID(skill, list, m_Team, TargetPick::BySkill);
		break;
	}
	if (&list != &m_TargetList)
		m_TargetList = list;
}

// Picks victims from both sides without regard to friend or foe. One slot is drawn at the start
// for every target type, even when that type doesn't use it.
void CCharacterLogic::GetChaosTargetID(int skill, std::list<short>& list)
{
	list.clear();
	const int count = fightertargets::slotCount();
	if (count <= 0)
		return;
	int h = static_cast<int>(fightertargets::nextRandom() % static_cast<u32>(count));
	const SkillTarget t = skillTargetOf(fightertargets::skillOf(skill).TargetType);
	// Relies on the order of the enum: this covers Opponent and the values before it.
	if (t <= SkillTarget::Opponent)
	{
		// An attack shouldn't land on its user, so the next slot is taken, wrapping around: with 5
		// slots, 4 moves to 0.
		if (t == SkillTarget::Opponent && h == m_Index)
			h = (h + 1) % count;
		// A fallen victim is replaced by the first living slot, again skipping the user for an
		// attack. If there is none, the drawn slot stays.
		const CCharacterLogic* c = fightertargets::at(h);
		if (c && c->IsFallen())
			for (int s = 0; s < count; ++s)
				if (fightertargets::living(fightertargets::at(s)) && (t != SkillTarget::Opponent || s != m_Index))
				{
					h = s;
					break;
				}
		list.push_back(static_cast<short>(h));
	}
	else if (t == SkillTarget::AllAllies || t == SkillTarget::AllOpponents)
	{
		// An even chance: 0 to 49 takes the party, 50 to 99 the enemies. The other side is used
		// when the chosen one has no living member.
		const TEAM_TYPE side = fightertargets::nextRandom() % 100 >= 50 ? TEAM_ENEMY : TEAM_PLAYER;
		if (fightertargets::appendLiving(side, list) == 0)
			fightertargets::appendLiving(fightertargets::otherOf(side), list);
	}
	else if (t == SkillTarget::FallenAlly || t == SkillTarget::FallenOpponent)
	{
		// For skills aimed at the fallen the test is reversed: a living pick gives way to the
		// first fallen slot, and stays if nobody has fallen.
		if (fightertargets::living(fightertargets::at(h)))
			for (int s = 0; s < count; ++s)
			{
				const CCharacterLogic* c = fightertargets::at(s);
				if (c && c->IsFallen())
				{
					h = s;
					break;
				}
			}
		list.push_back(static_cast<short>(h));
	}
	else if (t == SkillTarget::Everyone)
	{
		// The confused fighter itself is included as long as it stands.
		for (int s = 0; s < count; ++s)
			if (fightertargets::living(fightertargets::at(s)))
				list.push_back(static_cast<short>(s));
	}
}

// The first pass skips the fallen and the second accepts them, so null means that no opponent
// exists or, with visibleOnly, that none has a visible node. Equal distances keep the earlier
// member.
CCharacterLogic* CCharacterLogic::GetNearestEnemy(bool visibleOnly)
{
	const TEAM_TYPE other = fightertargets::otherOf(m_Team);
	const int n = fightertargets::teamSize(other);
	for (int pass = 0; pass < 2; ++pass)
	{
		CCharacterLogic* nearest = nullptr;
		float best = 0.0f;
		for (int i = 0; i < n; ++i)
		{
			CCharacterLogic* c = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(i), other);
			if (!c || (pass == 0 && c->IsFallen()))
				continue;
			if (visibleOnly)
			{
				const scene::ISceneNode* node = c->GetMeshNode();
				if (!node || !node->isVisible())
					continue;
			}
			const float d = m_vPos.getDistanceFrom(c->m_vPos);
			if (!nearest || d < best)
			{
				nearest = c;
				best = d;
			}
		}
		if (nearest)
			return nearest;
	}
	return nullptr;
}

// Gives the stage direction when there is nobody to face, and a zero vector when both stand on the
// same spot, where no direction can be computed.
vector3df CCharacterLogic::GetDirToCharacter(CCharacterLogic* other)
{
	if (!other)
		return m_StageDirection;
	vector3df d = other->m_vPos - m_vPos;
	if (d.getLengthSQ() == 0.0f)
		return vector3df(0.0f, 0.0f, 0.0f);
	return d.normalize();
}

void CCharacterLogic::SendRecognizeToEnemy()
{
	// Sends the notice once; later calls return while the flag stays set.
	if (m_bRecognizeSent)
		return;
	m_bRecognizeSent = true;
	const TEAM_TYPE other = fightertargets::otherOf(m_Team);
	const int n = fightertargets::teamSize(other);
	for (int i = 0; i < n; ++i)
		if (CCharacterLogic* c = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(i), other))
			c->m_bRecognized = true;
}

// For enemies, types 111 to 113 become members 0 to 2, so 112 is member 1. For the party, the last
// member whose Index equals type is taken. A type that matches nothing falls back to member 0.
CCharacterLogic* CCharacterLogic::GetCharacterLogicFromCharType(TEAM_TYPE team, int type)
{
	CCharacterManager* m = fightertargets::manager();
	int index = 0;
	if (team == TEAM_ENEMY)
	{
		if (type >= 111 && type <= 113)
			index = type - 111;
	}
	else
	{
		for (int i = 0; i < m->m_nPartyNum; ++i)
		{
			const CCharacterLogic* c = m->GetCharacterLogic(static_cast<u16>(i), TEAM_PLAYER);
			if (c && c->m_CharInfo.Index == type)
				index = i;
		}
	}
	return m->GetCharacterLogic(static_cast<u16>(index), team);
}

// Returns the first member in team order below half HP, not the one hurt the most. Exactly 50
// percent doesn't count.
CCharacterLogic* CCharacterLogic::GetNeedHealChar()
{
	const int n = fightertargets::teamSize(m_Team);
	for (int i = 0; i < n; ++i)
	{
		CCharacterLogic* c = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(i), m_Team);
		// The zero test protects the division below.
		if (!fightertargets::living(c) || c->m_CharInfo.Stat.MaxHP == 0)
			continue;
		if (c->m_CharInfo.Stat.HP / static_cast<float>(c->m_CharInfo.Stat.MaxHP) * 100.0f < 50.0f)
			return c;
	}
	return nullptr;
}

// Runs the script's choice and reads it from m_NextAIAction, not from a return value. With no
// choice, or one the MP can't pay for, the basic attack is used against the other side.
GameCommon::SSKILL_USE CCharacterLogic::GetAIAction()
{
	GameCommon::SSKILL_USE result;
	CScriptManager::GetInstance()->CallFunction_va("GetAIAction", false, "ii>", static_cast<int>(m_Team),
	                                               static_cast<int>(GetTeamIndex()));
	if (m_NextAIAction.SkillID == 107)
		os::Printer::logf(ELL_INFORMATION, "   [qdr] mana potion");
	if (m_NextAIAction.SkillID != 0)
	{
		result = m_NextAIAction;
		// Cleared once taken, so the same action isn't repeated on the next turn when the script
		// sets nothing.
		m_NextAIAction = GameCommon::SSKILL_USE();
	}
	const TEAM_TYPE other = fightertargets::otherOf(m_Team);
	if (result.SkillID != 0)
	{
		// Compares whole points, so 10.9 MP counts as 10. The signed 64-bit type avoids a mixed
		// signed and unsigned comparison.
		if (static_cast<s64>(fightertargets::wholeUnsigned(m_CharInfo.Stat.MP)) < fightertargets::skillOf(result.SkillID).MPCost)
		{
			result.SkillID = GetBasicAttack();
			// GetTargetID clears the list first, so the targets of the rejected skill don't
			// remain.
			GetTargetID(result.SkillID, result.Targets, other, TargetPick::BySkill);
		}
	}
	else
	{
		result.SkillID = GetBasicAttack();
		result.Caster = m_Index;
		GetTargetID(result.SkillID, result.Targets, other, TargetPick::BySkill);
	}
	return result;
}

// Gives the basic attack in 30 of 100 cases, else an even draw among the skills that pass the
// filters, or 0 if none does.
int CCharacterLogic::GetRandomSkillForScript()
{
	if (fightertargets::nextRandom() % 100 < 30)
		return GetBasicAttack();
	std::vector<int> candidates;
	for (s32 skill : GetTotalSkillList())
	{
		// Leaves out the skill used last, so this draw doesn't repeat it.
		if (skill == m_LastSkillUse.SkillID)
			continue;
		const int type = GetSkillType(skill);
		if (type == 4 || type == 5 || type == 6)
			continue;
		if (!fightertargets::affordable(*this, fightertargets::skillOf(skill)))
			continue;
		// This skill enters the list half of the time. The number is drawn just when the skill
		// passed the earlier tests, so the use of the generator depends on the skill list.
		if (skill == 58 && fightertargets::nextRandom() % 100 >= 50)
			continue;
		candidates.push_back(skill);
	}
	return fightertargets::draw(candidates);
}

// One roll decides the method: 0 to 39 takes the skill whose cost is nearest the target value, 40
// to 59 the one it displaced, and 60 to 99 any fitting skill at random.
int CCharacterLogic::SelectBuffSkillForScript(int buff, TARGET_TYPE)
{
	const u32 r = fightertargets::nextRandom() % 100;
	const std::list<s32> skills = GetTotalSkillList();
	if (r >= 60)
	{
		std::vector<int> candidates;
		for (s32 skill : skills)
		{
			const SSkillInfo& s = fightertargets::skillOf(skill);
			if (fightertargets::hasBuff(s, buff) && fightertargets::affordable(*this, s))
				candidates.push_back(skill);
		}
		return fightertargets::draw(candidates);
	}
	const float g = fightertargets::targetValue(*this);
	int best = 0, runnerUp = 0, bestDistance = 0;
	bool hasBest = false, hasRunnerUp = false;
	for (s32 skill : skills)
	{
		const SSkillInfo& s = fightertargets::skillOf(skill);
		if (!fightertargets::hasBuff(s, buff) || !fightertargets::affordable(*this, s))
			continue;
		const int d = fightertargets::distance(g, s);
		if (!hasBest || d < bestDistance)
		{
			// The runner-up is the previous best, not the second nearest overall: distances 9, 4
			// and 6 leave the skill with 9 as runner-up. If the first candidate is never beaten
			// there is none, and the best is returned instead.
			if (hasBest)
			{
				runnerUp = best;
				hasRunnerUp = true;
			}
			best = skill;
			bestDistance = d;
			hasBest = true;
		}
	}
	if (r < 40 || !hasRunnerUp)
		return best;
	return runnerUp;
}

// Goes through all affordable skills with the wanted buff. For types other than 4 a later match
// replaces an earlier one; type 4 is weighed by how many allies are wounded.
int CCharacterLogic::GetBuffSkillForScript(int buff, TARGET_TYPE)
{
	int result = 0;
	for (s32 skill : GetTotalSkillList())
	{
		const SSkillInfo& s = fightertargets::skillOf(skill);
		if (!fightertargets::affordable(*this, s))
			continue;
		for (const SBuffInfo& group : s.Buffs)
		{
			if (group.Kind != buff)
				continue;
			// The break leaves the loop over this skill's buffs, while the search through the
			// other skills goes on.
			if (GetSkillType(skill) != 4)
			{
				result = skill;
				break;
			}
			int wounded = 0;
			const int n = fightertargets::teamSize(m_Team);
			for (int i = 0; i < n; ++i)
			{
				const CCharacterLogic* c = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(i), m_Team);
				// Wounded means alive and below 70 percent: 69 of 100 HP counts, 70 doesn't.
				if (fightertargets::living(c) && c->m_CharInfo.Stat.HP < 0.7f * static_cast<float>(c->m_CharInfo.Stat.MaxHP))
					++wounded;
			}
			const SkillTarget target = skillTargetOf(s.TargetType);
			// With two or more wounded, a skill for all allies may replace an earlier result; with
			// one, a skill for a single ally may. Other type 4 skills are taken just while no
			// result exists, and with nobody wounded none is.
			if ((wounded >= 2 && (result == 0 || target == SkillTarget::AllAllies)) ||
			    (wounded == 1 && (result == 0 || target == SkillTarget::Ally)))
				result = skill;
		}
	}
	return result;
}

int CCharacterLogic::GetGreatestDamageSkillForScript(GameCommon::SKILL_TARGET_TYPE type)
{
	const u32 r = fightertargets::nextRandom() % 100;
	const std::list<s32> skills = GetTotalSkillList();
	// A full gauge gives an 80 percent chance to draw a skill with a limit cost of 100. These are
	// not filtered by target type. Without such a skill the code goes on below with the same roll.
	if (m_CharInfo.LimitGauge == m_CharInfo.LimitGaugeMax && r <= 79)
	{
		std::vector<int> limitBreaks;
		for (s32 skill : skills)
			if (fightertargets::skillOf(skill).LimitCost == 100.0f)
				limitBreaks.push_back(skill);
		if (!limitBreaks.empty())
			return fightertargets::draw(limitBreaks);
	}
	// Any accepts every skill; otherwise the raw target type must be equal.
	const auto fits = [type](const SSkillInfo& s) { return skillTargetOf(type) == SkillTarget::Any || s.TargetType == type; };
	if (r < 60)
	{
		const float g = fightertargets::targetValue(*this);
		int best = 0, runnerUp = 0, bestDistance = 0, bestPower = 0;
		bool hasBest = false;
		for (s32 skill : skills)
		{
			const SSkillInfo& s = fightertargets::skillOf(skill);
			const int power = fightertargets::powerOf(s);
			if (!fits(s) || power <= 0 || !fightertargets::affordable(*this, s))
				continue;
			const int d = fightertargets::distance(g, s);
			// Among equally near costs the greater power wins: at distance 3, power 120 displaces
			// 90.
			if (!hasBest || d < bestDistance || (d == bestDistance && power > bestPower))
			{
				if (hasBest)
					runnerUp = best;
				best = skill;
				bestDistance = d;
				bestPower = power;
				hasBest = true;
			}
		}
		return r < 40 ? best : runnerUp;
	}
	// Rolls from 60 up draw evenly among fitting, affordable skills without buffs, whatever their
	// power.
	std::vector<int> candidates;
	for (s32 skill : skills)
	{
		const SSkillInfo& s = fightertargets::skillOf(skill);
		if (fits(s) && s.Buffs.empty() && fightertargets::affordable(*this, s))
			candidates.push_back(skill);
	}
	return fightertargets::draw(candidates);
}

// Estimates the damage of each skill against one fighter and returns the cheapest that would fell
// it, or 0. The index counts within the team and is not a battle slot.
int CCharacterLogic::CanKillImmediatlyForScript(TEAM_TYPE team, int index)
{
	// A negative index would turn into a large number in the cast to u16 below.
	if (index < 0)
		return 0;
	SFbtgtKillChoice choice;
	for (s32 skill : GetTotalSkillList())
	{
		CCharacterLogic* target = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(index), team);
		// The target is the same for every skill, so the search can stop here.
		if (!fightertargets::living(target))
			break;
		// A copy, so the calculation can't change the shared record in the skill map.
		SSkillInfo record = fightertargets::skillOf(skill);
		const int damage = CalculateDamage(m_Index, record, target->m_Index, -1.0f, 1, false);
		// The damage must exceed the HP: 100 damage against 100 HP isn't counted.
		if (target->m_CharInfo.Stat.HP < static_cast<float>(damage) && fightertargets::affordable(*this, record))
		{
			GameCommon::SSKILL_USE use;
			use.SkillID = skill;
			choice.Offer(use, record.MPCost);
		}
	}
	return choice.Found ? choice.Use.SkillID : 0;
}

// Tries every skill on every living opponent. The argument is read for its Caster and replaced
// only on success, so after false the caller's use is as before.
bool CCharacterLogic::CanKillImmediatly(GameCommon::SSKILL_USE& use)
{
	SFbtgtKillChoice choice;
	const TEAM_TYPE other = fightertargets::otherOf(m_Team);
	const int n = fightertargets::teamSize(other);
	for (s32 skill : GetTotalSkillList())
	{
		for (int i = 0; i < n; ++i)
		{
			CCharacterLogic* member = fightertargets::manager()->GetCharacterLogic(static_cast<u16>(i), other);
			if (!fightertargets::living(member))
				continue;
			SSkillInfo record = fightertargets::skillOf(skill);
			const short slot = fightertargets::slotOf(other, i);
			const int damage = CalculateDamage(use.Caster, record, slot, -1.0f, 1, false);
			// Checks the MP alone, while the script variant above also tests the limit gauge.
			if (member->m_CharInfo.Stat.HP < static_cast<float>(damage) &&
			    m_CharInfo.Stat.MP >= static_cast<float>(record.MPCost))
			{
				GameCommon::SSKILL_USE candidate;
				candidate.SkillID = skill;
				candidate.Caster = m_Index;
				candidate.Targets.push_back(slot);
				// A skill that would fell two opponents is offered twice at the same cost, so the
				// later one becomes the target.
				choice.Offer(candidate, record.MPCost);
			}
		}
	}
	if (!choice.Found)
		return false;
	use = choice.Use;
	return true;
}

// Takes the first skill with the wanted buff without testing its cost. If none fits, the returned
// record has no skill set.
GameCommon::SSKILL_USE CCharacterLogic::GetBuffSkill(TARGET_TYPE target, TEAM_TYPE team, int buff)
{
	GameCommon::SSKILL_USE result;
	for (s32 skill : GetTotalSkillList())
	{
		bool fits = false;
		// The value 55 works as a wildcard that accepts any buff whose Kind isn't 0.
		for (const SBuffInfo& group : fightertargets::skillOf(skill).Buffs)
			if (group.Kind == buff || (buff == 55 && group.Kind != 0))
				fits = true;
		if (!fits)
			continue;
		result.SkillID = skill;
		result.Caster = m_Index;
		GetTargetID(skill, result.Targets, team, targetPickOf(target));
		break;
	}
	return result;
}

// Compares the plain Damage value alone, so a skill without it is not chosen. The strict
// comparison keeps the first of equals.
GameCommon::SSKILL_USE CCharacterLogic::GetGreatestDamageSkill(GameCommon::SKILL_TARGET_TYPE type)
{
	GameCommon::SSKILL_USE result;
	result.Caster = m_Index;
	s32 bestDamage = 0;
	for (s32 skill : GetTotalSkillList())
	{
		const SSkillInfo& s = fightertargets::skillOf(skill);
		if (s.TargetType == type && s.Damage > bestDamage && static_cast<float>(s.MPCost) <= m_CharInfo.Stat.MP)
		{
			bestDamage = s.Damage;
			result.SkillID = skill;
		}
	}
	if (result.SkillID != 0)
	{
		// Targets are filled for the two opponent types; for another type the list stays empty and
		// the caller has to choose.
		if (skillTargetOf(type) == SkillTarget::Opponent)
			GetTargetID(result.SkillID, result.Targets, fightertargets::otherOf(m_Team), TargetPick::BySkill);
		else if (skillTargetOf(type) == SkillTarget::AllOpponents)
			GetTargetID(result.SkillID, result.Targets, fightertargets::otherOf(m_Team), TargetPick::WholeSide);
	}
	return result;
}

// Returns the first type 4 skill in list order, without a cost check. A null patient leaves the
// target list empty.
GameCommon::SSKILL_USE CCharacterLogic::GetHealingSkill(CCharacterLogic* patient)
{
	GameCommon::SSKILL_USE result;
	result.Caster = m_Index;
	for (s32 skill : GetTotalSkillList())
		if (GetSkillType(skill) == 4)
		{
			result.SkillID = skill;
			if (patient)
				result.Targets.push_back(patient->m_Index);
			break;
		}
	return result;
}
