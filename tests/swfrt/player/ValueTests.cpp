// ActionScript values: conversions, equality, ownership and properties.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "swfrt/base/permanent_string.h"
#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/as_string.h"
#include "swfrt/player/permanent_string_cache.h"
#include "swfrt/player/builtin_natives.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::makeObject;
using test::native;
using test::text;

// NaN is unequal to itself, so a table that expects it must test with std::isnan instead of
// EXPECT_EQ.
const double k_value_nan = std::numeric_limits<double>::quiet_NaN();

as_value nullObject()
{
	// The cast picks the object constructor; a bare nullptr would fit the text pointers as well.
	return as_value(static_cast<as_object*>(nullptr));
}

as_value permanentString(const char* s)
{
	// Static, so the interned text outlasts this call: the value returned refers to the cache's
	// string and holds no copy of it.
	static permanent_string_cache cache;
	as_value v;
	v.set_kx_string(*cache.intern(s));
	return v;
}

// Shared by all tests that read an answer42 property, so a test that checks the count has to reset
// it first.
int s_getter_calls = 0;

void answer42(const fn_call& fn)
{
	++s_getter_calls;
	// The call is counted even when the caller wants no result.
	if (fn.result)
		fn.result->set_double(42);
}

as_value boundProperty(as_object* target, as_c_function_ptr getter)
{
	// The property has a getter and an undefined setter. The local smart pointer lets go on
	// return, so from then on the value's own reference keeps the property alive.
	smart_ptr<as_property> prop(new (swf::MEMHINT_DEFAULT) as_property(native(getter), as_value()));
	as_value v;
	v.set_property(prop.get_ptr());
	v.set_property_target(target);
	return v;
}

TEST(ActionScriptValues, NumberConversionTable)
{
	smart_ptr<as_object> obj = makeObject();
	// The whole text must be a number: "-3.5e2" gives -350, but one trailing blank turns "12 "
	// into NaN. Empty text and null give NaN too, not 0.
	const struct
	{
		const char* what;
		as_value value;
		double expected;
	} cases[] = {
		{"undefined", as_value(), k_value_nan},
		{"true", as_value(true), 1},
		{"false", as_value(false), 0},
		{"number", as_value(2.5), 2.5},
		{"empty string", as_value(""), k_value_nan},
		{"12", as_value("12"), 12},
		{"12 with a trailing blank", as_value("12 "), k_value_nan},
		{"-3.5e2", as_value("-3.5e2"), -350},
		{"abc", as_value("abc"), k_value_nan},
		{"null object", nullObject(), k_value_nan},
		{"plain object", as_value(obj.get_ptr()), k_value_nan},
	};
	for (const auto& c : cases)
	{
		const double d = c.value.to_number();
		if (std::isnan(c.expected))
			EXPECT_TRUE(std::isnan(d)) << c.what;
		else
			EXPECT_EQ(c.expected, d) << c.what;
	}
}

TEST(ActionScriptValues, BoolConversionTable)
{
	smart_ptr<as_object> obj = makeObject();
	// Text is true when it isn't empty, so "0" is true although the number 0 is false. NaN is
	// true, and the sign of zero makes no difference.
	const struct
	{
		const char* what;
		as_value value;
		bool expected;
	} cases[] = {
		{"undefined", as_value(), false},
		{"NaN", as_value(k_value_nan), true},
		{"0", as_value(0.0), false},
		{"-0", as_value(-0.0), false},
		{"0.001", as_value(0.001), true},
		{"text 0", as_value("0"), true},
		{"empty string", as_value(""), false},
		{"null object", nullObject(), false},
		{"plain object", as_value(obj.get_ptr()), true},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, c.value.to_bool()) << c.what;
}

