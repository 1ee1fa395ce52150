#ifndef KV_GAME_DATA_CTABLEROWSVECTOR_H
#define KV_GAME_DATA_CTABLEROWSVECTOR_H

#include <cstddef>
#include <cstring>

#include "core/ByteReader.h"
#include "core/Types.h"
#include "game/data/CTableRows.h"

//! The vector decode's work for eight columns: the 16 bytes at Offset[0] of a row and the 16
//! at Offset[1] are shuffled by Value into eight cells, four from each, then shifted right by
//! Shift, keeping the sign. A signed value of one or two bytes is shuffled to the top of its
//! cell and shifted down; the others fill their cell from its bottom and are not shifted.
struct CTableRows::SGroup
{
	pelune::u8 Value[32];
	pelune::u32 Shift[8];
	pelune::u32 Offset[2];
};

namespace table_rows
{

//! Length i of a string section's lengths of Width bytes each.
template <std::size_t Width>
inline std::size_t lengthAt(const pelune::u8* lengths, std::size_t i)
{
	if (Width == 1)
		return lengths[i];
	if (Width == 2)
		return pelune::core::readLE16(lengths + 2 * i);
	pelune::u32 n;
	std::memcpy(&n, lengths + 4 * i, 4);
	return n;
}

//! Whether this processor runs the vector forms below.
bool vectorsAvailable();

//! Decodes rows with count groups; only where vectorsAvailable().
void decodeVector(const CTableRows::SGroup* groups, std::size_t count, const pelune::u8* src,
	std::size_t rowBytes, std::size_t rows, pelune::u32* cells, std::size_t stride);

//! Moves strings as CTableRows::moveStrings does, for lengths of width (1, 2 or 4) bytes;
//! only where vectorsAvailable(). False, with nothing moved, when the strings lie too close
//! above their places for it: the plain form moves them then.
bool moveVector(std::size_t width, const pelune::u8* length, std::size_t rows, std::size_t columns,
	pelune::u32* cell, std::size_t stride, const pelune::u8*& from, pelune::u8*& to, pelune::u8* base);

} // namespace table_rows

#endif
