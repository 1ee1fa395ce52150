#ifndef KV_GAME_RPG_CQUESTDICTOINARY_H
#define KV_GAME_RPG_CQUESTDICTOINARY_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/rpg/CQuest.h"

//! How one quest chains: the quests to finish before it is added, the ones to consider once
//! it is done.
struct CQuestLink
{
	pelune::u32 id = 0;
	std::set<pelune::u32> predecessors;
	std::set<pelune::u32> successors;
};

//! The static description of every quest, filled by the quest scripts and then only read:
//! quests and their conditions, event scripts per trigger type, links, texts, guide-arrow
//! targets, world-map openings and chapter starts.
class CQuestDictoinary
{
public:
	static const pelune::u32 TriggerTypes = 11;

	struct _QuestNaviTarget
	{
		std::string mapName;
		float x = 0.0f, y = 0.0f, z = 0.0f;
		std::string targetName;
	};

	//! What a script passed as a target: a name (string) or an id (number), or neither.
	struct Target
	{
		enum Kind
		{
			None,
			Id,
			Name
		} kind = None;
		pelune::u32 id = 0;
		std::string name;
	};

	//! Built empty with quest 1 (type 1, no targets) on first call.
	static CQuestDictoinary* GetInstance();
	CQuestDictoinary();

	//! Adds the quest with type 1 unless the id exists.
	void Add(pelune::u32 id);
	//! Appends a condition to an existing quest (kind's low 8 bits, count's low 16).
	void AddTarget(pelune::u32 id, pelune::u32 kind, const Target& target, pelune::u32 count);
	//! Appends an event script for trigger type 0..10.
	void RegEvent(pelune::u32 id, pelune::u32 type, const Target& target, const std::string& script);
	void SetLink(pelune::u32 first, pelune::u32 next);
	//! Titles and bodies above 0 are kept once; an existing quest takes the type.
	void SetString(pelune::u32 id, pelune::s32 type, pelune::s32 title, pelune::s32 body);
	void SetLog(pelune::u32 id, pelune::s32 log);
	void ChapterMove(pelune::u32 chapter, pelune::u32 id);
	void MapOpen(const std::string& mapName, pelune::u32 id);
	//! A target name under 3 characters means the position is the target.
	void SetNaviTarget(pelune::u32 id, const std::string& mapName, const std::string& targetName, float x, float y, float z);

	const CQuest* GetQuest(pelune::u32 id) const;
	const CQuestLink* GetLink(pelune::u32 id) const;
	//! The events of a trigger type registered under a quest id, or null.
	const std::vector<CQuestEvent>* GetEvents(pelune::u32 type, pelune::u32 questId) const;
	//! Text ids, or 0 when none is stored.
	pelune::s32 GetTitle(pelune::u32 id) const { return find(m_Titles, id); }
	pelune::s32 GetBody(pelune::u32 id) const { return find(m_Bodies, id); }
	pelune::s32 GetLog(pelune::u32 id) const { return find(m_Logs, id); }
	const _QuestNaviTarget* GetNaviTarget(pelune::u32 id) const;
	//! The quest that opens a world-map area, or 0.
	pelune::u32 GetMapOpenQuest(const std::string& mapName) const;
	//! The quest that starts a chapter, or 0.
	pelune::u32 GetChapterQuest(pelune::u32 chapter) const;

private:
	static pelune::s32 find(const std::map<pelune::u32, pelune::s32>& texts, pelune::u32 id);

	std::map<pelune::u32, CQuest> m_Quests;
	std::map<pelune::u32, CQuestLink> m_Links;
	std::map<pelune::u32, std::vector<CQuestEvent>> m_Events[TriggerTypes];
	std::map<pelune::u32, pelune::s32> m_Titles;
	std::map<pelune::u32, pelune::s32> m_Bodies;
	std::map<pelune::u32, pelune::s32> m_Logs;
	std::map<pelune::u32, _QuestNaviTarget> m_NaviTargets;
	std::map<std::string, pelune::u32> m_MapOpens;
	std::map<pelune::u32, pelune::u32> m_ChapterStarts;
};

#endif
