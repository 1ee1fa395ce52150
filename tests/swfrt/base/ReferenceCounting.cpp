/*
 * Checks the intrusive reference count, the weak pointers and the type-id cast on small classes
 * derived from as_object_interface. The counts come from two places: destructors bump s_destroyed,
 * and TestHeap::liveBlocks() tells how much memory is still out, so destroying an object and
 * returning its memory are checked apart. Both outlive a single test, so a test that reads one
 * first resets it or takes a baseline.
 */
#include <gtest/gtest.h>

#include "swfrt/base/as_object_interface.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_proxy.h"
#include "swfrt/base/weak_ptr.h"
#include "tests/swfrt/base/TestHeap.h"

using swfrt::test::AllocationFailure;
using swfrt::test::TestHeap;

namespace
{
namespace referencecounting {

using namespace swfrt;

int s_destroyed = 0;

// A small family shaped like the loader's: a definition, a bitmap that is one, and a movie.
struct character_def : public as_object_interface
{
	static const int class_id = AS_CHARACTER_DEF;
	~character_def() override { ++s_destroyed; }
	// Ends the chain of is() calls: a derived class tests its own id and then asks here, so a
	// bitmap answers to AS_BITMAP_CHARACTER, AS_CHARACTER_DEF and AS_OBJECT.
	bool is(int type_id) const override { return type_id == AS_CHARACTER_DEF || type_id == AS_OBJECT; }
};

struct bitmap_character : public character_def
{
	// Hides the id inherited from character_def; without it bitmap_character::class_id would
	// silently name the base's id.
	static const int class_id = AS_BITMAP_CHARACTER;
	bool is(int type_id) const override { return type_id == AS_BITMAP_CHARACTER || character_def::is(type_id); }
};

struct sprite_definition : public character_def
{
	static const int class_id = AS_SPRITE_DEFINITION;
	bool is(int type_id) const override { return type_id == AS_SPRITE_DEFINITION || character_def::is(type_id); }
};

struct movie_def_impl : public character_def
{
	static const int class_id = AS_MOVIE_DEF_IMPL;
	bool is(int type_id) const override { return type_id == AS_MOVIE_DEF_IMPL || character_def::is(type_id); }
};

TEST(SwfReferenceCounting, SmartPointersKeepTheCountAndTheLastOneDestroys)
{
	s_destroyed = 0;
	const long before = TestHeap::liveBlocks();
	// Held raw on purpose, so that the count can be seen at 0 before the first smart_ptr takes the
	// object.
	character_def* def = new (swf::MEMHINT_DEFAULT) character_def;
	EXPECT_EQ(0, def->get_ref_count()) << "a new object has no references";
	{
		smart_ptr<character_def> a(def);
		smart_ptr<character_def> b = a;
		EXPECT_EQ(2, def->get_ref_count());
		b = def;
		EXPECT_EQ(2, def->get_ref_count()) << "assigning the same pointer changes nothing";
		b = nullptr;
		EXPECT_EQ(1, def->get_ref_count());
		smart_ptr<character_def>& same = a;
		a = same;
		EXPECT_EQ(1, def->get_ref_count()) << "assigning itself";
	}
	// The object died with a at the closing brace, so def dangles from here on and just the
	// counters are read.
	EXPECT_EQ(1, s_destroyed);
	EXPECT_EQ(before, TestHeap::liveBlocks()) << "memory went back through the player's hooks";
}

TEST(SwfReferenceCounting, DeadWeakPointerReadsNullAndFreesItsProxy)
{
	const long before = TestHeap::liveBlocks();
	smart_ptr<character_def> strong = new (swf::MEMHINT_DEFAULT) character_def;
	weak_ptr<character_def> weak = strong;
	weak_ptr<character_def> other = weak;
	EXPECT_EQ(strong.get_ptr(), weak.get_ptr());
	EXPECT_EQ(before + 2, TestHeap::liveBlocks()) << "the object and one shared proxy";

	strong = nullptr;
	EXPECT_EQ(before + 1, TestHeap::liveBlocks()) << "the proxy outlives the object";
	// This read finds the object dead and lets go of weak's share of the proxy; comparing other
	// with null below drops the last share. The block counts depend on this order.
	EXPECT_EQ(nullptr, weak.get_ptr());
	EXPECT_EQ(before + 1, TestHeap::liveBlocks()) << "the other weak pointer still holds it";
	EXPECT_TRUE(other == nullptr);
	EXPECT_EQ(before, TestHeap::liveBlocks()) << "freed on the last read";
}

TEST(SwfReferenceCounting, WeakPointerWithoutAProxyHoldsNothing)
{
	smart_ptr<character_def> strong = new (swf::MEMHINT_DEFAULT) character_def;
	weak_ptr<character_def> weak;
	{
		// The object was allocated before the failure begins, so what fails inside this scope is
		// the proxy that the first weak reference needs.
		AllocationFailure failure;
		weak = strong;
	}
	EXPECT_EQ(nullptr, weak.get_ptr());
	// The failed attempt leaves no mark: a later assignment makes the proxy after all.
	weak = strong;
	EXPECT_EQ(strong.get_ptr(), weak.get_ptr());
}

TEST(SwfReferenceCounting, FailedObjectAllocationGivesNull)
{
	AllocationFailure failure;
	EXPECT_EQ(nullptr, new (swf::MEMHINT_DEFAULT) character_def);
}

TEST(SwfReferenceCounting, CastToAnswersByTypeId)
{
	smart_ptr<bitmap_character> bitmap = new (swf::MEMHINT_DEFAULT) bitmap_character;
	smart_ptr<sprite_definition> sprite = new (swf::MEMHINT_DEFAULT) sprite_definition;
	as_object_interface* as_bitmap = bitmap.get_ptr();
	as_object_interface* as_sprite = sprite.get_ptr();

	EXPECT_EQ(bitmap.get_ptr(), cast_to<character_def>(as_bitmap));
	EXPECT_EQ(bitmap.get_ptr(), cast_to<bitmap_character>(as_bitmap));
	EXPECT_EQ(sprite.get_ptr(), cast_to<sprite_definition>(as_sprite));
	// The sprite's is() accepts its own id, AS_CHARACTER_DEF and AS_OBJECT, so a sibling class
	// gives null although both share a base.
	EXPECT_EQ(nullptr, cast_to<movie_def_impl>(as_sprite));
	EXPECT_EQ(nullptr, cast_to<bitmap_character>(as_sprite));
	EXPECT_EQ(nullptr, cast_to<character_def>(static_cast<as_object_interface*>(nullptr)));
}

} // namespace referencecounting
} // namespace
