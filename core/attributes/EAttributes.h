#ifndef PELUNE_IO_EATTRIBUTES_H
#define PELUNE_IO_EATTRIBUTES_H

namespace pelune
{
namespace io
{

//! Kind of an attribute value; the numbers are stable (type ids).
enum E_ATTRIBUTE_KIND
{
	EAK_INT = 0,
	EAK_FLOAT = 1,
	EAK_STRING = 2,
	EAK_BOOL = 3,
	EAK_ENUM = 4,
	EAK_COLOR = 5,
	EAK_COLORF = 6,
	EAK_VECTOR2D = 7,
	EAK_VECTOR3D = 8,
	EAK_VECTOR4D = 9,
	EAK_VECTOR2DI = 10,
	EAK_VECTOR3DI = 11,
	EAK_VECTOR4DI = 12,
	EAK_POSITION2D = 13,
	EAK_RECT = 14,
	EAK_MATRIX = 15,
	EAK_QUATERNION = 16,
	EAK_BBOX = 17,
	EAK_PLANE = 18,
	EAK_TRIANGLE3D = 19,
	EAK_LINE2D = 20,
	EAK_LINE3D = 21,
	EAK_STRINGWARRAY = 22,
	EAK_FLOATARRAY = 23,
	EAK_INTARRAY = 24,
	EAK_BINARY = 25,
	EAK_TEXTURE = 26,
	EAK_LIGHT = 27,
	EAK_USER_POINTER = 28,
	EAK_COUNT = 29,
	//! Reported for an attribute that is not there.
	EAK_UNKNOWN = 30
};

//! The wide type name of a kind ("int", "float", ...); "unknown" outside 0 to 28.
const wchar_t* getAttributeKindName(E_ATTRIBUTE_KIND kind);

} // namespace io
} // namespace pelune

#endif
