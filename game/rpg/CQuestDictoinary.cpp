/*
 * Keeps the quest data in ordered maps and hands out pointers to the stored entries, or null or 0
 * where nothing was registered. Add has to come before AddTarget for the same quest, and before
 * SetString if its type is to be taken, because both look the quest up and create none. Links,
 * events and texts need no such entry. Map entries stay in place as others are added, so a quest
 * or link pointer outlives later registrations.
 */
#include "game/rpg/CQuestDictoinary.h"

CQuestDictoinary* CQuestDictoinary::GetInstance()
{
	static CQuestDictoinary dictionary;
	return &dictionary;
}

CQuestDictoinary::CQuestDictoinary()
{
	Add(1);
}

void CQuestDictoinary::Add(pelune::u32 id)
{
	// Without this check a second Add would overwrite the type and the conditions gathered so far.
	if (m_Quests.count(id))
		return;
	CQuest quest;
	quest.id = id;
	quest.type = 1;
	m_Quests[id] = quest;
}

void CQuestDictoinary::AddTarget(pelune::u32 id, pelune::u32 kind, const Target& target, pelune::u32 count)
{
	auto it = m_Quests.find(id);
	if (it == m_Quests.end())
		return;
	TargetCondition condition;
	condition.kind = static_cast<pelune::u8>(kind & 0xFF);
	if (target.kind == Target::Id)
		condition.targetId = target.id;
	else if (target.kind == Target::Name)
		condition.targetName = target.name;
	// A count of 65536 wraps to 0, which the progress check takes as met from the start.
	condition.count = static_cast<pelune::u16>(count & 0xFFFF);
	it->second.targets.push_back(condition);
}

void CQuestDictoinary::RegEvent(pelune::u32 id, pelune::u32 type, const Target& target, const std::string& script)
{
	// The type indexes a fixed array of maps, so a value past its end must stop here.
	if (type >= TriggerTypes)
		return;
	CQuestEvent event;
	event.questId = id;
	event.triggerType = type;
	if (target.kind == Target::Id)
		event.targetId = target.id;
	else if (target.kind == Target::Name)
		event.targetName = target.name;
	event.script = script;
	m_Events[type][id].push_back(event);
}

void CQuestDictoinary::SetLink(pelune::u32 first, pelune::u32 next)
{
	// Both ends get an entry even if neither quest exists yet, and the sets absorb a repeated
	// link.
	m_Links[first].id = first;
	m_Links[next].id = next;
	m_Links[first].successors.insert(next);
	m_Links[next].predecessors.insert(first);
}

void CQuestDictoinary::SetString(pelune::u32 id, pelune::s32 type, pelune::s32 title, pelune::s32 body)
{
	if (title > 0)
		m_Titles.emplace(id, title);
	if (body > 0)
		m_Bodies.emplace(id, body);
	auto it = m_Quests.find(id);
	if (it != m_Quests.end())
		it->second.type = static_cast<pelune::u32>(type);
}

void CQuestDictoinary::SetLog(pelune::u32 id, pelune::s32 log)
{
	m_Logs.emplace(id, log);
}

void CQuestDictoinary::ChapterMove(pelune::u32 chapter, pelune::u32 id)
{
	m_ChapterStarts.emplace(chapter, id);
}

void CQuestDictoinary::MapOpen(const std::string& mapName, pelune::u32 id)
{
	// The last quest registered for a map wins, whereas ChapterMove keeps the first one for a
	// chapter.
	m_MapOpens[mapName] = id;
}

void CQuestDictoinary::SetNaviTarget(pelune::u32 id, const std::string& mapName, const std::string& targetName, float x,
	float y, float z)
{
	auto it = m_NaviTargets.find(id);
	const bool fresh = it == m_NaviTargets.end();
	_QuestNaviTarget& target = fresh ? m_NaviTargets[id] : it->second;
	target.mapName = mapName;
	// Only the position or the name is written, so a second call for the same id leaves the other
	// as it was.
	if (targetName.size() < 3)
	{
		target.x = x;
		target.y = y;
		target.z = z;
	}
	else
		target.targetName = targetName;
}

const CQuest* CQuestDictoinary::GetQuest(pelune::u32 id) const
{
	auto it = m_Quests.find(id);
	return it == m_Quests.end() ? nullptr : &it->second;
}

const CQuestLink* CQuestDictoinary::GetLink(pelune::u32 id) const
{
	auto it = m_Links.find(id);
	return it == m_Links.end() ? nullptr : &it->second;
}

const std::vector<CQuestEvent>* CQuestDictoinary::GetEvents(pelune::u32 type, pelune::u32 questId) const
{
	if (type >= TriggerTypes)
		return nullptr;
	auto it = m_Events[type].find(questId);
	return it == m_Events[type].end() ? nullptr : &it->second;
}

const CQuestDictoinary::_QuestNaviTarget* CQuestDictoinary::GetNaviTarget(pelune::u32 id) const
{
	auto it = m_NaviTargets.find(id);
	return it == m_NaviTargets.end() ? nullptr : &it->second;
}

pelune::u32 CQuestDictoinary::GetMapOpenQuest(const std::string& mapName) const
{
	auto it = m_MapOpens.find(mapName);
	return it == m_MapOpens.end() ? 0 : it->second;
}

pelune::u32 CQuestDictoinary::GetChapterQuest(pelune::u32 chapter) const
{
	auto it = m_ChapterStarts.find(chapter);
	return it == m_ChapterStarts.end() ? 0 : it->second;
}

pelune::s32 CQuestDictoinary::find(const std::map<pelune::u32, pelune::s32>& texts, pelune::u32 id)
{
	auto it = texts.find(id);
	return it == texts.end() ? 0 : it->second;
}
