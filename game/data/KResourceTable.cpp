#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ByteReader.h"
#include "core/os.h"
#include "game/data/CTableRows.h"
#include "game/data/KResource.h"
#include "game/data/TypedValue.h"
#include "game/data/DataFiles.h"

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

//! The whole file in one malloc block (its strings are later terminated in place), read
//! straight from the descriptor: the stream is fresh, so nothing of it is buffered yet.
//! The cells keep string offsets in 32 bits, so a larger file is refused.
u8* readFile(FILE* f, std::size_t& size)
{
	struct stat info;
	const int fd = fileno(f);
	if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
		static_cast<u64>(info.st_size) > UINT32_MAX - CTableRows::ReadSpare)
		return nullptr;
	size = static_cast<std::size_t>(info.st_size);
	// The row work may read the spare bytes past the end.
	u8* data = static_cast<u8*>(std::malloc(size + CTableRows::ReadSpare));
	std::size_t got = 0;
	while (data && got < size)
	{
		const ssize_t n = ::read(fd, data + got, size - got);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		got += static_cast<std::size_t>(n);
	}
	if (data && got != size)
	{
		std::free(data);
		return nullptr;
	}
	return data;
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
	//! Takes the malloc block of the file: it becomes the storage of the table's strings.
	CTableParser(u8* data, std::size_t size, const char* name, CTableRows::SForms forms) :
		Data(data), R(data, size), Name(name), Forms(forms)
	{
	}

	XMLData_* parse()
	{
		if (!readHeader() || !allocate())
		{
			std::free(Data);
			return nullptr;
		}
		Table->strings = reinterpret_cast<char*>(Data);
		if ((H.StringRows >= 1 && !readStringSection()) || (H.NumericRows >= 1 && !readNumericSection()))
		{
			KResource::freeXMLfile(Table);
			return nullptr;
		}
		clearRows(0, H.NumericColumns, NumericValues ? H.NumericRows : 0);
		clearRows(Table->firstStrColumn, H.StringColumns, NextString ? H.StringRows : 0);
		fillRows();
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
		// The sections fill the cells; clearRows empties those they leave. The spare cells
		// take what the last row's decode writes past it.
		Table->cells = static_cast<u32*>(std::malloc((cells + CTableRows::SpillCells) * sizeof(u32)));
		if (!Table->cells)
		{
			KResource::freeXMLfile(Table);
			Table = nullptr;
			return fail("finds no memory");
		}
		return true;
	}

	//! Empties the cells of columns [first, first + count) from row fromRow on.
	void clearRows(std::size_t first, std::size_t count, std::size_t fromRow)
	{
		if (count == 0)
			return;
		for (std::size_t row = fromRow; row < static_cast<std::size_t>(Table->rows); ++row)
			std::memset(Table->cells + row * Table->stride + first, 0, count * sizeof(u32));
	}

	bool readMarker(bool& good)
	{
		u8 marker = 0;
		if (!R.readU8(marker))
			return fail("is truncated before a section marker");
		good = marker == SectionMarker;
		return true;
	}

	//! Decodes the lengths aside (the strings will move over them) and checks that the
	//! strings are there.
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
		const CTableRows rows(types, columns, Forms);
		const std::size_t lengthBytes = rows.rowBytes() * H.StringRows;
		if (!R.has(lengthBytes))
			return fail("is truncated in its string lengths");
		const std::size_t count = columns * H.StringRows;
		// Aside: the strings will move over them. All ubyte or all ushort lengths are copied
		// as they are, others decoded into cells; both ways every one is written, and the
		// spare cells past the end.
		std::size_t width = 4;
		if (std::all_of(types, types + columns, [](u8 t) { return t == 8; }))
			width = 1;
		else if (std::all_of(types, types + columns, [](u8 t) { return t == 16; }))
			width = 2;
		LengthBytes.reset(new u8[width * (count + CTableRows::SpillCells)]);
		if (width < 4)
			std::memcpy(LengthBytes.get(), R.current(), lengthBytes);
		else
			rows.decode(R.current(), H.StringRows, reinterpret_cast<u32*>(LengthBytes.get()), columns);
		LengthWidth = width;
		const std::size_t total = CTableRows::sumLengths(lengths(), count);
		MovedTo = Data + R.position();
		R.skip(lengthBytes);
		if (!R.has(total))
			return fail("is truncated in its strings");
		NextString = R.current();
		R.skip(total);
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
		Numeric.reset(new CTableRows(types, columns, Forms));
		const std::size_t bytes = Numeric->rowBytes() * H.NumericRows;
		if (!R.has(bytes))
			return fail("is truncated in its numeric values");
		NumericValues = R.current();
		R.skip(bytes);
		return true;
	}

	//! Fills the cells a block of rows at a time, numbers and strings together, so that
	//! each block's cells are written while they are in the cache.
	void fillRows()
	{
		const std::size_t BlockRows = 128;
		for (std::size_t first = 0; first < static_cast<std::size_t>(Table->rows); first += BlockRows)
		{
			if (NumericValues && first < H.NumericRows)
			{
				const std::size_t n = std::min<std::size_t>(BlockRows, H.NumericRows - first);
				Numeric->decode(NumericValues + first * Numeric->rowBytes(), n, Table->cells + first * Table->stride,
					Table->stride);
			}
			if (NextString && first < H.StringRows)
				terminateInPlace(first, std::min<std::size_t>(BlockRows, H.StringRows - first));
		}
	}

	//! Moves the strings of rows [first, first + count) down over the lengths, which take
	//! at least a byte each, and ends each with a terminator: every string lands before its
	//! source and ends before the next one's.
	void terminateInPlace(std::size_t first, std::size_t count)
	{
		const std::size_t stride = static_cast<std::size_t>(Table->stride);
		CTableRows::moveStrings(lengths(), first, count, H.StringColumns,
			Table->cells + first * stride + Table->firstStrColumn, stride, NextString, MovedTo, Data, Forms);
	}

	CTableRows::SLengths lengths() const { return CTableRows::SLengths{LengthWidth, LengthBytes.get()}; }

	u8* Data;
	core::ByteReader R;
	const char* Name;
	CTableRows::SForms Forms;
	SHeader H = {0, 0, 0, 0};
	XMLData_* Table = nullptr;
	//! The checked numeric values, decoded by fillRows; null when the section is not read.
	const u8* NumericValues = nullptr;
	std::unique_ptr<CTableRows> Numeric;
	//! The string lengths, row after row; the next string to move (null when the section
	//! is not read) and where it goes.
	std::unique_ptr<u8[]> LengthBytes;
	std::size_t LengthWidth = 4;
	const u8* NextString = nullptr;
	u8* MovedTo = nullptr;
};

} // namespace

XMLData_* KResource::getXmlFile(const char* name, CTableRows::SForms forms)
{
	const char* path = DataFiles::FileName(name);
	io::CFilePtr file = openDataFile(path);
	if (!file)
	{
		os::Printer::logf(ELL_ERROR, " %s 파일이 존재 하지 않습니다", path ? path : "");
		return nullptr;
	}
	std::size_t size = 0;
	u8* data = readFile(file->getStream(), size);
	if (!data)
	{
		os::Printer::logf(ELL_ERROR, "Table %s cannot be read", path);
		return nullptr;
	}
	ReInterpretBuffer(data, 0, size);
	return CTableParser(data, size, path, forms).parse();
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
	// Cells past the numeric columns hold string offsets, not numbers.
	if (!table || row < 0 || row >= table->rows || column < 0 || column >= table->firstStrColumn)
		return 0;
	return static_cast<s32>(table->cells[static_cast<std::size_t>(row) * table->stride + column]);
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
	const u32 at = table->cells[static_cast<std::size_t>(row) * table->stride + table->firstStrColumn + stringColumn];
	return at ? table->strings + at : "";
}
