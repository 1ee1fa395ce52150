/*
 * Exercises a collection that maps unique names to small reusable ids, with 0xffff standing for no
 * id. The tests cover id reuse and trimming, the two things that block removal (a use count and
 * references held outside), and the per-entry properties with their removal callback. Iteration
 * goes by name, while lookup works by id or name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SIDedCollection.h"

using namespace pelune;
using pelune::core::detail::SIDedCollection;

namespace
{

struct SCounted : IReferenceCounted
{
};

// Per-entry properties that report removed ids through a static pointer, which must be set before
// any entry is removed.
struct SProps
{
	int Tag = 0;
	static std::vector<u16>* Removed;
	void onRemove(void* owner, u16 id)
	{
		EXPECT_NE(owner, nullptr);
		Removed->push_back(id);
	}
};
std::vector<u16>* SProps::Removed = nullptr;

// Makes a new[] copy of the text. Callers pass it with the flag true and do not free it
// themselves.
char* ownedName(const char* text)
{
	char* p = new char[std::strlen(text) + 1];
	std::strcpy(p, text);
	return p;
}

} // namespace

TEST(CollectionHelper, IdsLowestFreeFirstAndTrim)
{
	SIDedCollection<int> c;
	EXPECT_EQ(c.getMaxID(), 0xffff);
	EXPECT_EQ(c.insert("b", 10), 0);
	EXPECT_EQ(c.insert("a", 11), 1);
	EXPECT_EQ(c.insert("c", 12), 2);
	EXPECT_EQ(c.insert(ownedName("d"), 13, true), 3);
	EXPECT_EQ(c.getId("a"), 1);
	EXPECT_EQ(c.getId("zz"), 0xffff);
	EXPECT_EQ(c.get(2), 12);
	EXPECT_EQ(c.get(40), 0) << "out of range gives the null value";

	EXPECT_TRUE(c.remove(1));
	EXPECT_FALSE(c.remove(1)) << "free id";
	EXPECT_EQ(c.get(1), 0);
	EXPECT_EQ(c.getNextId(), 1);
	EXPECT_EQ(c.insert("e", 14), 1) << "reuses the lowest free id";
	EXPECT_EQ(c.getNextId(), 4);

	EXPECT_TRUE(c.remove(3));
	EXPECT_EQ(c.getMaxID(), 2) << "trailing free slots are cut";
	EXPECT_EQ(c.size(), 3u);

	std::vector<std::string> order;
	for (const auto& n : c)
		order.push_back(n.first);
	// The ids in this order are 0, 2 and 1, so the walk follows names and not ids.
	EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "e"}));

	EXPECT_EQ(c.insert("b", 99), 0xffff) << "a duplicate name is refused";
}

TEST(CollectionHelper, UseCountsAndForce)
{
	SIDedCollection<int> c;
	const u16 a = c.insert("a", 1);
	const u16 b = c.insert("b", 2);
	c.grab(a);
	EXPECT_TRUE(c.isUsed(a));
	EXPECT_FALSE(c.remove(a));
	// Only "b" goes, since "a" is still grabbed; the result is the number removed.
	EXPECT_EQ(c.removeAll(false), 1u);
	EXPECT_EQ(c.getId("b"), 0xffff);
	c.drop(a);
	c.grab(a);
	EXPECT_TRUE(c.remove(a, true));
	EXPECT_EQ(c.size(), 0u);
	EXPECT_EQ(c.getMaxID(), 0xffff);
	(void)b;
}

TEST(CollectionHelper, CountedValuesAndProperties)
{
	std::vector<u16> removed;
	SProps::Removed = &removed;
	{
		SIDedCollection<boost::intrusive_ptr<SCounted>, u16, true, SProps> c;
		// The false adopts the reference a new object starts with; adding another would leak it.
		boost::intrusive_ptr<SCounted> held(new SCounted, false);
		const u16 x = c.insert("x", held);
		const u16 y = c.insert("y", boost::intrusive_ptr<SCounted>(new SCounted, false));
		c.getProperties(x).Tag = 5;
		EXPECT_EQ(c.getProperties(x).Tag, 5);
		EXPECT_EQ(c.getProperties(77).Tag, 0);
		EXPECT_FALSE(c.remove(x)) << "held outside the collection";
		// Nothing but the collection refers to y, whereas x is also kept by held.
		EXPECT_EQ(c.removeUnused(), 1u);
		EXPECT_EQ(removed, std::vector<u16>{y});
		EXPECT_EQ(c.get(y), nullptr);

		EXPECT_FALSE(c.rename(y, "z")) << "free id";
		EXPECT_TRUE(c.rename(x, ownedName("renamed"), true));
		EXPECT_EQ(c.getProperties(x).Tag, 0) << "fresh properties";
		EXPECT_EQ(c.getId("renamed"), x);
		EXPECT_EQ(c.getId("x"), 0xffff);
		c.insert("other", held);
		EXPECT_FALSE(c.rename(x, "other")) << "name taken";
		held.reset();
	}
	// Cleared only after the inner scope has destroyed the collection, so a callback during
	// destruction would still find the vector.
	SProps::Removed = nullptr;
}
