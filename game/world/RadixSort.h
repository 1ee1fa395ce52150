#ifndef KV_GAME_WORLD_RADIXSORT_H
#define KV_GAME_WORLD_RADIXSORT_H

#include "core/Types.h"

//! Least-significant-byte-first radix sort of 32-bit floats that keeps the previous order:
//! input that is still in that order costs one counting walk, and equal keys keep it.
class RadixSort
{
public:
	RadixSort();
	~RadixSort();

	//! Computes ranks with input[ranks[0]] <= input[ranks[1]] <= ...; answers 0 for bad
	//! arguments (nothing done), 1 when the input was already in order (ranks are that
	//! order), 2 when the ranks were recomputed.
	int Sort(const float* input, unsigned count);
	//! Frees both arrays and allocates them anew; false when an allocation failed.
	bool Resize(unsigned count);
	unsigned GetUsedRam() const;
	const pelune::u32* GetRanks() const { return m_ranks; }

private:
	RadixSort(const RadixSort&) = delete;
	RadixSort& operator=(const RadixSort&) = delete;

	bool ranksValid() const { return (m_size & INVALID_RANKS) == 0; }
	unsigned count() const { return m_size & ~INVALID_RANKS; }
	void swapRanks();
	void lowBytePass(const float* keys, unsigned n, int byte, const unsigned* histogram);
	void signedTopPass(const float* keys, unsigned n, const unsigned* histogram);

	static const pelune::u32 INVALID_RANKS = 0x80000000u;

	//! Low 31 bits: the number of values of the ranks; bit 31: the ranks are not valid.
	pelune::u32 m_size;
	pelune::u32* m_ranks;
	pelune::u32* m_ranks2;
};

#endif
