#ifndef KV_GAME_RPG_CCHARACTERINFO_H
#define KV_GAME_RPG_CCHARACTERINFO_H

#include <deque>
#include <list>
#include <string>
#include <vector>

#include "game/rpg/SBuffData.h"
#include "game/rpg/SDropItem.h"

//! The record of a character: party member, monster or summon.
class CCharacterInfo
{
public:
	std::vector<SDropItem> Drops;
	float GaugeMax = 0.0f;
	float Gauge = 0.0f;
	float GaugeSpeed = 0.0f;
	bool InWaitQueue = false;
	std::list<pelune::s32> Skills;
	pelune::s32 ScriptValue = 0;
	float Radius = 0.0f;
	pelune::s32 BasicAttack = 2;
	pelune::s32 Level = 1;
	float MoveSpeed = 5.0f;
	float RunAnimBase = 5.0f;
	float ReturnAnimBase = 3.0f;
	pelune::s32 AttackReach = 0;
	pelune::s32 LimitGauge = 0;
	pelune::s32 LimitGaugeMax = 100;
	std::string HitSoundType;
	std::string SwooshSound;
	std::string AttackSound;
	std::deque<SBuffData> StatusBuffs;
	std::deque<SBuffData> StatusBuffs2;
	GameCommon::SCharStat Stat;
	GameCommon::SCharStat BaseStat;
	pelune::s32 Index = 0;
	pelune::s32 Tendency = 0;
	std::string Key;
	std::string Name;

	//! Appends a buff to the chosen list (unless its kind is there and may not repeat),
	//! recomputes the stats and then restores the bonus's HP and MP once. The 16-bit stats
	//! and the maxima of a bonus are signed amounts (a curse lowers them).
	void AddStatusBuff(int kind, GameCommon::SCharStat bonus, bool firstList, bool allowRepeat);
	//! Stat = BaseStat plus every status buff, keeping the current HP and MP: the HP and MP
	//! of the bonuses are not added again. Stats stay within 0 and their type's maximum.
	void OnChangeStat();
};

#endif
