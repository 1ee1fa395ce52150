#ifndef PELUNE_CORE_EVERTEXATTRIBUTEVALUETYPE_H
#define PELUNE_CORE_EVERTEXATTRIBUTEVALUETYPE_H

namespace pelune
{
namespace video
{

//! Component type of a vertex value. It sits in core because the bounding-box helper
//! reads positions of every type; the driver's vertex attributes build on it.
enum E_VERTEX_ATTRIBUTE_VALUE_TYPE
{
	EVAVT_BYTE = 0,
	EVAVT_UBYTE,
	EVAVT_SHORT,
	EVAVT_USHORT,
	EVAVT_INT,
	EVAVT_UINT,
	EVAVT_FLOAT,
	EVAVT_COUNT,
	EVAVT_NONE = 255
};

} // namespace video
} // namespace pelune

#endif
