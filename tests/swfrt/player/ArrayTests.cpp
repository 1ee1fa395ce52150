// Array objects: dense elements, index names and their text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_array.h"
#include "swfrt/player/ref_sweep.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

TEST(ArrayObjects, IndexNamesGrowTheArrayAndOtherNamesAreMembers)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	// The sign keeps "-1" from counting as an index, so the value goes to a member of that name
	// and the size stays 0.
	a->set_member("-1", as_value(1));
	EXPECT_EQ(0, a->size());
	EXPECT_EQ(1, test::member(a.get_ptr(), "-1").to_number());
	// Writing index 5 into the empty array makes it 5 + 1 = 6 long. A skipped slot such as 4 holds
	// undefined, yet reading it still succeeds.
	a->set_member("5", as_value("five"));
	EXPECT_EQ(6, a->size());
	as_value v;
	EXPECT_TRUE(a->get_member(4, &v));
	EXPECT_TRUE(v.is_undefined());
	EXPECT_STREQ("five", test::member(a.get_ptr(), "005").to_string());
	a->set_member("", as_value("zero"));
	EXPECT_STREQ("zero", test::member(a.get_ptr(), "0").to_string());
	// The integer overloads refuse what lies outside the array: -3 is not turned into a member
	// name as "-1" was, and 6 is one past the last of the six elements.
	EXPECT_FALSE(a->set_member(-3, as_value(1)));
	EXPECT_FALSE(a->get_member(6, &v));
}

TEST(ArrayObjects, HugeIndicesAreNamedMembersNotAllocations)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	a->set_member("99999999", as_value(1));
	a->set_member("99999999999999999999999", as_value(2));
	// The largest int takes the same way out: growing to index + 1 would overflow, so the value is
	// kept under the decimal text of the number.
	a->set_member(2147483647, as_value(3));
	EXPECT_EQ(0, a->size());
	EXPECT_EQ(1, test::member(a.get_ptr(), "99999999").to_number());
	EXPECT_EQ(2, test::member(a.get_ptr(), "99999999999999999999999").to_number());
	EXPECT_EQ(3, test::member(a.get_ptr(), "2147483647").to_number());
	// 4294967296 is 2 to the power 32 and would wrap to 0 in 32-bit arithmetic; -1 shows that the
	// overflow is noticed.
	EXPECT_EQ(-1, as_array::get_index("4294967296"));
	EXPECT_EQ(as_array::k_max_index, as_array::get_index("99999"));
	EXPECT_EQ(0, as_array::get_index(""));
	EXPECT_EQ(-1, as_array::get_index("1e3"));
}

TEST(ArrayObjects, TextEnumerationAndPop)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	EXPECT_STREQ("", a->to_string());
	a->push(as_value(1));
	a->push(as_value("a"));
	a->push(as_value(2.5));
	EXPECT_STREQ("1,a,2.5", a->to_string());
	EXPECT_STREQ("1,a,2.5", test::text(as_value(a.get_ptr())).c_str());
	a->set_member("name", as_value(true));
	as_environment env(p.get_ptr());
	// The names go onto the environment's stack, the member first and the three indices after it,
	// so position 3 holds the last index, 2.
	a->enumerate(&env);
	ASSERT_EQ(4, env.stack_size());
	EXPECT_STREQ("name", env.bottom(0).to_string());
	EXPECT_EQ(2, env.bottom(3).to_number());
	as_value last;
	ASSERT_TRUE(a->pop(&last));
	EXPECT_EQ(2.5, last.to_number());
	EXPECT_EQ(2, a->size());
}

TEST(ArrayObjects, TheCollectorReachesElements)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	smart_ptr<as_object> element = test::makeObject(p.get_ptr());
	a->push(as_value(element.get_ptr()));
	// The array holds itself, so marking has to cope with a cycle and clear_refs has something to
	// cut.
	a->push(as_value(a.get_ptr()));
	p->get_global()->set_member("kept", as_value(a.get_ptr()));
	// The order matters: the objects are first declared garbage, then marking starts at the global
	// object. The element can carry the current generation only if marking went through "kept" and
	// the array.
	p->set_as_garbage();
	p->get_global()->this_alive();
	EXPECT_EQ(p->get_garbage_generation(), element->get_generation());
	ref_sweep sweep(a.get_ptr());
	a->clear_refs(&sweep);
	// Cycle breaking cuts the element that held the array, as it cuts such a member; the others stay.
	as_value self;
	ASSERT_TRUE(a->get_member(1, &self));
	EXPECT_TRUE(self.is_undefined());
	as_value kept;
	ASSERT_TRUE(a->get_member(0, &kept));
	EXPECT_EQ(element.get_ptr(), kept.to_object());
}

TEST(ArrayObjects, AnArrayInsideItsOwnTextStandsForTheEmptyText)
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_array> a(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	smart_ptr<as_array> b(new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr()));
	// With a = [1, a, b] and b = [a, 3], the text of a is "1", nothing for itself, then b's text
	// ",3", in which a is again left empty. Joined by commas that is "1,,,3".
	a->push(as_value(1));
	a->push(as_value(a.get_ptr()));
	a->push(as_value(b.get_ptr()));
	b->push(as_value(a.get_ptr()));
	b->push(as_value(3));
	EXPECT_STREQ("1,,,3", a->to_string());
	EXPECT_STREQ("1,,,3", a->to_string()) << "a second conversion gives the same";
	// Starting from b gives the same text by another route: a contributes "1,,", since both a and
	// b are empty inside it, and ",3" follows.
	EXPECT_STREQ("1,,,3", b->to_string());
}

} // namespace
} // namespace swfrt
