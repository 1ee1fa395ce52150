#ifndef KV_GAME_ACTORS_CHARACTERDEFINE_H
#define KV_GAME_ACTORS_CHARACTERDEFINE_H

#include "core/String.h"

//! The standard clips of a character's animation files, by number.
enum ANIMATION_NUM : unsigned
{
	ANI_ATTACK = 0,
	ANI_BACKDASH = 1,
	ANI_BATTLE_DOBAL = 2,
	ANI_BATTLE_IDLE = 3,
	ANI_BSTEP = 4,
	ANI_DASH = 5,
	ANI_DEFENCE = 6,
	ANI_DIE = 7,
	ANI_EVADE = 8,
	ANI_FSTEP = 9,
	ANI_HURT = 10,
	ANI_LSTEP = 11,
	ANI_MOVE = 12,
	ANI_NORMAL_IDLE = 13,
	ANI_RSTEP = 14,
	ANI_SKILL01 = 15,
	ANI_SKILL02 = 16,
	ANI_TALK = 17,
	ANI_ATTACK_READY_IDLE = 18,
	ANI_RUN = 19,
	//! The table size, also the answer of a name that is not in it.
	ANI_COUNT = 20
};

//! Clip names of the standard clips, indexed by ANIMATION_NUM.
extern const char* const Animation_NumToName[ANI_COUNT];

//! Clip names of the cut-scene clips.
static constexpr unsigned ANI_CUTSCENE_COUNT = 3;
extern const char* const Animation_CutScene[ANI_CUTSCENE_COUNT];

//! The clip name of a number; "normal_idle" for a number outside the table.
const char* GetAnimationName(const unsigned& number);
//! The first number whose name equals name exactly; ANI_COUNT when none does.
unsigned GetAnimationEnum(const pelune::core::stringc& name);
//! The clip index in a character's cut-scene file: 0 for "test", 2 for any other name.
int GetCutSCutAniNameToNum(const char* name);

#endif
