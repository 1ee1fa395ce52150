/*
 * Defines the render states as enums that count up from 0 without gaps and end in a COUNT value,
 * and declares one name lookup for each. A value doubles as the index of its name, so adding,
 * removing or moving an enumerator calls for the same edit in the table in ERenderStates.cpp.
 */
#ifndef PELUNE_VIDEO_ERENDERSTATES_H
#define PELUNE_VIDEO_ERENDERSTATES_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

// The last "Separate" value of four of these is a name only: no GPU mapping exists for it.

enum E_BLEND_FACTOR
{
	EBF_ZERO = 0,
	EBF_ONE,
	EBF_SRC_COLOR,
	EBF_ONE_MINUS_SRC_COLOR,
	EBF_SRC_ALPHA,
	EBF_ONE_MINUS_SRC_ALPHA,
	EBF_DST_COLOR,
	EBF_ONE_MINUS_DST_COLOR,
	EBF_DST_ALPHA,
	EBF_ONE_MINUS_DST_ALPHA,
	EBF_CONSTANT_COLOR,
	EBF_ONE_MINUS_CONSTANT_COLOR,
	EBF_CONSTANT_ALPHA,
	EBF_ONE_MINUS_CONSTANT_ALPHA,
	EBF_SRC_ALPHA_SATURATE,
	EBF_SEPARATE,
	// Number of values including EBF_SEPARATE, here 16. It must stay last, and it is also the
	// index of the nullptr that closes the name table.
	EBF_COUNT
};

enum E_BLEND_EQUATION
{
	EBE_ADD = 0,
	EBE_SUBTRACT,
	EBE_REVERSE_SUBTRACT,
	EBE_MIN,
	EBE_MAX,
	EBE_SEPARATE,
	EBE_COUNT
};

enum E_COMPARE_FUNC
{
	ECF_NEVER = 0,
	ECF_LESS,
	ECF_EQUAL,
	ECF_LEQUAL,
	ECF_GREATER,
	ECF_NOTEQUAL,
	ECF_GEQUAL,
	ECF_ALWAYS,
	ECF_SEPARATE,
	ECF_COUNT
};

enum E_FACE_SIDE
{
	EFS_BACK = 0,
	EFS_FRONT,
	EFS_FRONT_AND_BACK,
	// Comes to 3, as this enum has no "Separate" value to count.
	EFS_COUNT
};

enum E_FACE_WINDING
{
	EFW_CCW = 0,
	EFW_CW,
	EFW_COUNT
};

enum E_POLYGON_MODE
{
	EPM_FILL = 0,
	EPM_LINE,
	EPM_POINT,
	EPM_COUNT
};

enum E_STENCIL_OP
{
	ESO_KEEP = 0,
	ESO_ZERO,
	ESO_REPLACE,
	ESO_INCR,
	ESO_INCR_WRAP,
	ESO_DECR,
	ESO_DECR_WRAP,
	ESO_INVERT,
	ESO_SEPARATE,
	ESO_COUNT
};

//! Null-terminated name tables, the literals of the render-state attributes.
const char* const* getStringsInternal(E_BLEND_FACTOR*);
const char* const* getStringsInternal(E_BLEND_EQUATION*);
const char* const* getStringsInternal(E_COMPARE_FUNC*);
const char* const* getStringsInternal(E_FACE_SIDE*);
const char* const* getStringsInternal(E_FACE_WINDING*);
const char* const* getStringsInternal(E_POLYGON_MODE*);
const char* const* getStringsInternal(E_STENCIL_OP*);

} // namespace video
} // namespace pelune

#endif
