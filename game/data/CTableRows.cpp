#include "game/data/CTableRows.h"

#include <cstring>

#include "game/data/TypedValue.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KV_TABLE_VECTORS 1
#endif

using namespace pelune;

//! The vector decode's work for eight columns: the 16 bytes at Offset[0] of a row and the 16
//! at Offset[1] are shuffled by Value into eight cells, four from each, then shifted right by
//! Shift, keeping the sign. A signed value of one or two bytes is shuffled to the top of its
//! cell and shifted down; the others fill their cell from its bottom and are not shifted.
struct CTableRows::SGroup
{
	u8 Value[32];
	u32 Shift[8];
	u32 Offset[2];
};

namespace
{

//! A shuffle index that gives a zero byte.
const u8 Zero = 0x80;

bool vectorsAvailable()
{
#ifdef KV_TABLE_VECTORS
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
#else
	return false;
#endif
}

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

//! Length i of a string section's lengths of Width bytes each.
template <std::size_t Width>
inline std::size_t lengthAt(const u8* lengths, std::size_t i)
{
	if (Width == 1)
		return lengths[i];
	if (Width == 2)
		return core::readLE16(lengths + 2 * i);
	u32 n;
	std::memcpy(&n, lengths + 4 * i, 4);
	return n;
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

#ifdef KV_TABLE_VECTORS

__attribute__((target("avx2"))) inline __m256i decodeGroup(const u8* row, const u32* offset, __m256i value,
	__m256i shift)
{
	const __m256i bytes = _mm256_inserti128_si256(
		_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offset[0]))),
		_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offset[1])), 1);
	return _mm256_srav_epi32(_mm256_shuffle_epi8(bytes, value), shift);
}

//! Any number of groups, their shuffles read from memory each row.
__attribute__((target("avx2"))) void decodeGroups(const CTableRows::SGroup* groups, std::size_t count,
	const u8* src, std::size_t rowBytes, std::size_t rows, u32* cells, std::size_t stride)
{
	for (std::size_t r = 0; r < rows; ++r, src += rowBytes, cells += stride)
		for (std::size_t g = 0; g < count; ++g)
		{
			const CTableRows::SGroup& group = groups[g];
			const __m256i cell = decodeGroup(src, group.Offset,
				_mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.Value)),
				_mm256_loadu_si256(reinterpret_cast<const __m256i*>(group.Shift)));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 8 * g), cell);
		}
}

//! G groups (up to 8 G columns), their shuffles kept in registers for all the rows.
template <std::size_t G>
__attribute__((target("avx2"))) void decodeFew(const CTableRows::SGroup* groups, const u8* src,
	std::size_t rowBytes, std::size_t rows, u32* cells, std::size_t stride)
{
	__m256i value[G], shift[G];
	for (std::size_t g = 0; g < G; ++g)
	{
		value[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups[g].Value));
		shift[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups[g].Shift));
	}
	for (std::size_t r = 0; r < rows; ++r, src += rowBytes, cells += stride)
		for (std::size_t g = 0; g < G; ++g)
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 8 * g),
				decodeGroup(src, groups[g].Offset, value[g], shift[g]));
}

void decodeVector(const CTableRows::SGroup* groups, std::size_t count, const u8* src, std::size_t rowBytes,
	std::size_t rows, u32* cells, std::size_t stride)
{
	switch (count)
	{
	case 0: break;
	case 1: decodeFew<1>(groups, src, rowBytes, rows, cells, stride); break;
	case 2: decodeFew<2>(groups, src, rowBytes, rows, cells, stride); break;
	default: decodeGroups(groups, count, src, rowBytes, rows, cells, stride); break;
	}
}

//! One 32-byte store for a string shorter than 32 bytes: its bytes, then zeros, the first of
//! them its terminator. Longer strings move 32 bytes at a time before that last store. Each
//! chunk is read before it is written, and with to at least MoveGap below from the last
//! store ends before the next string's bytes. The gap shrinks by one a string, so a run of
//! strings that all keep it needs no check of its own.
template <std::size_t Width>
__attribute__((target("avx2"))) void moveVector(const u8* length, std::size_t rows, std::size_t columns,
	u32* cell, std::size_t stride, const u8*& fromRef, u8*& toRef, u8* base)
{
	static const u8 Keep[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
		0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	const std::size_t count = rows * columns;
	const std::size_t gap = static_cast<std::size_t>(fromRef - toRef);
	if (count == 0 || gap < CTableRows::MoveGap + count - 1)
	{
		movePlain<Width>(length, rows, columns, cell, stride, fromRef, toRef, base);
		return;
	}
	// Offsets from base: the stores address base + at, and at is the cell's value.
	const u8* from = fromRef;
	std::size_t at = static_cast<std::size_t>(toRef - base);
	const u8* const keepEnd = Keep + 32;
	for (std::size_t row = 0; row < rows; ++row, cell += stride, length += Width * columns)
		for (std::size_t c = 0; c < columns; ++c)
		{
			const std::size_t n = lengthAt<Width>(length, c);
			std::size_t i = 0;
			for (; i + 32 <= n; i += 32)
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(base + at + i),
					_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
			const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
			const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keepEnd - (n - i)));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(base + at + i), _mm256_and_si256(tail, keep));
			cell[c] = static_cast<u32>(at);
			from += n;
			at += n + 1;
		}
	fromRef = from;
	toRef = base + at;
}

#endif

} // namespace

bool CTableRows::VectorForms = vectorsAvailable();

CTableRows::CTableRows(const u8* types, std::size_t columns) :
	Types(types), Columns(columns), RowBytes(0), GroupCount((columns + 7) / 8)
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
#ifdef KV_TABLE_VECTORS
	if (VectorForms)
	{
		decodeVector(Groups.get(), GroupCount, src, RowBytes, rows, cells, stride);
		return;
	}
#endif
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
	const u8*& from, u8*& to, u8* base)
{
#ifdef KV_TABLE_VECTORS
	if (CTableRows::VectorForms)
	{
		moveVector<Width>(length, rows, columns, cells, stride, from, to, base);
		return;
	}
#endif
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
	u32* cells, std::size_t stride, const u8*& from, u8*& to, u8* base)
{
	const u8* first = lengths.Bytes + firstRow * columns * lengths.Width;
	switch (lengths.Width)
	{
	case 1: moveWith<1>(first, rows, columns, cells, stride, from, to, base); break;
	case 2: moveWith<2>(first, rows, columns, cells, stride, from, to, base); break;
	default: moveWith<4>(first, rows, columns, cells, stride, from, to, base); break;
	}
}
