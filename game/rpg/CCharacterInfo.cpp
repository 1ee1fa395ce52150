/*
 * Derives a character's current stats from its base stats and two buff lists. AddStatusBuff stores
 * a bonus and has OnChangeStat rebuild Stat from BaseStat, then applies the bonus's HP and MP
 * once. The helpers add signed amounts held in unsigned fields and clamp the results.
 */
#include "game/rpg/CCharacterInfo.h"

#include <algorithm>

namespace
{
//! Buff bonuses carry their 16-bit stats as signed amounts; the result stays within 0..65535.
void charInfoAddSigned16(pelune::u16& stat, pelune::u16 bonus)
{
	// A bonus of 65516 reads as -20: a stat of 100 becomes 80, and a stat of 10 stops at 0.
	const pelune::s32 sum = pelune::s32(stat) + pelune::s32(pelune::s16(bonus));
	stat = pelune::u16(std::min<pelune::s32>(std::max<pelune::s32>(sum, 0), 0xFFFF));
}

//! The same for the 32-bit maxima, which stop at 0.
void charInfoAddSigned32(pelune::u32& stat, pelune::u32 bonus)
{
	// 64 bits hold the sum of a u32 and a signed 32-bit amount without wrapping before the clamp.
	const pelune::s64 sum = pelune::s64(stat) + pelune::s64(pelune::s32(bonus));
	stat = pelune::u32(std::min<pelune::s64>(std::max<pelune::s64>(sum, 0), 0xFFFFFFFFll));
}

void charInfoClampPoints(GameCommon::SCharStat& stat)
{
	stat.HP = std::max(0.0f, std::min(stat.HP, float(stat.MaxHP)));
	stat.MP = std::max(0.0f, std::min(stat.MP, float(stat.MaxMP)));
}

//! One buff bonus on top of the stats, without its HP and MP: those are a one-time restore.
void charInfoAddBonus(GameCommon::SCharStat& stat, const GameCommon::SCharStat& b)
{
	charInfoAddSigned32(stat.MaxHP, b.MaxHP);
	charInfoAddSigned32(stat.MaxMP, b.MaxMP);
	if (stat.HP > float(stat.MaxHP))
		stat.HP = float(stat.MaxHP);
	if (stat.MP > float(stat.MaxMP))
		stat.MP = float(stat.MaxMP);
	charInfoAddSigned16(stat.Attack, b.Attack);
	charInfoAddSigned16(stat.Defence, b.Defence);
	charInfoAddSigned16(stat.Accuracy, b.Accuracy);
	charInfoAddSigned16(stat.Evade, b.Evade);
	charInfoAddSigned16(stat.Critical, b.Critical);
	charInfoAddSigned16(stat.CriticalDamage, b.CriticalDamage);
	charInfoAddSigned16(stat.MagicAttack, b.MagicAttack);
	charInfoAddSigned16(stat.MagicDefence, b.MagicDefence);
	stat.HPRegen += b.HPRegen;
	stat.MPRegen += b.MPRegen;
	// Conditions are overwritten, not summed: for the same entry the buff applied last wins, and
	// StatusBuffs2 is applied after StatusBuffs.
	for (const auto& entry : b.Conditions.Conditions)
		stat.Conditions.Conditions[entry.first] = entry.second;
	for (const auto& entry : b.Conditions.Immunities)
		stat.Conditions.Immunities[entry.first] = entry.second;
	for (int i = 0; i < GameCommon::Element::Count; ++i)
	{
		stat.Elements.Entries[i].DamageUp += b.Elements.Entries[i].DamageUp;
		stat.Elements.Entries[i].Halved += b.Elements.Entries[i].Halved;
		stat.Elements.Entries[i].Absorb += b.Elements.Entries[i].Absorb;
	}
}
} // namespace

void CCharacterInfo::AddStatusBuff(int kind, GameCommon::SCharStat bonus, bool firstList, bool allowRepeat)
{
	std::deque<SBuffData>& list = firstList ? StatusBuffs : StatusBuffs2;
	if (!allowRepeat)
		for (const SBuffData& b : list)
			if (b.Kind == kind)
				return;
	// Read before bonus is moved into the list entry.
	const float restoreHP = bonus.HP;
	const float restoreMP = bonus.MP;
	SBuffData data;
	data.Kind = kind;
	data.Bonus = std::move(bonus);
	list.push_back(std::move(data));
	// The maxima must include the new bonus before the restore is clamped. With no other buffs, 90
	// of 100 HP and a bonus of +50 maximum and +30 HP ends at 120 of 150.
	OnChangeStat();
	Stat.HP += restoreHP;
	Stat.MP += restoreMP;
	charInfoClampPoints(Stat);
}

void CCharacterInfo::OnChangeStat()
{
	const float hp = Stat.HP;
	const float mp = Stat.MP;
	// Starting from BaseStat keeps bonuses from piling up over repeated calls. It also discards
	// whatever else was written straight into Stat, apart from the HP and MP saved above.
	Stat = BaseStat;
	Stat.HP = hp;
	Stat.MP = mp;
	for (const SBuffData& b : StatusBuffs)
		charInfoAddBonus(Stat, b.Bonus);
	for (const SBuffData& b : StatusBuffs2)
		charInfoAddBonus(Stat, b.Bonus);
	charInfoClampPoints(Stat);
}
