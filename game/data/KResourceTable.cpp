#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/os.h"
#include "game/data/KResource.h"
#include "game/data/TypedValue.h"
#include "game/world/GameCommon.h"

using namespace pelune;

namespace
{

const u8 SectionMarker = 0x48;

struct SHeader
{
	u16 StringColumns;
	u16 StringRows;
	u16 NumericColumns;
	u16 NumericRows;
};

bool readFile(FILE* f, std::vector<u8>& data)
{
	if (std::fseek(f, 0, SEEK_END) != 0)
		return false;
	const long size = std::ftell(f);
	if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
		return false;
	data.resize(static_cast<std::size_t>(size));
	return data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size();
}

//! Reads the type codes of a section's columns; false (logged) for a code that is none.
bool readTypes(core::ByteReader& r, std::size_t count, const u8*& types, const char* name)
{
	if (!r.has(count))
	{
		os::Printer::logf(ELL_ERROR, "Table %s is truncated in its column types", name);
		return false;
	}
	types = r.current();
	r.skip(count);
	for (std::size_t i = 0; i < count; ++i)
		if (typed_value::width(types[i]) == 0)
		{
			os::Printer::logf(ELL_ERROR, "Table %s, column type %u: %s", name, types[i], typed_value::BadTypeMessage);
			return false;
		}
	return true;
}

class CTableParser
{
public:
	CTableParser(const std::vector<u8>& data, const char* name) : R(data.data(), data.size()), Name(name) {}

	XMLData_* parse()
	{
		if (!readHeader() || !allocate())
			return nullptr;
		if ((H.StringRows >= 1 && !readStringSection()) || (H.NumericRows >= 1 && !readNumericSection()))
		{
			KResource::freeXMLfile(Table);
			return nullptr;
		}
		return Table;
	}

private:
	bool fail(const char* what)
	{
		os::Printer::logf(ELL_ERROR, "Table %s %s", Name, what);
		return false;
	}

	bool readHeader()
	{
		if (!R.readU16(H.StringColumns) || !R.readU16(H.StringRows) || !R.readU16(H.NumericColumns) ||
			!R.readU16(H.NumericRows))
			return fail("is shorter than its header");
		// Both sections fill the string cells of a row: they must have the same rows.
		if (H.StringColumns > 0 && H.StringRows != H.NumericRows)
			return fail("has string and numeric sections of different row counts");
		return true;
	}

	bool allocate()
	{
		const u64 rows = H.StringRows > H.NumericRows ? H.StringRows : H.NumericRows;
		const u64 stride = static_cast<u64>(H.StringColumns) + H.NumericColumns;
		// Every cell a section fills takes at least one byte of the file.
		if (rows * stride > R.size())
			return fail("counts more cells than the file holds");
		Table = static_cast<XMLData_*>(std::calloc(1, sizeof(XMLData_)));
		if (!Table)
			return fail("finds no memory");
		Table->rows = static_cast<s32>(rows);
		Table->firstStrColumn = H.NumericColumns;
		Table->strColumns = H.StringColumns;
		Table->stride = static_cast<s32>(stride);
		const u64 cells = rows * stride;
		Table->cells = static_cast<XMLData_::SCell*>(std::calloc(cells > 0 ? cells : 1, sizeof(XMLData_::SCell)));
		if (!Table->cells)
		{
			KResource::freeXMLfile(Table);
			Table = nullptr;
			return fail("finds no memory");
		}
		return true;
	}

	bool readMarker(bool& good)
	{
		u8 marker = 0;
		if (!R.readU8(marker))
			return fail("is truncated before a section marker");
		good = marker == SectionMarker;
		return true;
	}

	bool readStringSection()
	{
		const std::size_t columns = H.StringColumns;
		const u8* types = nullptr;
		bool good = false;
		if (!readTypes(R, columns, types, Name) || !readMarker(good))
			return false;
		if (!good)
		{
			os::Printer::log("getXmlFile ERROR !!!!!! ", ELL_ERROR);
			return true;
		}
		const std::size_t count = columns * H.StringRows;
		std::vector<u32> lengths(count);
		u64 total = 0;
		for (std::size_t i = 0; i < count; ++i)
		{
			const u8 type = types[i % columns];
			const std::size_t w = typed_value::width(type);
			if (!R.has(w))
				return fail("is truncated in its string lengths");
			lengths[i] = typed_value::decode(type, R.current());
			R.skip(w);
			if (lengths[i] > R.size())
				return fail("has a string longer than the file");
			total += lengths[i];
		}
		if (!R.has(total))
			return fail("is truncated in its strings");
		return copyStrings(lengths, static_cast<std::size_t>(total));
	}

