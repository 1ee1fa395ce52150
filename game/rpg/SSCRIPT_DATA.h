#ifndef KV_GAME_RPG_SSCRIPT_DATA_H
#define KV_GAME_RPG_SSCRIPT_DATA_H

#include <list>
#include <string>

#include "core/Types.h"
#include "game/rpg/TEAM_TYPE.h"

//! A character in a limit-break script: a party row or 111 to 113 for enemies 1 to 3.
struct SSCRIPT_CHARACTER
{
	TEAM_TYPE Team = TEAM_PLAYER;
	pelune::s32 Index = 0;
};
typedef SSCRIPT_CHARACTER SCharacterType;

//! One effect of a step or event.
struct SEFFECT_DATA
{
	std::string Effect;
	TEAM_TYPE Team = TEAM_ENEMY;
	pelune::s32 Index = 111;
	pelune::s32 Loop = 1;
};

//! One step of a limit break.
struct SSCRIPT_DATA
{
	std::string Name;
	SSCRIPT_CHARACTER Who;
	SSCRIPT_CHARACTER Target{TEAM_ENEMY, 111};
	bool TargetBack = false;
	bool Visible = true;
	bool HasVisible = false;
	std::list<SCharacterType> VisibleList;
	float GameRatio = -1.0f;
	float CamRatio = 1.0f;
	pelune::s32 Delay = 0;
	bool FogOn = false;
	bool FogOff = false;
	pelune::u8 FogColor[4] = {0, 0, 0, 255};
	float FogStart = 100.0f;
	float FogEnd = 1500.0f;
	float FogDensity = 0.6f;
	std::string Anim;
	bool Loop = false;
	bool AnimEnd = true;
	bool DirTo = false;
	bool SetDir = false;
	float AnimRatio = 1.0f;
	float Speed = 0.0f;
	float Distance = 0.0f;
	std::list<SEFFECT_DATA> Effects;
	std::string NextState;
	std::string CamAnim;
	//! The screen's post effect the step selects ("posteffect"; an empty name turns it off);
	//! the film's end turns off one it left on.
	bool HasPostEffect = false;
	std::string PostEffect;
};

//! One animation event of a limit break.
struct SANIMEVENT_DATA
{
	std::string Name;
	SSCRIPT_CHARACTER Who;
	std::list<SSCRIPT_CHARACTER> TargetList;
	std::string HitAnim;
	std::list<SEFFECT_DATA> Effects;
	pelune::s32 Damage = 0;
	pelune::s32 Attack = 0;
	float AnimRatio = 1.0f;
	float GameRatio = -1.0f;
};

#endif
