/*
 * Tracks which named conditions are in force and which are refused; a name found in neither map
 * counts as off.
 */
#include "game/rpg/DeBuff.h"

namespace GameCommon
{

const char* const DeBuff::Ailments[DeBuff::AilmentCount] = {"Silence", "Berserk", "Confusion", "Poison", "Paralyze",
	"Curse"};

bool DeBuff::IsDeBuffEnable(const std::string& name) const
{
	const auto it = Conditions.find(name);
	return it != Conditions.end() && it->second;
}

bool DeBuff::IsImmune(const std::string& name) const
{
	const auto it = Immunities.find(name);
	return it != Immunities.end() && it->second;
}

void DeBuff::SetDeBuff(const std::string& name, bool on)
{
	if (on && IsImmune(name))
		return;
	Conditions[name] = on;
}

void DeBuff::SetImmune(const std::string& name, bool on)
{
	if (name == "all" || name == "All")
	{
		// emplace leaves existing entries alone and only makes sure the six keys exist, so the
		// next loop reaches them along with other names already entered.
		for (const char* ailment : Ailments)
			Immunities.emplace(ailment, false);
		for (auto& entry : Immunities)
			entry.second = on;
		return;
	}
	if (on && IsDeBuffEnable(name))
		Conditions[name] = false;
	Immunities[name] = on;
}

} // namespace GameCommon
