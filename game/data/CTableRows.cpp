#include "game/data/CTableRows.h"

#include <cstring>

#include "game/data/CTableRowsVector.h"
#include "game/data/TypedValue.h"


using namespace pelune;
using table_rows::lengthAt;
using table_rows::lengthAt;


namespace
{

//! A shuffle index that gives a zero byte.
const u8 Zero = 0x80;

//! Four rows a step: the loop's own counting and branching is most of the work otherwise.
template <u8 Type>
void decodeColumn(const u8* src, std::size_t rowBytes, std::size_t rows, u32* cell, std::size_t stride)
{
	std::size_t r = 0;
	for (; r + 4 <= rows; r += 4, src += 4 * rowBytes, cell += 4 * stride)
	{
		cell[0] = typed_value::decode(Type, src);
		cell[stride] = typed_value::decode(Type, src + rowBytes);
		cell[2 * stride] = typed_value::decode(Type, src + 2 * rowBytes);
		cell[3 * stride] = typed_value::decode(Type, src + 3 * rowBytes);
	}
	for (; r < rows; ++r, src += rowBytes, cell += stride)
		*cell = typed_value::decode(Type, src);
}

//! Column by column, so that each inner loop knows its type, a block of rows at a time so
//! that the block's cells stay in the cache.
void decodePlain(const u8* src, const u8* types, std::size_t columns, std::size_t rowBytes, std::size_t rows,
	u32* cells, std::size_t stride)
{
	const std::size_t BlockRows = 128;
	for (std::size_t first = 0; first < rows; first += BlockRows)
	{
		const std::size_t n = rows - first < BlockRows ? rows - first : BlockRows;
		const u8* at = src + first * rowBytes;
		u32* block = cells + first * stride;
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

//! Strings move in chunks of this many bytes, the first two of a string always (most strings
//! fit in them).
const std::size_t CopyChunk = 16;
static_assert(2 * CopyChunk <= CTableRows::ReadSpare && 2 * CopyChunk <= CTableRows::MoveGap,
	"the chunks stay inside the spare bytes and below the next source");

//! Copies length bytes down from from to to, CopyChunk at a time. It may read and write up
//! to 2 * CopyChunk - 1 bytes past either end; with to at least MoveGap below from no chunk
//! lands on source bytes not yet read, this string's or the next one's.
void copyDown(u8* to, const u8* from, std::size_t length)
{
	u8 first[CopyChunk], second[CopyChunk];
	std::memcpy(first, from, CopyChunk);
	std::memcpy(second, from + CopyChunk, CopyChunk);
	std::memcpy(to, first, CopyChunk);
	std::memcpy(to + CopyChunk, second, CopyChunk);
	for (std::size_t i = 2 * CopyChunk; i < length; i += CopyChunk)
	{
		u8 chunk[CopyChunk];
		std::memcpy(chunk, from + i, CopyChunk);
		std::memcpy(to + i, chunk, CopyChunk);
	}
}

//! The loops run on locals: the byte stores could otherwise change anything the caller's
//! references point at, which would then be read again from memory after each of them.
template <std::size_t Width>
void movePlain(const u8* length, std::size_t rows, std::size_t columns, u32* cell, std::size_t stride,
	const u8*& fromRef, u8*& toRef, u8* base)
{
	const u8* from = fromRef;
	u8* to = toRef;
	for (std::size_t row = 0; row < rows; ++row, cell += stride, length += Width * columns)
		for (std::size_t c = 0; c < columns; ++c)
		{
			const std::size_t n = lengthAt<Width>(length, c);
			if (static_cast<std::size_t>(from - to) >= CTableRows::MoveGap)
				copyDown(to, from, n);
			else
				std::memmove(to, from, n);
			to[n] = 0;
			cell[c] = static_cast<u32>(to - base);
			from += n;
			to += n + 1;
		}
	fromRef = from;
	toRef = to;
}

} // namespace

namespace
{

bool useVectors(CTableRows::SForms forms)
{
	static const bool available = table_rows::vectorsAvailable();
	return forms.Vector && available;
}

} // namespace

CTableRows::CTableRows(const u8* types, std::size_t columns, SForms forms) :
	Types(types), Columns(columns), RowBytes(0), GroupCount((columns + 7) / 8), Vector(useVectors(forms))
{
	Groups.reset(new SGroup[GroupCount > 0 ? GroupCount : 1]);
	for (std::size_t g = 0; g < GroupCount; ++g)
	{
		SGroup& group = Groups[g];
		std::memset(group.Value, Zero, sizeof(group.Value));
		for (std::size_t half = 0; half < 2; ++half)
		{
			group.Offset[half] = static_cast<u32>(RowBytes);
			u32 at = 0;
			for (std::size_t lane = 0; lane < 4; ++lane)
			{
				const std::size_t column = 8 * g + 4 * half + lane;
				u8* cell = group.Value + 16 * half + 4 * lane;
				group.Shift[4 * half + lane] = 0;
				if (column >= columns)
					continue;
				const u8 type = types[column];
				const u32 width = static_cast<u32>(typed_value::width(type));
				// The signed codes 1 and 2 take the top of the cell, to be shifted down.
				const u32 first = type == 1 || type == 2 ? 4 - width : 0;
				for (u32 k = 0; k < width; ++k)
					cell[first + k] = static_cast<u8>(type == 128 ? at + width - 1 - k : at + k);
				group.Shift[4 * half + lane] = 8 * first;
				at += width;
			}
			RowBytes += at;
		}
	}
}

CTableRows::~CTableRows() = default;

void CTableRows::decode(const u8* src, std::size_t rows, u32* cells, std::size_t stride) const
{
	if (Vector)
	{
		table_rows::decodeVector(Groups.get(), GroupCount, src, RowBytes, rows, cells, stride);
		return;
	}
	decodePlain(src, Types, Columns, RowBytes, rows, cells, stride);
}

namespace
{

template <std::size_t Width>
std::size_t sumOf(const u8* lengths, std::size_t count)
{
	std::size_t total = 0;
	for (std::size_t i = 0; i < count; ++i)
		total += lengthAt<Width>(lengths, i);
	return total;
}

template <std::size_t Width>
void moveWith(const u8* length, std::size_t rows, std::size_t columns, u32* cells, std::size_t stride,
	const u8*& from, u8*& to, u8* base, bool vector)
{
	if (vector && table_rows::moveVector(Width, length, rows, columns, cells, stride, from, to, base))
		return;
	movePlain<Width>(length, rows, columns, cells, stride, from, to, base);
}

} // namespace

std::size_t CTableRows::sumLengths(const SLengths& lengths, std::size_t count)
{
	switch (lengths.Width)
	{
	case 1: return sumOf<1>(lengths.Bytes, count);
	case 2: return sumOf<2>(lengths.Bytes, count);
	default: return sumOf<4>(lengths.Bytes, count);
	}
}

void CTableRows::moveStrings(const SLengths& lengths, std::size_t firstRow, std::size_t rows, std::size_t columns,
	u32* cells, std::size_t stride, const u8*& from, u8*& to, u8* base, SForms forms)
{
	const bool vector = useVectors(forms);
	const u8* first = lengths.Bytes + firstRow * columns * lengths.Width;
	switch (lengths.Width)
	{
	case 1: moveWith<1>(first, rows, columns, cells, stride, from, to, base, vector); break;
	case 2: moveWith<2>(first, rows, columns, cells, stride, from, to, base, vector); break;
	default: moveWith<4>(first, rows, columns, cells, stride, from, to, base, vector); break;
	}
}
