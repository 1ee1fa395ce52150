#ifndef KV_GAME_RPG_DEBUFF_H
#define KV_GAME_RPG_DEBUFF_H

#include <map>
#include <string>

namespace GameCommon
{

//! Named conditions in force and the names a character is immune to.
struct DeBuff
{
	//! The six ailments by name, in the order of the tables' immunity columns.
	static const int AilmentCount = 6;
	static const char* const Ailments[AilmentCount];

	std::map<std::string, bool> Conditions;
	std::map<std::string, bool> Immunities;

	bool IsDeBuffEnable(const std::string& name) const;
	//! An immune character refuses "on"; "off" always goes through, so a cure works.
	void SetDeBuff(const std::string& name, bool on);
	//! "all"/"All" sets every immunity (the six ailments at least); another name also
	//! cures the condition when made immune.
	void SetImmune(const std::string& name, bool on);
	bool IsImmune(const std::string& name) const;
};

} // namespace GameCommon

#endif
