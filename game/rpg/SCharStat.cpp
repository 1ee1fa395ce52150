/*
 * Folds one stat block into another, field by field: the 16-bit stats saturate, the rest sum
 * plainly, and condition entries overwrite.
 */
#include "game/rpg/SCharStat.h"

namespace GameCommon
{

namespace
{
void addSaturated(pelune::u16& a, pelune::u16 b)
{
	// Widened to 32 bits before adding, so 65000 + 1000 is seen as 66000 and stored as 65535
	// instead of wrapping to 464.
	const pelune::u32 sum = pelune::u32(a) + b;
	a = sum > 0xFFFFu ? pelune::u16(0xFFFF) : pelune::u16(sum);
}
} // namespace

SCharStat& SCharStat::operator+=(const SCharStat& b)
{
	HP += b.HP;
	MP += b.MP;
	MaxHP += b.MaxHP;
	MaxMP += b.MaxMP;
	// Needs the maxima summed above: at 100 of 100, a bonus of 50 to both gives 150 of 150, not
	// 100.
	if (HP > float(MaxHP))
		HP = float(MaxHP);
	if (MP > float(MaxMP))
		MP = float(MaxMP);
	addSaturated(Attack, b.Attack);
	addSaturated(Defence, b.Defence);
	addSaturated(Accuracy, b.Accuracy);
	addSaturated(Evade, b.Evade);
	addSaturated(Critical, b.Critical);
	addSaturated(CriticalDamage, b.CriticalDamage);
	addSaturated(MagicAttack, b.MagicAttack);
	addSaturated(MagicDefence, b.MagicDefence);
	HPRegen += b.HPRegen;
	MPRegen += b.MPRegen;
	// For a key held by both blocks, b's entry replaces the old one.
	for (const auto& entry : b.Conditions.Conditions)
		Conditions.Conditions[entry.first] = entry.second;
	for (const auto& entry : b.Conditions.Immunities)
		Conditions.Immunities[entry.first] = entry.second;
	for (int i = 0; i < Element::Count; ++i)
	{
		Elements.Entries[i].DamageUp += b.Elements.Entries[i].DamageUp;
		Elements.Entries[i].Halved += b.Elements.Entries[i].Halved;
		Elements.Entries[i].Absorb += b.Elements.Entries[i].Absorb;
	}
	return *this;
}

} // namespace GameCommon
