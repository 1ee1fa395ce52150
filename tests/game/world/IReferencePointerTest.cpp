#include <gtest/gtest.h>

#include "game/world/IReferencePointer.h"

namespace
{

class Counted : public IReferencePointer
{
public:
	explicit Counted(int& destroyed) : Destroyed(destroyed) {}
	~Counted() override { ++Destroyed; }
	int& Destroyed;
};

//! A polymorphic base of some size in front of the count, as an effect's animated model is.
class Animated
{
public:
	virtual ~Animated() {}
	char Model[192] = {};
};

//! The count as a later base: its address is not the allocation's.
class CountedBehind : public Animated, public IReferencePointer
{
public:
	explicit CountedBehind(int& destroyed) : Destroyed(destroyed) {}
	~CountedBehind() override { ++Destroyed; }
	int& Destroyed;
};

TEST(ReferencePointer, TheLastReleaseDestroysTheObject)
{
	int destroyed = 0;
	const Counted* c = new Counted(destroyed);
	EXPECT_EQ(1, c->m_nReferenceCount);
	++c->m_nReferenceCount;
	EXPECT_FALSE(c->Release());
	EXPECT_EQ(1, c->m_nReferenceCount);
	EXPECT_EQ(0, destroyed);
	EXPECT_TRUE(c->Release());
	EXPECT_EQ(1, destroyed);
}

TEST(ReferencePointer, TheLastReleaseThroughALaterBaseFreesTheWholeObject)
{
	int destroyed = 0;
	CountedBehind* c = new CountedBehind(destroyed);
	const IReferencePointer* count = c;
	ASSERT_NE(static_cast<const void*>(c), static_cast<const void*>(count));
	++c->m_nReferenceCount;
	EXPECT_FALSE(c->Release());
	EXPECT_EQ(0, destroyed);
	// The sanitizer reports a free of the base's address instead of the allocation's.
	EXPECT_TRUE(c->Release());
	EXPECT_EQ(1, destroyed);
}

} // namespace