TEST(ActionScriptValues, StringConversionTable)
{
	smart_ptr<as_object> obj = makeObject();
	// Numbers are written with up to 14 significant digits: 12345678901234567 is rounded to
	// 1.2345678901235e+16. That is also why 0.1 prints without a tail of binary error. Negative
	// zero keeps its sign.
	const struct
	{
		as_value value;
		const char* expected;
	} cases[] = {
		{as_value(), "undefined"},
		{as_value(true), "true"},
		{as_value(false), "false"},
		{as_value(k_value_nan), "NaN"},
		{as_value(0.1), "0.1"},
		{as_value(1e20), "1e+20"},
		{as_value(12345678901234567.0), "1.2345678901235e+16"},
		{as_value(-0.0), "-0"},
		{as_value(std::numeric_limits<double>::infinity()), "inf"},
		{as_value(7), "7"},
		{nullObject(), "null"},
		{as_value(obj.get_ptr()), "[object Object]"},
		{as_value("text"), "text"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, text(c.value));
	// Only strings have text in the form without a buffer.
	EXPECT_STREQ("", as_value(5).to_string());
	// Here undefined gives empty text, while the table above expects "undefined" from the
	// conversion with a buffer.
	EXPECT_STREQ("", as_value().to_string());
	EXPECT_STREQ("abc", as_value("abc").to_string());
}

TEST(ActionScriptValues, TypeofOfEveryType)
{
	smart_ptr<as_object> obj = makeObject();
	EXPECT_STREQ("undefined", as_value()._typeof());
	EXPECT_STREQ("boolean", as_value(true)._typeof());
	EXPECT_STREQ("number", as_value(1.5)._typeof());
	EXPECT_STREQ("string", as_value("owned")._typeof());
	// Owned and shared text are different value types inside, but a script must not be able to
	// tell them apart.
	EXPECT_STREQ("string", permanentString("shared")._typeof());
	EXPECT_STREQ("object", as_value(obj.get_ptr())._typeof());
	// Null has a type name of its own, where ECMAScript answers "object".
	EXPECT_STREQ("null", nullObject()._typeof());
	// A property is the type of what its getter answers.
	EXPECT_STREQ("number", boundProperty(obj.get_ptr(), answer42)._typeof());
}

// The departures from ECMAScript that scripts of this system rely on, side by side.
TEST(ActionScriptValues, DeliberateQuirks)
{
	// Equality depends on the order of the operands. With the boolean on the left, 5 is compared
	// as a boolean, and true equals true; with the number on the left, true is compared as 1, and
	// 5 differs from 1. A boolean against text agrees with a comparison as numbers from either
	// side: "1" becomes 1.
	const struct
	{
		const char* what;
		std::function<bool()> actual;
		bool expected;
	} quirks[] = {
		{"true == 5", [] { return as_value(true) == as_value(5); }, true},
		{"5 == true", [] { return as_value(5) == as_value(true); }, false},
		{"1 == true", [] { return as_value(1) == as_value(true); }, true},
		{"true == \"1\"", [] { return as_value(true) == as_value("1"); }, true},
		{"\"1\" == true", [] { return as_value("1") == as_value(true); }, true},
		{"NaN counts as true", [] { return as_value(k_value_nan).to_bool(); }, true},
		{"\"12 \" is NaN", [] { return std::isnan(as_value("12 ").to_number()); }, true},
		{"\"12\" is 12", [] { return as_value("12").to_number() == 12; }, true},
	};
	for (const auto& q : quirks)
		EXPECT_EQ(q.expected, q.actual()) << q.what;
}

TEST(ActionScriptValues, EqualityTable)
{
	smart_ptr<as_object> a = makeObject();
	smart_ptr<as_object> b = makeObject();
	// Undefined and null equal each other but neither false nor 0. The text rows show that a
	// boolean isn't matched by truth: false equals "0" because both are 0, yet differs from ""
	// because that is NaN. Objects are equal by identity. A bound property is read when it stands
	// on the left but not on the right, so the last two rows differ.
	const struct
	{
		const char* what;
		as_value left;
		as_value right;
		bool equal;
	} cases[] = {
		{"undefined == null", as_value(), nullObject(), true},
		{"null == undefined", nullObject(), as_value(), true},
		{"undefined == undefined", as_value(), as_value(), true},
		{"undefined == false", as_value(), as_value(false), false},
		{"undefined == 0", as_value(), as_value(0), false},
		{"null == null", nullObject(), nullObject(), true},
		{"NaN == NaN", as_value(k_value_nan), as_value(k_value_nan), false},
		{"abc == ABC", as_value("abc"), as_value("ABC"), false},
		{"abc == shared abc", as_value("abc"), permanentString("abc"), true},
		{"12 == \"12\"", as_value(12), as_value("12"), true},
		{"\"12\" == 12", as_value("12"), as_value(12), true},
		{"false == \"\"", as_value(false), as_value(""), false},
		{"false == \"0\"", as_value(false), as_value("0"), true},
		{"a == a", as_value(a.get_ptr()), as_value(a.get_ptr()), true},
		{"a == b", as_value(a.get_ptr()), as_value(b.get_ptr()), false},
		{"a == undefined", as_value(a.get_ptr()), as_value(), false},
		{"1 == a", as_value(1), as_value(a.get_ptr()), false},
		{"property 42 == 42", boundProperty(a.get_ptr(), answer42), as_value(42), true},
		{"42 == property 42", as_value(42), boundProperty(a.get_ptr(), answer42), false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.equal, c.left == c.right) << c.what;
		// Checked apart from == so that the two operators stay exact opposites, also for NaN,
		// where != must be true.
		EXPECT_EQ(!c.equal, c.left != c.right) << c.what;
	}
	// Two native functions made one after the other are two objects.
	EXPECT_FALSE(native(as_global_trace) == native(as_global_trace));
}

TEST(ActionScriptValues, AssignmentCarriesFlagsAndUndefinedClearsThem)
{
	as_value read_only(3);
	read_only.set_flags(as_value::READ_ONLY);
	as_value copy;
	copy = read_only;
	EXPECT_EQ(as_value::READ_ONLY, copy.get_flags());
	EXPECT_EQ(3, copy.to_number());
	// Undefined brings its own empty flags along, so READ_ONLY does not survive the assignment.
	copy = as_value();
	EXPECT_EQ(0, copy.get_flags());
	EXPECT_TRUE(copy.is_undefined());
	// Setters keep the flags byte.
	copy.set_flags(as_value::DONT_ENUM);
	copy.set_double(1);
	copy.set_string("x");
	EXPECT_EQ(as_value::DONT_ENUM, copy.get_flags());
}

TEST(ActionScriptValues, BoundPropertyStoresTheGettersResult)
{
	smart_ptr<as_object> obj = makeObject();
	const as_value bound = boundProperty(obj.get_ptr(), answer42);
	// Reset only after the bound value is built, so that the count covers the assignment below and
	// no getter call from another test.
	s_getter_calls = 0;
	as_value stored;
	// Assignment runs the getter on the bound target and stores the plain number. Reading the
	// stored value later calls nothing, which is why the count stays at 1.
	stored = bound;
	EXPECT_TRUE(stored.is_number());
	EXPECT_EQ(42, stored.to_number());
	EXPECT_EQ(1, s_getter_calls);
	// An unbound property stays a property that shares the same getter pair.
	as_value unbound;
	// Only the getter pair is passed on here, not the target. Without a target there is nothing to
	// run the getter on, so the copy below remains a property.
	unbound.set_property(bound.to_property());
	as_value copy;
	copy = unbound;
	EXPECT_TRUE(copy.is_property());
	EXPECT_EQ(bound.to_property(), copy.to_property());
	EXPECT_EQ(nullptr, copy.get_property_target());
}

TEST(ActionScriptValues, PermanentTextIsSharedAndOtherTextCopied)
{
	// Held by a raw pointer and destroyed by hand at the end. The inner block ends first, so no
	// value still refers to the string when destructp runs.
	permanent_string* name = new (swf::MEMHINT_DEFAULT) permanent_string("interned");
	{
		as_value shared;
		shared.set_kx_string(*name);
		EXPECT_EQ(as_value::SHARED_STRING, shared.get_type());
		// Comparing addresses proves that the text is shared; equal characters would also pass for
		// a copy.
		EXPECT_EQ(name, &shared.to_kx_string());
		as_value copied;
		copied = shared;
		EXPECT_EQ(name, &copied.to_kx_string());

		const kx_string plain("plain");
		as_value owned;
		owned.set_kx_string(plain);
		EXPECT_EQ(as_value::STRING, owned.get_type());
		// An ordinary string may go away before the value does, so the value must hold its own
		// copy at another address.
		EXPECT_NE(&plain, &owned.to_kx_string());
		EXPECT_FALSE(owned.to_kx_string().is_permanent());
		EXPECT_STREQ("plain", owned.to_string());
	}
	destructp(name);
}

TEST(ActionScriptValues, SharedStringHoldsItsOwner)
{
	smart_ptr<as_string> s(new (swf::MEMHINT_DEFAULT) as_string("shared text"));
	{
		as_value a;
		a.set_string(s.get_ptr());
		as_value b(a);
		// One reference each for s, a and b. Copying a shared string value adds a reference and
		// leaves the text where it is.
		EXPECT_EQ(3, s->get_ref_count());
		EXPECT_EQ(&s->m_string, &b.to_kx_string());
	}
	// Both values gave their references back, which leaves the one held by s.
	EXPECT_EQ(1, s->get_ref_count());
}

TEST(ActionScriptValues, OwnedStringReusesItsStorage)
{
	as_value v("first text that is longer than the inline room");
	// This is the address of the string object inside the value, not of its characters. Setting
	// new text must reuse that object instead of making another.
	const kx_string* storage = &v.to_kx_string();
	v.set_string("second");
	EXPECT_EQ(storage, &v.to_kx_string());
	EXPECT_STREQ("second", v.to_string());
	// The hash ignores case, so "SECOND" and "second" agree. It must also follow the new text and
	// not remain that of the first one.
	EXPECT_EQ(kx_string("SECOND").get_hashi(), v.to_kx_string().get_hashi());
	// A null pointer counts as empty text.
	v.set_string(static_cast<const char*>(nullptr));
	EXPECT_STREQ("", v.to_string());
}

TEST(ActionScriptValues, WideTextBecomesUtf8)
{
	// The four characters need 1, 2, 3 and 4 bytes in UTF-8, so each encoded length occurs once,
	// 10 bytes in all.
	const as_value v(L"h\u00e9\u20ac\U0001F600");
	EXPECT_EQ(std::string("h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), v.to_string());
	EXPECT_STREQ("", as_value(static_cast<const wchar_t*>(nullptr)).to_string());
}

// A value may be assigned from something only its own old payload keeps alive.
TEST(ActionScriptValues, AssigningFromWhatTheOldPayloadOwns)
{
	as_value v;
	{
		smart_ptr<as_object> outer = makeObject();
		smart_ptr<as_object> inner = makeObject();
		outer->set_member("inner", as_value(inner.get_ptr()));
		outer->set_member("name", as_value("a name longer than the inline room"));
		// When the block ends, v alone keeps outer alive, and outer's member alone keeps inner
		// alive.
		v = as_value(outer.get_ptr());
	}
	// The source of the next assignment lies inside outer, which v is about to release. The
	// assignment has to secure the new payload before it drops the old one, or it would read a
	// member that is already destroyed.
	as_value* self = &v;
	*self = *v.to_object()->find_own_member("inner");
	EXPECT_TRUE(v.to_object() != nullptr);
	as_value s;
	{
		smart_ptr<as_object> holder = makeObject();
		holder->set_member("name", as_value("a name longer than the inline room"));
		s = as_value(holder.get_ptr());
	}
	// The same with owned text: the characters belong to a member of the holder that s releases
	// here, so they must be copied first.
	s = *s.to_object()->find_own_member("name");
	EXPECT_STREQ("a name longer than the inline room", s.to_string());
}

TEST(ActionScriptValues, InstanceOfForPrimitives)
{
	const as_value object_ctor = native(as_global_object_ctor);
	const as_value number_ctor = native(as_global_number_ctor);
	const as_value string_ctor = native(as_global_string_ctor);
	const as_value boolean_ctor = native(as_global_boolean_ctor);
	// A number is an instance of Object and of its own wrapper constructor but not of another
	// type's. Undefined and null are not instances even of Object.
	EXPECT_TRUE(as_value(1).is_instance_of(object_ctor.to_function()));
	EXPECT_TRUE(as_value(1).is_instance_of(number_ctor.to_function()));
	EXPECT_FALSE(as_value(1).is_instance_of(string_ctor.to_function()));
	EXPECT_TRUE(as_value("s").is_instance_of(string_ctor.to_function()));
	EXPECT_TRUE(as_value(true).is_instance_of(boolean_ctor.to_function()));
	EXPECT_FALSE(as_value(true).is_instance_of(number_ctor.to_function()));
	EXPECT_FALSE(as_value().is_instance_of(object_ctor.to_function()));
	EXPECT_FALSE(nullObject().is_instance_of(object_ctor.to_function()));
}

TEST(ActionScriptValues, PrimitivesFindTheirMethodTables)
{
	as_value method;
	// Member names are found whatever their letter case.
	EXPECT_TRUE(as_value(1).get_member("TOSTRING", &method));
	EXPECT_TRUE(method.is_function());
	EXPECT_TRUE(as_value(true).get_member("valueOf", &method));
	// Each primitive type has its own table: charAt exists for text and not for numbers, and
	// undefined finds nothing.
	EXPECT_FALSE(as_value(1).get_member("charAt", &method));
	EXPECT_TRUE(as_value("x").get_member("charAt", &method));
	EXPECT_FALSE(as_value().get_member("toString", &method));

	// "length" is a property read with the string as this value.
	const as_value word("h\xc3\xa9llo");
	as_value length;
	// The lookup returns the property itself, unread, because the getter still needs to know which
	// string it works on. The get_property call below supplies it.
	ASSERT_TRUE(word.get_member("length", &length));
	ASSERT_TRUE(length.is_property());
	as_value n;
	length.get_property(word, &n);
	// The accented letter takes two bytes, so the five characters count as 1 + 2 + 3 = 6.
	EXPECT_EQ(6, n.to_number()) << "length counts bytes";
}

TEST(ActionScriptValues, XStringShowsTextOrAddress)
{
	smart_ptr<as_object> obj = makeObject();
	EXPECT_STREQ("t", as_value("t").to_xstring());
	EXPECT_STREQ("", as_value(3).to_xstring());
	// Copied into a std::string while the temporary value still exists.
	const std::string address = as_value(obj.get_ptr()).to_xstring();
	EXPECT_EQ(0u, address.find("0x"));
	// More than 8 characters means "0x" followed by at least seven more.
	EXPECT_GT(address.size(), 8u);
}

} // namespace
} // namespace swfrt
