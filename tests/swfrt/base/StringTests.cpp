/*
 * Pins down the string class: where its characters live, how its case-insensitive hash is cached,
 * how it compares, and how it reads and writes UTF-8. Storage is watched through TestHeap, whose
 * counters are compared with values taken at the start of a test, since other tests use the same
 * heap. AllocationFailure makes allocations fail for as long as it is in scope, which shows what a
 * string holds when it cannot grow. Sizes are in bytes, while the utf8_ methods count characters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <strings.h>

#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/permanent_string.h"
#include "tests/swfrt/base/TestHeap.h"

using namespace swfrt;
using swfrt::test::AllocationFailure;
using swfrt::test::TestHeap;

namespace
{

// "héllo": h, e-acute (two bytes), l, l, o.
const char* const k_hello = "h\xC3\xA9llo";

} // namespace

TEST(KxString, StaysInlineUpTo14CharactersAndGrowsOnTheHeapIn16ByteSteps)
{
	const long before = TestHeap::liveBlocks();
	kx_string s("12345678901234");
	EXPECT_EQ(14, s.size());
	EXPECT_EQ(before, TestHeap::liveBlocks());

	// 15 characters and the closing zero need 16 bytes, one more character than fits inline, so
	// the first heap buffer has exactly 16.
	s += "5";
	EXPECT_EQ(15, s.size());
	EXPECT_EQ(before + 1, TestHeap::liveBlocks());
	EXPECT_EQ(16u, TestHeap::lastSize());
	EXPECT_STREQ("123456789012345", s.c_str());

	const long allocations = TestHeap::allocations();
	// 31 characters and the zero fill 32 bytes, the next step, which costs one new allocation.
	ASSERT_TRUE(s.resize(31));
	EXPECT_EQ(32u, TestHeap::lastSize());
	EXPECT_EQ(allocations + 1, TestHeap::allocations());
	EXPECT_EQ(std::string(16, '\0'), std::string(s.c_str() + 15, 16)) << "new characters are zero";
	// 28 characters and the zero need 29 bytes, which rounds up to the 32 already held, so nothing
	// is allocated.
	ASSERT_TRUE(s.resize(28));
	EXPECT_EQ(allocations + 1, TestHeap::allocations()) << "capacity 32 holds 28 characters too";

	// Shrinking to a length that fits inline moves the text back into the object and frees the
	// buffer.
	ASSERT_TRUE(s.resize(3));
	EXPECT_STREQ("123", s.c_str());
	EXPECT_EQ(before, TestHeap::liveBlocks()) << "back inline, the heap buffer freed";
}

TEST(KxString, ConstructsCopiesAssignsAndErases)
{
	EXPECT_STREQ("", kx_string(nullptr).c_str());
	kx_string long_text("a text well beyond fourteen characters");
	kx_string copy(long_text);
	EXPECT_TRUE(copy == long_text);
	// Equal text in separate buffers: changing one string must not show in the other.
	EXPECT_NE(copy.c_str(), long_text.c_str());
	kx_string assigned("short");
	assigned = long_text;
	EXPECT_TRUE(assigned == "a text well beyond fourteen characters");
	const kx_string& same = assigned;
	assigned = same;
	EXPECT_TRUE(assigned == long_text) << "assigning itself";

	assigned.erase(0, 7);
	EXPECT_STREQ("well beyond fourteen characters", assigned.c_str());
	// The count runs far past the end and is cut to what is there, leaving the four characters
	// before the position.
	assigned.erase(4, 100);
	EXPECT_STREQ("well", assigned.c_str());

	kx_string grown("ab");
	// The source lies in the buffer being written. "ab" doubles to "abab", then its tail from
	// index 1, "bab", is added, giving "ababbab"; an append that overwrote the closing zero before
	// measuring the source would go wrong.
	grown += grown;
	grown += grown.c_str() + 1;
	EXPECT_STREQ("ababbab", grown.c_str()) << "appending the string to itself";
	EXPECT_TRUE(kx_string("abc") < kx_string("abd"));
	// A refused size, too large or negative, returns false and leaves the text alone, as the last
	// check shows.
	EXPECT_FALSE(grown.resize(0x7FFFFFFF));
	EXPECT_FALSE(grown.resize(-1));
	EXPECT_STREQ("ababbab", grown.c_str());
}

TEST(KxString, CaseInsensitiveHashIsCachedAndSignExtended)
{
	struct Case
	{
		const char* text;
		// For "a" the start value 5381 times 33 is 177573, and xor with 97 gives 177604. A result
		// with bit 23 set comes out negative, because the 24 bits are sign-extended to int.
		int hash;
	};
	// Values of the reversed djb2-xor over lower-cased bytes, cut to 24 bits.
	const Case cases[] = {{"", 5381}, {"a", 177604}, {"_root", -1249828}, {"onEnterFrame", -7478543},
		{"ABCDEFGHIJ", -6958258}, {"gotoAndPlay", 1151225}};
	for (const Case& c : cases)
		EXPECT_EQ(c.hash, kx_string(c.text).get_hashi()) << c.text;

	EXPECT_EQ(kx_string("OnEnterFrame").get_hashi(), kx_string("ONENTERFRAME").get_hashi());

	kx_string s("_root");
	ASSERT_EQ(-1249828, s.get_hashi());
	// The text is now "_r" but the hash still belongs to "_root". Code that shortens a string this
	// way must append, if only an empty string, before it relies on the hash.
	s.resize(2);
	EXPECT_EQ(-1249828, s.get_hashi()) << "resize leaves the cached hash alone";
	s += "";
	EXPECT_EQ(kx_string("_r").get_hashi(), s.get_hashi()) << "appending recomputes it";
	kx_string copy(s);
	EXPECT_EQ(s.get_hashi(), copy.get_hashi());
}

TEST(KxString, PermanentFlagOnlyOnPermanentStrings)
{
	permanent_string name("_root");
	EXPECT_TRUE(name.is_permanent());
	// The flag belongs to the object and not to the text, so a copy of a permanent string is an
	// ordinary one.
	kx_string copy(name);
	EXPECT_FALSE(copy.is_permanent());
	EXPECT_FALSE(kx_string("_root").is_permanent());
}

TEST(KxString, CaseInsensitiveStringsCompareWithoutCase)
{
	EXPECT_TRUE(kx_stringi("GotoAndPlay") == kx_stringi("gotoandplay"));
	EXPECT_FALSE(kx_string("GotoAndPlay") == kx_string("gotoandplay"));
	EXPECT_EQ(0, kx_string::stricmp("ABC", "abc"));
	EXPECT_LT(kx_string::stricmp("abc", "ABD"), 0);
}

TEST(KxString, CaseInsensitiveEqualityAgreesWithStrcasecmpAtEveryLengthAndPosition)
{
	// Texts of every length, inline and on the heap; one byte changed in case, to another
	// letter or to a non-letter whose bit 5 differs, at every position; strcasecmp decides.
	for (int n = 0; n <= 40; ++n)
	{
		// Steps of 7 through 26 letters repeat none within 26 places, so a comparison that looked
		// at the wrong position would be noticed.
		std::string base;
		for (int i = 0; i < n; ++i)
			base += static_cast<char>('a' + (i * 7) % 26);
		const kx_stringi a(base.c_str());
		EXPECT_TRUE(a == kx_stringi(base.c_str())) << n;
		for (int at = 0; at < n; ++at)
			for (const char c : {static_cast<char>(base[at] - 32), 'q', '@', '`', '0'})
			{
				// The replacement can equal the letter already there, as 'q' does at some
				// positions; then nothing has changed and there is nothing to test.
				if (c == base[at])
					continue;
				std::string other = base;
				other[at] = c;
				const bool same = strcasecmp(base.c_str(), other.c_str()) == 0;
				// Compared from both sides, so that the result cannot depend on which operand
				// holds the changed byte.
				ASSERT_EQ(same, a == kx_stringi(other.c_str())) << n << " bytes, '" << c << "' at " << at;
				ASSERT_EQ(same, kx_stringi(other.c_str()) == a) << n << " bytes, '" << c << "' at " << at;
			}
	}
}

TEST(KxString, Utf8CountsCharactersThatBeginWithinTheBytes)
{
	struct Case
	{
		const char* text;
		int bytes;
		int count;
	};
	// Two bytes of k_hello take in h and just the first half of the e-acute, which still counts
	// because it begins there. A negative length counts nothing, and a length past the end stops
	// at the closing zero.
	const Case cases[] = {{k_hello, 6, 5}, {k_hello, 2, 2}, {k_hello, 1, 1}, {k_hello, 0, 0}, {k_hello, -3, 0},
		{k_hello, 100, 5}, {"", 5, 0}};
	for (const Case& c : cases)
		EXPECT_EQ(c.count, kx_string::utf8_char_count(c.text, c.bytes)) << c.bytes;
}

TEST(KxString, Utf8CharacterAtAndSubstring)
{
	const kx_string hello(k_hello);
	EXPECT_EQ(uint32_t('h'), hello.utf8_char_at(0));
	// C3 A9 decodes to (3 << 6) | 0x29 = 0xE9. The index counts characters, so the o is at 4
	// although it is byte 5.
	EXPECT_EQ(0xE9u, hello.utf8_char_at(1));
	EXPECT_EQ(uint32_t('o'), hello.utf8_char_at(4));
	EXPECT_EQ(0u, hello.utf8_char_at(5));
	EXPECT_EQ(0u, kx_string("abc").utf8_char_at(10));

	// The range is in characters and leaves out its end: 1 to 3 takes the e-acute and one l, three
	// bytes in all.
	EXPECT_STREQ("\xC3\xA9l", hello.utf8_substring(1, 3).c_str());
	EXPECT_STREQ("h", hello.utf8_substring(0, 1).c_str());
	EXPECT_STREQ("llo", hello.utf8_substring(2, 5).c_str());
	EXPECT_STREQ("", hello.utf8_substring(2, 2).c_str());
	EXPECT_STREQ("o", hello.utf8_substring(4, 9).c_str()) << "an end past the text stops at the text";
}

TEST(KxString, CaseMappingCoversAsciiAndLeavesOtherCodePoints)
{
	// A, e-acute (U+00E9), omega (U+03A9), the ideograph U+4E2D, z.
	const kx_string mixed("A\xC3\xA9\xCE\xA9\xE4\xB8\xADz");
	// The multi-byte characters come back byte for byte, even omega, for which Unicode has a
	// lower-case form.
	EXPECT_STREQ("a\xC3\xA9\xCE\xA9\xE4\xB8\xADz", mixed.utf8_to_lower().c_str());
	EXPECT_STREQ("A\xC3\xA9\xCE\xA9\xE4\xB8\xADZ", mixed.utf8_to_upper().c_str());
	EXPECT_STREQ("HELLO, WORLD 42", kx_string("Hello, World 42").utf8_to_upper().c_str());
}

TEST(KxString, AppendsWideCharactersAndEncodesWideStrings)
{
	kx_string s("a");
	// The three calls produce three, two and four bytes, and take both 16-bit and 32-bit
	// arguments.
	s.append_wide_char(uint32_t(0x20AC));
	s.append_wide_char(uint16_t(0xE9));
	s.append_wide_char(uint32_t(0x1F600));
	EXPECT_STREQ("a\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80", s.c_str());

	// 0xD83D is half of a surrogate pair and is written as three bytes of its own. The sizes add
	// up to 1 + 2 + 3 + 3 = 9.
	const uint16_t wide16[] = {'K', 0xE9, 0x20AC, 0xD83D, 0};
	kx_string out("old text that goes away");
	kx_string::encode_utf8_from_wchar(&out, wide16);
	EXPECT_STREQ("K\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD", out.c_str()) << "units are code points, surrogates not paired";
	EXPECT_EQ(9, out.size());

	const uint32_t wide32[] = {0x10FFFF, 'x', 0};
	kx_string::encode_utf8_from_wchar(&out, wide32);
	EXPECT_STREQ("\xF4\x8F\xBF\xBFx", out.c_str());
	const uint32_t empty[] = {0};
	kx_string::encode_utf8_from_wchar(&out, empty);
	EXPECT_STREQ("", out.c_str());
}

TEST(KxString, PrintfKeepsThe499FirstBytes)
{
	const std::string long_text(600, 'x');
	const kx_string s = string_printf("%s", long_text.c_str());
	// The remaining 101 bytes are dropped without an error, so longer text has to be built by
	// appending.
	EXPECT_EQ(499, s.size());
	EXPECT_STREQ("7 items, 3.50", string_printf("%d items, %.2f", 7, 3.5).c_str());
}

TEST(KxString, FailedHeapAllocationLeavesTheStringAsItWas)
{
	kx_string s("short");
	{
		// While this object lives, an append that needs the heap changes nothing, and a
		// constructor that needs it gives an empty string. Neither reports the failure, so callers
		// have to look at the text.
		AllocationFailure failure;
		s += " and now far too long for inline";
		EXPECT_STREQ("short", s.c_str());
		kx_string empty("this text needs the heap to be held");
		EXPECT_STREQ("", empty.c_str());
	}
	s += " and now far too long for inline";
	EXPECT_STREQ("short and now far too long for inline", s.c_str());
}
