/*
 * Holds program-wide lookup tables that turn fighting logic into what is shown: states to
 * animations, effects to nodes, events to effects. Setters fill them and getters read them by key;
 * the members are static, so all users share the same contents, and nothing here clears them. Some
 * setters replace an earlier entry for the same key, others append.
 */
#include "game/battle/CLogicRefTable.h"

#include <cstdlib>

std::map<CHARACTER_STATE, std::string> CLogicRefTable::m_mapStateTypeAnimation;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectName;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectRootName;
std::map<int, std::string> CLogicRefTable::m_mapBuffIndexEffectHeadName;
std::map<std::string, std::string> CLogicRefTable::m_mapEffectNamePosName;
std::map<std::string, std::list<SCRIPT_EFFECT_INFO>> CLogicRefTable::m_mapEventNameScriptEffectInfo;
std::map<int, std::map<std::string, std::string>> CLogicRefTable::m_mapAnimationEventMap;
std::list<SEVENT_TRANS> CLogicRefTable::m_EventTransList;

const std::string& CLogicRefTable::GetStateTypeAnimation(CHARACTER_STATE state)
{
	// The reference points into the map, whose nodes do not move on later inserts, so a later
	// SetStateTypeAnimation for this state shows through it.
	return m_mapStateTypeAnimation[state];
}

std::string CLogicRefTable::GetPosNameFromEffectName(const std::string& effect)
{
	const auto it = m_mapEffectNamePosName.find(effect);
	return it == m_mapEffectNamePosName.end() ? std::string() : it->second;
}

bool CLogicRefTable::GetEffectInfoFromEventName(const std::string& event, std::list<SCRIPT_EFFECT_INFO>& list)
{
	const auto it = m_mapEventNameScriptEffectInfo.find(event);
	if (it == m_mapEventNameScriptEffectInfo.end())
		return false;
	list = it->second;
	return true;
}

void CLogicRefTable::SetStateTypeAnimation(const char* stateText, const std::string& animation)
{
	// Null or non-numeric text becomes 0, so its animation lands on state 0; "7" sets state 7.
	m_mapStateTypeAnimation[CHARACTER_STATE(std::atoi(stateText ? stateText : ""))] = animation;
}

void CLogicRefTable::SetBuffEffect(int kind, const std::string& effect)
{
	m_mapBuffIndexEffectName[kind] = effect;
}

void CLogicRefTable::SetEffectPosName(const std::string& effect, const std::string& node)
{
	m_mapEffectNamePosName[effect] = node;
}

void CLogicRefTable::SetEventEffectInfo(const std::string& event, const std::string& effect, int kind, int loop)
{
	SCRIPT_EFFECT_INFO info;
	info.EffectName = effect;
	info.Kind = kind;
	info.Loop = loop;
	// Appends: two calls for one event make GetEffectInfoFromEventName return two effects in call
	// order, even when they are the same.
	m_mapEventNameScriptEffectInfo[event].push_back(info);
}

void CLogicRefTable::AddAnimationEventTrans(int skillID, const std::string& event, const std::string& trans)
{
	m_mapAnimationEventMap[skillID][event] = trans;
}

void CLogicRefTable::AddAnimationEventTransWithName(
	int skillID, const std::string& event, const std::string& trans, const std::string& charKey)
{
	m_EventTransList.push_back(SEVENT_TRANS{skillID, event, trans, charKey});
}
