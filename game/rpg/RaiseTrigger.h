#ifndef KV_GAME_RPG_RAISETRIGGER_H
#define KV_GAME_RPG_RAISETRIGGER_H

#include <cstring>

#include "core/Types.h"

//! Something that happened and may matter to a quest: its type (0 completion requests,
//! 1 talk starts, 2 talk ends, 3 battle starts, 4 battle won, 6 level loaded, 7 switch or
//! box, 8 map object touched, 9 quest completed, 10 quest activated), a quest id (types 9
//! and 10) or a name of at most 32 characters.
struct RaiseTrigger
{
	static const unsigned NameLength = 32;

	pelune::u8 type = 0;
	pelune::u32 id = 0;
	char name[NameLength] = {};

	RaiseTrigger() = default;
	RaiseTrigger(pelune::u8 triggerType, const char* what) : type(triggerType) { setName(what); }
	RaiseTrigger(pelune::u8 triggerType, pelune::u32 questId) : type(triggerType), id(questId) {}

	//! Keeps the first 32 characters.
	void setName(const char* what)
	{
		std::memset(name, 0, sizeof(name));
		if (what)
			std::memcpy(name, what, strnlen(what, NameLength));
	}
	//! The name's length: up to the first zero or 32.
	std::size_t nameLength() const { return strnlen(name, NameLength); }
};

#endif
