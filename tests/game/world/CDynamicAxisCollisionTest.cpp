/*
 * Checks the broad phase that finds overlapping axis-aligned boxes. Objects are registered by
 * pointer, each adding two end points on the x axis; Update sorts these, pairs the boxes that also
 * overlap on y and z, and fills each object's collision list. The tests read those lists after an
 * Update, since registering or moving a box does not change them by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/vector3d.h"
#include "game/world/CAxisCollideObject.h"
#include "game/world/CDynamicAxisCollision.h"

using pelune::core::vector3df;

namespace
{

// Sets its edges directly, so a test can place a box without a position or size, and counts the
// callback to show how often an update reached it.
class CountingObject : public CAxisCollideObject
{
public:
	CountingObject(const vector3df& min, const vector3df& max)
	{
		m_vMinEdge = min;
		m_vMaxEdge = max;
	}
	void OnAfterDynamciCollide() override { ++afterCalls; }
	int afterCalls = 0;
};

// Boxes share the same y and z range unless told otherwise, so by default x alone decides whether
// two of them overlap.
std::unique_ptr<CountingObject> box(float x0, float x1, float y0 = 0, float y1 = 1, float z0 = 0, float z1 = 1)
{
	return std::unique_ptr<CountingObject>(new CountingObject(vector3df(x0, y0, z0), vector3df(x1, y1, z1)));
}

TEST(DynamicAxisCollision, OverlappingBoxesAreReportedToBoth)
{
	CDynamicAxisCollision broad;
	auto a = box(0, 10);
	auto b = box(5, 15);
	auto apart = box(5, 15, 0, 1, 2, 3);  // overlaps a on x and y, not on z
	auto alone = box(100, 110);
	for (CountingObject* o : {a.get(), b.get(), apart.get(), alone.get()})
		broad.Register(o);
	broad.Update();

	EXPECT_EQ(a->GetCollisionList(), (std::vector<CAxisCollideObject*>{b.get()}));
	EXPECT_EQ(b->GetCollisionList(), (std::vector<CAxisCollideObject*>{a.get()}));
	EXPECT_TRUE(apart->GetCollisionList().empty());
	EXPECT_TRUE(alone->GetCollisionList().empty());
	// The callback comes once per object and update, also for the objects that met nothing.
	for (CountingObject* o : {a.get(), b.get(), apart.get(), alone.get()})
		EXPECT_EQ(o->afterCalls, 1);
	EXPECT_TRUE(broad.IsSorted());

	// The lists are rebuilt every pass.
	b->m_vMinEdge.X = 50;
	b->m_vMaxEdge.X = 60;
	broad.Update();
	EXPECT_TRUE(a->GetCollisionList().empty());
	EXPECT_EQ(a->afterCalls, 2);
}

// Equal keys keep the array order of their end points, so boxes that only touch on x are
// paired only when the second box's start comes first in that order.
TEST(DynamicAxisCollision, BoxesTouchingOnXPairWhenTheStartSortsFirst)
{
	{
		CDynamicAxisCollision broad;
		auto a = box(0, 10);
		auto b = box(10, 20);
		broad.Register(a.get());
		broad.Register(b.get());
		broad.Update();
		// The end points are stored as a's 0 and 10, then b's 10 and 20. At the tie a has already
		// ended when b starts.
		EXPECT_TRUE(a->GetCollisionList().empty());
	}
	{
		CDynamicAxisCollision broad;
		auto a = box(0, 10);
		auto b = box(10, 20);
		// With b registered first its start at 10 stands before a's end at 10, so b opens while a
		// is still open.
		broad.Register(b.get());
		broad.Register(a.get());
		broad.Update();
		EXPECT_EQ(a->GetCollisionList(), (std::vector<CAxisCollideObject*>{b.get()}));
	}
}

TEST(DynamicAxisCollision, ErasingFromTheMiddleKeepsTheOthers)
{
	CDynamicAxisCollision broad;
	auto a = box(0, 10);
	auto b = box(2, 12);
	auto c = box(4, 14);
	broad.Register(a.get());
	broad.Register(b.get());
	broad.Register(c.get());
	broad.Update();
	EXPECT_EQ(a->GetCollisionList().size(), 2u);

	broad.EraseObject(b.get());
	// Erasing an object that is no longer registered changes nothing: 2 objects and their 4 end
	// points remain.
	broad.EraseObject(b.get());
	EXPECT_EQ(broad.GetObjectCount(), 2);
	EXPECT_EQ(broad.GetEndPointCount(), 4);
	broad.Update();
	EXPECT_EQ(a->GetCollisionList(), (std::vector<CAxisCollideObject*>{c.get()}));
	EXPECT_EQ(c->GetCollisionList(), (std::vector<CAxisCollideObject*>{a.get()}));
	// Still 1 from the first update, as the second no longer reaches b.
	EXPECT_EQ(b->afterCalls, 1);

	broad.ReleaseAll();
	EXPECT_EQ(broad.GetObjectCount(), 0);
	EXPECT_EQ(broad.GetEndPointCount(), 0);
	EXPECT_FALSE(broad.IsSorted());
}

// The end points grow with the objects: a 251st object is neither refused nor written past
// a fixed array.
TEST(DynamicAxisCollision, MoreThan250ObjectsAllTakePart)
{
	CDynamicAxisCollision broad;
	// The broad phase keeps raw pointers. Growing this vector moves the owners but not the
	// objects, so the registered addresses stay valid.
	std::vector<std::unique_ptr<CountingObject>> objects;
	for (int i = 0; i < 300; ++i)
	{
		// Box i covers i to i + 1.5 and so meets i + 1 but not i + 2: two partners in the middle,
		// one at either end.
		objects.push_back(box(static_cast<float>(i), static_cast<float>(i) + 1.5f));
		broad.Register(objects.back().get());
	}
	broad.Update();
	EXPECT_EQ(broad.GetEndPointCount(), 600);
	EXPECT_EQ(objects[0]->GetCollisionList().size(), 1u);
	EXPECT_EQ(objects[150]->GetCollisionList().size(), 2u);
	EXPECT_EQ(objects[299]->GetCollisionList().size(), 1u);
	EXPECT_EQ(objects[299]->GetCollisionList()[0], objects[298].get());
}

} // namespace
