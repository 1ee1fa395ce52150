#ifndef KV_GAME_FIGHTER_CBUFFMANAGER_H
#define KV_GAME_FIGHTER_CBUFFMANAGER_H

#include <deque>
#include <vector>

#include "game/rpg/SBuffInfo.h"

class CBuff;
class IAppBase;

//! The live buffs of one fighter, in order of creation, and the buff indices queued for
//! removal at the next Update.
class CBuffManager
{
public:
	CBuffManager();
	//! Frees the buffs still held, without their end actions: the bearer goes with it.
	~CBuffManager();

	void SetApp(IAppBase* app) { m_pApp = app; }
	//! Refreshes, rejects an ailment the bearer is immune to, or starts a new buff.
	void AddBuff(IAppBase* app, int skillId, int casterIndex, int bearerIndex, SBuffInfo info, const char* eventName);
	//! Queues every buff of that index for removal at the next Update.
	void RemoveBuff(int buffIndex);
	void RemoveAllBuff();
	//! Ends finished buffs, advances the others, then carries out the queued removals.
	void Update(int ms);
	bool IsBuffExist(int buffIndex) const;
	//! Restarts the loop count of every buff of the same index unless the info stacks; true
	//! when one was restarted.
	bool InspectBuff(const SBuffInfo& info);
	void VisibleAllBuff(bool visible);
	//! Ends every buff at once.
	void DeleteAllBuff();

	const std::vector<CBuff*>& GetBuffList() const { return m_BuffList; }
	const std::deque<int>& GetRemoveList() const { return m_RemoveList; }

private:
	CBuffManager(const CBuffManager&) = delete;
	CBuffManager& operator=(const CBuffManager&) = delete;

	static void endBuff(CBuff* buff);

	IAppBase* m_pApp;
	std::vector<CBuff*> m_BuffList;
	std::deque<int> m_RemoveList;
};

#endif
