/*
 * Declares the group that ignores weights and needs no more than a cursor into its list to know
 * what comes next.
 */
#ifndef AUVRA_SEQUENTIALGROUP_H
#define AUVRA_SEQUENTIALGROUP_H

#include "auvra/AuvraMemory.h"
#include "auvra/SegmentGroup.h"

namespace auvra
{

//! Yields its element numbers in file order, pass after pass.
class SequentialGroup : public SegmentGroup
{
public:
	SequentialGroup(int32_t passCount, int32_t budget);

	int32_t GetGroupElementPosition() override;
	int32_t PeekAtNextGroupElement(GroupPeekMode mode) const override;
	void Reset(int keepBudget) override;
	void SetState(const SegmentGroup& other) override;
	void SetPosition(const SegmentGroup& other) override;
	void SetToPreviousState() override;
	SegmentGroup* Clone() const override;
	bool AddElement(int32_t number, int32_t weight) override;

private:
	AuvraVector<int32_t> m_elements;
	// Index of the element to hand out next, not of the one last given.
	int32_t m_cursor;
	// The cursor before the last step or reset; one level of undo.
	int32_t m_previousCursor;
};

} // namespace auvra

#endif
