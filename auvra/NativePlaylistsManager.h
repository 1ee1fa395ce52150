#ifndef AUVRA_NATIVEPLAYLISTSMANAGER_H
#define AUVRA_NATIVEPLAYLISTSMANAGER_H

#include "auvra/AuvraMemory.h"
#include "auvra/NativeRecords.h"
#include "auvra/PlaylistElement.h"

namespace auvra
{

class NativePlaylist;

//! The playlists of one interactive-music piece. The decoder keeps them as read; every
//! cursor and snapshot plays from a copy of its own.
class NativePlaylistsManager
{
public:
	NativePlaylistsManager();
	//! A copy of every playlist; invalid when it cannot be completed.
	NativePlaylistsManager(const NativePlaylistsManager& other);
	~NativePlaylistsManager();

	void Init(int32_t count);
	void AddPlaylist(int32_t index, const PlaylistInfos& infos);
	//! The playlist named in the record must exist; its validity becomes the manager's.
	void AddGroup(const GroupInfos& infos);
	void AddPlaylistElement(const PlaylistElementInfos& infos);
	void Clear();

	bool IsValid() const { return m_valid; }
	int32_t GetNbPlaylists() const { return m_count; }
	NativePlaylist* GetPlaylist(int32_t index) const;

	//! Mode 0 takes the next element, 1 gives the current one, 2 the one with that number.
	PlaylistElement* GetPlaylistElement(int32_t playlist, int32_t mode, int32_t index);
	const PlaylistElement* PeekAtNextPlaylistElement(int32_t playlist) const;
	void ResetPlaylist(int32_t playlist);
	void ResetAll();
	void SetPlaylistToPreviousState(int32_t playlist);
	void TransposePlaylistParameters(int32_t from, int32_t to);
	void SetState(const NativePlaylistsManager& other);

private:
	NativePlaylistsManager& operator=(const NativePlaylistsManager&) = delete;

	bool m_valid;
	int32_t m_count;
	AuvraVector<NativePlaylist*> m_playlists;
};

} // namespace auvra

#endif
