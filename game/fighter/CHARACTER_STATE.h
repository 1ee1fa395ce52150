#ifndef KV_GAME_FIGHTER_CHARACTER_STATE_H
#define KV_GAME_FIGHTER_CHARACTER_STATE_H

// stand-in until the battle character logic is built
#include "core/Types.h"

//! A fighter's state word: the top byte the kind, the low 24 bits the step.
typedef pelune::u32 CHARACTER_STATE;

#endif
