#ifndef KV_GAME_RPG_ELEMENT_H
#define KV_GAME_RPG_ELEMENT_H

#include <string>

namespace GameCommon
{

//! Nine element entries: 1 Fire, 2 Water, 3 Wind, 4 Earth, 5 Life, 6 Void; 0, 7 and 8 unnamed.
struct Element
{
	struct SEntry
	{
		float DamageUp = 0.0f;
		float Halved = 0.0f;
		float Absorb = 0.0f;
	};

	enum { Count = 9 };
	SEntry Entries[Count];

	//! Adds value to value number which (0 DamageUp, 1 Halved, 2 Absorb) of the named
	//! entry; Halved stays within 0 to 100. Unknown names change nothing.
	void SetElement(const std::string& name, unsigned which, float value);
	//! The entry number of a name ("Fire"/"fire" 1 ... "Void"/"void" 6), 0 when unknown.
	static int IndexOf(const std::string& name);
};

} // namespace GameCommon

#endif
