/*
 * Supplies constant, null-terminated name tables for primitive, index and material types, each
 * indexed by its enum value and chosen by overload on the pointer type.
 */
#include "video/driver/EPrimitiveTypes.h"
#include "video/driver/EMaterialTypes.h"

namespace pelune
{
namespace video
{

namespace
{
const char* const PrimitiveTypeNames[] = {"Points", "Line Strip", "Line Loop", "Lines", "Triangle Strip",
	"Triangle Fan", "Triangles", "Quad Strip", "Quads", nullptr};
// The order follows E_INDEX_TYPE, so the name agrees with getIndexTypeSize: entry 1 is u16, and 1
// << 1 gives 2 bytes.
const char* const IndexTypeNames[] = {"u8", "u16", "u32", nullptr};
const char* const MaterialTypeNames[] = {
	"Unlit Non Textured",
	"Unlit Non Textured Blend",
	"Unlit Non Textured Blend Material Color",
	"Unlit Non Textured No Depth",
	"Unlit Non Textured Blend No Depth",
	"**** TODO ****",
	"Unlit Textured Blend",
	"Unlit Textured Blend No Depth",
	"Unlit Textured Additive Blend No Depth No Culling",
	"Unlit Textured Blend Texture Alpha No Culling",
	"Unlit Textured Blend Texture Alpha No Culling No Depth",
	"Unlit Textured No Depth",
	"Unlit Cube Map No Depth",
	"Unlit Textured Blend Color Filter",
	"Unlit Multi Textured Blend",
	"Unlit Two Texture Lerp No Matrices",
	"Force Commit Texture",
	nullptr};
// The extra one is the null terminator: 17 names make 18 entries. Adding a material type without
// its name stops the build here.
static_assert(sizeof(MaterialTypeNames) / sizeof(MaterialTypeNames[0]) == EMT_COUNT + 1, "one name per type");
} // namespace

// The argument is never read, so a null pointer works.
const char* const* getStringsInternal(E_PRIMITIVE_TYPE*)
{
	return PrimitiveTypeNames;
}

const char* const* getStringsInternal(E_INDEX_TYPE*)
{
	return IndexTypeNames;
}

const char* const* getStringsInternal(E_MATERIAL_TYPE*)
{
	return MaterialTypeNames;
}

} // namespace video
} // namespace pelune
