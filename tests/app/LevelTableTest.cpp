/*
 * Checks the table of level settings, whose rows are picked by a selection code and name a level,
 * a script, a chapter, a quest and a party. Some tests pin single rows and the codes at both ends
 * of the range, so adding, removing or moving rows means changing the numbers here. Others walk
 * the rows for rules that the table keeps, such as chapters that never go down. Party lists are
 * read through one helper that stops at the first empty entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/state/LevelTable.h"
#include "game/rpg/CPartySystem.h"

namespace
{

// Names behind a gap are left out of the result, so the contiguity test looks at the remaining
// entries itself.
std::vector<std::string> levelTablePartyOf(const SLevelSetting& row)
{
	std::vector<std::string> names;
	for (const std::string& name : row.Party)
	{
		if (name.empty())
			break;
		names.push_back(name);
	}
	return names;
}

} // namespace

TEST(LevelTable, SelectionCodesAtTheRangeEndsAndJustOutside)
{
	// Codes count from 10000, so 10041 is row 41, the last one. Rows are compared by address, not
	// by content.
	const struct
	{
		unsigned code;
		const SLevelSetting* row;
	} cases[] = {{10000, &maps[0]}, {10041, &maps[41]}, {9999, nullptr}, {10042, nullptr}, {0, nullptr},
		{0xFFFFFFFFu, nullptr}};
	for (const auto& c : cases)
		EXPECT_EQ(GetLevelSetting(c.code), c.row) << c.code;
	EXPECT_EQ(maps[0].LevelName, "arena_outside");
	EXPECT_EQ(maps[41].LevelName, "airship");
}

TEST(LevelTable, LastRowHasAnEmptyScriptAndOthersNameTheirChapter)
{
	EXPECT_EQ(GetLevelScriptPath(maps[41]), "data/script/levelscript/.lua");
	EXPECT_EQ(GetLevelScriptPath(maps[2]), "data/script/levelscript/cheat_ch0_city1.lua");
	// Stops one row early, because the last row has no script name.
	for (unsigned r = 0; r + 1 < LevelSettingCount; ++r)
	{
		// Every other row runs the script of its own chapter, "cheat_ch<chapter>_...".
		const std::string prefix = "cheat_ch" + std::to_string(maps[r].Chapter) + "_";
		EXPECT_EQ(maps[r].ScriptName.compare(0, prefix.size(), prefix), 0) << "row " << r;
	}
}

TEST(LevelTable, PartiesAreContiguousRosterNamesWithoutRepeats)
{
	CPartySystem party;
	std::set<std::string> roster;
	for (unsigned i = 0; i < 8; ++i)
		roster.insert(party.GetCharName(i));
	int previousChapter = 0;
	for (unsigned r = 0; r < LevelSettingCount; ++r)
	{
		const std::vector<std::string> names = levelTablePartyOf(maps[r]);
		ASSERT_FALSE(names.empty()) << "row " << r;
		// With three names found, entries 3 to 7 must be empty; a name there would mean a gap in
		// the list.
		for (unsigned i = names.size(); i < 8; ++i)
			EXPECT_TRUE(maps[r].Party[i].empty()) << "row " << r << " entry " << i;
		// A set drops repeats, so the sizes differ as soon as one name stands twice.
		EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "row " << r;
		for (const std::string& n : names)
			EXPECT_EQ(roster.count(n), 1u) << n;
		EXPECT_GE(maps[r].Chapter, previousChapter) << "row " << r;
		EXPECT_LE(maps[r].Chapter, 6);
		EXPECT_GE(maps[r].PartyLevel, 1);
		EXPECT_LE(maps[r].PartyLevel, 50);
		previousChapter = maps[r].Chapter;
	}
}

TEST(LevelTable, RowsAreStartingPointsNotLevels)
{
	// One level stands in several rows with its own chapter, quest and party.
	EXPECT_EQ(maps[10].LevelName, "desert");
	EXPECT_EQ(maps[12].LevelName, "desert");
	EXPECT_EQ(maps[23].LevelName, "desert");
	EXPECT_NE(maps[10].Chapter, maps[12].Chapter);
	EXPECT_NE(maps[12].StartQuest, maps[23].StartQuest);
	EXPECT_EQ(levelTablePartyOf(maps[17]), std::vector<std::string>{"edmund"});
	for (unsigned r = 21; r <= 26; ++r)
	{
		const std::vector<std::string> names = levelTablePartyOf(maps[r]);
		EXPECT_EQ(std::count(names.begin(), names.end(), "zadozod"), 0) << "row " << r;
		EXPECT_EQ(names.front(), "taric") << "row " << r;
	}
	EXPECT_EQ(maps[41].StartQuest, 60100);
	EXPECT_EQ(maps[41].PartyLevel, 1);
}