	bool copyStrings(const std::vector<u32>& lengths, std::size_t total)
	{
		char* block = static_cast<char*>(std::malloc(total + lengths.size() + 1));
		if (!block)
			return fail("finds no memory for its strings");
		Table->strings = block;
		const std::size_t columns = H.StringColumns;
		for (std::size_t i = 0; i < lengths.size(); ++i)
		{
			const std::size_t row = i / columns;
			const std::size_t column = i % columns;
			std::memcpy(block, R.current(), lengths[i]);
			block[lengths[i]] = 0;
			Table->cells[row * Table->stride + Table->firstStrColumn + column].Text = block;
			R.skip(lengths[i]);
			block += lengths[i] + 1;
		}
		return true;
	}

	bool readNumericSection()
	{
		const std::size_t columns = H.NumericColumns;
		const u8* types = nullptr;
		bool good = false;
		if (!readTypes(R, columns, types, Name) || !readMarker(good))
			return false;
		if (!good)
		{
			os::Printer::logf(ELL_WARNING, "Table %s has a bad numeric section marker: its values are not read", Name);
			return true;
		}
		std::size_t rowBytes = 0;
		for (std::size_t c = 0; c < columns; ++c)
			rowBytes += typed_value::width(types[c]);
		if (!R.has(rowBytes * H.NumericRows))
			return fail("is truncated in its numeric values");
		const u8* p = R.current();
		for (std::size_t row = 0; row < H.NumericRows; ++row)
		{
			XMLData_::SCell* cell = Table->cells + row * Table->stride;
			for (std::size_t c = 0; c < columns; ++c)
			{
				cell[c].Value = typed_value::decode(types[c], p);
				p += typed_value::width(types[c]);
			}
		}
		R.skip(rowBytes * H.NumericRows);
		return true;
	}

	core::ByteReader R;
	const char* Name;
	SHeader H = {0, 0, 0, 0};
	XMLData_* Table = nullptr;
};

} // namespace

XMLData_* KResource::getXmlFile(const char* name)
{
	const char* path = GameCommon::getFileName(name);
	io::CFilePtr file = openDataFile(path);
	if (!file)
	{
		os::Printer::logf(ELL_ERROR, " %s 파일이 존재 하지 않습니다", path ? path : "");
		return nullptr;
	}
	std::vector<u8> data;
	if (!readFile(file->getStream(), data))
	{
		os::Printer::logf(ELL_ERROR, "Table %s cannot be read", path);
		return nullptr;
	}
	ReInterpretBuffer(data.data(), 0, data.size());
	return CTableParser(data, path).parse();
}

void KResource::freeXMLfile(XMLData_* table)
{
	if (!table)
		return;
	std::free(table->strings);
	std::free(table->cells);
	std::free(table);
}

s32 KResource::readInt(const XMLData_* table, s32 row, s32 column)
{
	if (!table || row < 0 || row >= table->rows || column < 0 || column >= table->stride)
		return 0;
	return static_cast<s32>(table->cells[static_cast<std::size_t>(row) * table->stride + column].Value);
}

float KResource::readFloat(const XMLData_* table, s32 row, s32 column)
{
	const u32 bits = static_cast<u32>(readInt(table, row, column));
	float f;
	std::memcpy(&f, &bits, sizeof(f));
	return f;
}

const char* KResource::readStr(const XMLData_* table, s32 row, s32 stringColumn)
{
	if (!table || row < 0 || row >= table->rows || stringColumn < 0 || stringColumn >= table->strColumns)
		return "";
	const char* text = table->cells[static_cast<std::size_t>(row) * table->stride + table->firstStrColumn + stringColumn].Text;
	return text ? text : "";
}
