#include "game/data/CTableRowsVector.h"

// The AVX2 forms of the row work; the plain forms in CTableRows.cpp give the same cells and
// bytes.

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KV_TABLE_VECTORS 1
#endif

using namespace pelune;

namespace table_rows
{

bool vectorsAvailable()
{
#ifdef KV_TABLE_VECTORS
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
#else
	return false;
#endif
}

#ifdef KV_TABLE_VECTORS

namespace
{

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

} // namespace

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

namespace
{

//! One 32-byte store for a string shorter than 32 bytes: its bytes, then zeros, the first of
//! them its terminator. Longer strings move 32 bytes at a time before that last store. Each
//! chunk is read before it is written, and with to at least MoveGap below from the last
//! store ends before the next string's bytes. The gap shrinks by one a string, so a run of
//! strings that all keep it needs no check of its own.
template <std::size_t Width>
__attribute__((target("avx2"))) bool moveStrings(const u8* length, std::size_t rows, std::size_t columns,
	u32* cell, std::size_t stride, const u8*& fromRef, u8*& toRef, u8* base)
{
	static const u8 Keep[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
		0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	const std::size_t count = rows * columns;
	const std::size_t gap = static_cast<std::size_t>(fromRef - toRef);
	if (count == 0 || gap < CTableRows::MoveGap + count - 1)
		return false;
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
	return true;
}


} // namespace

bool moveVector(std::size_t width, const u8* length, std::size_t rows, std::size_t columns, u32* cell,
	std::size_t stride, const u8*& from, u8*& to, u8* base)
{
	switch (width)
	{
	case 1: return moveStrings<1>(length, rows, columns, cell, stride, from, to, base);
	case 2: return moveStrings<2>(length, rows, columns, cell, stride, from, to, base);
	default: return moveStrings<4>(length, rows, columns, cell, stride, from, to, base);
	}
}

#else

// Without the vector forms vectorsAvailable() is false and these are never called.
void decodeVector(const CTableRows::SGroup*, std::size_t, const u8*, std::size_t, std::size_t, u32*, std::size_t)
{
}

bool moveVector(std::size_t, const u8*, std::size_t, std::size_t, u32*, std::size_t, const u8*&, u8*&, u8*)
{
	return false;
}

#endif

} // namespace table_rows
