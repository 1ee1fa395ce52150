/*
 * Owns a table of playlists and forwards calls to them by index. Init fixes the number of slots,
 * AddPlaylist fills them, and groups and then elements go into a playlist that is already there.
 * Copying the manager clones the playlists, whereas SetState just carries state over to playlists
 * that already exist.
 */
#include "auvra/NativePlaylistsManager.h"

#include "auvra/NativePlaylist.h"

namespace auvra
{

NativePlaylistsManager::NativePlaylistsManager() : m_valid(true), m_count(0)
{
}

NativePlaylistsManager::NativePlaylistsManager(const NativePlaylistsManager& other)
	: m_valid(other.m_valid), m_count(0)
{
	// Slots start as null so that indices stay the same as in the source and a copy cut short by a
	// failed clone can still be cleared.
	m_playlists.assign(other.m_playlists.size(), nullptr);
	for (std::size_t i = 0; i < other.m_playlists.size(); ++i)
	{
		if (!other.m_playlists[i])
			continue;
		m_playlists[i] = other.m_playlists[i]->Clone();
		if (!m_playlists[i])
		{
			m_valid = false;
			return;
		}
		// Counts filled slots, so it can be lower than the size of the table.
		++m_count;
	}
}

NativePlaylistsManager::~NativePlaylistsManager()
{
	Clear();
}

void NativePlaylistsManager::Clear()
{
	for (NativePlaylist* playlist : m_playlists)
		AuvraDelete(playlist);
	m_playlists.clear();
	m_count = 0;
	m_valid = true;
}

void NativePlaylistsManager::Init(int32_t count)
{
	// Comes first because Clear sets m_valid back to true, which would hide a negative count.
	Clear();
	if (count < 0)
	{
		m_valid = false;
		return;
	}
	m_playlists.assign(std::size_t(count), nullptr);
}

void NativePlaylistsManager::AddPlaylist(int32_t index, const PlaylistInfos& infos)
{
	// A filled slot is refused rather than replaced, and the playlist in it stays.
	if (index < 0 || index >= int32_t(m_playlists.size()) || m_playlists[std::size_t(index)])
	{
		m_valid = false;
		return;
	}
	m_playlists[std::size_t(index)] = AuvraNew<NativePlaylist>(infos);
	if (!m_playlists[std::size_t(index)])
	{
		m_valid = false;
		return;
	}
	++m_count;
}

// Null stands both for an index out of range and for an empty slot, so callers need one test.
NativePlaylist* NativePlaylistsManager::GetPlaylist(int32_t index) const
{
	if (index < 0 || index >= int32_t(m_playlists.size()))
		return nullptr;
	return m_playlists[std::size_t(index)];
}

void NativePlaylistsManager::AddGroup(const GroupInfos& infos)
{
	NativePlaylist* playlist = GetPlaylist(infos.playlist);
	if (!playlist)
	{
		m_valid = false;
		return;
	}
	playlist->AddGroup(infos);
	m_valid = playlist->IsValid();
}

void NativePlaylistsManager::AddPlaylistElement(const PlaylistElementInfos& infos)
{
	NativePlaylist* playlist = GetPlaylist(infos.playlist);
	if (!playlist)
	{
		m_valid = false;
		return;
	}
	playlist->AddPlaylistElement(infos);
	m_valid = playlist->IsValid();
}

// Mode 0 advances, mode 1 repeats the current element, and mode 2 looks one up by its number
// without advancing; index matters in mode 2 alone.
PlaylistElement* NativePlaylistsManager::GetPlaylistElement(int32_t playlist, int32_t mode, int32_t index)
{
	NativePlaylist* p = GetPlaylist(playlist);
	if (!p)
		return nullptr;
	switch (mode)
	{
	case 0: return p->GetPlaylistElement();
	case 1: return p->GetCurrentElement();
	case 2: return p->GetPlaylistElement(index);
	default: return nullptr;
	}
}

const PlaylistElement* NativePlaylistsManager::PeekAtNextPlaylistElement(int32_t playlist) const
{
	NativePlaylist* p = GetPlaylist(playlist);
	return p ? p->PeekAtNextElement() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(int32_t playlist)
{
	if (NativePlaylist* p = GetPlaylist(playlist))
		p->Reset();
}

void NativePlaylistsManager::ResetAll()
{
	for (NativePlaylist* playlist : m_playlists)
		if (playlist)
			playlist->Reset();
}

void NativePlaylistsManager::SetPlaylistToPreviousState(int32_t playlist)
{
	if (NativePlaylist* p = GetPlaylist(playlist))
		p->SetToPreviousState();
}

// Copies the position of one playlist to the other and leaves the source as it was. The target
// stays unchanged when the groups differ in number or kind.
void NativePlaylistsManager::TransposePlaylistParameters(int32_t from, int32_t to)
{
	NativePlaylist* source = GetPlaylist(from);
	NativePlaylist* target = GetPlaylist(to);
	if (from == to || !source || !target)
		return;
	PlaylistState state;
	source->GetState(&state);
	target->SetState(&state);
}

void NativePlaylistsManager::SetState(const NativePlaylistsManager& other)
{
	m_valid = other.m_valid;
	// Limited to the slots both tables have: with 4 and 3 slots, indices 0 to 2 are looked at, and
	// a slot empty on either side is skipped.
	const std::size_t count = m_playlists.size() < other.m_playlists.size() ? m_playlists.size() : other.m_playlists.size();
	for (std::size_t i = 0; i < count; ++i)
		if (m_playlists[i] && other.m_playlists[i])
			m_playlists[i]->SetState(*other.m_playlists[i]);
}

} // namespace auvra
