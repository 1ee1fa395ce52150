/*
 * Draws elements at random in proportion to their weights. Each element sits either in m_active,
 * where it can be drawn, or in m_history, where it waits; m_totalWeight is the sum over m_active
 * and must follow every move. The next pick is drawn ahead of time, so that a peek can name it
 * before GetGroupElementPosition hands it out and draws another. AddElement draws nothing, so a
 * newly filled group yields elements only after a Reset, or through a Clone.
 */
#include "auvra/RandomGroup.h"

#include <cstdint>
#include <cstdlib>

namespace auvra
{

namespace
{

// The picks were tuned for a C library whose rand() gives 15 bits.
int32_t randomGroupRand15()
{
	return std::rand() & 0x7FFF;
}

} // namespace

RandomGroup::RandomGroup(int32_t passCount, int32_t budget, int32_t noRepeat)
	: SegmentGroup(1, passCount, budget), m_elementCount(0), m_depth(noRepeat == -1 ? 0 : noRepeat),
	  m_noRepeat(noRepeat), m_nextPick(-1), m_totalWeight(0), m_leftInPass(0), m_previousPick(-1),
	  m_previousLeftInPass(0), m_released(false)
{
}

int32_t RandomGroup::GetActiveElementIndex() const
{
	if (m_active.empty() || m_totalWeight < 1)
		return -1;
	// The weights divide 0..total-1 into ranges laid end to end. With weights 1 and 3 the total is
	// 4: r = 0 gives index 0, and r = 1, 2 or 3 gives index 1.
	const int32_t r = randomGroupRand15() % m_totalWeight;
	int32_t sum = 0;
	for (std::size_t i = 0; i < m_active.size(); ++i)
	{
		sum += m_active[i].weight;
		if (sum > r)
			return int32_t(i);
	}
	return int32_t(m_active.size()) - 1;
}

void RandomGroup::MoveToActive(const RandomGroupElement& element)
{
	m_active.push_back(element);
	m_totalWeight += element.weight;
}

int32_t RandomGroup::GetGroupElementPosition()
{
	if (m_elementsRemaining == 0 || m_passesRemaining == 0 || m_nextPick < 0 ||
		m_nextPick >= int32_t(m_active.size()))
		return -1;
	const int32_t pick = m_nextPick;
	const int32_t result = m_active[std::size_t(pick)].number;
	// With a depth of 1, drawing A leaves the history at one element, so A is held back. Drawing B
	// makes it two, A returns to m_active and may follow B. With noRepeat -1 the depth equals the
	// element count, so nothing returns before Reset.
	if (m_depth > 0)
	{
		m_history.push_back(m_active[std::size_t(pick)]);
		m_totalWeight -= m_active[std::size_t(pick)].weight;
		// The last element fills the gap, so the order of m_active changes and an index into it
		// holds only until the next draw.
		m_active[std::size_t(pick)] = m_active.back();
		m_active.pop_back();
		m_released = int32_t(m_history.size()) > m_depth;
		if (m_released)
		{
			MoveToActive(m_history.front());
			m_history.pop_front();
		}
	}
	m_previousElementsRemaining = m_elementsRemaining;
	--m_elementsRemaining;
	m_previousLeftInPass = m_leftInPass;
	if (--m_leftInPass == 0)
	{
		m_previousPassesRemaining = m_passesRemaining;
		--m_passesRemaining;
	}
	m_previousPick = pick;
	// Drawn last, once the element just played has left m_active and any released one is back.
	m_nextPick = GetActiveElementIndex();
	return result;
}

int32_t RandomGroup::PeekAtNextGroupElement(GroupPeekMode mode) const
{
	if (mode == GROUP_PEEK_PRESENT && (m_elementsRemaining == 0 || m_passesRemaining == 0))
		return -1;
	if (m_nextPick >= 0 && m_nextPick < int32_t(m_active.size()))
		return m_active[std::size_t(m_nextPick)].number;
	// After a reset the history comes back first.
	if (mode == GROUP_PEEK_AFTER_RESET && !m_history.empty())
		return m_history.front().number;
	return -1;
}

void RandomGroup::Reset(int keepBudget)
{
	for (const RandomGroupElement& element : m_history)
		MoveToActive(element);
	m_history.clear();
	m_previousLeftInPass = m_leftInPass;
	m_leftInPass = m_elementCount;
	m_previousPick = m_nextPick;
	m_previousPassesRemaining = m_passesRemaining;
	m_passesRemaining = m_passCount;
	if (keepBudget == 0)
	{
		m_previousElementsRemaining = m_elementsRemaining;
		m_elementsRemaining = m_budget;
	}
	// Must follow the return of the history, so that all elements and their full weight take part
	// in the draw.
	m_nextPick = GetActiveElementIndex();
}

void RandomGroup::SetState(const SegmentGroup& other)
{
	// The cast is unchecked: the caller must pass another random group.
	const RandomGroup& source = static_cast<const RandomGroup&>(other);
	SetBaseState(source);
	m_elementCount = source.m_elementCount;
	m_depth = source.m_depth;
	m_noRepeat = source.m_noRepeat;
	m_released = source.m_released;
	SetPosition(source);
}

void RandomGroup::SetPosition(const SegmentGroup& other)
{
	const RandomGroup& source = static_cast<const RandomGroup&>(other);
	SetBasePosition(source);
	// Both lists are copied along with the picks, because a pick is an index and means nothing in
	// a differently ordered m_active.
	m_active = source.m_active;
	m_history = source.m_history;
	m_totalWeight = source.m_totalWeight;
	m_nextPick = source.m_nextPick;
	m_leftInPass = source.m_leftInPass;
	m_previousPick = source.m_previousPick;
	m_previousLeftInPass = source.m_previousLeftInPass;
}

void RandomGroup::SetToPreviousState()
{
	m_passesRemaining = m_previousPassesRemaining;
	m_elementsRemaining = m_previousElementsRemaining;
	m_nextPick = m_previousPick;
	m_leftInPass = m_previousLeftInPass;
	if (m_depth <= 0)
		return;
	RandomGroupElement released = {-1, 0};
	// A released element was added at the back of m_active by the last draw, so it is taken off
	// there before the drawn one is put back.
	if (m_released && !m_active.empty())
	{
		released = m_active.back();
		m_totalWeight -= released.weight;
		m_active.pop_back();
	}
	if (!m_history.empty())
	{
		MoveToActive(m_history.back());
		m_history.pop_back();
	}
	if (released.number >= 0)
		m_history.push_back(released);
	m_released = false;
}

SegmentGroup* RandomGroup::Clone() const
{
	RandomGroup* copy = AuvraNew<RandomGroup>(m_passCount, m_budget, m_noRepeat);
	if (!copy)
		return nullptr;
	// The copy gets an empty history and its own first draw, so two clones of one group may start
	// with different elements. Use SetState to copy a position exactly.
	copy->SetBaseState(*this);
	copy->m_elementCount = m_elementCount;
	copy->m_depth = m_depth;
	copy->m_released = m_released;
	copy->m_active = m_active;
	copy->m_totalWeight = m_totalWeight;
	copy->m_leftInPass = copy->m_previousLeftInPass = int32_t(m_active.size());
	copy->m_previousPick = -1;
	copy->m_nextPick = copy->GetActiveElementIndex();
	return copy;
}

bool RandomGroup::AddElement(int32_t number, int32_t weight)
{
	// Comparing with the room left avoids overflowing the sum in the test itself.
	if (weight < 1 || weight > INT32_MAX - m_totalWeight)
		return false;
	MoveToActive({number, weight});
	++m_elementCount;
	// The depth grows with the group, so that the whole group can wait in the history.
	if (m_noRepeat == -1)
		m_depth = m_elementCount;
	m_leftInPass = m_previousLeftInPass = m_elementCount;
	return true;
}

} // namespace auvra
