// The built sheet of a mini map (what the level's export lists on it), read as the game reads it.

#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "menus/UI_MiniMap.h"

inline UI_MiniMap::Sheet miniMapSheet(const char* map)
{
	std::ifstream in(std::string(KV_ASSET_DIR) + "/data/swf/Menus/miniMap_" + map + ".txt");
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	UI_MiniMap::Sheet sheet;
	UI_MiniMap::readSheet(text, sheet);
	return sheet;
}
