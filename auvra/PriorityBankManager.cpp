/*
 * Keeps a list of members for each bank and decides whether a new emitter gets in and which member
 * is stopped for it. AddEmitter first asks _CanAddEmitter, which compares recorded priorities,
 * then lets FindVictim choose by current ones, so the second step can still refuse. Update later
 * drops members that no longer play. The public methods hold m_mutex from start to end;
 * _CanAddEmitter and FindVictim take no lock and rely on their caller holding it.
 */
#include "auvra/PriorityBankManager.h"

#include "auvra/AuvraTrace.h"
#include "auvra/EmitterObj.h"

namespace auvra
{

namespace
{

PriorityBank openBank()
{
	// This maximum lies above kMaxCount, so validCount would refuse it, and no space is reserved
	// for it here. The list grows as emitters join.
	return PriorityBank{-2147483647, 2147483647, PRIORITY_BANK_REFUSE, AuvraVector<PriorityBankElement>()};
}

bool validCount(int32_t maximumCount)
{
	if (maximumCount >= 0 && maximumCount <= PriorityBankManager::kMaxCount)
		return true;
	LogError("priority bank: a maximum of %d members is outside 0..%d", int(maximumCount),
		int(PriorityBankManager::kMaxCount));
	return false;
}

} // namespace

PriorityBankManager::PriorityBankManager(int32_t count) : m_bankCount(count > 0 ? count : 0)
{
	m_banks.assign(std::size_t(m_bankCount), openBank());
}

bool PriorityBankManager::SetPriorityBank(int32_t bank, int32_t minimumPriority, int32_t maximumCount,
	int32_t behavior)
{
	Mutex::Scoped lock(m_mutex);
	if (bank < 0 || bank >= m_bankCount)
		return false;
	if (!validCount(maximumCount))
		return false;
	PriorityBank& b = m_banks[std::size_t(bank)];
	// Members already in the bank stay even if the new maximum is lower. A newcomer then replaces
	// one member at a time, so AddEmitter alone does not shrink the list.
	b.minimumPriority = minimumPriority;
	b.maximumCount = maximumCount;
	b.behavior = behavior;
	b.members.reserve(std::size_t(maximumCount));
	return true;
}

int32_t PriorityBankManager::AddPriorityBank(int32_t minimumPriority, int32_t maximumCount, int32_t behavior)
{
	Mutex::Scoped lock(m_mutex);
	// The index returned is the old m_bankCount, so it must equal the slot that push_back fills.
	if (std::size_t(m_bankCount) != m_banks.size() || !validCount(maximumCount))
		return -1;
	PriorityBank bank{minimumPriority, maximumCount, behavior, AuvraVector<PriorityBankElement>()};
	bank.members.reserve(std::size_t(maximumCount));
	m_banks.push_back(bank);
	return m_bankCount++;
}

bool PriorityBankManager::CanAddEmitter(int32_t bank, int32_t priority)
{
	Mutex::Scoped lock(m_mutex);
	return _CanAddEmitter(bank, priority);
}

bool PriorityBankManager::_CanAddEmitter(int32_t bank, int32_t priority)
{
	if (bank < 0 || bank >= m_bankCount)
		return false;
	const PriorityBank& b = m_banks[std::size_t(bank)];
	if (priority < b.minimumPriority)
		return false;
	if (int64_t(b.members.size()) < b.maximumCount)
		return true;
	switch (b.behavior)
	{
	case PRIORITY_BANK_STOP_OLDEST:
		return true;
	case PRIORITY_BANK_STOP_LOWER:
		for (const PriorityBankElement& member : b.members)
			if (member.priority < priority)
				return true;
		return false;
	case PRIORITY_BANK_STOP_LOWER_OR_EQUAL:
		for (const PriorityBankElement& member : b.members)
			if (member.priority <= priority)
				return true;
		return false;
	default:
		return false;
	}
}

int PriorityBankManager::FindVictim(const PriorityBank& bank, int32_t priority)
{
	// With a maximum of 0 the bank is full and empty at once; there is nobody to stop, and
	// AddEmitter refuses.
	if (bank.behavior == PRIORITY_BANK_STOP_OLDEST)
		return bank.members.empty() ? -1 : 0;
	// Finds the oldest among the members of lowest current priority. For a newcomer of 5 and
	// members 4, 2, 2, the threshold falls from 5 to 4 to 2 and index 1 wins. An equal priority
	// counts only while there is no candidate, so with behavior 2 and members 5, 5 the result is
	// index 0.
	int candidate = -1;
	int32_t threshold = priority;
	for (std::size_t i = 0; i < bank.members.size(); ++i)
	{
		EmitterObj* emitter = bank.members[i].emitter;
		const int32_t current = emitter ? emitter->GetPriority() : bank.members[i].priority;
		if (current < threshold)
		{
			candidate = int(i);
			threshold = current;
		}
		else if (bank.behavior != PRIORITY_BANK_STOP_LOWER && current == threshold && candidate < 0)
			candidate = int(i);
	}
	return candidate;
}

bool PriorityBankManager::AddEmitter(int32_t bank, EmitterObj* emitter)
{
	Mutex::Scoped lock(m_mutex);
	if (!emitter || bank < 0 || bank >= m_bankCount || emitter->IsInBank() ||
		!_CanAddEmitter(bank, emitter->GetPriority()))
		return false;
	PriorityBank& b = m_banks[std::size_t(bank)];
	const PriorityBankElement newcomer{emitter, emitter->GetPriority()};
	// With the refuse behavior _CanAddEmitter has already made sure there is room, so this push
	// does not overfill the bank.
	if (b.behavior == PRIORITY_BANK_REFUSE || int64_t(b.members.size()) < b.maximumCount)
	{
		b.members.push_back(newcomer);
		return true;
	}
	const int victim = FindVictim(b, newcomer.priority);
	// Happens when priorities rose after joining: a member recorded at 2 but now at 9 passes the
	// first check for a newcomer of 5, yet is not below it here.
	if (victim < 0)
		return false;
	if (EmitterObj* stopped = b.members[std::size_t(victim)].emitter)
	{
		stopped->SetInBank(false);
		stopped->Stop(0.0f);
	}
	// Erasing in place and adding at the end keeps the list in order of age, which lets FindVictim
	// take index 0 as the oldest.
	b.members.erase(b.members.begin() + victim);
	b.members.push_back(newcomer);
	return true;
}

bool PriorityBankManager::RemoveEmitter(int32_t bank, EmitterObj* emitter)
{
	Mutex::Scoped lock(m_mutex);
	if (bank < 0 || bank >= m_bankCount || !emitter)
		return false;
	AuvraVector<PriorityBankElement>& members = m_banks[std::size_t(bank)].members;
	for (auto it = members.begin(); it != members.end(); ++it)
		if (it->emitter == emitter)
		{
			members.erase(it);
			return true;
		}
	return false;
}

void PriorityBankManager::Update()
{
	Mutex::Scoped lock(m_mutex);
	for (PriorityBank& bank : m_banks)
		for (std::size_t i = 0; i < bank.members.size();)
		{
			EmitterObj* emitter = bank.members[i].emitter;
			if (emitter && emitter->IsPlaying())
			{
				++i;
				continue;
			}
			if (emitter)
				emitter->SetInBank(false);
			// The next member slides into index i, so i is not advanced after an erase.
			bank.members.erase(bank.members.begin() + long(i));
		}
}

AuvraVector<EmitterObj*> PriorityBankManager::GetMembers(int32_t bank)
{
	Mutex::Scoped lock(m_mutex);
	AuvraVector<EmitterObj*> members;
	if (bank >= 0 && bank < m_bankCount)
		for (const PriorityBankElement& member : m_banks[std::size_t(bank)].members)
			members.push_back(member.emitter);
	return members;
}

} // namespace auvra
