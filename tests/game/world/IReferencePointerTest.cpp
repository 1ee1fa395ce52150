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

} // namespace
