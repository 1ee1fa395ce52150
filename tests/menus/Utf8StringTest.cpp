// The character view over UTF-8 texts: sizes by lead byte, indexing, cutting, and texts whose
// last lead byte promises more bytes than the text holds.

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "menus/UTF8String.h"

namespace
{

//! A heap copy of exactly the text's bytes and its terminator, so that reading past it is caught.
std::unique_ptr<char[]> utf8TestExact(const std::string& text)
{
	std::unique_ptr<char[]> copy(new char[text.size() + 1]);
	std::memcpy(copy.get(), text.c_str(), text.size() + 1);
	return copy;
}

std::string utf8TestTake(char* text)
{
	std::string value = text ? text : "(null)";
	delete[] text;
	return value;
}

TEST(Utf8StringTest, LeadBytesGiveTheCharacterSize)
{
	const struct
	{
		unsigned char lead;
		int size;
	} rows[] = {{0x01, 1}, {'a', 1}, {0x7F, 1}, {0x00, 2}, {0x80, 2}, {0xBF, 2}, {0xC3, 2}, {0xDF, 2}, {0xE0, 3},
		{0xE3, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xFF, 4}};
	for (const auto& row : rows)
		EXPECT_EQ(row.size, UTF8String::getCharSize(char(row.lead))) << int(row.lead);
}

TEST(Utf8StringTest, IndexesCutsAndReadsCharactersOfMixedWidth)
{
	// a, e acute (2), hiragana a (3), a treble clef (4), b.
	const std::string text = "a\xC3\xA9\xE3\x81\x82\xF0\x9D\x84\x9E" "b";
	auto bytes = utf8TestExact(text);
	UTF8String view(bytes.get());
	EXPECT_EQ(5, view.getLength());
	const int points[] = {0, 1, 3, 6, 10, 11, 11, 11};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(points[i], view.getCharIndexPoint(i)) << i;
	EXPECT_STREQ("\xE3\x81\x82", view.charAt(2));
	EXPECT_STREQ("\xF0\x9D\x84\x9E", view.charAt(3));
	EXPECT_STREQ("", view.charAt(5));
	EXPECT_STREQ("", view.charAt(9));
	EXPECT_EQ("\xC3\xA9\xE3\x81\x82", utf8TestTake(view.getSubString(1, 2)));
	EXPECT_EQ("\xF0\x9D\x84\x9E" "b", utf8TestTake(view.getSubString(3, 10)));
	EXPECT_EQ(" ", utf8TestTake(view.getSubString(2, 0)));
	EXPECT_EQ("(null)", utf8TestTake(view.getSubString(-1, 2)));
	EXPECT_EQ("", utf8TestTake(view.getSubString(7, 2)));

	UTF8String empty("");
	EXPECT_EQ(0, empty.getLength());
	EXPECT_STREQ("", empty.charAt(0));
	UTF8String none(nullptr);
	EXPECT_EQ(0, none.getLength());
}

TEST(Utf8StringTest, ACutLastCharacterStaysInsideTheText)
{
	// Lead bytes promising three and four bytes with one or none left: every read stops at the
	// terminator (the buffers are exact, so an over-read is caught).
	const struct
	{
		std::string text;
		int length;
		const char* last;
		const char* tail;
	} rows[] = {
		{"ab\xE3\x81", 3, "\xE3\x81", "b\xE3\x81"},
		{"a\xF0", 2, "\xF0", "a\xF0"},
		{"\xF0" "a", 1, "\xF0" "a", "\xF0" "a"},
		{"x\xC3", 2, "\xC3", "x\xC3"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.text);
		auto bytes = utf8TestExact(row.text);
		UTF8String view(bytes.get());
		EXPECT_EQ(row.length, view.getLength());
		EXPECT_STREQ(row.last, view.charAt(row.length - 1));
		EXPECT_EQ(int(row.text.size()), view.getCharIndexPoint(row.length));
		EXPECT_EQ(row.tail, utf8TestTake(view.getSubString(row.length >= 2 ? row.length - 2 : 0, 5)));
	}
}

} // namespace
