/*
 * Translates between clip numbers and clip names through one table in ANIMATION_NUM order, so 8
 * and "evade" lead to each other.
 */
#include "game/actors/CharacterDefine.h"

#include <cstring>

const char* const Animation_NumToName[ANI_COUNT] = {
	"attack", "backdash", "battle_dobal", "battle_idle", "bstep",  "dash",    "defence",
	"die",    "evade",    "fstep",        "hurt",        "lstep",  "move",    "normal_idle",
	"rstep",  "skill01",  "skill02",      "talk",        "attack_ready_idle", "run"};

const char* const Animation_CutScene[ANI_CUTSCENE_COUNT] = {"test", "normal_idle", "move"};

const char* GetAnimationName(const unsigned& number)
{
	return number < ANI_COUNT ? Animation_NumToName[number] : Animation_NumToName[ANI_NORMAL_IDLE];
}

unsigned GetAnimationEnum(const pelune::core::stringc& name)
{
	for (unsigned i = 0; i < ANI_COUNT; ++i)
		if (name == Animation_NumToName[i])
			return i;
	// A caller that passes this on to GetAnimationName gets "normal_idle".
	return ANI_COUNT;
}

// A null name counts as any other name and gives 2, as does "normal_idle".
int GetCutSCutAniNameToNum(const char* name)
{
	// The cut-scene files hold the test clip first and the scene's clip at index 2.
	return name && std::strcmp(name, Animation_CutScene[0]) == 0 ? 0 : 2;
}
