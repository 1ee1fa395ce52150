#ifndef KV_GAME_RPG_SBUFFINFO_H
#define KV_GAME_RPG_SBUFFINFO_H

#include "core/Types.h"

//! One buff a skill applies.
struct SBuffInfo
{
	pelune::s32 Kind = 0;
	pelune::s32 Value = 0;
	//! Passes of the buff's effect clip when its kind has one, else milliseconds.
	pelune::s32 Duration = 0;
	pelune::s32 InitialDuration = 0;
	bool AllowRepeat = false;
	bool Percent = false;
	bool FirstList = false;
	pelune::s32 Extra = 0;
};

#endif
