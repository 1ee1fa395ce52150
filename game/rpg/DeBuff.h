#ifndef KV_GAME_RPG_DEBUFF_H
#define KV_GAME_RPG_DEBUFF_H

#include <map>
#include <string>

namespace GameCommon
{

//! Named conditions in force and the names a character is immune to.
struct DeBuff
{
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
