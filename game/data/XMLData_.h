#ifndef KV_GAME_DATA_XMLDATA__H
#define KV_GAME_DATA_XMLDATA__H

#include "core/Types.h"

//! A loaded ".she" table: rows of stride cells, the numeric cells of a row first, then
//! its string cells. Made by KResource::getXmlFile, freed by KResource::freeXMLfile.
struct XMLData_
{
	//! Each cell a numeric value (an integer, or the bit pattern of a float) or, in a string
	//! column, the offset of its terminated string in strings (0: the cell has none).
	pelune::u32* cells;
	pelune::s32 rows;
	//! Number of numeric columns; the string cells of a row start here.
	pelune::s32 firstStrColumn;
	pelune::s32 strColumns;
	pelune::s32 stride;
	//! Every string of the table, each terminated, in one block.
	char* strings;
};

#endif
