/*
 * Keeps the forces of a system in one owning array. Adding or removing only marks the array for
 * sorting; the next initPForcesModel or applyPForces sorts it before use, so getForces can show an
 * unsorted order in between.
 */
#ifndef PELUNE_PS_PFORCESMODEL_H
#define PELUNE_PS_PFORCESMODEL_H

#include <algorithm>
#include <vector>

#include "particles/IParticleContext.h"
#include "particles/PForce.h"

namespace pelune
{
namespace ps
{

//! The forces bound to a system, owned and applied in ascending priority.
template <class P>
class PForcesModel : public virtual IParticleContext<P>
{
public:
	typedef std::vector<PForce<P>*, core::SAllocator<PForce<P>*> > ForceArray;

	~PForcesModel() override
	{
		for (PForce<P>* f : Forces)
			delete f;
	}

	// Takes ownership and returns the resulting count, not an index; a null pointer is not stored
	// and leaves the count as it was.
	int addPForce(PForce<P>* force) override
	{
		if (!force)
			return static_cast<int>(Forces.size());
		Forces.push_back(force);
		NeedsSort = true;
		return static_cast<int>(Forces.size());
	}

	//! Deletes the first force of that identity.
	void removePForce(const void* id) override
	{
		for (typename ForceArray::iterator it = Forces.begin(); it != Forces.end(); ++it)
			if ((*it)->id == id)
			{
				delete *it;
				Forces.erase(it);
				NeedsSort = true;
				return;
			}
	}

	// The index refers to the current order, which a later sort may change.
	void removePForce(int index) override
	{
		if (index < 0 || index >= static_cast<int>(Forces.size()))
			return;
		delete Forces[static_cast<size_t>(index)];
		Forces.erase(Forces.begin() + index);
		NeedsSort = true;
	}

	void initPForcesModel() override { sortForces(); }
	void initPForces(P*, P*) override {}

	void applyPForces(P* first, P* end) override
	{
		sortForces();
		for (PForce<P>* f : Forces)
			f->apply(first, end, *this);
	}

	const ForceArray& getForces() const { return Forces; }

private:
	void sortForces()
	{
		if (!NeedsSort)
			return;
		// Stability keeps equal priorities in the order they were added: 2a, 1, 2b becomes 1, 2a,
		// 2b.
		std::stable_sort(Forces.begin(), Forces.end(),
			[](const PForce<P>* a, const PForce<P>* b) { return a->priority < b->priority; });
		NeedsSort = false;
	}

	ForceArray Forces;
	bool NeedsSort = false;
};

} // namespace ps
} // namespace pelune

#endif
