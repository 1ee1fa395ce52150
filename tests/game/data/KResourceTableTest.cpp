/*
 * Checks that .she tables load into the right cells, with and without the engine file system, and
 * that damaged ones are refused. Tables come from kvprep or the Python fixtures, are loaded by
 * KResource::getXmlFile, read cell by cell through readInt, readFloat and readStr, and released
 * with freeXMLfile. The engine file system stays on once a test enables it, so plain-file checks
 * have to come first. The last test reads typed values straight from a stream instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "game/data/CTableRows.h"
#include "game/data/KResource.h"
#include "tests/game/data/GameDataFixture.h"

using namespace pelune;

namespace
{

class SheTable : public gamedata::GameDataFixture
{
};

// Seven numeric and seven string columns are interleaved here, but loading puts the numeric ones
// first, each group keeping its order: name is column 1 in this text and string column 0 once
// loaded. Lines end in both \r\n and \n, so both endings must parse.
const char* const EveryType =
	"b:byte\tname:text\ts:short\ti:int\tub:ubyte\tlabel:text:ubyte\tus:ushort\tui:uint\tf:float"
	"\tnote:text:int\tx:text:byte\ty:text:short\tz:text:uint\tw:text:ushort\r\n"
	"-128\tSword\t-32768\t-2147483648\t255\tA\t65535\t4294967295\t-1.5\tn1\t\t\xea\xb2\x80\tz\tw\n"
	"127\tTab\\there\t32767\t2147483647\t0\t\t0\t0\t3.25e10\t\t\\\\\tline\\nbreak\t\t\r\n"
	"0x10\tlast\t-1\t-7\t8\tB\t0x1234\t0xDEADBEEF\t0\tn3\tx\ty\tz\tw\n";

void expectEveryType(const XMLData_* t)
{
	ASSERT_NE(nullptr, t);
	EXPECT_EQ(3, t->rows);
	EXPECT_EQ(7, t->firstStrColumn);
	EXPECT_EQ(7, t->strColumns);
	EXPECT_EQ(14, t->stride);
	// Unsigned 32-bit cells come back through readInt with the same bits, so 4294967295 reads as
	// -1.
	const s32 ints[3][6] = {{-128, -32768, INT32_MIN, 255, 65535, -1}, {127, 32767, INT32_MAX, 0, 0, 0},
		{16, -1, -7, 8, 0x1234, static_cast<s32>(0xDEADBEEFu)}};
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 6; ++c)
			EXPECT_EQ(ints[r][c], KResource::readInt(t, r, c)) << r << "," << c;
	EXPECT_EQ(-1.5f, KResource::readFloat(t, 0, 6));
	EXPECT_EQ(3.25e10f, KResource::readFloat(t, 1, 6));
	EXPECT_EQ(0.0f, KResource::readFloat(t, 2, 6));
	const char* strs[3][7] = {{"Sword", "A", "n1", "", "\xea\xb2\x80", "z", "w"},
		{"Tab\there", "", "", "\\", "line\nbreak", "", ""}, {"last", "B", "n3", "x", "y", "z", "w"}};
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 7; ++c)
			EXPECT_STREQ(strs[r][c], KResource::readStr(t, r, c)) << r << "," << c;
	EXPECT_STREQ("", KResource::readStr(t, 3, 0));
	// readStr counts string columns from 0, so 0 to 6 are valid here, while readInt counts across
	// all 14 columns. A row or column outside the table gives the default instead of failing.
	EXPECT_STREQ("", KResource::readStr(t, 0, 7));
	EXPECT_EQ(0, KResource::readInt(t, -1, 0));
	EXPECT_EQ(0, KResource::readInt(t, 0, 14));
	// Columns past the numeric ones hold strings: numeric reads there give the default.
	for (int c = 7; c < 14; ++c)
	{
		EXPECT_EQ(0, KResource::readInt(t, 0, c)) << c;
		EXPECT_EQ(0.0f, KResource::readFloat(t, 2, c)) << c;
	}
}

TEST_F(SheTable, EveryTypeCodeLoadsWithAndWithoutTheEngineFileSystem)
{
	table("every.she", EveryType);
	XMLData_* plain = KResource::getXmlFile("data/odsbinary/every.she");
	expectEveryType(plain);
	KResource::freeXMLfile(plain);

	table("data/odsbinary/every.she", EveryType, true);
	useEngineFileSystem();
	XMLData_* engine = KResource::getXmlFile("data/odsbinary/every.she");
	expectEveryType(engine);
	KResource::freeXMLfile(engine);
	EXPECT_EQ(0u, Log.count(ELL_ERROR)) << Log.text();
}

TEST_F(SheTable, TheHeaderChangeIsUndoneOnlyWithTheEngineFileSystem)
{
	table("data/odsbinary/t.she", "a:int\tb:text\n1\tone\n2\ttwo\n", true);
	std::filesystem::copy_file(EngineDir + "data/odsbinary/t.she", "t.she");
	XMLData_* plain = KResource::getXmlFile("t.she");
	// With its first bytes still changed the file may be refused or may parse into nonsense, so
	// either outcome passes as long as the one string column is not found.
	EXPECT_TRUE(plain == nullptr || plain->strColumns != 1);
	KResource::freeXMLfile(plain);

	useEngineFileSystem();
	XMLData_* engine = KResource::getXmlFile("data/odsbinary/t.she");
	ASSERT_NE(nullptr, engine);
	EXPECT_STREQ("two", KResource::readStr(engine, 1, 0));
	KResource::freeXMLfile(engine);
}

TEST_F(SheTable, LayoutsWithoutAStringSectionOrWithoutStringColumns)
{
	// RS = 0: no string section at all, no marker.
	table("rs0.she", "a:ushort\tb:float\n1\t0.5\n2\t-2\n", false, "--no-string-section");
	const std::string rs0 = read("rs0.she");
	// Eight bytes of counts, then two type codes and the numeric marker, then two rows of 6 bytes
	// (a 2-byte ushort and a 4-byte float): 23 in all.
	ASSERT_EQ(8u + 3u + 2u * 6u, rs0.size());
	EXPECT_EQ('\x10', rs0[8]);
	XMLData_* t = KResource::getXmlFile("rs0.she");
	ASSERT_NE(nullptr, t);
	EXPECT_EQ(2, t->rows);
	EXPECT_EQ(2, t->stride);
	EXPECT_EQ(2, KResource::readInt(t, 1, 0));
	EXPECT_EQ(-2.0f, KResource::readFloat(t, 1, 1));
	KResource::freeXMLfile(t);

	// S = 0 with rows: no string types, but the string marker is there.
	table("s0.she", "a:byte\n5\n6\n");
	const std::string s0 = read("s0.she");
	// One type code, two markers and two one-byte rows follow the eight bytes of counts, 13 in
	// all. The byte at offset 8 is now the string marker, where the table above had its first type
	// code.
	ASSERT_EQ(8u + 1u + 2u + 2u, s0.size());
	EXPECT_EQ('\x48', s0[8]);
	t = KResource::getXmlFile("s0.she");
	ASSERT_NE(nullptr, t);
	EXPECT_EQ(6, KResource::readInt(t, 1, 0));
	EXPECT_STREQ("", KResource::readStr(t, 0, 0));
	KResource::freeXMLfile(t);

	table("none.she", "a:int\tb:text\n");
	t = KResource::getXmlFile("none.she");
	ASSERT_NE(nullptr, t);
	EXPECT_EQ(0, t->rows);
	KResource::freeXMLfile(t);
}

TEST_F(SheTable, ATextTableHasOnlyTheNumericMarker)
{
	table("text.she", "id:text\tkey:text\tvalue:text\nT0\tk0\tHello\nT1\tk1\t\xc3\xa9t\xc3\xa9\n");
	const std::string bytes = read("text.she");
	// With no numeric columns nothing follows the numeric marker, so it is the last byte of the
	// file.
	EXPECT_EQ('\x48', bytes.back());
	XMLData_* t = KResource::getXmlFile("text.she");
	ASSERT_NE(nullptr, t);
	EXPECT_EQ(0, t->firstStrColumn);
	EXPECT_EQ(3, t->stride);
	EXPECT_STREQ("\xc3\xa9t\xc3\xa9", KResource::readStr(t, 1, 2));
	KResource::freeXMLfile(t);
}

TEST_F(SheTable, MissingAndDamagedTablesAreRefusedWithALogLine)
{
	EXPECT_EQ(nullptr, KResource::getXmlFile("absent.she"));
	EXPECT_TRUE(Log.contains(" absent.she 파일이 존재 하지 않습니다"));
	pythonFixtures();
	// Without the engine file system tables are opened by their bare names.
	ASSERT_EQ(0, ::chdir("py"));
	XMLData_* ok = KResource::getXmlFile("data/odsbinary/table_ok.she");
	ASSERT_NE(nullptr, ok);
	EXPECT_STREQ("xyz", KResource::readStr(ok, 1, 0));
	EXPECT_EQ(-7, KResource::readInt(ok, 1, 0));
	KResource::freeXMLfile(ok);

	const char* refused[] = {"bad_type", "bad_string_type", "bad_rows", "bad_rows_no_strings",
		"bad_negative_length", "bad_long_string", "bad_huge_counts", "bad_header"};
	for (const char* name : refused)
	{
		// The log is emptied for each table so that every refusal has to write its own error line.
		Log.clear();
		EXPECT_EQ(nullptr, KResource::getXmlFile((std::string(name) + ".she").c_str())) << name;
		EXPECT_GE(Log.count(ELL_ERROR), 1u) << name;
	}

	// The cells hold string offsets in 32 bits: a file past 4 GiB (sparse here, a good table
	// at its start) is refused before anything of it is read.
	std::filesystem::copy_file("table_ok.she", "huge.she");
	std::filesystem::resize_file("huge.she", (std::uintmax_t(1) << 32) + 1);
	Log.clear();
	EXPECT_EQ(nullptr, KResource::getXmlFile("huge.she"));
	EXPECT_TRUE(Log.contains("Table huge.she cannot be read")) << Log.text();
	std::filesystem::remove("huge.she");

	Log.clear();
	// A wrong string marker is logged but does not refuse the table: it still loads, with its
	// strings empty. With a wrong numeric marker it is the other way round, the strings are kept
	// and the numbers read as 0.
	XMLData_* marker = KResource::getXmlFile("bad_string_marker.she");
	ASSERT_NE(nullptr, marker);
	EXPECT_TRUE(Log.contains("getXmlFile ERROR !!!!!! "));
	EXPECT_STREQ("", KResource::readStr(marker, 0, 0));
	KResource::freeXMLfile(marker);
	XMLData_* numeric = KResource::getXmlFile("bad_numeric_marker.she");
	ASSERT_NE(nullptr, numeric);
	EXPECT_STREQ("ab", KResource::readStr(numeric, 0, 0));
	EXPECT_EQ(0, KResource::readInt(numeric, 1, 0));
	KResource::freeXMLfile(numeric);
}

//! Runs a check with the vector row forms (where the processor has them) and with the plain
//! ones, which must give the same cells and strings.
template <class Check>
void withBothRowForms(Check check)
{
	for (bool vector : {true, false})
	{
		// Names the row form in any failure, since both passes run the same checks.
		SCOPED_TRACE(vector ? "vector forms" : "plain forms");
		CTableRows::SForms forms;
		forms.Vector = vector;
		check(forms);
	}
}

TEST_F(SheTable, ManyLongStringsKeepEveryByteAsTheyMoveIntoPlace)
{
	pythonFixtures();
	ASSERT_EQ(0, ::chdir("py"));
	withBothRowForms([](CTableRows::SForms forms) {
		// ubyte lengths, strings of 0 to 70 bytes
		XMLData_* t = KResource::getXmlFile("long_strings.she", forms);
		ASSERT_NE(nullptr, t);
		ASSERT_EQ(200, t->rows);
		for (int r = 0; r < 200; ++r)
		{
			// These formulas must agree with the ones the Python fixture writes. Row 7 expects
			// "r7-" and seven a's, then 7 * 13 % 70 = 21 b's and a bar, and the number 3 * 7 - 100
			// = -79. Every fifth row has an empty second string.
			const std::string first = "r" + std::to_string(r) + "-" + std::string(static_cast<std::size_t>(r % 40), 'a');
			const std::string second = r % 5 == 0 ? "" : std::string(static_cast<std::size_t>(r * 13 % 70), 'b') + "|";
			EXPECT_EQ(first, KResource::readStr(t, r, 0)) << r;
			EXPECT_EQ(second, KResource::readStr(t, r, 1)) << r;
			EXPECT_EQ(3 * r - 100, KResource::readInt(t, r, 0)) << r;
		}
		KResource::freeXMLfile(t);

		// ushort lengths, strings up to 305 bytes
		t = KResource::getXmlFile("long_strings16.she", forms);
		ASSERT_NE(nullptr, t);
		ASSERT_EQ(200, t->rows);
		for (int r = 0; r < 200; ++r)
		{
			// Row 50 expects "s50-" and 350 % 300 = 50 c's, then 550 % 90 = 10 d's and a hash
			// sign, and the number 251.
			const std::string first = "s" + std::to_string(r) + "-" + std::string(static_cast<std::size_t>(r * 7 % 300), 'c');
			const std::string second = r % 3 == 0 ? "" : std::string(static_cast<std::size_t>(r * 11 % 90), 'd') + "#";
			EXPECT_EQ(first, KResource::readStr(t, r, 0)) << r;
			EXPECT_EQ(second, KResource::readStr(t, r, 1)) << r;
			EXPECT_EQ(5 * r + 1, KResource::readInt(t, r, 0)) << r;
		}
		KResource::freeXMLfile(t);
	});
}

TEST_F(SheTable, EveryTypeCodeDecodesAtEveryColumnOfAWideRow)
{
	pythonFixtures();
	ASSERT_EQ(0, ::chdir("py"));
	table("every.she", EveryType);
	// The codes of wide_numbers.she's nine columns; a row of 21 bytes.
	const u8 types[] = {1, 8, 2, 16, 4, 32, 128, 1, 2};
	withBothRowForms([&](CTableRows::SForms forms) {
		XMLData_* every = KResource::getXmlFile("every.she", forms);
		expectEveryType(every);
		KResource::freeXMLfile(every);

		XMLData_* t = KResource::getXmlFile("wide_numbers.she", forms);
		ASSERT_NE(nullptr, t);
		ASSERT_EQ(37, t->rows);
		ASSERT_EQ(9, t->stride);
		for (int r = 0; r < 37; ++r)
			for (int c = 0; c < 9; ++c)
			{
				// Gives each cell its own value, cut down to the range of its type. Row 0, column
				// 2 has v = 209458, which is 12850 modulo 65536, so the signed short is 12850 -
				// 32768 = -19918.
				const u32 v = static_cast<u32>(r * 7919 + c * 104729);
				s32 want = 0;
				switch (types[c])
				{
				case 1: want = static_cast<s32>(v % 256) - 128; break;
				case 8: want = static_cast<s32>(v % 256); break;
				case 2: want = static_cast<s32>(v % 65536) - 32768; break;
				case 16: want = static_cast<s32>(v % 65536); break;
				// Floats are compared here, and continue moves on to the next column so that the
				// readInt check below is not applied to them. Row 1, column 6 expects 0.5 - 6 =
				// -5.5.
				case 128: EXPECT_EQ(r * 0.5f - static_cast<f32>(c), KResource::readFloat(t, r, c)) << r << "," << c; continue;
				// The unsigned product wraps modulo 2^32, which fills the high bytes of the 32-bit
				// cells as well.
				default: want = static_cast<s32>(v * 2654435761u); break;
				}
				EXPECT_EQ(want, KResource::readInt(t, r, c)) << r << "," << c;
			}
		KResource::freeXMLfile(t);
	});
}

TEST_F(SheTable, ATableCutAtAnyByteFailsCleanly)
{
	table("t.she", EveryType);
	const std::string whole = read("t.she");
	// Runs from the empty file to one byte short of the whole. Each length must give null, because
	// a table has no optional tail. The null is still passed to freeXMLfile, which has to accept
	// it.
	for (std::size_t n = 0; n < whole.size(); ++n)
	{
		write("cut.she", whole.substr(0, n));
		XMLData_* t = KResource::getXmlFile("cut.she");
		EXPECT_EQ(nullptr, t) << n;
		KResource::freeXMLfile(t);
	}
}

TEST_F(SheTable, KvprepRefusesValuesOutOfRangeAndUnknownTypes)
{
	// Each entry breaks one rule: a value outside its type, text that is not a number, an unknown
	// type or length type, a row short of a cell, a column without a type, an unknown escape, and
	// 256 bytes where a ubyte length can count only 255.
	const std::string bad[] = {"a:byte\n128\n", "a:ubyte\n-1\n", "a:ushort\n65536\n", "a:int\nx\n", "a:float\n1.5q\n",
		"a:long\n1\n", "a:text:float\nx\n", "a:int\tb:int\n1\n", "a\n1\n", "a:text\nbad\\q\n",
		"a:text:ubyte\n" + std::string(256, 'x') + "\n"};
	for (const std::string& tsv : bad)
	{
		write("bad.tsv", tsv);
		EXPECT_EQ(1, kvprep("table bad.tsv bad.she")) << tsv;
	}
}

TEST_F(SheTable, TypedStreamReadsSkipFirstAndUndoTheHeaderChangeAsIfReadBeforeTheSkip)
{
	write("v.bin", std::string("\x01\x02\x03\x04\xfe\xff\x80\x3f\x00\x00\x01\x02", 12));
	FILE* f = std::fopen("v.bin", "rb");
	ASSERT_NE(nullptr, f);
	// The second argument is the number of bytes to skip before reading. Values are little-endian,
	// so 01 02 03 04 gives 0x04030201.
	EXPECT_EQ(0x04030201u, KResource::readUInt(f, 0));
	EXPECT_EQ(-2, KResource::readShort(f, 0));
	EXPECT_EQ(0x3f80u, KResource::readUShort(f, 0));
	std::fseek(f, 0, SEEK_SET);
	EXPECT_EQ(-2, KResource::readByte(f, 4));
	EXPECT_EQ(0xffu, KResource::readUByte(f, 0));
	// Unlike its neighbours this read is big-endian: 80 3f 00 00 gives 0x803f0000.
	EXPECT_EQ(0x803f0000u, KResource::readFlotBig(f, 0));
	// Only 01 02 is left, and the bytes past the end count as zero. The next read finds nothing
	// and gives 0.
	EXPECT_EQ(0x0201, KResource::readInt(f, 0));
	EXPECT_EQ(0, KResource::readInt(f, 0));
	EXPECT_EQ(-1, KResource::readTypeData(3, f, 0));
	EXPECT_TRUE(Log.contains("Reources::readArgTypeData  Error default case"));
	std::fseek(f, 0, SEEK_SET);
	EXPECT_EQ(0x0201, KResource::readTypeData(16, f, 0));

	useEngineFileSystem();
	const u8* d = io::prep::HeaderDelta;
	std::fseek(f, 0, SEEK_SET);
	// The read starts at position 0 and skips 4, yet the bytes at offsets 4 to 7 take deltas 0 to
	// 3, because the delta is chosen by the position before the skip. Each sum wraps within its
	// byte.
	const u32 expected = (static_cast<u32>(u8(0x3f + d[3])) << 24) | (static_cast<u32>(u8(0x80 + d[2])) << 16) |
		(static_cast<u32>(u8(0xff + d[1])) << 8) | u8(0xfe + d[0]);
	EXPECT_EQ(expected, KResource::readUInt(f, 4));
	// Position 8 is past the four header bytes, so 01 02 comes back unchanged.
	EXPECT_EQ(0x0201u, KResource::readUShort(f, 2));
	std::fseek(f, 2, SEEK_SET);
	EXPECT_EQ(static_cast<u32>(u8(0x03 + d[2])), KResource::readUByte(f, 0));
	std::fclose(f);
}

} // namespace
