#ifndef KV_GAME_RPG_LANGUAGESUFFIX_H
#define KV_GAME_RPG_LANGUAGESUFFIX_H

//! The table-name suffix of a language index ("" for 0 and unknown indices, "_FR" for 1...).
const char* LanguageSuffix(int language);

#endif
