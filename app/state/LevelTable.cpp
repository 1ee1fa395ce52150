/*
 * Holds the fixed list of level setups that can be picked by a numeric code, and turns a code into
 * its row and a row into the path of its script. A caller first gets the row from GetLevelSetting,
 * checks it for null, and then passes it to GetLevelScriptPath.
 */
#include "app/state/LevelTable.h"

// A row's position is its code less LevelSelectCodeBase, so a row put in the middle shifts the
// codes of all rows after it. Level names are no key: "desert" stands in several rows, and the two
// "skydock" rows with 30400 and 30700 even share their script. The number of rows must fit
// LevelSettingCount: one too many does not compile, while missing ones leave blank rows at the end
// that GetLevelSetting would still hand out.
const SLevelSetting maps[LevelSettingCount] = {
	{"arena_outside", 0, "cheat_ch0_arena_outside", 1010, {"zadozod"}, 1},
	{"arena_inside", 0, "cheat_ch0_arena_inside", 1030, {"zadozod"}, 2},
	{"city1", 0, "cheat_ch0_city1", 1040, {"zadozod", "taric"}, 3},
	{"city2", 0, "cheat_ch0_city2", 1060, {"zadozod", "lysty"}, 4},
	{"skydock", 0, "cheat_ch0_skydock", 1060, {"zadozod", "lysty"}, 5},
	{"seekers_room", 1, "cheat_ch1_seekers_room", 1070, {"zadozod", "lysty"}, 6},
	{"plain", 1, "cheat_ch1_plain", 1080, {"zadozod", "lysty"}, 6},
	{"dry_area", 1, "cheat_ch1_dry_area", 1110, {"zadozod", "lysty", "shira"}, 8},
	{"volcano_entrance", 1, "cheat_ch1_volcano_entrance", 1110, {"zadozod", "lysty", "shira"}, 8},
	{"volcano_inside", 1, "cheat_ch1_volcano_inside", 1140, {"zadozod", "lysty", "shira"}, 9},
	{"desert", 2, "cheat_ch2_desert", 20100, {"zadozod", "lysty", "shira", "taric"}, 12},
	{"desert_temple", 2, "cheat_ch2_desert_temple", 20700, {"zadozod", "lysty", "shira", "taric"}, 15},
	{"desert", 3, "cheat_ch3_desert", 30100, {"zadozod", "lysty", "shira", "taric"}, 16},
	{"dry_area", 3, "cheat_ch3_dry_area", 30100, {"zadozod", "lysty", "shira", "taric", "edmund"}, 17},
	{"plain", 3, "cheat_ch3_plain", 30200, {"zadozod", "lysty", "shira", "taric", "edmund"}, 18},
	{"cave", 3, "cheat_ch3_cave", 30293, {"zadozod", "lysty", "shira", "taric", "edmund"}, 19},
	{"skydock", 3, "cheat_ch3_skydock", 30400, {"zadozod", "lysty", "shira", "taric", "edmund"}, 21},
	{"prison", 3, "cheat_ch3_prison", 30500, {"edmund"}, 21},
	{"skydock", 3, "cheat_ch3_skydock", 30700, {"zadozod", "lysty", "shira", "taric", "edmund"}, 23},
	{"ice_mountain", 4, "cheat_ch4_ice_mountain", 40200, {"zadozod", "lysty", "shira", "taric", "edmund", "cyborg"}, 24},
	{"holy_tower", 4, "cheat_ch4_holy_tower", 40400, {"zadozod", "lysty", "shira", "taric", "edmund", "cyborg"}, 26},
	{"ice_mountain", 4, "cheat_ch4_ice_mountain2", 40500, {"taric", "shira", "edmund", "cyborg"}, 26},
	{"volcano_entrance", 4, "cheat_ch4_volcano_entrance", 40610, {"taric", "shira", "edmund", "cyborg"}, 26},
	{"desert", 4, "cheat_ch4_desert", 40620, {"taric", "shira", "edmund", "cyborg"}, 27},
	{"ice_mountain", 4, "cheat_ch4_ice_mountain3", 40600, {"taric", "shira", "edmund", "cyborg"}, 26},
	{"ice_gorge", 4, "cheat_ch4_ice_gorge", 40600, {"taric", "shira", "edmund", "cyborg"}, 26},
	{"ice_city", 4, "cheat_ch4_ice_city", 40600, {"taric", "shira", "edmund", "cyborg"}, 28},
	{"holy_tower", 4, "cheat_ch4_holy_tower2", 40700, {"zadozod", "lysty"}, 26},
	{"training_room", 4, "cheat_ch4_training_room", 40710, {"zadozod", "lysty"}, 26},
	{"holy_tower", 4, "cheat_ch4_holy_tower3", 40800, {"zadozod", "lysty"}, 28},
	{"ice_mountain", 4, "cheat_ch4_ice_mountain4", 40900, {"zadozod", "lysty", "shira", "taric", "edmund", "cyborg", "fox_master"}, 28},
	{"ice_gorge", 4, "cheat_ch4_ice_gorge2", 40900, {"zadozod", "lysty", "shira", "taric", "edmund", "cyborg", "fox_master"}, 28},
	{"ice_city", 4, "cheat_ch4_ice_city2", 40900, {"zadozod", "lysty", "shira", "taric", "edmund", "cyborg", "fox_master"}, 28},
	{"forest", 5, "cheat_ch5_forest", 50100, {"zadozod", "shira", "taric", "fox_master", "edmund", "cyborg"}, 31},
	{"holy_forest", 5, "cheat_ch5_holy_forest", 50200, {"zadozod", "shira", "taric", "fox_master", "edmund", "cyborg"}, 33},
	{"chamber", 5, "cheat_ch5_chamber", 50210, {"zadozod", "shira", "taric", "fox_master", "edmund", "cyborg"}, 33},
	{"forest_temple", 5, "cheat_ch5_forest_temple", 50300, {"zadozod", "shira", "taric", "fox_master", "edmund", "cyborg"}, 35},
	{"holy_forest", 5, "cheat_ch5_holy_forest2", 50310, {"zadozod", "shira", "taric", "edmund", "cyborg", "fox_master", "reinherz"}, 36},
	{"forest", 5, "cheat_ch5_forest2", 50310, {"zadozod", "shira", "taric", "edmund", "cyborg", "fox_master", "reinherz"}, 36},
	{"oracle_temple", 6, "cheat_ch6_oracle_temple", 60005, {"zadozod", "shira", "taric", "edmund", "cyborg", "fox_master", "reinherz"}, 37},
	{"moon_final_level", 6, "cheat_ch6_moon_final_level", 60105, {"zadozod", "shira", "taric", "edmund", "cyborg", "fox_master", "reinherz"}, 38},
	{"airship", 6, "", 60100, {"zadozod", "shira", "taric", "edmund", "cyborg", "fox_master", "reinherz"}, 1},
};

// Starts empty and lives as long as the program, so names put in stay until they are removed and
// can outlast a level.
std::vector<std::string> g_sTempPartyMembers;

// The base is compared first because the subtraction is unsigned and would wrap to a huge number
// for a smaller code. The base itself gives row 0 (arena_outside), base + 2 gives city1, and base
// + LevelSettingCount is already out of range and gives null. The pointer leads into the constant
// table, so it stays valid and is not the caller's to delete.
const SLevelSetting* GetLevelSetting(unsigned code)
{
	if (code < LevelSelectCodeBase || code - LevelSelectCodeBase >= LevelSettingCount)
		return nullptr;
	return &maps[code - LevelSelectCodeBase];
}

std::string GetLevelScriptPath(const SLevelSetting& setting)
{
	// ScriptName is stored without folder or extension: cheat_ch0_city1 becomes
	// data/script/levelscript/cheat_ch0_city1.lua. Whether that file exists is not checked here.
	return "data/script/levelscript/" + setting.ScriptName + ".lua";
}
