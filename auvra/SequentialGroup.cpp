/*
 * Plays a list in order by moving a cursor, and counts down the element budget on each step and
 * the passes on each wrap. Values are saved before they change, so that SetToPreviousState can put
 * them back.
 */
#include "auvra/SequentialGroup.h"

namespace auvra
{

SequentialGroup::SequentialGroup(int32_t passCount, int32_t budget)
	: SegmentGroup(0, passCount, budget), m_cursor(0), m_previousCursor(0)
{
}

int32_t SequentialGroup::GetGroupElementPosition()
{
	if (m_elementsRemaining == 0 || m_passesRemaining == 0 || m_elements.empty())
		return -1;
	m_previousElementsRemaining = m_elementsRemaining;
	m_previousCursor = m_cursor;
	--m_elementsRemaining;
	const int32_t result = m_elements[std::size_t(m_cursor)];
	// With three elements the third call moves the cursor from 2 to 3, which ends the pass and
	// wraps it to 0.
	if (++m_cursor >= int32_t(m_elements.size()))
	{
		m_previousPassesRemaining = m_passesRemaining;
		--m_passesRemaining;
		m_cursor = 0;
	}
	return result;
}

int32_t SequentialGroup::PeekAtNextGroupElement(GroupPeekMode mode) const
{
	if (m_elements.empty())
		return -1;
	// Answered before the counters are checked, so an exhausted group still names its first
	// element.
	if (mode == GROUP_PEEK_AFTER_RESET)
		return m_elements[0];
	if (m_elementsRemaining == 0 || m_passesRemaining == 0)
		return -1;
	return m_elements[std::size_t(m_cursor)];
}

void SequentialGroup::Reset(int keepBudget)
{
	m_previousPassesRemaining = m_passesRemaining;
	m_passesRemaining = m_passCount;
	m_previousCursor = m_cursor;
	m_cursor = 0;
	if (keepBudget == 0)
	{
		m_previousElementsRemaining = m_elementsRemaining;
		m_elementsRemaining = m_budget;
	}
}

void SequentialGroup::SetState(const SegmentGroup& other)
{
	SetBaseState(other);
	SetPosition(other);
}

void SequentialGroup::SetPosition(const SegmentGroup& other)
{
	const SequentialGroup& source = static_cast<const SequentialGroup&>(other);
	SetBasePosition(source);
	// The other group may have a longer list; a cursor beyond this one's end falls back to 0 to
	// keep the indexing in range.
	m_cursor = source.m_cursor < int32_t(m_elements.size()) ? source.m_cursor : 0;
	m_previousCursor = source.m_previousCursor < int32_t(m_elements.size()) ? source.m_previousCursor : 0;
}

void SequentialGroup::SetToPreviousState()
{
	m_passesRemaining = m_previousPassesRemaining;
	m_elementsRemaining = m_previousElementsRemaining;
	m_cursor = m_previousCursor;
}

SegmentGroup* SequentialGroup::Clone() const
{
	SequentialGroup* copy = AuvraNew<SequentialGroup>(m_passCount, m_budget);
	if (!copy)
		return nullptr;
	// The list goes first, because SetState checks the cursor against the copy's own size and
	// would reset it to 0 on an empty list.
	copy->m_elements = m_elements;
	copy->SetState(*this);
	return copy;
}

bool SequentialGroup::AddElement(int32_t number, int32_t)
{
	m_elements.push_back(number);
	return true;
}

} // namespace auvra
