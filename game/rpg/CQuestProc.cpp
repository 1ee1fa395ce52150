/*
 * Drives quests from active to completed in answer to triggers. Each trigger first runs matching
 * event scripts, then counts conditions, pays rewards, completes the finished quests and adds
 * successors whose predecessors are all done. Completing a quest raises trigger 9 and adding one
 * raises trigger 10 through the same entry point, so OnRaiseTrigger is re-entered and state must
 * be consistent before either call. Completions asked for by DoQuestComplete wait in m_Requests
 * until the next trigger or Update.
 */
#include "game/rpg/CQuestProc.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "game/data/CScriptManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestReward.h"
#include "game/rpg/CTrophyProc.h"

namespace
{

//! Names of events compare whole; names of conditions over their first 32 characters.
bool questEventMatches(const CQuestEvent& event, const RaiseTrigger& trigger)
{
	if (trigger.type >= 9)
		return event.targetId == trigger.id;
	// The sizes are compared first, so memcmp stays within the event's name and a mere prefix does
	// not match.
	return event.targetName.size() == trigger.nameLength() &&
		std::memcmp(event.targetName.data(), trigger.name, trigger.nameLength()) == 0;
}

bool questConditionMatches(const TargetCondition& condition, const RaiseTrigger& trigger)
{
	if (trigger.type >= 9)
		return condition.targetId == trigger.id;
	return std::strncmp(condition.targetName.c_str(), trigger.name, RaiseTrigger::NameLength) == 0;
}

//! Tells the trophies that the quest is done; the texts of those it earned, in order.
std::vector<pelune::u32> questTrophiesEarned(pelune::u32 id)
{
	CTrophyProc* trophies = CTrophyProc::GetInstance();
	const std::size_t before = trophies->GetAchieved().size();
	trophies->OnTrigger(0, id, true);
	std::queue<int> achieved = trophies->GetAchieved();
	// Entries queued before the call are dropped from the copy: with 2 before and 5 after, the
	// last 3 are the new ones.
	for (std::size_t i = 0; i < before && !achieved.empty(); ++i)
		achieved.pop();
	std::vector<pelune::u32> texts;
	for (; !achieved.empty(); achieved.pop())
		if (const CTrophyProc::tQuestTrophy* trophy = trophies->GetTrophy(static_cast<unsigned>(achieved.front())))
			if (trophy->Text != 0)
				texts.push_back(trophy->Text);
	return texts;
}

} // namespace

CQuestProc* CQuestProc::GetInstance()
{
	static CQuestProc processor;
	return &processor;
}

CQuestProc::CQuestProc() {}

std::vector<pelune::u32> CQuestProc::activeIds() const
{
	std::vector<pelune::u32> ids;
	ids.reserve(m_Active.size());
	for (const auto& entry : m_Active)
		ids.push_back(entry.first);
	return ids;
}

int CQuestProc::OnRaiseTrigger(const RaiseTrigger& trigger)
{
	const int started = runEvents(trigger);
	// Taken after runEvents, so a request made by a script that ran at once can be handled in this
	// same call. The set is emptied before complete and followUp raise nested triggers, which
	// would otherwise take the same requests again.
	std::vector<pelune::u32> completions(m_Requests.begin(), m_Requests.end());
	m_Requests.clear();
	const std::size_t requested = completions.size();
	countConditions(trigger, completions);
	// A quest that a script asked to end (a member joining) or a battle won completes is told in
	// the field even when it pays nothing: neither names it. A talk, a chest and the chapter's end
	// tell their own.
	std::vector<pelune::u32> told(completions.begin(), completions.begin() + static_cast<std::ptrdiff_t>(requested));
	if (trigger.type == 4)
		told.assign(completions.begin(), completions.end());
	// A quest listed twice in one trigger (a request and a condition, or two conditions)
	// completes and pays once.
	std::vector<pelune::u32> once;
	for (pelune::u32 id : completions)
		if (std::find(once.begin(), once.end(), id) == once.end())
			once.push_back(id);
	for (pelune::u32 id : once)
	{
		if (!m_Active.count(id))
			continue;
		CQuestReward* rewards = CQuestReward::GetInstance();
		rewards->OnQuestComplete(id, std::find(told.begin(), told.end(), id) != told.end());
		rewards->AddTrophies(id, questTrophiesEarned(id));
	}
	// Every listed quest is completed before any successor is considered: if quests 3 and 4 finish
	// together and quest 5 needs both, followUp(3) already finds 4 completed.
	for (pelune::u32 id : once)
		complete(id);
	if (!once.empty())
		m_bChanged = true;
	for (pelune::u32 id : once)
		followUp(id);
	return started;
}

