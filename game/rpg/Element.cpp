/*
 * Adds up element bonuses in numbered entries, found by a name in either of two exact spellings.
 */
#include "game/rpg/Element.h"

namespace GameCommon
{

namespace
{
const char* const Names[][2] = {
	{"Fire", "fire"}, {"Water", "water"}, {"Wind", "wind"}, {"Earth", "earth"}, {"Life", "life"}, {"Void", "void"}};
}

int Element::IndexOf(const std::string& name)
{
	for (int i = 0; i < 6; ++i)
		if (name == Names[i][0] || name == Names[i][1])
			return i + 1;
	return 0;
}

void Element::SetElement(const std::string& name, unsigned which, float value)
{
	const int index = IndexOf(name);
	// Index 0 means an unknown name, so entry 0 is not changed here.
	if (index == 0 || which > 2)
		return;
	// Halved is clamped at each step: 80 plus 30 gives 100, and adding -120 then gives 0.
	SEntry& e = Entries[index];
	if (which == 0)
		e.DamageUp += value;
	else if (which == 2)
		e.Absorb += value;
	else
		e.Halved = e.Halved + value > 100.0f ? 100.0f : (e.Halved + value < 0.0f ? 0.0f : e.Halved + value);
}

} // namespace GameCommon
