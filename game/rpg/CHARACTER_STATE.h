#ifndef KV_GAME_RPG_CHARACTER_STATE_H
#define KV_GAME_RPG_CHARACTER_STATE_H

#include "core/Types.h"

//! A fighter's state word: the top byte the kind, the low 24 bits the step.
typedef pelune::u32 CHARACTER_STATE;

#endif
