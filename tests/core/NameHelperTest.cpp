/*
 * Tests small text and byte helpers: unique names, case-insensitive comparison, map keys ordered
 * by text, names of enumerators, random strings and byte swapping. The name tests build a set of
 * taken names with suffixes(), then ask unique() for the first free one, so the expected answer
 * follows from where the set stops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/ProcessBuffer.h"
#include "core/SStringLess.h"
#include "core/byteswap.h"
#include "core/createUniqueName.h"
#include "core/getStrings.h"
#include "core/os.h"
#include "core/randomString.h"
#include "core/wcsicmp.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// Calls the helper with a lookup in taken as its "already used" test, and turns a null result into
// the text "<null>" so both outcomes compare as strings.
std::string unique(const char* base, u32 maxLength, const std::set<std::string>& taken)
{
	char* name = core::detail::createUniqueName(base, maxLength, [&](const char* n) { return taken.count(n) != 0; });
	// Frees the buffer on return, after the result string has been copied from it.
	core::SScopedProcessArray<char> hold(name);
	return name ? std::string(name) : std::string("<null>");
}

// The value of to must occur in the sequence after from, or the loop never ends.
std::set<std::string> suffixes(const std::string& base, const std::string& from, const std::string& to)
{
	// Every candidate of the suffix sequence from "from" up to (not including) "to".
	std::set<std::string> s;
	std::string suffix = from;
	while (suffix != to)
	{
		s.insert(base + suffix);
		if (suffix.back() != 'Z')
		{
			++suffix.back();
			continue;
		}
		// When the last letter passes Z the suffix grows by one and the letters before it are
		// counted up: Z gives AA, AZ gives BAA and BAZ gives BBAA.
		suffix.back() = 'A';
		suffix.push_back('A');
		// The first index visited is size - 3, just before the two letters set to A above; after Z
		// there is none, so AA stands.
		for (size_t i = suffix.size() - 2; i-- > 0;)
		{
			if (suffix[i] != 'Z')
			{
				++suffix[i];
				break;
			}
			suffix[i] = 'A';
		}
	}
	return s;
}

enum ETestKind
{
	ETK_ONE,
	ETK_TWO
};
const char* const TestKindNames[] = {"one", "two", nullptr};
// The pointer is never read; its type alone selects this overload for the enumeration. The names
// must follow the enumerators' order, since callers index by them.
const char* const* getStringsInternal(ETestKind*) { return TestKindNames; }

} // namespace

TEST(NameHelper, UniqueNameSequence)
{
	std::set<std::string> taken{"tex"};
	EXPECT_EQ(unique("free", 1015, taken), "free");
	EXPECT_EQ(unique("tex", 1015, taken), "texA");
	taken.insert("texA");
	taken.insert("texB");
	EXPECT_EQ(unique("tex", 1015, taken), "texC");

	struct Case
	{
		const char* takenUpTo;
		const char* result;
	} cases[] = {{"AA", "AA"}, {"BAA", "BAA"}, {"BBAA", "BBAA"}, {"BBAB", "BBAB"}};
	for (const Case& c : cases)
	{
		// Takes every candidate before takenUpTo, and the bare name below, leaving takenUpTo as
		// the first free suffix.
		std::set<std::string> t = suffixes("m", "A", c.takenUpTo);
		t.insert("m");
		EXPECT_EQ(unique("m", 1015, t), std::string("m") + c.result);
	}
	std::set<std::string> az = suffixes("m", "A", "BAA");
	EXPECT_TRUE(az.count("mZ") && az.count("mAZ") && !az.count("mBA")) << "Z carries into a longer suffix";
}

TEST(NameHelper, UniqueNameLimits)
{
	test::LogCapture log;
	EXPECT_EQ(unique(nullptr, 1015, {}), "<null>");
	const std::string tooLong(1016, 'x');
	EXPECT_EQ(unique(tooLong.c_str(), 1015, {}), "<null>") << "refused, never copied past the buffer";
	EXPECT_TRUE(log.contains("longer than the name buffer"));

	const std::string full(1015, 'y');
	// The limit does not count the terminating zero: 1015 characters pass, 1016 are refused.
	EXPECT_EQ(unique(full.c_str(), 1015, {}), full) << "a free name of the maximum length fits";
	EXPECT_EQ(unique(full.c_str(), 1015, {full}), "<null>") << "no room for a suffix";

	std::set<std::string> t = suffixes("ab", "A", "AA");
	t.insert("ab");
	// Only one letter fits after "ab" within 3 characters, and A to Z are taken; "abAA" needs 4.
	EXPECT_EQ(unique("ab", 3, t), "<null>") << "the carry would pass the maximum length";
	EXPECT_EQ(unique("ab", 4, t), "abAA");
}

TEST(NameHelper, SmallStringHelpers)
{
	// The results are not an ordering. Unequal lengths give the length difference, as 3 - 4 = -1,
	// and equal lengths here give the number of differing positions: "abc" and "xbz" differ in
	// two.
	struct Case
	{
		const wchar_t* a;
		const wchar_t* b;
		s32 result;
	} cases[] = {
		{L"Hello", L"hELLO", 0}, {L"abc", L"abcd", -1}, {L"abcd", L"ab", 2},
		{L"abc", L"xbz", 2},     {L"a", L" ", 1},       {L"", L"", 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ(core::wcsicmp(c.a, c.b), c.result) << "case " << (&c - cases);

	std::map<const char*, int, core::SStringLess> m;
	// A separate array has another address than the literal "beta", so the lookup below succeeds
	// only by comparing text.
	char key[] = "beta";
	m[key] = 2;
	m["alpha"] = 1;
	EXPECT_EQ(m.count("beta"), 1u) << "compares text, not pointers";
	EXPECT_STREQ(m.begin()->first, "alpha");

	EXPECT_STREQ(core::getStrings<ETestKind>()[ETK_TWO], "two");
	EXPECT_EQ(core::getStrings<ETestKind>()[2], nullptr);

	const core::stringc r = core::randomString(200);
	EXPECT_EQ(r.size(), 200u);
	EXPECT_EQ(r.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), core::stringc::npos);
	EXPECT_NE(r, core::randomString(200));
	EXPECT_TRUE(core::randomString(0).empty());

	// 1.0f has the bits 0x3f800000; on a little-endian machine the swap moves 0x3f from the last
	// byte to the first.
	const f32 one = 1.0f;
	const f32 swapped = os::byteswap(one);
	unsigned char b[4];
	std::memcpy(b, &swapped, 4);
	EXPECT_EQ(b[0], 0x3f);
	EXPECT_EQ(b[3], 0x00);
	const core::aabbox3df box = os::byteswap(os::byteswap(core::aabbox3df(1, 2, 3, 4, 5, 6)));
	EXPECT_EQ(box, core::aabbox3df(1, 2, 3, 4, 5, 6));
}
