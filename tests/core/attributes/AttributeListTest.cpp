/*
 * Pins down how an attribute list behaves through its public interface: adding and setting, lookup
 * by name or index, nested groups, conversions from and to text, and the values given for absent
 * entries. The fixture hands each test a new, empty list and drops it afterwards. Names apply to
 * the current group only, so push, pop and setGroup decide what the calls after them see. Setters
 * by name may create or remove entries, while setters by index do neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/attributes/AttributeMath.h"
#include "core/attributes/CAttributes.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

struct ListFixture : ::testing::Test
{
	ListFixture() : A(createAttributes()) {}
	// createAttributes hands over one reference, which is given back here.
	~ListFixture() override { A->drop(); }
	IAttributes* A;
};

TEST_F(ListFixture, DuplicatesAppendAndTheFirstWins)
{
	A->addInt("x", 1);
	A->addInt("x", 2);
	EXPECT_EQ(2, A->getAttributeCount());
	EXPECT_EQ(1, A->getInt("x"));
	// Goes to the entry a lookup finds, the first; the second x keeps its 2 and can be reached by
	// index only.
	A->setAttribute("x", 5);
	EXPECT_EQ(5, A->getInt(0));
	EXPECT_EQ(2, A->getInt(1));
	EXPECT_EQ(0, A->findAttribute("x"));
	EXPECT_EQ(-1, A->findAttribute("X"));
	EXPECT_FALSE(A->existsAttribute("x "));
}

TEST_F(ListFixture, SettingKeepsTheKind)
{
	A->addFloat("x", 0.5f);
	// The int is converted to the entry's own kind, so x still holds a float, now 5.
	A->setAttribute("x", 5);
	EXPECT_EQ(EAK_FLOAT, A->getAttributeType("x"));
	EXPECT_EQ(5.f, A->getFloat("x"));
	// A setter by name creates what is missing.
	A->setAttribute("v", core::vector3d<f32>(1, 2, 3));
	EXPECT_EQ(EAK_VECTOR3D, A->getAttributeType(1));
	EXPECT_STREQ(L"vector3d", A->getAttributeTypeString("v"));
	EXPECT_EQ(L"1, 2, 3", std::wstring(A->getStringW("v").c_str()));
}

TEST_F(ListFixture, NullStringRemovesTheFirstOfThatName)
{
	A->addString("x", "a");
	A->addInt("y", 7);
	A->addString("x", L"b");
	// Takes out the entry at index 0, so y moves down to 0 and the second x becomes the one found
	// by name.
	A->setAttribute("x", static_cast<const char*>(0));
	EXPECT_EQ(2, A->getAttributeCount());
	EXPECT_EQ(7, A->getInt(0));
	EXPECT_EQ("b", std::string(A->getString("x").c_str()));
	A->setAttribute("x", static_cast<const wchar_t*>(0));
	// Null for an unknown name has nothing to remove, and it must not create an entry either.
	A->setAttribute("missing", static_cast<const char*>(0));
	EXPECT_EQ(1, A->getAttributeCount());
	EXPECT_FALSE(A->existsAttribute("missing"));
}

TEST_F(ListFixture, GroupsNestAndAreNotSearched)
{
	A->addInt("x", 3);
	A->push("a");
	EXPECT_EQ(0, A->getInt("x"));
	A->addInt("in", 1);
	A->push("a");
	EXPECT_EQ(0, A->getAttributeCount());
	A->pop();
	A->pop();
	// Pushing a name that exists at this level enters that group again instead of adding another,
	// so "in" is still there.
	A->push("a");
	EXPECT_EQ(1, A->getInt("in"));
	A->pop();
	// A bare number becomes the name group3; with a name given, the number is appended, as in p-2
	// below.
	A->push(3);
	EXPECT_EQ("group3", std::string(A->getGroupName().c_str()));
	A->pop();
	A->push("p", -2);
	EXPECT_EQ("p-2", std::string(A->getGroupName().c_str()));
	A->pop();
	// a, group3 and p-2: the inner a counts for its parent, not here.
	EXPECT_EQ(3, A->getGroupsCount());
	EXPECT_EQ("", std::string(A->getGroupName().c_str()));
	ASSERT_TRUE(A->setGroup(0));
	EXPECT_EQ("a", std::string(A->getGroupName().c_str()));
	EXPECT_EQ(1, A->getGroupsCount());

	// Called from inside group a, it also goes back to the root, whose name is empty.
	A->clear();
	EXPECT_EQ("", std::string(A->getGroupName().c_str()));
	EXPECT_EQ(0, A->getGroupsCount());
	EXPECT_EQ(0, A->getAttributeCount());
}

TEST_F(ListFixture, GroupMisuseIsGuarded)
{
	test::LogCapture log;
	A->addInt("x", 1);
	A->pop();
	EXPECT_EQ(1, A->getInt("x"));
	EXPECT_FALSE(A->setGroup(0));
	A->push("g");
	EXPECT_FALSE(A->setGroup(5));
	EXPECT_EQ("g", std::string(A->getGroupName().c_str()));
	// One warning each for the pop at the root, setGroup(0) with no groups and setGroup(5) inside
	// g. The failed calls leave the current group unchanged.
	EXPECT_EQ(3, log.count(ELL_WARNING));
}

TEST_F(ListFixture, AbsentValues)
{
	EXPECT_EQ(0, A->getInt("m"));
	EXPECT_EQ(0.f, A->getFloat(3));
	EXPECT_FALSE(A->getBool("m"));
	EXPECT_TRUE(A->getString("m").empty());
	EXPECT_TRUE(A->getStringW(-1).empty());
	EXPECT_TRUE(A->getArray("m").empty());
	EXPECT_EQ(nullptr, A->getEnum("m"));
	EXPECT_EQ(-1, A->getEnum("m", static_cast<const char* const*>(0)));
	EXPECT_EQ(0u, A->getColor("m").color);
	EXPECT_EQ(1.f, A->getColorf("m").a);
	EXPECT_EQ(0.f, A->getColorf("m").r);
	// The absent quaternion is (0, 1, 0, 0), not the identity with W = 1, so a caller cannot take
	// it for "no rotation".
	const core::quaternion q = A->getQuaternion("m");
	EXPECT_EQ(0.f, q.X);
	EXPECT_EQ(1.f, q.Y);
	EXPECT_EQ(0.f, q.Z);
	EXPECT_EQ(0.f, q.W);
	const core::plane3d<f32> p = A->getPlane3d("m");
	EXPECT_EQ(core::vector3d<f32>(0, 1, 0), p.Normal);
	// signbit is needed because -0.f == 0.f, so a plain comparison would miss the sign.
	EXPECT_TRUE(std::signbit(p.D));
	EXPECT_TRUE(A->getMatrix("m").getDefinitelyIdentityMatrix());
	EXPECT_EQ(core::vector3d<f32>(0, 0, 0), A->getBox3d("m").MinEdge);
	EXPECT_EQ(core::vector3d<f32>(0, 0, 0), A->getBox3d("m").MaxEdge);
	EXPECT_EQ(core::vector2d<f32>(0, 0), A->getLine2d("m").end);
	EXPECT_EQ(core::vector3d<f32>(0, 0, 0), A->getTriangle3d("m").pointC);
	EXPECT_EQ(core::rect<s32>(0, 0, 0, 0), A->getRect(0));
	EXPECT_FALSE(A->getTexture("m"));
	EXPECT_FALSE(A->getLight("m"));
	EXPECT_EQ(nullptr, A->getUserPointer("m"));
	EXPECT_STREQ(L"unknown", A->getAttributeTypeString(-1));
	EXPECT_EQ(EAK_UNKNOWN, A->getAttributeType(99));
	EXPECT_EQ(nullptr, A->getAttributeName(-1));
	// An absent entry writes nothing to the buffer, so callers must fill it beforehand.
	u8 untouched[2] = {9, 9};
	A->getBinaryData("m", untouched, 2);
	EXPECT_EQ(9, untouched[0]);
	// Setters by index never create.
	A->setAttribute(0, 5);
	A->setAttribute(-1, "x");
	EXPECT_EQ(0, A->getAttributeCount());
}

TEST_F(ListFixture, SizedStringOutputs)
{
	A->addString("s", "hello");
	// Filled with ones, so the terminator has to come from the call. The size includes it: 4
	// leaves room for three characters.
	char out[4] = {1, 1, 1, 1};
	A->getString("s", out, sizeof(out));
	EXPECT_STREQ("hel", out);
	A->getString("missing", out, sizeof(out));
	EXPECT_STREQ("", out);
	wchar_t wout[8];
	A->getStringW("s", wout, 8);
	EXPECT_STREQ(L"hello", wout);
	A->getStringW("s", wout, 2);
	EXPECT_STREQ(L"h", wout);
	// With no room or no buffer not even a terminator may be written; the calls just have to
	// return.
	A->getString("s", out, 0);
	A->getString("s", static_cast<char*>(0), 10);
}

TEST_F(ListFixture, NullTextsAreGuarded)
{
	A->addString("w", static_cast<const wchar_t*>(0));
	EXPECT_EQ(EAK_STRING, A->getAttributeType("w"));
	EXPECT_TRUE(A->getStringW("w").empty());
	// By index, null does not remove the entry as it does by name, so the count stays 1.
	A->setAttribute(0, static_cast<const char*>(0));
	A->setAttribute(0, static_cast<const wchar_t*>(0));
	EXPECT_EQ(1, A->getAttributeCount());
	A->addStringAsInt("i", 0);
	EXPECT_EQ(0, A->getInt("i"));
}

TEST_F(ListFixture, AddFromTextUsesTheKindsTextForm)
{
	A->addStringAsInt("i", L"42");
	A->addStringAsFloat("f", L"-1.5e2");
	A->addStringAsBool("b", L"true");
	// The first two hex digits are alpha: 80 is 128.
	A->addStringAsColor("c", L"80ff0000");
	A->addStringAsRect("r", L"1, 2, 3, 4");
	// An odd last digit fills the high half of its byte, so 0a1 becomes 0x0A, 0x10.
	A->addStringAsBinary("bin", L"0a1");
	A->addStringAsUserPointer("p", L"0x10");
	// Text cannot name a light, so the value is empty, but the entry still has the light kind.
	A->addStringAsLight("l", L"light");
	EXPECT_EQ(42, A->getInt("i"));
	EXPECT_EQ(-150.f, A->getFloat("f"));
	EXPECT_TRUE(A->getBool("b"));
	EXPECT_EQ(128u, A->getColor("c").getAlpha());
	EXPECT_EQ(core::rect<s32>(1, 2, 3, 4), A->getRect("r"));
	u8 bytes[2];
	A->getBinaryData("bin", bytes, 2);
	EXPECT_EQ(0x0A, bytes[0]);
	EXPECT_EQ(0x10, bytes[1]);
	EXPECT_EQ(reinterpret_cast<void*>(0x10), A->getUserPointer("p"));
	EXPECT_FALSE(A->getLight("l"));
	EXPECT_EQ(EAK_LIGHT, A->getAttributeType("l"));
}

TEST_F(ListFixture, Enumerations)
{
	const char* const literals[] = {"A", "B", 0};
	// "b" differs from "B" in case: getEnum with literals compares exactly and gives -1, while
	// getInt ignores case and finds index 1.
	A->addEnum("e", "b", literals);
	EXPECT_EQ(-1, A->getEnum("e", literals));
	EXPECT_EQ(1, A->getInt("e"));
	// Past the two literals, so the stored text is empty.
	A->addEnum("f", 5, literals);
	EXPECT_STREQ("", A->getEnum("f"));
	A->addEnum("g", 1, literals);
	EXPECT_EQ(1, A->getEnum(2, literals));
	EXPECT_STREQ("B", A->getEnum(2));
	A->setAttribute("h", "A", literals);
	EXPECT_EQ(0, A->getEnum("h", literals));

	core::array_stringc out;
	// The int entry leaves this element alone, while the enumeration replaces the contents rather
	// than adding to them.
	out.push_back("keep");
	A->addInt("i", 1);
	A->getAttributeEnumerationLiteralsOfEnumeration("i", out);
	ASSERT_EQ(1u, out.size());
	A->getAttributeEnumerationLiteralsOfEnumeration("e", out);
	ASSERT_EQ(2u, out.size());
	EXPECT_EQ("B", std::string(out[1].c_str()));
	EXPECT_EQ(nullptr, A->getEnum("i"));
	EXPECT_EQ(-1, A->getEnum("i", literals));
}

TEST_F(ListFixture, ArraysAndBinary)
{
	core::array_stringw arr;
	arr.push_back(L"x");
	A->addArray("a", arr);
	arr.push_back(L"y");
	A->setAttribute("a", arr);
	EXPECT_EQ(2u, A->getArray("a").size());
	const u8 data[2] = {1, 2};
	// Created by the setter as binary; its text form has two hex digits per byte.
	A->setAttribute("d", data, 2);
	EXPECT_EQ("0102", std::string(A->getString("d").c_str()));
	EXPECT_EQ(EAK_BINARY, A->getAttributeType("d"));
}

} // namespace
