#ifndef AUVRA_NATIVEPLAYLIST_H
#define AUVRA_NATIVEPLAYLIST_H

#include "auvra/AuvraMemory.h"
#include "auvra/NativeRecords.h"
#include "auvra/PlaylistElement.h"

namespace auvra
{

class SegmentGroup;

//! The playing position of a playlist, handed to another playlist for a synchronised switch.
struct PlaylistState
{
	int32_t currentGroup;
	int32_t currentElement;
	int32_t passesRemaining;
	int32_t previousGroup;
	int32_t previousElement;
	int32_t previousPassesRemaining;
	const AuvraVector<SegmentGroup*>* groups;
};

//! An ordered list of groups choosing among the playlist's elements. Mode 0 plays the
//! groups one after another, any other mode takes one element from each group in turn.
class NativePlaylist
{
public:
	explicit NativePlaylist(const PlaylistInfos& infos);
	~NativePlaylist();

	//! A copy for a cursor or a snapshot, or null.
	NativePlaylist* Clone() const;

	void AddGroup(const GroupInfos& infos);
	//! The element number must be the next free one and its group must exist.
	void AddPlaylistElement(const PlaylistElementInfos& infos);

	//! The next element (advances), or null.
	PlaylistElement* GetPlaylistElement();
	//! The element with that number, or null (out of range, or no passes left).
	PlaylistElement* GetPlaylistElement(int32_t index);
	const PlaylistElement* PeekAtNextElement() const;
	PlaylistElement* GetCurrentElement();
	void Reset();
	void SetToPreviousState();
	void GetState(PlaylistState* state) const;
	void SetState(const PlaylistState* state);
	void SetState(const NativePlaylist& other);
	bool IsValid() const { return m_valid; }
	int32_t GetElementCount() const { return int32_t(m_elements.size()); }
	const PlaylistElement& GetElement(int32_t index) const { return m_elements[std::size_t(index)]; }

private:
	NativePlaylist(const NativePlaylist&) = delete;
	NativePlaylist& operator=(const NativePlaylist&) = delete;

	int32_t TakeInSequence();
	int32_t TakeInTurn();
	void ResetGroupsForPass();
	//! Whether the groups of the other playlist match these by count and kind.
	bool SameShape(const AuvraVector<SegmentGroup*>& groups) const;

	bool m_valid;
	int32_t m_mode;
	int32_t m_passCount;
	int32_t m_currentGroup;
	int32_t m_currentElement;
	int32_t m_passesRemaining;
	int32_t m_previousGroup;
	int32_t m_previousElement;
	int32_t m_previousPassesRemaining;
	AuvraVector<SegmentGroup*> m_groups;
	AuvraVector<PlaylistElement> m_elements;
};

} // namespace auvra

#endif
