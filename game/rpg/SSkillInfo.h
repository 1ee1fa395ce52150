#ifndef KV_GAME_RPG_SSKILLINFO_H
#define KV_GAME_RPG_SSKILLINFO_H

#include <list>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/rpg/CHARACTER_STATE.h"
#include "game/rpg/SBuffInfo.h"

//! A skill record of the skill table.
struct SSkillInfo
{
	std::list<CHARACTER_STATE> States;
	std::string Key;
	std::string Name;
	std::string Description;
	pelune::s32 MPCost = 0;
	pelune::u16 Attack = 0;
	pelune::s32 Damage = 0;
	pelune::u16 MagicAttack = 0;
	pelune::s32 MagicDamage = 0;
	//! Exactly 100 marks a limit break.
	float LimitCost = 0.0f;
	//! Projectiles: one a target (else one at the stage point for side-wide skills), the flight
	//! distance, the aim height (-1 the target's spine or the ground, 0 as is) and speed.
	bool PerTarget = false;
	pelune::s32 ProjectileDistance = 0;
	pelune::s32 ProjectileHeight = 0;
	float ProjectileSpeed = 0.0f;
	std::vector<SBuffInfo> Buffs;
	pelune::s32 TargetType = 1;
	pelune::s32 ElementType = 0;
	pelune::s32 ElementValue = 0;
	bool Synergy = false;
	bool CastFog = false;
	pelune::s32 Order = 0;
	std::string HitSound;
};

#endif
