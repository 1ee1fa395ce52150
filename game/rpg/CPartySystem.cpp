/*
 * Keeps a party in three views that must agree: a map from character key to member, an order of
 * eight places whose empty ones come last, and a leader pointer. Adding fills the first empty
 * place, deleting shifts the later members forward, and a new leader swaps places with the member
 * in front. The reference taken over on adding is given back by deletion or by the full release.
 */
#include "game/rpg/CPartySystem.h"

#include <cstring>

#include "game/rpg/CPlayer.h"
#include "game/rpg/CharacterKeys.h"

namespace
{
//! The collision flags of the member the player walks with.
const int PartyLeaderCollision = 29;
} // namespace

CPartySystem::CPartySystem()
{
	for (unsigned i = 0; i < CharacterKeys::Count; ++i)
		m_vecCharName.push_back(CharacterKeys::Key(i));
}

const char* CPartySystem::GetCharName(unsigned index) const
{
	// The pointer belongs to the stored string, so it holds only while the roster is unchanged.
	return index < m_vecCharName.size() && index < OrderSize ? m_vecCharName[index].c_str() : "";
}

int CPartySystem::GetCharIndex(const char* key) const
{
	if (!key)
		return -1;
	for (std::size_t i = 0; i < m_vecCharName.size(); ++i)
		if (std::strncmp(m_vecCharName[i].c_str(), key, 16) == 0)
			return int(i);
	return -1;
}

CPlayer* CPartySystem::GetPartyMember(const char* key) const
{
	if (!key)
		return nullptr;
	const auto it = m_mapMember.find(key);
	return it == m_mapMember.end() ? nullptr : it->second;
}

CPlayer* CPartySystem::GetPartyMember(unsigned index) const
{
	if (index >= OrderSize || index >= m_vecCharName.size())
		return nullptr;
	return GetPartyMember(m_vecCharName[index].c_str());
}

int CPartySystem::orderPosition(const CPlayer* member) const
{
	for (unsigned i = 0; i < OrderSize; ++i)
		if (m_pPartyOrder[i] == member)
			return int(i);
	return -1;
}

void CPartySystem::AddPartyMembers(const char* key, CPlayer* member)
{
	if (!key || !member || m_mapMember.count(key))
		return;
	m_mapMember[key] = member;
	for (CPlayer*& position : m_pPartyOrder)
		if (!position)
		{
			position = member;
			break;
		}
	// The first member added sits at position 0 and so becomes leader.
	if (!m_pLeader)
		m_pLeader = m_pPartyOrder[0];
}

void CPartySystem::DeletePartyMembers(const char* key)
{
	if (!key)
		return;
	const auto it = m_mapMember.find(key);
	if (it == m_mapMember.end())
		return;
	// The pointer is copied because the map entry is erased before the release.
	CPlayer* member = it->second;
	const int position = orderPosition(member);
	if (position >= 0)
	{
		// Deleting position 2 of five members moves 3 to 2 and 4 to 3; the last place has no
		// successor and is cleared separately.
		for (unsigned i = unsigned(position); i + 1 < OrderSize; ++i)
			m_pPartyOrder[i] = m_pPartyOrder[i + 1];
		m_pPartyOrder[OrderSize - 1] = nullptr;
	}
	// After the shift, position 0 holds the next member in line.
	if (m_pLeader == member)
		m_pLeader = m_pPartyOrder[0];
	m_mapMember.erase(it);
	if (member)
		member->Release();
	if (!m_pLeader && !m_mapMember.empty())
		m_pLeader = m_mapMember.begin()->second;
}

void CPartySystem::SetLeader(const char* key, bool exclusive)
{
	CPlayer* leader = GetPartyMember(key);
	if (!leader)
		return;
	m_pLeader = leader;
	leader->m_nFlags = PartyLeaderCollision;
	if (exclusive)
		for (const auto& entry : m_mapMember)
			if (entry.second != leader)
				entry.second->m_nFlags = 0;
	const int position = orderPosition(leader);
	if (position > 0)
	{
		// The old front member takes the place the new leader leaves, so no gap opens.
		m_pPartyOrder[position] = m_pPartyOrder[0];
		m_pPartyOrder[0] = leader;
	}
}

void CPartySystem::ReleaseAll()
{
	for (const auto& entry : m_mapMember)
		if (entry.second)
			entry.second->Release();
	m_mapMember.clear();
	m_pLeader = nullptr;
	for (CPlayer*& position : m_pPartyOrder)
		position = nullptr;
}
