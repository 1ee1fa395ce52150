#ifndef KV_GAME_BATTLE_CLOGICREFTABLE_H
#define KV_GAME_BATTLE_CLOGICREFTABLE_H

#include <list>
#include <map>
#include <string>

#include "game/rpg/CHARACTER_STATE.h"

//! One effect an animation event starts: kind 1 on the fighter, 2 on each target.
struct SCRIPT_EFFECT_INFO
{
	std::string EffectName;
	int Kind = 0;
	int Loop = 1;
	int Unused = 0;
};

//! An event of a skill that a given character plays under another name.
struct SEVENT_TRANS
{
	int SkillID = 0;
	std::string EventName;
	std::string TransName;
	std::string CharKey;
};

//! What fighters show for their logic: state animations, buff effects, event effects and
//! event renames. Program-wide tables, filled by the battle scripts and the character
//! database, read by fighters and buffs.
class CLogicRefTable
{
public:
	//! The animation of a state; an unknown state gets an empty entry and "".
	static const std::string& GetStateTypeAnimation(CHARACTER_STATE state);
	//! The node an effect is placed at, or "".
	static std::string GetPosNameFromEffectName(const std::string& effect);
	//! Copies the event's effects into list; false (list untouched) when it has none.
	static bool GetEffectInfoFromEventName(const std::string& event, std::list<SCRIPT_EFFECT_INFO>& list);

	static void SetStateTypeAnimation(const char* stateText, const std::string& animation);
	static void SetBuffEffect(int kind, const std::string& effect);
	static void SetEffectPosName(const std::string& effect, const std::string& node);
	static void SetEventEffectInfo(const std::string& event, const std::string& effect, int kind, int loop);
	static void AddAnimationEventTrans(int skillID, const std::string& event, const std::string& trans);
	static void AddAnimationEventTransWithName(
		int skillID, const std::string& event, const std::string& trans, const std::string& charKey);

	static std::map<CHARACTER_STATE, std::string> m_mapStateTypeAnimation;
	static std::map<int, std::string> m_mapBuffIndexEffectName;
	static std::map<int, std::string> m_mapBuffIndexEffectRootName;
	static std::map<int, std::string> m_mapBuffIndexEffectHeadName;
	static std::map<std::string, std::string> m_mapEffectNamePosName;
	static std::map<std::string, std::list<SCRIPT_EFFECT_INFO>> m_mapEventNameScriptEffectInfo;
	static std::map<int, std::map<std::string, std::string>> m_mapAnimationEventMap;
	static std::list<SEVENT_TRANS> m_EventTransList;
};

#endif
