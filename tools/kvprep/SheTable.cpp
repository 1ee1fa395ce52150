// kvprep table: a ".she" table from tab-separated text.
//
// The first row names the columns, each "name:type". Numeric types: byte, short, int
// (signed 8, 16, 32 bits), ubyte, ushort, uint (unsigned) and float (stored big-endian).
// String columns are "name:text", with lengths stored as ushort, or "name:text:TYPE" with
// any integer type for the lengths. Cells may use \t, \n, \r and \\ for those bytes; a
// carriage return ending a line is dropped. Numeric columns go to the numeric section and
// string columns to the string section, each in the order given.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "core/io/DataPreparation.h"
#include "tools/kvprep/Files.h"

using namespace pelune;

namespace kvprep
{

namespace
{
namespace shetable {

const u8 Marker = 0x48;

// Code is the byte written to the table, and 128 also selects the float paths. Min and Max are
// inclusive; for a text column Max also limits the length of a cell.
struct SType
{
	const char* Name;
	u8 Code;
	int Width;
	long long Min;
	long long Max;
};

// The zero range of float is not consulted: encodeNumber returns before the range test, and
// parseColumn refuses float as a length type.
const SType Types[] = {
	{"byte", 1, 1, -128, 127},
	{"short", 2, 2, -32768, 32767},
	{"int", 4, 4, -2147483648LL, 2147483647LL},
	{"ubyte", 8, 1, 0, 255},
	{"ushort", 16, 2, 0, 65535},
	{"uint", 32, 4, 0, 4294967295LL},
	{"float", 128, 4, 0, 0},
};

const SType* findType(const std::string& name)
{
	for (const SType& t : Types)
		if (name == t.Name)
			return &t;
	return nullptr;
}

// For a text column Type describes the stored length, not the text. Name appears only in messages
// and is not written to the table.
struct SColumn
{
	std::string Name;
	const SType* Type;
	bool Text;
};

// Gives one cell more than there are tabs, so neighbouring tabs yield empty cells and the cell
// count can be checked against the header.
std::vector<std::string> splitTabs(const std::string& line)
{
	std::vector<std::string> cells(1);
	for (char c : line)
		if (c == '\t')
			cells.emplace_back();
		else
			cells.back() += c;
	return cells;
}

bool unescape(const std::string& in, std::string& out)
{
	out.clear();
	for (std::size_t i = 0; i < in.size(); ++i)
	{
		if (in[i] != '\\')
		{
			out += in[i];
			continue;
		}
		// A backslash as the last character has nothing to escape and fails, as does an unknown
		// letter after one.
		if (++i == in.size())
			return false;
		switch (in[i])
		{
		case 't': out += '\t'; break;
		case 'n': out += '\n'; break;
		case 'r': out += '\r'; break;
		case '\\': out += '\\'; break;
		default: return false;
		}
	}
	return true;
}

// Splits at the first colon, so "id:text:byte" leaves "text:byte", and dropping five characters
// leaves "byte" for the lengths.
bool parseColumn(const std::string& cell, SColumn& column)
{
	const std::size_t colon = cell.find(':');
	if (colon == 0 || colon == std::string::npos)
		return false;
	column.Name = cell.substr(0, colon);
	std::string type = cell.substr(colon + 1);
	// The character after "text" is checked so that a word such as "texts" goes to findType and is
	// refused there.
	column.Text = type.compare(0, 4, "text") == 0 && (type.size() == 4 || type[4] == ':');
	if (column.Text)
		type = type.size() == 4 ? "ushort" : type.substr(5);
	column.Type = findType(type);
	return column.Type && !(column.Text && column.Type->Code == 128);
}

// Integers go out low byte first, cut to the type's width: -2 as a short is FE FF. Float bits go
// out high byte first: 1.0 is 3F 80 00 00.
void put(std::vector<u8>& out, const SType& type, u32 bits)
{
	if (type.Code == 128)
	{
		for (int shift = 24; shift >= 0; shift -= 8)
			out.push_back(static_cast<u8>(bits >> shift));
		return;
	}
	for (int i = 0; i < type.Width; ++i)
		out.push_back(static_cast<u8>(bits >> (8 * i)));
}

bool encodeNumber(const std::string& text, const SType& type, u32& bits)
{
	if (text.empty())
		return false;
	char* end = nullptr;
	// The conversions set errno on a range error but do not clear it, so an old value would fail a
	// good cell.
	errno = 0;
	if (type.Code == 128)
	{
		const float f = std::strtof(text.c_str(), &end);
		std::memcpy(&bits, &f, sizeof(bits));
		return *end == 0 && errno == 0;
	}
	// Base 0 accepts prefixes: "0x10" is 16 and "010" is 8.
	const long long v = std::strtoll(text.c_str(), &end, 0);
	if (*end || errno || v < type.Min || v > type.Max)
		return false;
	// A negative value keeps its two's complement bits; put then writes only the low bytes the
	// type needs.
	bits = static_cast<u32>(v);
	return true;
}

// Cells stay raw text until they are encoded. Each row has exactly one cell per column, so a
// column index is valid in both Columns and Rows.
struct STable
{
	std::vector<SColumn> Columns;
	std::vector<std::vector<std::string>> Rows;
	std::size_t NumericColumns = 0;
	std::size_t StringColumns = 0;
};

bool readTable(const std::vector<u8>& source, STable& t)
{
	std::string text(source.begin(), source.end());
	std::size_t lineNo = 0;
	std::size_t pos = 0;
	while (pos < text.size())
	{
		std::size_t end = text.find('\n', pos);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(pos, end - pos);
		// For a last line without a newline this lands past the end and stops the loop.
		pos = end + 1;
		++lineNo;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// Blank lines still count in lineNo, while the encoders' messages number data rows only,
		// from 1.
		if (line.empty())
			continue;
		const std::vector<std::string> cells = splitTabs(line);
		// The first line that is not blank is the header.
		if (t.Columns.empty())
		{
			for (const std::string& c : cells)
			{
				SColumn column;
				if (!parseColumn(c, column))
				{
					std::fprintf(stderr, "kvprep: line %zu: bad column \"%s\"\n", lineNo, c.c_str());
					return false;
				}
				t.Columns.push_back(column);
				++(column.Text ? t.StringColumns : t.NumericColumns);
			}
			continue;
		}
		if (cells.size() != t.Columns.size())
		{
			std::fprintf(stderr, "kvprep: line %zu: %zu cells for %zu columns\n", lineNo, cells.size(), t.Columns.size());
			return false;
		}
		t.Rows.push_back(cells);
	}
	// All these counts are stored as u16.
	if (t.Columns.empty() || t.NumericColumns > 65535 || t.StringColumns > 65535 || t.Rows.size() > 65535)
	{
		std::fprintf(stderr, "kvprep: a table needs a header row and at most 65535 rows and columns of each kind\n");
		return false;
	}
	return true;
}

// Writes the type codes of one kind of column in header order. The marker follows even when there
// is no such column.
void putTypes(std::vector<u8>& out, const STable& t, bool text)
{
	for (const SColumn& c : t.Columns)
		if (c.Text == text)
			out.push_back(c.Type->Code);
	out.push_back(Marker);
}

// Writes all lengths first, row by row, and then all texts in the same order without terminators.
// A row "ab", "c" with ushort lengths gives 02 00 01 00, then 61 62 63.
bool encodeStrings(std::vector<u8>& out, const STable& t)
{
	std::vector<std::string> bytes;
	for (std::size_t r = 0; r < t.Rows.size(); ++r)
		for (std::size_t c = 0; c < t.Columns.size(); ++c)
		{
			if (!t.Columns[c].Text)
				continue;
			std::string s;
			// The limit applies after unescaping, so "\t" counts as one byte.
			if (!unescape(t.Rows[r][c], s) || static_cast<long long>(s.size()) > t.Columns[c].Type->Max)
			{
				std::fprintf(stderr, "kvprep: row %zu, column %s: bad text\n", r + 1, t.Columns[c].Name.c_str());
				return false;
			}
			put(out, *t.Columns[c].Type, static_cast<u32>(s.size()));
			bytes.push_back(s);
		}
	for (const std::string& s : bytes)
		out.insert(out.end(), s.begin(), s.end());
	return true;
}

bool encodeNumbers(std::vector<u8>& out, const STable& t)
{
	for (std::size_t r = 0; r < t.Rows.size(); ++r)
		for (std::size_t c = 0; c < t.Columns.size(); ++c)
		{
			if (t.Columns[c].Text)
				continue;
			u32 bits = 0;
			if (!encodeNumber(t.Rows[r][c], *t.Columns[c].Type, bits))
			{
				std::fprintf(stderr, "kvprep: row %zu, column %s: \"%s\" is no %s\n", r + 1,
					t.Columns[c].Name.c_str(), t.Rows[r][c].c_str(), t.Columns[c].Type->Name);
				return false;
			}
			put(out, *t.Columns[c].Type, bits);
		}
	return true;
}

int usage()
{
	std::fprintf(stderr, "usage: kvprep table [--plain] [--no-string-section] <src.tsv> <out.she>\n");
	return 2;
}

} // namespace shetable

} // namespace

// The output is an 8-byte header, the string section and then the numeric section. The file is
// written only after every cell has been encoded, so a bad cell leaves an existing output
// untouched.
int tableCommand(int argc, char** argv)
{
	bool plain = false;
	bool stringSection = true;
	int i = 0;
	for (; i < argc && argv[i][0] == '-'; ++i)
		if (std::strcmp(argv[i], "--plain") == 0)
			plain = true;
		else if (std::strcmp(argv[i], "--no-string-section") == 0)
			stringSection = false;
		else
			return shetable::usage();
	if (argc - i != 2)
		return shetable::usage();
	std::vector<u8> source;
	shetable::STable t;
	if (!readAll(argv[i], source) || !shetable::readTable(source, t))
		return 1;
	// Leaving the section out would silently drop the text cells.
	if (!stringSection && t.StringColumns > 0)
	{
		std::fprintf(stderr, "kvprep: --no-string-section needs a table without text columns\n");
		return 1;
	}
	const u16 rows = static_cast<u16>(t.Rows.size());
	// Four u16 fields: string columns, string rows, numeric columns, numeric rows. The string row
	// count is 0 when that section is left out.
	std::vector<u8> out(8);
	core::writeLE16(&out[0], static_cast<u16>(t.StringColumns));
	core::writeLE16(&out[2], stringSection ? rows : 0);
	core::writeLE16(&out[4], static_cast<u16>(t.NumericColumns));
	core::writeLE16(&out[6], rows);
	// With no rows neither section is written, not even its type codes, and the table is just the
	// header.
	if (stringSection && rows > 0)
	{
		shetable::putTypes(out, t, true);
		if (!shetable::encodeStrings(out, t))
			return 1;
	}
	if (rows > 0)
	{
		shetable::putTypes(out, t, false);
		if (!shetable::encodeNumbers(out, t))
			return 1;
	}
	if (!plain)
		io::prep::changeHeader(&out[0], out.size());
	return writeAll(argv[i + 1], out) ? 0 : 1;
}

} // namespace kvprep
