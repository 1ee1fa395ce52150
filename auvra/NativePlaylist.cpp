/*
 * Chooses what plays next by asking segment groups for element numbers, which index m_elements.
 * Groups and elements are added first, groups before the elements that name them; after that
 * GetPlaylistElement advances while PeekAtNextElement works out the coming choice without moving.
 * A pass ends when the groups have run out, which resets them and uses up one of
 * m_passesRemaining; at 0 nothing more is handed out. Positions can be carried to another playlist
 * whose groups match in number and kind.
 */
#include "auvra/NativePlaylist.h"

#include "auvra/RandomGroup.h"
#include "auvra/SequentialGroup.h"

namespace auvra
{

// A pass count of 0 or less yields a playlist that hands out nothing, since the getters that take
// or look ahead test m_passesRemaining first.
NativePlaylist::NativePlaylist(const PlaylistInfos& infos)
	: m_valid(true), m_mode(infos.mode), m_passCount(infos.passCount), m_currentGroup(0), m_currentElement(0),
	  m_passesRemaining(infos.passCount), m_previousGroup(0), m_previousElement(0),
	  m_previousPassesRemaining(infos.passCount)
{
}

NativePlaylist::~NativePlaylist()
{
	for (SegmentGroup* group : m_groups)
		AuvraDelete(group);
}

// Groups are cloned rather than shared because they carry their own playing position, so the copy
// can advance without moving this playlist.
NativePlaylist* NativePlaylist::Clone() const
{
	NativePlaylist* copy = AuvraNew<NativePlaylist>(PlaylistInfos{m_mode, m_passCount});
	if (!copy)
		return nullptr;
	copy->m_elements = m_elements;
	for (const SegmentGroup* group : m_groups)
	{
		SegmentGroup* clone = group->Clone();
		if (!clone)
		{
			// The destructor frees the groups already cloned into the unfinished copy.
			AuvraDelete(copy);
			return nullptr;
		}
		copy->m_groups.push_back(clone);
	}
	copy->m_valid = m_valid;
	copy->m_currentGroup = m_currentGroup;
	copy->m_currentElement = m_currentElement;
	copy->m_passesRemaining = m_passesRemaining;
	copy->m_previousGroup = m_previousGroup;
	copy->m_previousElement = m_previousElement;
	copy->m_previousPassesRemaining = m_previousPassesRemaining;
	return copy;
}

void NativePlaylist::AddGroup(const GroupInfos& infos)
{
	// Outside mode 0 a group gets a single pass, and repetition comes from the playlist's passes,
	// which reset the groups.
	const int32_t passes = m_mode == 0 ? infos.passCount : 1;
	SegmentGroup* group = infos.selectMode == 0
		? static_cast<SegmentGroup*>(AuvraNew<SequentialGroup>(passes, infos.budget))
		: static_cast<SegmentGroup*>(AuvraNew<RandomGroup>(passes, infos.budget, infos.noRepeat));
	if (!group)
	{
		m_valid = false;
		return;
	}
	m_groups.push_back(group);
}

void NativePlaylist::AddPlaylistElement(const PlaylistElementInfos& infos)
{
	// The number doubles as the index in m_elements: with two elements stored, 2 is the one
	// accepted. The group range is tested before m_groups is indexed.
	if (infos.elementNumber != int32_t(m_elements.size()) || infos.group < 0 ||
		infos.group >= int32_t(m_groups.size()) || !m_groups[std::size_t(infos.group)]->IsValid() ||
		infos.loopCount < 1 || infos.segment < 0)
	{
		m_valid = false;
		return;
	}
	// The group is asked before the element is stored, so a refusal leaves m_elements without an
	// entry that no group knows.
	if (!m_groups[std::size_t(infos.group)]->AddElement(infos.elementNumber, infos.weight))
	{
		m_valid = false;
		return;
	}
	PlaylistElement element;
	element.segment = infos.segment;
	element.startFlag = infos.startFlag;
	element.playToEnd = infos.playToEnd;
	element.loopCount = infos.loopCount;
	m_elements.push_back(element);
}

void NativePlaylist::ResetGroupsForPass()
{
	// Saved before the decrement, so that SetToPreviousState can return to the count from before
	// the pass changed.
	m_previousPassesRemaining = m_passesRemaining;
	--m_passesRemaining;
	for (SegmentGroup* group : m_groups)
		group->Reset(1);
}

// Stays on a group until it answers below 0, then moves to the next. With two groups and two
// passes, group 1 running out wraps the index from 2 to 0, lowers the passes from 2 to 1 and
// starts group 0 again; the next wrap reaches 0 passes and returns -1.
int32_t NativePlaylist::TakeInSequence()
{
	int32_t result = m_groups[std::size_t(m_currentGroup)]->GetGroupElementPosition();
	if (result >= 0)
		return result;
	m_previousGroup = m_currentGroup;
	if (++m_currentGroup >= int32_t(m_groups.size()))
	{
		m_currentGroup = 0;
		ResetGroupsForPass();
		if (m_passesRemaining <= 0)
			return -1;
	}
	return m_groups[std::size_t(m_currentGroup)]->GetGroupElementPosition();
}

// Asks the groups once round, starting at the current one: with three groups and m_currentGroup 2
// the order is 2, 0, 1. It needs at least one group, as group 0 is indexed after the loop;
// GetPlaylistElement checks that.
int32_t NativePlaylist::TakeInTurn()
{
	const int32_t count = int32_t(m_groups.size());
	for (int32_t i = 0; i < count; ++i)
	{
		const int32_t asked = m_currentGroup;
		const int32_t result = m_groups[std::size_t(asked)]->GetGroupElementPosition();
		m_previousGroup = asked;
		// The turn moves on even when the group had nothing, so an exhausted group is passed over.
		m_currentGroup = (asked + 1) % count;
		if (result >= 0)
			return result;
	}
	ResetGroupsForPass();
	m_currentGroup = 0;
	if (m_passesRemaining <= 0)
		return -1;
	m_previousGroup = 0;
	// Group 0 is asked directly for the new pass, so the following turn belongs to group 1, or to
	// group 0 when it stands alone.
	m_currentGroup = count > 1 ? 1 : 0;
	return m_groups[0]->GetGroupElementPosition();
}

PlaylistElement* NativePlaylist::GetPlaylistElement()
{
	if (m_passesRemaining <= 0 || m_groups.empty())
		return nullptr;
	const int32_t result = m_mode == 0 ? TakeInSequence() : TakeInTurn();
	if (result < 0 || result >= int32_t(m_elements.size()))
		return nullptr;
	// Reached after the range test, so a failed take leaves the current element as it was.
	m_previousElement = m_currentElement;
	m_currentElement = result;
	return &m_elements[std::size_t(result)];
}

// Leaves the position alone, so GetCurrentElement still answers the element last taken in order.
PlaylistElement* NativePlaylist::GetPlaylistElement(int32_t index)
{
	if (m_passesRemaining <= 0 || index < 0 || index >= int32_t(m_elements.size()))
		return nullptr;
	return &m_elements[std::size_t(index)];
}

const PlaylistElement* NativePlaylist::PeekAtNextElement() const
{
	if (m_passesRemaining <= 0 || m_groups.empty())
		return nullptr;
	const int32_t count = int32_t(m_groups.size());
	int32_t result = -1;
	if (m_mode == 0)
	{
		result = m_groups[std::size_t(m_currentGroup)]->PeekAtNextGroupElement(GROUP_PEEK_PRESENT);
		// A later group is peeked as it will be after its reset, since it may still hold the
		// position of an earlier run. Wrapping to group 0 needs more than one pass left, because
		// the wrap itself uses one up.
		if (result < 0 && m_currentGroup + 1 < count)
			result = m_groups[std::size_t(m_currentGroup + 1)]->PeekAtNextGroupElement(GROUP_PEEK_AFTER_RESET);
		else if (result < 0 && m_passesRemaining > 1)
			result = m_groups[0]->PeekAtNextGroupElement(GROUP_PEEK_AFTER_RESET);
	}
	else
	{
		for (int32_t i = 0; i < count && result < 0; ++i)
			result = m_groups[std::size_t((m_currentGroup + i) % count)]->PeekAtNextGroupElement(GROUP_PEEK_PRESENT);
		// A new pass resets the groups, so group 0 is looked at as after its reset.
		if (result < 0 && m_passesRemaining > 1)
			result = m_groups[0]->PeekAtNextGroupElement(GROUP_PEEK_AFTER_RESET);
	}
	if (result < 0 || result >= int32_t(m_elements.size()))
		return nullptr;
	return &m_elements[std::size_t(result)];
}

// Before the first take this is element 0, or null when there are no elements.
PlaylistElement* NativePlaylist::GetCurrentElement()
{
	if (m_currentElement < 0 || m_currentElement >= int32_t(m_elements.size()))
		return nullptr;
	return &m_elements[std::size_t(m_currentElement)];
}

void NativePlaylist::Reset()
{
	m_previousGroup = m_currentGroup;
	m_previousElement = m_currentElement;
	m_previousPassesRemaining = m_passCount;
	m_currentGroup = 0;
	m_currentElement = 0;
	// Refilling the passes lets a finished playlist play again.
	m_passesRemaining = m_passCount;
	for (SegmentGroup* group : m_groups)
		group->Reset(0);
}

void NativePlaylist::SetToPreviousState()
{
	if (m_previousGroup >= 0 && m_previousGroup < int32_t(m_groups.size()))
		m_groups[std::size_t(m_previousGroup)]->SetToPreviousState();
	m_currentGroup = m_previousGroup;
	m_currentElement = m_previousElement;
	m_passesRemaining = m_previousPassesRemaining;
}

// The state points at this playlist's own groups instead of copying them, so it must be used while
// the playlist lives and before its groups move on.
void NativePlaylist::GetState(PlaylistState* state) const
{
	*state = {m_currentGroup, m_currentElement, m_passesRemaining, m_previousGroup, m_previousElement,
		m_previousPassesRemaining, &m_groups};
}

bool NativePlaylist::SameShape(const AuvraVector<SegmentGroup*>& groups) const
{
	if (groups.size() != m_groups.size())
		return false;
	// Kinds compare as zero against non-zero select mode, so modes 1 and 2 match. Element counts
	// are not compared.
	for (std::size_t i = 0; i < groups.size(); ++i)
		if ((groups[i]->GetSelectMode() == 0) != (m_groups[i]->GetSelectMode() == 0))
			return false;
	return true;
}

void NativePlaylist::SetState(const PlaylistState* state)
{
	// Positions only carry over between playlists of the same shape.
	if (!state->groups || !SameShape(*state->groups))
		return;
	m_currentGroup = state->currentGroup;
	// The target may have fewer elements: position 5 in a playlist of three falls back to 0.
	m_currentElement = state->currentElement < int32_t(m_elements.size()) ? state->currentElement : 0;
	m_passesRemaining = state->passesRemaining;
	m_previousGroup = state->previousGroup;
	m_previousElement = state->previousElement < int32_t(m_elements.size()) ? state->previousElement : 0;
	m_previousPassesRemaining = state->previousPassesRemaining;
	for (std::size_t i = 0; i < m_groups.size(); ++i)
		m_groups[i]->SetPosition(*(*state->groups)[i]);
}

// Takes the mode and pass count too, unlike the overload above, but leaves the elements themselves
// alone.
void NativePlaylist::SetState(const NativePlaylist& other)
{
	if (!SameShape(other.m_groups))
		return;
	m_valid = other.m_valid;
	m_mode = other.m_mode;
	m_passCount = other.m_passCount;
	m_currentGroup = other.m_currentGroup;
	m_currentElement = other.m_currentElement;
	m_passesRemaining = other.m_passesRemaining;
	m_previousGroup = other.m_previousGroup;
	m_previousElement = other.m_previousElement;
	m_previousPassesRemaining = other.m_previousPassesRemaining;
	for (std::size_t i = 0; i < m_groups.size(); ++i)
		m_groups[i]->SetState(*other.m_groups[i]);
}

} // namespace auvra
