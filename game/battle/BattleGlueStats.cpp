/*
 * Gives scripts numbered access to a fighter's stats and keyed access to skill and character
 * records. Stat calls find a fighter by team and index, then go through a pair of switches, one
 * for reading and one for writing, which must agree on what each index means. Skill readers and
 * the record completers work on maps in the character database instead. Lookups by character name
 * leave unknown names alone, while those by skill id add the missing entry.
 */
#include "game/battle/BattleGlue.h"

extern "C" {
#include <lua.h>
}

#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"

using pelune::s32;
using pelune::u16;
using pelune::u32;

namespace
{

namespace battlestats
{

CCharacterManager* db() { return CCharacterManager::GetInstance(); }

//! Element entries of the stat indices 11 to 16 (and 17 to 22, 23 to 28): Fire, Water, Wind,
//! Earth, Void, Life.
const int kBlstatElementEntry[6] = {1, 2, 3, 4, 6, 5};

//! The read form of a stat index; false for an index outside the table.
bool read(const CCharacterLogic& fighter, s32 index, float& out)
{
	const CCharacterInfo& info = fighter.m_CharInfo;
	const GameCommon::SCharStat& stat = info.Stat;
	const GameCommon::Element::SEntry* elements = stat.Elements.Entries;
	if (index >= 11 && index <= 28)
	{
		// Three blocks of six share one element order: the remainder picks the element, the block
		// picks the field. Index 19 gives (19 - 11) % 6 = 2, so entry 3 (Wind), and being in 17 to
		// 22 it reads DamageUp.
		const GameCommon::Element::SEntry& entry = elements[kBlstatElementEntry[(index - 11) % 6]];
		out = index <= 16 ? entry.Halved : index <= 22 ? entry.DamageUp : entry.Absorb;
		return true;
	}
	if (index >= 29 && index <= 34)
	{
		const auto& immunities = stat.Conditions.Immunities;
		// Indices 29 to 34 map to ailments 0 to 5. An ailment missing from the map reads as 0, the
		// same as one stored as false.
		const auto found = immunities.find(GameCommon::DeBuff::Ailments[index - 29]);
		out = found != immunities.end() && found->second ? 1.0f : 0.0f;
		return true;
	}
	switch (index)
	{
	// The value passes through u32, so a stored -1 would read as about 4.29 billion. Tendency (48)
	// is converted directly and keeps its sign.
	case 0: out = static_cast<float>(static_cast<u32>(info.Level)); return true;
	case 1: out = stat.HP; return true;
	case 2: out = stat.MP; return true;
	case 3: out = static_cast<float>(stat.MaxHP); return true;
	case 4: out = static_cast<float>(stat.MaxMP); return true;
	case 5: out = stat.Attack; return true;
	case 6: out = stat.Defence; return true;
	case 7: out = stat.MagicAttack; return true;
	case 8: out = stat.MagicDefence; return true;
	// Indices 9 and 10 read entries 7 and 8, which lie outside the six-element table above.
	case 9: out = elements[7].Halved; return true;
	case 10: out = elements[8].Halved; return true;
	case 35: out = stat.Accuracy; return true;
	case 36: out = stat.Evade; return true;
	case 37: out = stat.Critical; return true;
	// The field is signed but read as unsigned 16 bits, matching the write form: 40000 is stored
	// as -25536 and comes back as 40000.
	case 38: out = static_cast<u16>(stat.WeaponAttack); return true;
	case 39: out = stat.CriticalDamage; return true;
	case 40: out = info.MoveSpeed; return true;
	case 41: out = info.RunAnimBase; return true;
	case 42: out = info.ReturnAnimBase; return true;
	case 43: out = static_cast<float>(static_cast<u32>(info.AttackReach)); return true;
	case 44: out = static_cast<float>(stat.EXP); return true;
	case 45: out = static_cast<float>(stat.MaxEXP); return true;
	case 46: out = static_cast<float>(static_cast<u32>(info.LimitGauge)); return true;
	case 47: out = static_cast<float>(static_cast<u32>(info.LimitGaugeMax)); return true;
	case 48: out = static_cast<float>(info.Tendency); return true;
	case 49: out = static_cast<float>(static_cast<u32>(info.ScriptValue)); return true;
	case 50: out = info.Radius; return true;
	case 51: out = info.GaugeMax; return true;
	case 52: out = info.Gauge; return true;
	case 53: out = info.GaugeSpeed; return true;
	default: return false;
	}
}

//! The write form of a stat index; read-only and unknown indices change nothing.
void write(CCharacterLogic& fighter, s32 index, float value, s32 truncated)
{
	// The caller passes the same number twice, whole and with its fraction. Speeds, animation
	// bases, the radius and the gauge values take the fraction; the other writable stats take the
	// truncated number. Indices 7 to 34 can be read but not written.
	CCharacterInfo& info = fighter.m_CharInfo;
	GameCommon::SCharStat& stat = info.Stat;
	// Unsigned fields take the bit pattern, so -1 becomes 4294967295 in a 32-bit field and 65535
	// in a 16-bit one.
	const u32 bits = static_cast<u32>(truncated);
	switch (index)
	{
	case 0: info.Level = truncated; break;
	// HP and MP are floats but receive whole numbers, and nothing here limits them to MaxHP or
	// MaxMP.
	case 1: stat.HP = static_cast<float>(truncated); break;
	case 2: stat.MP = static_cast<float>(truncated); break;
	case 3: stat.MaxHP = bits; break;
	case 4: stat.MaxMP = bits; break;
	// The 16-bit stats wrap instead of saturating: 70000 is stored as 4464.
	case 5: stat.Attack = static_cast<u16>(bits); break;
	case 6: stat.Defence = static_cast<u16>(bits); break;
	case 35: stat.Accuracy = static_cast<u16>(bits); break;
	case 36: stat.Evade = static_cast<u16>(bits); break;
	case 37: stat.Critical = static_cast<u16>(bits); break;
	case 38: stat.WeaponAttack = static_cast<pelune::s16>(static_cast<u16>(bits)); break;
	case 39: stat.CriticalDamage = static_cast<u16>(bits); break;
	case 40: info.MoveSpeed = value; break;
	case 41: info.RunAnimBase = value; break;
	case 42: info.ReturnAnimBase = value; break;
	case 43: info.AttackReach = truncated; break;
	case 44: stat.EXP = bits; break;
	case 45: stat.MaxEXP = bits; break;
	case 46: info.LimitGauge = truncated; break;
	case 47: info.LimitGaugeMax = truncated; break;
	case 48: info.Tendency = truncated; break;
	case 49: info.ScriptValue = truncated; break;
	case 50: info.Radius = value; break;
	case 51: info.GaugeMax = value; break;
	case 52: info.Gauge = value; break;
	case 53: info.GaugeSpeed = value; break;
	default: break;
	}
}

//! The skill record of the first argument (the table's lookup adds a missing one).
SSkillInfo& skillOf(lua_State* L) { return db()->m_mapSkillInfo[BattleGlue::Int(L, 1)]; }

} // namespace battlestats

} // namespace

