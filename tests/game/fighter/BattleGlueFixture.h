#ifndef KV_TESTS_GAME_FIGHTER_BATTLEGLUEFIXTURE_H
#define KV_TESTS_GAME_FIGHTER_BATTLEGLUEFIXTURE_H

// The battle script library's tests: the fighter harness with "BL" opened the way a battle
// opens it (registration, then the battle manager's construction), and helpers that run Lua
// through the script host and read its globals.

#include <string>

#include "FighterTestSupport.h"

namespace blgluetest
{

class GlueBattle : public fightertest::FighterBattle
{
protected:
	void SetUp() override;

	//! Runs a chunk in the script host; false when the host reported an error.
	bool Run(const std::string& code);
	//! The value of a Lua expression.
	double Num(const std::string& expression);
	std::string Text(const std::string& expression);
	//! The Lua type name of an expression's value.
	std::string Type(const std::string& expression);
	//! Party "fa_hero", "fa_mage" (slots 0, 1), enemies "fa_goblin", "fa_wolf" (slots 2, 3).
	void AddCast();
	//! Everything the library can change, as text (fighters, battle manager, database, tables,
	//! recorders), to compare before and after a call.
	std::string Snapshot() const;
	//! The last stdout of Run.
	std::string Output;
};

} // namespace blgluetest

#endif
