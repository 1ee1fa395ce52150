#ifndef KV_GAME_RPG_SQUESTITEM_H
#define KV_GAME_RPG_SQUESTITEM_H

#include "core/Types.h"

//! One pair of the quest-item table, in column order.
struct SQuestItem
{
	pelune::s32 First = 0;
	pelune::s32 Second = 0;
};

#endif