namespace BattleGlue
{

// --- fighter values ---

int GetStat(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	float value = -1.0f;
	// A missing fighter and an unknown index both answer -1, so a script cannot tell them apart,
	// nor from a stat that really holds -1.
	if (!fighter || !battlestats::read(*fighter, Int(L, 3), value))
		value = -1.0f;
	return PushNumber(L, value);
}

int SetStat(lua_State* L)
{
	// Argument 4 is read in both forms and the index decides which is used: 12.7 sets MoveSpeed to
	// 12.7 but HP to 12.
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		battlestats::write(*fighter, Int(L, 3), Num(L, 4), Int(L, 4));
	return 0;
}

int GetIsDebuff(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	if (!fighter)
		return PushNumber(L, 0.0f);
	const auto& conditions = fighter->m_CharInfo.Stat.Conditions.Conditions;
	// The condition is looked up by name. One that is present but stored as false counts as not
	// active, and asking adds nothing to the map.
	const auto found = conditions.find(Str(L, 3));
	return PushNumber(L, found != conditions.end() && found->second ? 1.0f : 0.0f);
}

int GetIsBuffExist(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	return PushNumber(L, fighter && fighter->m_BuffManager.IsBuffExist(Int(L, 3)) ? 1.0f : 0.0f);
}

// --- skill readers ---

int GetSkillAttack(lua_State* L) { return PushNumber(L, battlestats::skillOf(L).Attack); }

// Like its neighbours, this reader goes through skillOf, so asking about an unknown id leaves a
// new record in the table.
int GetSkillDamage(lua_State* L) { return PushNumber(L, static_cast<float>(battlestats::skillOf(L).Damage)); }

int GetSkillMagicAttack(lua_State* L) { return PushNumber(L, battlestats::skillOf(L).MagicAttack); }

int GetSkillMagicDamage(lua_State* L) { return PushNumber(L, static_cast<float>(battlestats::skillOf(L).MagicDamage)); }

int GetSkillElementType(lua_State* L) { return PushNumber(L, static_cast<float>(battlestats::skillOf(L).ElementType)); }

int GetSkillElementValue(lua_State* L) { return PushNumber(L, static_cast<float>(battlestats::skillOf(L).ElementValue)); }

int GetSkillTargetType(lua_State* L) { return PushNumber(L, static_cast<float>(battlestats::skillOf(L).TargetType)); }

int GetSkillMPConsume(lua_State* L)
{
	// Skill 0 costs nothing and is answered before the lookup, which keeps a record for id 0 from
	// being added here.
	if (Int(L, 1) == 0)
		return PushNumber(L, 0.0f);
	return PushNumber(L, static_cast<float>(battlestats::skillOf(L).MPCost));
}

int SkillCategory(s32 skill)
{
	// Both ends of a range are included and the ranges do not overlap, so their order does not
	// affect the result. Ids in the gaps have no category: 12 gives 2, 13 gives 0, and 80 alone
	// gives 10. A new range must not overlap an existing one, or the earlier entry wins.
	static const struct
	{
		s32 First, Last;
		int Category;
	} ranges[] = {{2, 4, 1},   {7, 12, 2},  {21, 68, 3},  {71, 72, 4},    {75, 77, 5},   {80, 80, 10},
	              {83, 83, 7}, {86, 88, 8}, {91, 101, 9}, {104, 142, 12}, {145, 167, 11}};
	for (const auto& range : ranges)
		if (skill >= range.First && skill <= range.Last)
			return range.Category;
	return 0;
}

int GetCharSkillType(lua_State* L) { return PushNumber(L, static_cast<float>(SkillCategory(Int(L, 1)))); }

// --- record completers ---

int AddCharSkill(lua_State* L)
{
	auto& records = battlestats::db()->m_mapCharInfo;
	// An unknown character name is ignored, so the record must exist before its skills are added.
	// Repeated calls append the same id again.
	const auto found = records.find(Str(L, 1));
	if (found != records.end())
		found->second.Skills.push_back(Int(L, 2));
	return 0;
}

int AddLimitBreakSkill(lua_State* L)
{
	// Works because the first two arguments, character name and skill id, are laid out as
	// AddCharSkill expects. The limit break name is stored even when the character is unknown and
	// no skill was added.
	AddCharSkill(L);
	battlestats::db()->m_mapLimitBreakName[Int(L, 2)] = Str(L, 3);
	return 0;
}

int SetBasicAttack(lua_State* L)
{
	auto& records = battlestats::db()->m_mapCharInfo;
	const auto found = records.find(Str(L, 1));
	// Changes the record stored under a character name, whereas SetBasicAttackByCharacterID
	// changes the data of one addressed fighter.
	if (found != records.end())
		found->second.BasicAttack = Int(L, 2);
	return 0;
}

int SetBasicAttackByCharacterID(lua_State* L)
{
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		fighter->m_CharInfo.BasicAttack = Int(L, 3);
	return 0;
}

int AddCharStateToSkillInfo(lua_State* L)
{
	// The state arrives as decimal text, and non-numeric text appends state 0. States accumulate
	// in call order without a check for duplicates.
	battlestats::skillOf(L).States.push_back(StateFromText(Str(L, 2)));
	return 0;
}

int AddXMLLimitBreakName(lua_State* L)
{
	// Fills the same map as AddLimitBreakSkill, so for one skill id the later call wins.
	battlestats::db()->m_mapLimitBreakName[Int(L, 1)] = Str(L, 2);
	return 0;
}

int SetTotalDamageShowSkill(lua_State* L)
{
	// Any whole number but 0 turns the display on, unlike SetSwitch, which accepts only 1. A
	// fraction such as 0.5 truncates to 0 and turns it off.
	battlestats::db()->m_mapShowTotalDamage[Int(L, 1)] = Int(L, 2) != 0;
	return 0;
}

} // namespace BattleGlue
