/*
 * Looks the suffix up in a fixed nine-entry table, bounds checked first.
 */
#include "game/rpg/LanguageSuffix.h"

const char* LanguageSuffix(int language)
{
	static const char* const Suffixes[] = {"", "_FR", "_DE", "_IT", "_SP", "_JP", "_KR", "_CH", "_BR"};
	return language >= 0 && language < 9 ? Suffixes[language] : "";
}