int CQuestProc::runEvents(const RaiseTrigger& trigger)
{
	int started = 0;
	const CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	// A snapshot of the ids: a script run at once may add or complete quests meanwhile.
	for (pelune::u32 id : activeIds())
	{
		if (!m_Active.count(id))
			continue;
		const std::vector<CQuestEvent>* events = dictionary->GetEvents(trigger.type, id);
		if (!events)
			continue;
		for (const CQuestEvent& event : *events)
		{
			if (!questEventMatches(event, trigger))
				continue;
			// Copied because a script that runs at once could register events and make the vector
			// move its elements. The break below leaves the loop for the same reason, and limits
			// each quest to its first matching event per trigger.
			const std::string script = event.script;
			if (m_pScriptStarter)
				m_pScriptStarter(script.c_str());
			else
				CScriptManager::GetInstance()->CallFile(script.c_str(), true);
			started = 1;
			break;
		}
	}
	return started;
}

void CQuestProc::countConditions(const RaiseTrigger& trigger, std::vector<pelune::u32>& completions)
{
	// Finished quests are only listed here, not erased, so the map does not change under the loop.
	for (auto& entry : m_Active)
	{
		CQuest& quest = entry.second;
		quest.progress.resize(quest.targets.size(), 0);
		for (std::size_t i = 0; i < quest.targets.size(); ++i)
		{
			const TargetCondition& condition = quest.targets[i];
			if (condition.kind != trigger.type || !questConditionMatches(condition, trigger))
				continue;
			++quest.progress[i];
			// All conditions are checked, but only after one has matched. With counts 2 and 1,
			// progress 2 and 0 is not enough; a match on the second makes it 2 and 1 and lists the
			// quest. A quest without conditions is therefore never listed here and needs a
			// request.
			bool done = true;
			for (std::size_t k = 0; k < quest.targets.size(); ++k)
				if (quest.progress[k] < quest.targets[k].count)
					done = false;
			if (done)
				completions.push_back(quest.id);
		}
	}
}

void CQuestProc::complete(pelune::u32 id)
{
	auto it = m_Active.find(id);
	if (it == m_Active.end())
		return;
	// The quest leaves the active map before trigger 9 is raised, so nested processing sees it as
	// completed and can count it towards other quests' kind 9 conditions. The copy must be made
	// before the erase, which ends the life of the entry.
	m_CompletionLog.push_back(id);
	m_Completed.emplace(id, it->second);
	m_Active.erase(it);
	OnRaiseTrigger(RaiseTrigger(9, id));
}

void CQuestProc::followUp(pelune::u32 id)
{
	const CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	const CQuestLink* link = dictionary->GetLink(id);
	if (!link)
		return;
	// Adding a successor can complete it and come back here, so the ids followed so far are kept
	// until the outermost call ends. With links 5 to 6 and 6 to 5, the nested call for 6 finds 5
	// in the chain and skips it instead of recursing without end.
	m_FollowChain.insert(id);
	++m_nFollowDepth;
	// Scripts that AddQuest runs may add links: the dictionary's maps and sets keep their
	// elements in place meanwhile.
	for (pelune::u32 next : link->successors)
	{
		const CQuestLink* nextLink = dictionary->GetLink(next);
		if (!nextLink || m_FollowChain.count(next))
			continue;
		bool ready = true;
		for (pelune::u32 before : nextLink->predecessors)
			if (!m_Completed.count(before))
				ready = false;
		const CQuest* quest = dictionary->GetQuest(next);
		if (ready && quest)
			AddQuest(*quest);
	}
	if (--m_nFollowDepth == 0)
		m_FollowChain.clear();
}

