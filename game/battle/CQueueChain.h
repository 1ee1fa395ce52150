#ifndef KV_GAME_BATTLE_CQUEUECHAIN_H
#define KV_GAME_BATTLE_CQUEUECHAIN_H

#include <list>

#include "game/battle/SElement.h"
#include "game/data/Singleton.h"

//! The element pairs that reward a queued skill chain, from "data/odsbinary/ELEMENT.she".
class CQueueChain
{
public:
	//! Reads the table; without one the list stays empty and every bonus is 0.
	CQueueChain();

	//! The first row of exactly (first, second): its effect and true; else 0 and false.
	bool GetElementEffect(int first, int second, SElementEffect& result) const;
	//! The bonus of a newly queued skill after the last queued one; 0 when nothing is queued.
	int GetChainBonus(bool queueEmpty, int lastElement, int newElement) const;

	std::size_t GetSize() const { return m_listElement.size(); }

private:
	std::list<SElement> m_listElement;
};

#endif
