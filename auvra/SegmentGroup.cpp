/*
 * Holds the counters that the group kinds share, with earlier values for stepping back.
 * SetBaseState copies the settings as well as the position, while SetBasePosition leaves the
 * settings alone, so a group can take over another's progress and keep its own limits.
 */
#include "auvra/SegmentGroup.h"

namespace auvra
{

SegmentGroup::SegmentGroup(int32_t selectMode, int32_t passCount, int32_t budget)
	: m_valid(true), m_selectMode(selectMode), m_passCount(passCount), m_budget(budget),
	  m_passesRemaining(passCount), m_elementsRemaining(budget), m_previousPassesRemaining(passCount),
	  m_previousElementsRemaining(budget)
{
}

void SegmentGroup::SetBaseState(const SegmentGroup& other)
{
	m_valid = other.m_valid;
	m_selectMode = other.m_selectMode;
	m_passCount = other.m_passCount;
	m_budget = other.m_budget;
	SetBasePosition(other);
}

void SegmentGroup::SetBasePosition(const SegmentGroup& other)
{
	m_passesRemaining = other.m_passesRemaining;
	m_elementsRemaining = other.m_elementsRemaining;
	m_previousPassesRemaining = other.m_previousPassesRemaining;
	m_previousElementsRemaining = other.m_previousElementsRemaining;
}

} // namespace auvra
