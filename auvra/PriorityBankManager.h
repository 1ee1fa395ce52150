#ifndef AUVRA_PRIORITYBANKMANAGER_H
#define AUVRA_PRIORITYBANKMANAGER_H

#include <cstdint>

#include "auvra/AuvraMemory.h"
#include "auvra/Mutex.h"

namespace auvra
{

class EmitterObj;

//! What a full bank does with a newcomer of priority p: 0 stops its oldest member;
//! 1 stops the member of lowest priority below p; 2 also takes a member of priority p;
//! 3 (and any other value) refuses.
enum PriorityBankBehavior
{
	PRIORITY_BANK_STOP_OLDEST = 0,
	PRIORITY_BANK_STOP_LOWER = 1,
	PRIORITY_BANK_STOP_LOWER_OR_EQUAL = 2,
	PRIORITY_BANK_REFUSE = 3
};

struct PriorityBankElement
{
	EmitterObj* emitter;
	//! The emitter's priority when it joined.
	int32_t priority;
};

struct PriorityBank
{
	int32_t minimumPriority;
	int32_t maximumCount;
	int32_t behavior;
	//! Oldest first.
	AuvraVector<PriorityBankElement> members;
};

//! Limits how many emitters of one kind play at once. Admission compares the priorities
//! recorded when members joined; the member to stop is chosen by current priorities.
//! Locks: the manager's mutex before an emitter's.
class PriorityBankManager
{
public:
	//! The largest maximum count a bank may have.
	static const int32_t kMaxCount = 536870911;

	//! count banks that admit everything.
	explicit PriorityBankManager(int32_t count);

	//! False (and a log line) for an unknown bank or a maximum outside 0..kMaxCount.
	bool SetPriorityBank(int32_t bank, int32_t minimumPriority, int32_t maximumCount, int32_t behavior);
	//! The new bank's index, or -1.
	int32_t AddPriorityBank(int32_t minimumPriority, int32_t maximumCount, int32_t behavior);
	bool CanAddEmitter(int32_t bank, int32_t priority);
	//! Admits the emitter (stopping a member when the bank is full) or refuses.
	bool AddEmitter(int32_t bank, EmitterObj* emitter);
	bool RemoveEmitter(int32_t bank, EmitterObj* emitter);
	//! Drops members that are null or no longer playing.
	void Update();
	//! Members of a bank, oldest first (empty for an unknown bank).
	AuvraVector<EmitterObj*> GetMembers(int32_t bank);

private:
	PriorityBankManager(const PriorityBankManager&) = delete;
	PriorityBankManager& operator=(const PriorityBankManager&) = delete;

	bool _CanAddEmitter(int32_t bank, int32_t priority);
	//! Index of the member to stop in a full bank, or -1.
	int FindVictim(const PriorityBank& bank, int32_t priority);

	int32_t m_bankCount;
	AuvraVector<PriorityBank> m_banks;
	Mutex m_mutex;
};

} // namespace auvra

#endif
