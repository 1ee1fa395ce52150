#ifndef AUVRA_RANDOMGROUP_H
#define AUVRA_RANDOMGROUP_H

#include "auvra/AuvraMemory.h"
#include "auvra/SegmentGroup.h"

namespace auvra
{

//! One element of a random group and its weight.
struct RandomGroupElement
{
	int32_t number;
	int32_t weight;
};

//! Picks its elements by weight; the last picks (up to the no-repeat depth) wait in a
//! history before they may be picked again.
class RandomGroup : public SegmentGroup
{
public:
	//! noRepeat -1: every element plays once before any repeats.
	RandomGroup(int32_t passCount, int32_t budget, int32_t noRepeat);

	int32_t GetGroupElementPosition() override;
	int32_t PeekAtNextGroupElement(GroupPeekMode mode) const override;
	void Reset(int keepBudget) override;
	void SetState(const SegmentGroup& other) override;
	void SetPosition(const SegmentGroup& other) override;
	void SetToPreviousState() override;
	SegmentGroup* Clone() const override;
	//! Weights below 1 are refused (a pick divides by the total weight), and so is a total
	//! beyond 32 bits.
	bool AddElement(int32_t number, int32_t weight) override;

private:
	int32_t GetActiveElementIndex() const;
	void MoveToActive(const RandomGroupElement& element);

	AuvraVector<RandomGroupElement> m_active;
	AuvraDeque<RandomGroupElement> m_history;
	int32_t m_elementCount;
	int32_t m_depth;
	int32_t m_noRepeat;
	int32_t m_nextPick;
	int32_t m_totalWeight;
	int32_t m_leftInPass;
	int32_t m_previousPick;
	int32_t m_previousLeftInPass;
	bool m_released;
};

} // namespace auvra

#endif
