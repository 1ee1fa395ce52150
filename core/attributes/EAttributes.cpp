/*
 * Maps an attribute kind to its wide type name through a table.
 */
#include "core/attributes/EAttributes.h"

namespace pelune
{
namespace io
{

const wchar_t* getAttributeKindName(E_ATTRIBUTE_KIND kind)
{
	// Indexed by the enum's value, so the order must follow E_ATTRIBUTE_KIND: entry 7 is
	// EAK_VECTOR2D.
	static const wchar_t* const names[EAK_COUNT] = {L"int", L"float", L"string", L"bool", L"enum", L"color",
		L"colorf", L"vector2d", L"vector3d", L"vector4d", L"vector2di", L"vector3di", L"vector4di", L"position",
		L"rect", L"matrix", L"quaternion", L"box3d", L"plane", L"triangle", L"line2d", L"line3d", L"stringwarray",
		L"floatlist", L"intlist", L"binary", L"texture", L"light", L"userPointer"};
	// EAK_COUNT (29) and EAK_UNKNOWN (30) end here too.
	if (kind < 0 || kind >= EAK_COUNT)
		return L"unknown";
	return names[kind];
}

} // namespace io
} // namespace pelune
