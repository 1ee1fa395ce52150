/*
 * Sorts floats by their bit patterns without moving them: only an array of indices is reordered.
 * Sort counts all four bytes of each key in one walk, then runs up to three low-byte passes and
 * one signed top-byte pass. A pass reads m_ranks, or the input order while the ranks are invalid,
 * writes m_ranks2 and swaps the two.
 */
#include "game/world/RadixSort.h"

#include <cstring>
#include <new>
#include <utility>

using pelune::u32;

namespace
{

const unsigned BUCKETS = 256;
const unsigned SIGN_BUCKET = 128;

u32 keyBits(const float* input, u32 i)
{
	u32 bits;
	std::memcpy(&bits, input + i, sizeof(bits));
	return bits;
}

unsigned byteOf(u32 key, int byte)
{
	return (key >> (8 * byte)) & 0xFF;
}

} // namespace

RadixSort::RadixSort() : m_size(INVALID_RANKS), m_ranks(nullptr), m_ranks2(nullptr) {}

RadixSort::~RadixSort()
{
	delete[] m_ranks;
	delete[] m_ranks2;
}

bool RadixSort::Resize(unsigned count)
{
	delete[] m_ranks;
	delete[] m_ranks2;
	m_ranks = new (std::nothrow) u32[count];
	m_ranks2 = new (std::nothrow) u32[count];
	if (m_ranks && m_ranks2)
		return true;
	// A failure leaves both arrays null and the count 0, so the next Sort allocates again.
	delete[] m_ranks;
	delete[] m_ranks2;
	m_ranks = m_ranks2 = nullptr;
	m_size = INVALID_RANKS;
	return false;
}

unsigned RadixSort::GetUsedRam() const
{
	return 8 * count() + 12;
}

void RadixSort::swapRanks()
{
	std::swap(m_ranks, m_ranks2);
}

void RadixSort::lowBytePass(const float* keys, unsigned n, int byte, const unsigned* histogram)
{
	unsigned offset[BUCKETS];
	offset[0] = 0;
	// Start slot of each bucket: counts 2 and 3 for bytes 0 and 1 give the starts 0, 2 and 5.
	for (unsigned b = 1; b < BUCKETS; ++b)
		offset[b] = offset[b - 1] + histogram[b - 1];
	if (!ranksValid())
	{
		for (unsigned i = 0; i < n; ++i)
			m_ranks2[offset[byteOf(keyBits(keys, i), byte)]++] = i;
		m_size &= ~INVALID_RANKS;
	}
	else
	{
		for (unsigned i = 0; i < n; ++i)
		{
			const u32 k = m_ranks[i];
			m_ranks2[offset[byteOf(keyBits(keys, k), byte)]++] = k;
		}
	}
	swapRanks();
}

// The top byte carries the sign: negative values go first, the most negative first, and
// within one top byte the order of their lower bytes is reversed.
void RadixSort::signedTopPass(const float* keys, unsigned n, const unsigned* histogram)
{
	const unsigned top0 = byteOf(keyBits(keys, 0), 3);
	if (histogram[top0] == n)
	{
		if (top0 < SIGN_BUCKET)
			return;
		// The bits of negative floats grow with their magnitude, so the order from the lower bytes
		// must be turned round.
		const bool valid = ranksValid();
		for (unsigned i = 0; i < n; ++i)
			m_ranks2[i] = valid ? m_ranks[n - 1 - i] : n - 1 - i;
		m_size &= ~INVALID_RANKS;
		swapRanks();
		return;
	}

	unsigned negatives = 0;
	for (unsigned b = SIGN_BUCKET; b < BUCKETS; ++b)
		negatives += histogram[b];
	unsigned offset[BUCKETS];
	offset[0] = negatives;
	for (unsigned b = 1; b < SIGN_BUCKET; ++b)
		offset[b] = offset[b - 1] + histogram[b - 1];
	// Negative buckets run backwards from 255. Counts 1 and 2 in 255 and 254 give starts 0 and 1,
	// then ends 1 and 3; the fill below steps down from the ends, which reverses each bucket.
	offset[BUCKETS - 1] = 0;
	for (unsigned b = BUCKETS - 2; b >= SIGN_BUCKET; --b)
		offset[b] = offset[b + 1] + histogram[b + 1];
	for (unsigned b = SIGN_BUCKET; b < BUCKETS; ++b)
		offset[b] += histogram[b];

	const bool valid = ranksValid();
	for (unsigned i = 0; i < n; ++i)
	{
		const u32 k = valid ? m_ranks[i] : i;
		const unsigned b = byteOf(keyBits(keys, k), 3);
		if (b < SIGN_BUCKET)
			m_ranks2[offset[b]++] = k;
		else
			m_ranks2[--offset[b]] = k;
	}
	m_size &= ~INVALID_RANKS;
	swapRanks();
}

int RadixSort::Sort(const float* input, unsigned n)
{
	// Bit 31 of m_size is the flag, so a count must fit in 31 bits.
	if (!input || n == 0 || (n & INVALID_RANKS))
		return 0;
	if (n != count())
	{
		if (n > count() && !Resize(n))
			return 0;
		// A new count discards the old order, as its indices may not fit the new input.
		m_size = n | INVALID_RANKS;
	}
	if (!m_ranks || !m_ranks2)
		return 0;

	unsigned histogram[4][BUCKETS] = {};
	bool inOrder = true;
	const bool valid = ranksValid();
	for (unsigned i = 0; i < n; ++i)
	{
		const u32 key = keyBits(input, i);
		++histogram[0][byteOf(key, 0)];
		++histogram[1][byteOf(key, 1)];
		++histogram[2][byteOf(key, 2)];
		++histogram[3][byteOf(key, 3)];
		// A NaN compares false and so forces the passes.
		if (inOrder && i + 1 < n)
			inOrder = valid ? input[m_ranks[i]] <= input[m_ranks[i + 1]] : input[i] <= input[i + 1];
	}
	if (inOrder)
	{
		// The flag may stay set: invalid ranks stand for the input order, which is just what is
		// written here.
		if (!valid)
		{
			for (unsigned i = 0; i < n; ++i)
				m_ranks[i] = i;
		}
		return 1;
	}

	const u32 first = keyBits(input, 0);
	for (int byte = 0; byte < 3; ++byte)
	{
		// When all keys share this byte, the pass would keep the order as it is.
		if (histogram[byte][byteOf(first, byte)] != n)
			lowBytePass(input, n, byte, histogram[byte]);
	}
	signedTopPass(input, n, histogram[3]);

	// Only keys that are all the same bit pattern (NaNs) skip every pass.
	if (!ranksValid())
	{
		for (unsigned i = 0; i < n; ++i)
			m_ranks[i] = i;
		m_size &= ~INVALID_RANKS;
	}
	return 2;
}
