/*
 * Checks the player's small base services against fixed expectations: UTF-8 coding and text
 * formatting, the random generator, the clock and calendar, the profiler calls and the library
 * loader. The text and random tests compare with literal bytes and numbers. The timer tests change
 * process-wide state, the clock source and the TZ variable, and put it back before they end, so
 * later tests see the real clock and zone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "swfrt/base/kx_loadlib.h"
#include "swfrt/base/kx_random.h"
#include "swfrt/base/kx_timer.h"
#include "swfrt/base/profiler.h"
#include "swfrt/base/utf8.h"

using namespace swfrt;

namespace
{

// The encoder moves index past what it writes, so the string has exactly that many bytes and is
// empty when nothing was written. Eight bytes leave room for the longest form, which takes six.
std::string encode(uint32_t c)
{
	char buffer[8] = {};
	int index = 0;
	encode_unicode_character(buffer, &index, c);
	return std::string(buffer, static_cast<std::size_t>(index));
}

// Seconds and microseconds, as the tick test shows: {1000, 250000} gives 1000250 milliseconds.
kx_timer::clock_reading s_reading = {0, 0};

kx_timer::clock_reading fakeClock()
{
	return s_reading;
}

} // namespace

TEST(SwfUtf8, DecodeTable)
{
	struct Case
	{
		const char* bytes;
		uint32_t code_point;
		int advance;
	};
	// A good sequence joins the payload bits: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. F8 87
	// BF BF BF gives only 0x1FFFFF, which fits in four bytes, so it is refused as overlong.
	const Case cases[] = {
		{"A", 'A', 1},
		{"\xC3\xA9", 0xE9, 2},
		{"\xC0\x80", 0xFFFD, 2},            // overlong zero
		{"\xE0\x41", 0xFFFD, 1},            // the 41 is read again as a lead byte
		{"\x80", 0xFFFD, 1},                // lone continuation byte
		{"\xED\xA0\x80", 0xFFFD, 3},        // surrogate
		{"\xEF\xBF\xBE", 0xFFFD, 3},        // U+FFFE
		{"\xEF\xBF\xBF", 0xFFFD, 3},        // U+FFFF
		{"\xE0\x9F\xBF", 0xFFFD, 3},        // overlong three-byte form
		{"\xE2\x82\xAC", 0x20AC, 3},
		{"\xF0\x8F\xBF\xBF", 0xFFFD, 4},    // overlong four-byte form
		{"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
		{"\xF7\xBF\xBF\xBF", 0x1FFFFF, 4},  // no limit at U+10FFFF
		{"\xF8\x88\x80\x80\x80", 0x200000, 5},
		{"\xF8\x87\xBF\xBF\xBF", 0xFFFD, 5},
		{"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
		{"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
		{"\xFE", 0xFFFD, 1},
		{"\xFF", 0xFFFD, 1},
		{"\xC3", 0, 1},                     // the terminator inside a sequence
		{"", 0, 0},
	};
	for (const Case& c : cases)
	{
		const char* cursor = c.bytes;
		EXPECT_EQ(c.code_point, decode_next_unicode_character(&cursor)) << std::hex << c.code_point;
		EXPECT_EQ(c.advance, cursor - c.bytes) << std::hex << c.code_point;
	}
}

TEST(SwfUtf8, EncodeRoundTripsEveryLengthClass)
{
	struct Case
	{
		uint32_t code_point;
		const char* bytes;
	};
	const Case cases[] = {{0x41, "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
		{0xFFFD, "\xEF\xBF\xBD"}, {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
		{0x1FFFFF, "\xF7\xBF\xBF\xBF"}, {0x200000, "\xF8\x88\x80\x80\x80"}, {0x3FFFFFF, "\xFB\xBF\xBF\xBF\xBF"},
		{0x4000000, "\xFC\x84\x80\x80\x80\x80"}, {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"}};
	for (const Case& c : cases)
	{
		const std::string bytes = encode(c.code_point);
		EXPECT_EQ(std::string(c.bytes), bytes) << std::hex << c.code_point;
		const char* cursor = bytes.c_str();
		EXPECT_EQ(c.code_point, decode_next_unicode_character(&cursor)) << std::hex << c.code_point;
		EXPECT_EQ(bytes.size(), static_cast<std::size_t>(cursor - bytes.c_str()));
	}
	// The six-byte form carries 31 bits, so a value with bit 31 set has no encoding and nothing is
	// written.
	EXPECT_EQ("", encode(0x80000000u));
	EXPECT_EQ("\xED\xA0\x80", encode(0xD800)) << "surrogates encode like any three-byte value";
}

TEST(SwfUtf8, FormatTextPutsNoBreakSpacesAndMarksWithinTheTarget)
{
	char target[64];
	// A space before ! ? ; or : becomes the two bytes C2 A0, and the mark character '#' becomes
	// the byte 0x11. The expected literal is split after \x11 because the hex escape would
	// otherwise take in the "e".
	ASSERT_TRUE(format_utf_text("Oui ! Non ? a ;b :c d#e", target, sizeof(target), '#'));
	EXPECT_STREQ("Oui\xC2\xA0! Non\xC2\xA0? a\xC2\xA0;b\xC2\xA0:c d\x11" "e", target);

	// "ab", the two-byte space, "!" and the terminator fill all 6 bytes, so " cd" is dropped and
	// the result is false.
	char small[6];
	EXPECT_FALSE(format_utf_text("ab ! cd", small, sizeof(small), 0));
	EXPECT_STREQ("ab\xC2\xA0!", small);
	// After "x" and the terminator one byte is left, too little for C2 A0.
	char tiny[3];
	EXPECT_FALSE(format_utf_text("x !", tiny, sizeof(tiny), 0));
	EXPECT_STREQ("x", tiny) << "a no-break space is never cut in two";
}

TEST(KxRandom, SeedZeroEqualsSeed12345AndTheSequenceIsFixed)
{
	kx_random::generator zero;
	kx_random::generator other;
	zero.seed_random(0);
	other.seed_random(12345);
	for (int i = 0; i < 100; ++i)
		ASSERT_EQ(other.next_random(), zero.next_random()) << i;

	// Values worked out separately (python3) from the generator's definition.
	kx_random::generator standard;
	EXPECT_EQ(3168642946u, standard.next_random());
	EXPECT_EQ(3180673740u, standard.next_random());
	EXPECT_EQ(3939981913u, standard.next_random());
	EXPECT_EQ(2132033537u, standard.next_random());
	kx_random::generator seeded;
	seeded.seed_random(12345);
	EXPECT_EQ(870853078u, seeded.next_random());
	seeded.seed_random(1);
	uint32_t last = 0;
	for (int i = 0; i < 20; ++i)
		last = seeded.next_random();
	EXPECT_EQ(1097046911u, last) << "past the first round of the lag table";

	for (int i = 0; i < 1000; ++i)
	{
		const float f = seeded.get_unit_float();
		ASSERT_GE(f, 0.0f);
		ASSERT_LE(f, 1.0f);
	}
}

TEST(KxRandom, GlobalGeneratorCanBeSeeded)
{
	kx_random::seed_random(42);
	const uint32_t first = kx_random::next_random();
	kx_random::generator reference;
	reference.seed_random(42);
	EXPECT_EQ(reference.next_random(), first);
	// Both generators have given one number since seeding with 42, so their next floats must agree
	// as well.
	EXPECT_EQ(reference.get_unit_float(), kx_random::get_unit_float());
}

TEST(KxTimer, TicksWrapAt32BitsAndFollowTheInjectedClock)
{
	kx_timer::set_clock_source(fakeClock);
	s_reading = {1000, 250000};
	EXPECT_EQ(1000250u, kx_timer::get_ticks());
	EXPECT_EQ(1000u, kx_timer::get_systime());
	// 4294968000 milliseconds is 704 more than 2^32, so the tick count has wrapped round to 704.
	s_reading = {4294968, 0};
	EXPECT_EQ((4294968ull * 1000) % (1ull << 32), kx_timer::get_ticks());
	// Null brings back the system clock, which the comparison with std::time below depends on.
	kx_timer::set_clock_source(nullptr);
	const long long now = static_cast<long long>(kx_timer::get_systime());
	// The second may turn between the two readings, hence the tolerance of 1.
	EXPECT_LE(std::llabs(static_cast<long long>(std::time(nullptr)) - now), 1);
}

TEST(KxTimer, CalendarPartsInLocalTime)
{
	const char* old = std::getenv("TZ");
	// Copied because the setenv below may invalidate the text that getenv points to.
	const std::string saved = old ? old : "";
	setenv("TZ", "UTC", 1);
	// The C library takes up a changed TZ here; the same call follows the restore.
	tzset();
	// 2026-12-15 08:09:10 UTC, a Tuesday.
	const uint64_t t = 1797322150;
	// The parts count as in struct tm: years from 1900, months from 0 (11 is December) and
	// weekdays from Sunday as 0.
	EXPECT_EQ(126, kx_timer::get_year(t));
	EXPECT_EQ(2026, kx_timer::get_fullyear(t));
	EXPECT_EQ(11, kx_timer::get_month(t));
	EXPECT_EQ(15, kx_timer::get_date(t));
	EXPECT_EQ(2, kx_timer::get_day(t));
	EXPECT_EQ(8, kx_timer::get_hours(t));
	EXPECT_EQ(9, kx_timer::get_minutes(t));
	EXPECT_EQ(10, kx_timer::get_seconds(t));
	EXPECT_EQ(0, kx_timer::get_milli(t));
	EXPECT_EQ(t * 1000, kx_timer::get_time(t));
	EXPECT_EQ(15, kx_timer::get_date(t + (1ull << 32))) << "only the low 32 bits count";
	if (old)
		setenv("TZ", saved.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();

	EXPECT_EQ(0u, kx_timer::get_profile_ticks());
	EXPECT_DOUBLE_EQ(1.5, kx_timer::ticks_to_seconds(1500000));
	EXPECT_DOUBLE_EQ(1.5, kx_timer::profile_ticks_to_seconds(1500000));
	EXPECT_DOUBLE_EQ(1.5, kx_timer::profile_ticks_to_milliseconds(1500));
	kx_timer::sleep(1000);
	profiler::set_enabled(true);
	profiler::begin_event("frame");
	profiler::end_event();
	profiler::dump();
}

TEST(KxLoadlib, LoadsNothingAndSaysSo)
{
	// The constructor itself prints the message, so the capture has to start before the library
	// object is made.
	testing::internal::CaptureStdout();
	kx_loadlib library("abc");
	EXPECT_EQ("can't load shared library 'libabc.so'\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ(nullptr, library.get_function("init"));
}
