/*
 * Follows a reference count from one at construction to deletion at zero, by grab and drop and by
 * boost::intrusive_ptr. The counters live in the test bodies and the probes hold references to
 * them, because the objects are gone when the results are read.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"

namespace
{
namespace referencecounted {

using namespace pelune;

struct Probe : public IReferenceCounted
{
	explicit Probe(int& deletes, int& hooks) : Deletes(deletes), Hooks(hooks) {}
	~Probe() override
	{
		EXPECT_EQ(Hooks, 1) << "onDelete runs before the destructor";
		++Deletes;
	}
	void onDelete() override { ++Hooks; }
	int& Deletes;
	int& Hooks;
};

// One count shared by every base of a virtually inheriting class.
struct IBaseA : public virtual IReferenceCounted {};
struct IBaseB : public virtual IReferenceCounted {};
struct Both : public IBaseA, public IBaseB
{
	explicit Both(int& deletes) : Deletes(deletes) {}
	~Both() override { ++Deletes; }
	int& Deletes;
};

TEST(ReferenceCounted, DropDeletesAtZeroAfterOnDelete)
{
	int deletes = 0, hooks = 0;
	Probe* p = new Probe(deletes, hooks);
	EXPECT_EQ(p->getReferenceCount(), 1);
	p->grab();
	EXPECT_EQ(p->getReferenceCount(), 2);
	EXPECT_FALSE(p->drop());
	// The hook waits for the last reference; the first drop only takes the count from 2 to 1.
	EXPECT_EQ(hooks, 0);
	EXPECT_TRUE(p->drop());
	EXPECT_EQ(hooks, 1);
	EXPECT_EQ(deletes, 1);
}

TEST(ReferenceCounted, IntrusivePtrUsesTheSameCount)
{
	int deletes = 0, hooks = 0;
	Probe* raw = new Probe(deletes, hooks);
	{
		boost::intrusive_ptr<Probe> a(raw, false); // adopt the construction reference
		boost::intrusive_ptr<Probe> b = a;
		EXPECT_EQ(raw->getReferenceCount(), 2);
	}
	EXPECT_EQ(deletes, 1);

	int bothDeletes = 0;
	Both* both = new Both(bothDeletes);
	// Without the false argument the pointer takes its own reference: construction 1, viaA 2, viaB
	// 3. The drop leaves 2, so the last reset deletes.
	boost::intrusive_ptr<IBaseA> viaA(both);
	boost::intrusive_ptr<IBaseB> viaB(both);
	EXPECT_EQ(both->getReferenceCount(), 3);
	EXPECT_FALSE(both->drop());
	viaA.reset();
	viaB.reset();
	EXPECT_EQ(bothDeletes, 1);
}

} // namespace referencecounted
} // namespace
