#ifndef PELUNE_VIDEO_EPRIMITIVETYPES_H
#define PELUNE_VIDEO_EPRIMITIVETYPES_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

enum E_PRIMITIVE_TYPE
{
	EPT_POINTS = 0,
	EPT_LINE_STRIP,
	EPT_LINE_LOOP,
	EPT_LINES,
	EPT_TRIANGLE_STRIP,
	EPT_TRIANGLE_FAN,
	EPT_TRIANGLES,
	EPT_QUAD_STRIP,
	EPT_QUADS,
	EPT_COUNT
};

enum E_INDEX_TYPE
{
	EIT_8BIT = 0,
	EIT_16BIT,
	EIT_32BIT,
	EIT_COUNT
};

//! Bytes per index: 1, 2, 4 (0 outside the table).
inline u32 getIndexTypeSize(u32 type)
{
	return type < EIT_COUNT ? (1u << type) : 0;
}

//! Null-terminated name tables ("Points" ... "Quads" / "u8", "u16", "u32").
const char* const* getStringsInternal(E_PRIMITIVE_TYPE*);
const char* const* getStringsInternal(E_INDEX_TYPE*);

} // namespace video
} // namespace pelune

#endif
