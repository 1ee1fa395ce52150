#ifndef KV_APP_STATE_LEVELTABLE_H
#define KV_APP_STATE_LEVELTABLE_H

#include <string>
#include <vector>

//! One starting point of the story that the chapter select offers.
struct SLevelSetting
{
	//! The level file name that level loading enters.
	std::string LevelName;
	//! 0 to 6.
	int Chapter;
	//! Run as "data/script/levelscript/" + name + ".lua" when the row is chosen.
	std::string ScriptName;
	int StartQuest;
	//! Roster names in joining order; the list ends at the first empty entry.
	std::string Party[8];
	//! The level every party member starts at.
	int PartyLevel;
};

const unsigned LevelSettingCount = 42;
//! The menu code of row 0; row r is chosen by LevelSelectCodeBase + r.
const unsigned LevelSelectCodeBase = 10000;

extern const SLevelSetting maps[LevelSettingCount];

//! The row a chapter-select code names, or null outside 10000 to 10041.
const SLevelSetting* GetLevelSetting(unsigned code);
//! The script path of a row ("data/script/levelscript/<name>.lua").
std::string GetLevelScriptPath(const SLevelSetting& setting);

//! Party names that battle end keeps across the battle.
extern std::vector<std::string> g_sTempPartyMembers;

#endif
