/*
 * Supplies the display names of the render-state enums, one null-terminated table for each enum,
 * indexed by the enum value. The getStringsInternal overloads hand the tables out; their pointer
 * parameter has no name and is not read, so its type alone picks the table and a null pointer of
 * the right enum type is enough.
 */
#include "video/driver/ERenderStates.h"

namespace pelune
{
namespace video
{

namespace
{
// Order must follow E_BLEND_FACTOR: EBF_SRC_ALPHA is 4, and entry 4 here is "Source Alpha".
const char* const BlendFactorNames[] = {"Zero", "One", "Source Color", "1 - Source Color", "Source Alpha",
	"1 - Source Alpha", "Destination Color", "1 - Destination Color", "Destination Alpha",
	"1 - Destination Alpha", "Constant Color", "1 - Constant Color", "Constant Alpha", "1 - Constant Alpha",
	"Source Alpha Saturate", "Separate", nullptr};
const char* const BlendEquationNames[] = {"Add", "Subtract", "Reverse Subtract", "Min", "Max", "Separate", nullptr};
const char* const CompareFuncNames[] = {"Never", "Less", "Equal", "Less or Equal", "Greater", "Not Equal",
	"Greater or Equal", "Always", "Separate", nullptr};
const char* const FaceSideNames[] = {"Back", "Front", "Front and Back", nullptr};
const char* const FaceWindingNames[] = {"Counterclockwise", "Clockwise", nullptr};
const char* const PolygonModeNames[] = {"Fill", "Line", "Point", nullptr};
const char* const StencilOpNames[] = {"Keep", "Zero", "Replace", "Increment", "Increment Wrap", "Decrement",
	"Decrement Wrap", "Invert", "Separate", nullptr};

// The extra one is the closing nullptr: 16 blend factors need 17 entries. These checks catch a
// missing or surplus name but not two swapped ones, so the order has to be kept by hand.
static_assert(sizeof(BlendFactorNames) / sizeof(BlendFactorNames[0]) == EBF_COUNT + 1, "names");
static_assert(sizeof(BlendEquationNames) / sizeof(BlendEquationNames[0]) == EBE_COUNT + 1, "names");
static_assert(sizeof(CompareFuncNames) / sizeof(CompareFuncNames[0]) == ECF_COUNT + 1, "names");
static_assert(sizeof(StencilOpNames) / sizeof(StencilOpNames[0]) == ESO_COUNT + 1, "names");
} // namespace

// The returned table has static storage, so callers may keep the pointer and must not free it.
const char* const* getStringsInternal(E_BLEND_FACTOR*) { return BlendFactorNames; }
const char* const* getStringsInternal(E_BLEND_EQUATION*) { return BlendEquationNames; }
const char* const* getStringsInternal(E_COMPARE_FUNC*) { return CompareFuncNames; }
const char* const* getStringsInternal(E_FACE_SIDE*) { return FaceSideNames; }
const char* const* getStringsInternal(E_FACE_WINDING*) { return FaceWindingNames; }
const char* const* getStringsInternal(E_POLYGON_MODE*) { return PolygonModeNames; }
const char* const* getStringsInternal(E_STENCIL_OP*) { return StencilOpNames; }

} // namespace video
} // namespace pelune
