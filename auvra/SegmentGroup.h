#ifndef AUVRA_SEGMENTGROUP_H
#define AUVRA_SEGMENTGROUP_H

#include <cstdint>

namespace auvra
{

//! How a group is looked at: 0 as it is, 1 as if just reset for a new pass.
enum GroupPeekMode
{
	GROUP_PEEK_PRESENT = 0,
	GROUP_PEEK_AFTER_RESET = 1
};

//! A choice among the elements of a playlist: it yields element numbers, pass by pass,
//! until its element budget runs out.
class SegmentGroup
{
public:
	SegmentGroup(int32_t selectMode, int32_t passCount, int32_t budget);
	virtual ~SegmentGroup() {}

	//! The next element number, or -1 when the group has nothing left.
	virtual int32_t GetGroupElementPosition() = 0;
	virtual int32_t PeekAtNextGroupElement(GroupPeekMode mode) const = 0;
	//! A new pass; keepBudget 0 also refills the element budget.
	virtual void Reset(int keepBudget) = 0;
	//! Everything of the other group (same kind), for snapshots.
	virtual void SetState(const SegmentGroup& other) = 0;
	//! The playing position of the other group (same kind), for synchronised switches.
	virtual void SetPosition(const SegmentGroup& other) = 0;
	virtual void SetToPreviousState() = 0;
	//! A copy for a cursor, or null; random groups make their first pick here.
	virtual SegmentGroup* Clone() const = 0;
	//! False when the element cannot be added.
	virtual bool AddElement(int32_t number, int32_t weight) = 0;

	bool IsValid() const { return m_valid; }
	int32_t GetSelectMode() const { return m_selectMode; }

protected:
	void SetBaseState(const SegmentGroup& other);
	void SetBasePosition(const SegmentGroup& other);

	bool m_valid;
	int32_t m_selectMode;
	int32_t m_passCount;
	int32_t m_budget;
	int32_t m_passesRemaining;
	int32_t m_elementsRemaining;
	int32_t m_previousPassesRemaining;
	int32_t m_previousElementsRemaining;
};

} // namespace auvra

#endif
