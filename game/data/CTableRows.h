#ifndef KV_GAME_DATA_CTABLEROWS_H
#define KV_GAME_DATA_CTABLEROWS_H

#include <cstddef>
#include <memory>

#include "core/Types.h"

//! The row work of a ".she" load: rows of typed values decoded into 32-bit cells, and the
//! strings moved down into place, each with its terminator. Vector forms where the processor
//! has them; the plain forms give the same cells and bytes.
class CTableRows
{
public:
	//! Cells a decode may write past the last column of a row (zeros). They are the cells
	//! that follow in the table, its string cells or the next row's, written after them, or
	//! spare cells at the end of the table's array.
	static const std::size_t SpillCells = 7;
	//! Bytes a decode or a string move may read past the end of its source bytes.
	static const std::size_t ReadSpare = 32;
	//! A string moves with the vector form when its source lies at least this far above its
	//! place; closer, it moves with memmove.
	static const std::size_t MoveGap = 32;

	//! Which forms the row work takes: the vector ones where the processor has them, unless
	//! Vector is off (tests hold the plain forms against them so).
	struct SForms
	{
		explicit SForms(bool vector = true) : Vector(vector) {}
		bool Vector;
	};

	//! For rows of these column types, valid codes.
	CTableRows(const pelune::u8* types, std::size_t columns, SForms forms = SForms());
	~CTableRows();
	CTableRows(const CTableRows&) = delete;
	CTableRows& operator=(const CTableRows&) = delete;

	//! Bytes of one row in the file.
	std::size_t rowBytes() const { return RowBytes; }

	//! Decodes rows laid out one after the other into cells, a row every stride cells.
	void decode(const pelune::u8* src, std::size_t rows, pelune::u32* cells, std::size_t stride) const;

	//! A string section's lengths, row after row: cells decoded aside, or a copy of the
	//! file's own bytes where every column is a ubyte or every one a ushort (little-endian).
	struct SLengths
	{
		//! Bytes a length: 4 for decoded cells, 1 or 2 for the file's bytes.
		std::size_t Width;
		const pelune::u8* Bytes;
	};

	//! The sum of the first count lengths.
	static std::size_t sumLengths(const SLengths& lengths, std::size_t count);

	//! Moves the strings of rows [firstRow, firstRow + rows) of columns strings each, read one
	//! after the other from from, to to, each followed by a terminator, and sets each string's
	//! cell to its offset from base. Every string lands below its source: to is below from.
	//! Both advance past what was moved.
	static void moveStrings(const SLengths& lengths, std::size_t firstRow, std::size_t rows, std::size_t columns,
		pelune::u32* cells, std::size_t stride, const pelune::u8*& from, pelune::u8*& to, pelune::u8* base,
		SForms forms = SForms());

	//! The vector decode's work for eight columns of a row.
	struct SGroup;

private:

	const pelune::u8* Types;
	std::size_t Columns;
	std::size_t RowBytes;
	//! Eight columns a group, for the vector decode.
	std::unique_ptr<SGroup[]> Groups;
	std::size_t GroupCount;
	bool Vector;
};

#endif