void CQuestProc::Update()
{
	if (!m_Requests.empty())
		OnRaiseTrigger(RaiseTrigger(0, static_cast<pelune::u32>(0)));
}

void CQuestProc::AddQuest(const CQuest& quest)
{
	// For a quest that is already active, emplace keeps the present entry, but its counters still
	// restart at 0.
	CQuest& active = m_Active.emplace(quest.id, quest).first->second;
	active.progress.assign(quest.targets.size(), 0);
	m_bChanged = true;
	// Raised last, so the new quest is already active and its own events and conditions for
	// trigger 10 can match.
	OnRaiseTrigger(RaiseTrigger(10, quest.id));
}

void CQuestProc::AddQuest(pelune::u32 id)
{
	if (const CQuest* quest = CQuestDictoinary::GetInstance()->GetQuest(id))
		AddQuest(CQuest(*quest));
}

void CQuestProc::AddQuestUnlessDone(pelune::u32 id)
{
	if (!IsQuestDone(id))
		AddQuest(id);
}

void CQuestProc::DoQuestComplete(pelune::u32 id)
{
	// Only notes the request; rewards and completion follow in OnRaiseTrigger, so a running script
	// does not remove the quest itself.
	if (IsQuestHave(id))
		m_Requests.insert(id);
}

// Records the quest as completed without paying a reward, raising trigger 9 or adding successors.
// The log gets the id only if it is not there yet.
void CQuestProc::DoQuestCompleteForce(pelune::u32 id)
{
	const CQuest* quest = CQuestDictoinary::GetInstance()->GetQuest(id);
	if (!quest)
		return;
	m_Completed.emplace(id, *quest);
	if (std::find(m_CompletionLog.begin(), m_CompletionLog.end(), id) == m_CompletionLog.end())
		m_CompletionLog.push_back(id);
}

void CQuestProc::LoadCompleted(pelune::u32 id)
{
	const CQuest* quest = CQuestDictoinary::GetInstance()->GetQuest(id);
	if (!quest)
		return;
	m_Completed.emplace(id, *quest);
	// Appended without a search, so the log follows the order of the calls, repeats included.
	m_CompletionLog.push_back(id);
	CTrophyProc::GetInstance()->OnTrigger(0, id, false);
}

void CQuestProc::ClearAll()
{
	m_Active.clear();
	m_Completed.clear();
	m_CompletionLog.clear();
	m_Requests.clear();
	CQuestReward::GetInstance()->ClearUntold();
	// Adding raises trigger 10 at once, so the old quests and requests must be gone by now. An id
	// the dictionary lacks is skipped.
	AddQuest(1);
	AddQuest(2);
	m_bChanged = true;
	m_nCurrentChapter = 0;
}

void CQuestProc::UpdateCurrentChapter(pelune::s32 chapter)
{
	if (chapter >= 0)
	{
		m_nCurrentChapter = static_cast<pelune::u32>(chapter);
		return;
	}
	if (m_nCurrentChapter > LastChapter - 1)
		return;
	const CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	// Searches downwards, so the highest chapter whose start quest is completed wins and a
	// negative argument never lowers the chapter. From chapter 1, with the start quests of 2 and 3
	// done and LastChapter at least 3, the result is 3 or higher.
	for (pelune::u32 c = LastChapter; c > m_nCurrentChapter; --c)
	{
		const pelune::u32 quest = dictionary->GetChapterQuest(c);
		if (quest != 0 && m_Completed.count(quest))
		{
			m_nCurrentChapter = c;
			return;
		}
	}
}

// Catches up kind 9 conditions whose target quest was completed without a trigger they could
// count, as after LoadCompleted. Only counters at 0 are raised, to 1, and no quest is completed
// here.
void CQuestProc::ReProcessingCurrentStaus()
{
	for (auto& entry : m_Active)
	{
		CQuest& quest = entry.second;
		quest.progress.resize(quest.targets.size(), 0);
		for (std::size_t i = 0; i < quest.targets.size(); ++i)
			if (quest.targets[i].kind == 9 && quest.progress[i] == 0 && m_Completed.count(quest.targets[i].targetId))
				quest.progress[i] = 1;
	}
}
