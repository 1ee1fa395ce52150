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

//! Strings move in chunks of this many bytes, the first two of a string always (most strings
//! fit in them); the file's block has CopySpare bytes after its end, so that every chunk
//! read stays inside it.
const std::size_t CopyChunk = 16;
const std::size_t CopySpare = 2 * CopyChunk;

//! The whole file in one malloc block (its strings are later terminated in place), read
//! straight from the descriptor: the stream is fresh, so nothing of it is buffered yet.
//! The cells keep string offsets in 32 bits, so a larger file is refused.
u8* readFile(FILE* f, std::size_t& size)
{
	struct stat info;
	const int fd = fileno(f);
	if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
		static_cast<u64>(info.st_size) > UINT32_MAX - CopySpare)
		return nullptr;
	size = static_cast<std::size_t>(info.st_size);
	u8* data = static_cast<u8*>(std::malloc(size + CopySpare));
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

//! Copies length bytes down from from to to, CopyChunk at a time. It may read and write up
//! to CopySpare - 1 bytes past either end; with to at least CopySpare below from no chunk
//! lands on source bytes not yet read, this string's or the next one's.
void copyDown(u8* to, const u8* from, std::size_t length)
{
	u8 first[CopyChunk], second[CopyChunk];
	std::memcpy(first, from, CopyChunk);
	std::memcpy(second, from + CopyChunk, CopyChunk);
	std::memcpy(to, first, CopyChunk);
	std::memcpy(to + CopyChunk, second, CopyChunk);
	for (std::size_t i = CopySpare; i < length; i += CopyChunk)
	{
		u8 chunk[CopyChunk];
		std::memcpy(chunk, from + i, CopyChunk);
		std::memcpy(to + i, chunk, CopyChunk);
	}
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

std::size_t rowWidth(const u8* types, std::size_t columns)
{
	std::size_t bytes = 0;
	for (std::size_t c = 0; c < columns; ++c)
		bytes += typed_value::width(types[c]);
	return bytes;
}

inline void store(u32& cell, u32 value) { cell = value; }

//! Four rows a step: the loop's own counting and branching is most of the work otherwise.
template <u8 Type, class Cell>
void decodeColumn(const u8* src, std::size_t rowBytes, std::size_t rows, Cell* cell, std::size_t stride)
{
	std::size_t r = 0;
	for (; r + 4 <= rows; r += 4, src += 4 * rowBytes, cell += 4 * stride)
	{
		store(cell[0], typed_value::decode(Type, src));
		store(cell[stride], typed_value::decode(Type, src + rowBytes));
		store(cell[2 * stride], typed_value::decode(Type, src + 2 * rowBytes));
		store(cell[3 * stride], typed_value::decode(Type, src + 3 * rowBytes));
	}
	for (; r < rows; ++r, src += rowBytes, cell += stride)
		store(*cell, typed_value::decode(Type, src));
}

//! Decodes rows of values, laid out row after row, into cells, column by column so that
//! each inner loop knows its type, a block of rows at a time so that the block's cells
//! stay in the cache. The types are valid and the bytes are there.
template <class Cell>
void decodeRows(const u8* src, const u8* types, std::size_t columns, std::size_t rows, Cell* cells,
	std::size_t stride)
{
	const std::size_t BlockRows = 128;
	const std::size_t rowBytes = rowWidth(types, columns);
	for (std::size_t first = 0; first < rows; first += BlockRows)
	{
		const std::size_t n = rows - first < BlockRows ? rows - first : BlockRows;
		const u8* at = src + first * rowBytes;
		Cell* block = cells + first * stride;
		for (std::size_t c = 0; c < columns; ++c)
		{
			switch (types[c])
			{
			case 1: decodeColumn<1>(at, rowBytes, n, block + c, stride); break;
			case 2: decodeColumn<2>(at, rowBytes, n, block + c, stride); break;
			case 4: decodeColumn<4>(at, rowBytes, n, block + c, stride); break;
			case 8: decodeColumn<8>(at, rowBytes, n, block + c, stride); break;
			case 16: decodeColumn<16>(at, rowBytes, n, block + c, stride); break;
			case 32: decodeColumn<32>(at, rowBytes, n, block + c, stride); break;
			default: decodeColumn<128>(at, rowBytes, n, block + c, stride); break;
			}
			at += typed_value::width(types[c]);
		}
	}
}

class CTableParser
{
public:
	//! Takes the malloc block of the file: it becomes the storage of the table's strings.
	CTableParser(u8* data, std::size_t size, const char* name) : Data(data), R(data, size), Name(name) {}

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
		// The sections fill the cells; clearRows empties those they leave.
		Table->cells = static_cast<u32*>(std::malloc((cells > 0 ? cells : 1) * sizeof(u32)));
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
		const std::size_t lengthBytes = rowWidth(types, columns) * H.StringRows;
		if (!R.has(lengthBytes))
			return fail("is truncated in its string lengths");
		const std::size_t count = columns * H.StringRows;
		// Left uninitialised: the decoding writes every one.
		Lengths.reset(new u32[count]);
		decodeRows(R.current(), types, columns, H.StringRows, Lengths.get(), columns);
		MovedTo = Data + R.position();
		R.skip(lengthBytes);
		std::size_t total = 0;
		for (std::size_t i = 0; i < count; ++i)
			total += Lengths[i];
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
		const std::size_t rowBytes = rowWidth(types, columns);
		if (!R.has(rowBytes * H.NumericRows))
			return fail("is truncated in its numeric values");
		NumericValues = R.current();
		NumericTypes = types;
		NumericRowBytes = rowBytes;
		R.skip(rowBytes * H.NumericRows);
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
				decodeRows(NumericValues + first * NumericRowBytes, NumericTypes, H.NumericColumns, n,
					Table->cells + first * Table->stride, Table->stride);
			}
			if (NextString && first < H.StringRows)
				terminateInPlace(first, std::min<std::size_t>(BlockRows, H.StringRows - first));
		}
	}

	//! Moves the strings of rows [first, first + count) down over the lengths, which take
	//! at least a byte each, and ends each with a terminator: every string lands before its
	//! source and ends before the next one's.
	//! The loop runs on locals: the byte stores could otherwise change any member, which would
	//! then be read again from memory after each of them.
	void terminateInPlace(std::size_t first, std::size_t count)
	{
		const std::size_t columns = H.StringColumns;
		const std::size_t stride = static_cast<std::size_t>(Table->stride);
		const u32* length = Lengths.get() + first * columns;
		u32* cell = Table->cells + first * stride + Table->firstStrColumn;
		const u8* from = NextString;
		u8* to = MovedTo;
		for (std::size_t row = 0; row < count; ++row, cell += stride)
		{
			for (std::size_t c = 0; c < columns; ++c, ++length)
			{
				const std::size_t n = *length;
				if (static_cast<std::size_t>(from - to) >= CopySpare)
					copyDown(to, from, n);
				else
					std::memmove(to, from, n);
				to[n] = 0;
				cell[c] = static_cast<u32>(to - Data);
				from += n;
				to += n + 1;
			}
		}
		NextString = from;
		MovedTo = to;
	}

	u8* Data;
	core::ByteReader R;
	const char* Name;
	SHeader H = {0, 0, 0, 0};
	XMLData_* Table = nullptr;
	//! The checked numeric values, decoded by fillRows; null when the section is not read.
	const u8* NumericValues = nullptr;
	const u8* NumericTypes = nullptr;
	std::size_t NumericRowBytes = 0;
	//! The string lengths, row after row; the next string to move (null when the section
	//! is not read) and where it goes.
	std::unique_ptr<u32[]> Lengths;
	const u8* NextString = nullptr;
	u8* MovedTo = nullptr;
};

} // namespace

XMLData_* KResource::getXmlFile(const char* name)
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
	return CTableParser(data, size, path).parse();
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
