#ifndef KV_GAME_RPG_CQUESTPROC_H
#define KV_GAME_RPG_CQUESTPROC_H

#include <map>
#include <set>
#include <vector>

#include "game/rpg/CQuest.h"
#include "game/rpg/RaiseTrigger.h"

//! The player's quests: the active ones with their progress, the completed ones and the
//! order they were completed in, and the chapter. Triggers run the active quests' event
//! scripts, count their conditions, complete, reward and follow them up, recursively.
class CQuestProc
{
public:
	static const pelune::u32 LastChapter = 6;
	//! Starts an event script; the default runs it as a coroutine of the script host.
	typedef void (*ScriptStarter)(const char* script);

	static CQuestProc* GetInstance();
	CQuestProc();

	//! 1 when an event script was started by this call itself, else 0.
	int OnRaiseTrigger(const RaiseTrigger& trigger);
	//! Raises the empty trigger while completions are requested.
	void Update();
	void AddQuest(const CQuest& quest);
	//! A copy of the dictionary's quest, when it has one.
	void AddQuest(pelune::u32 id);
	//! A new game: quests 1 and 2 active, nothing completed, chapter 0, and no payment of the
	//! game left behind still to be told.
	void ClearAll();
	//! 0 or more sets the chapter; negative recomputes it from the completed chapter starts.
	void UpdateCurrentChapter(pelune::s32 chapter);
	//! After loading: kind-9 conditions whose quest is completed count 1.
	void ReProcessingCurrentStaus();
	void Init() { m_bChanged = true; }

	// What the script functions do.
	bool IsQuestHave(pelune::u32 id) const { return m_Active.count(id) != 0; }
	bool IsQuestDone(pelune::u32 id) const { return m_Completed.count(id) != 0; }
	//! Unless completed, AddQuest(id).
	void AddQuestUnlessDone(pelune::u32 id);
	//! An active quest completes at the next trigger.
	void DoQuestComplete(pelune::u32 id);
	//! Marks the quest completed without reward, trigger or follow-up.
	void DoQuestCompleteForce(pelune::u32 id);
	//! Loading: a completed quest from the save (reported to the trophies as not live).
	void LoadCompleted(pelune::u32 id);

	const std::map<pelune::u32, CQuest>& GetActive() const { return m_Active; }
	const std::map<pelune::u32, CQuest>& GetCompleted() const { return m_Completed; }
	const std::vector<pelune::u32>& GetCompletionLog() const { return m_CompletionLog; }
	pelune::u32 GetCurrentChapter() const { return m_nCurrentChapter; }
	bool IsChanged() const { return m_bChanged; }
	void ClearChanged() { m_bChanged = false; }
	void SetScriptStarter(ScriptStarter starter) { m_pScriptStarter = starter; }

private:
	int runEvents(const RaiseTrigger& trigger);
	void countConditions(const RaiseTrigger& trigger, std::vector<pelune::u32>& completions);
	void complete(pelune::u32 id);
	void followUp(pelune::u32 id);
	std::vector<pelune::u32> activeIds() const;

	pelune::u32 m_nCurrentChapter = 0;
	bool m_bChanged = true;
	std::map<pelune::u32, CQuest> m_Active;
	std::map<pelune::u32, CQuest> m_Completed;
	std::vector<pelune::u32> m_CompletionLog;
	std::set<pelune::u32> m_Requests;
	//! Quests completed in the running chain of successors, and how deep that chain is: a
	//! successor already in it is not started again, so linked rings end.
	std::set<pelune::u32> m_FollowChain;
	int m_nFollowDepth = 0;
	ScriptStarter m_pScriptStarter = nullptr;
};

#endif
