/*
 * Describes the vertex attributes: their names, their default layout and the mapping from shader
 * attribute names to attributes. The static tables are indexed by enum value, so their rows must
 * keep the enum order. guessShaderVertexAttribute cuts a prefix off the shader name, lowers its
 * case in a scratch buffer and looks the result up in a dictionary that is built once and only
 * read afterwards.
 */
#include "video/driver/EVertexAttributes.h"

#include <cstring>
#include <map>

#include "core/ProcessBuffer.h"
#include "core/SAllocator.h"
#include "core/SStringLess.h"
#include "core/toLowerAscii.h"

namespace pelune
{
namespace video
{

namespace
{
const char* const VertexAttributeNames[] = {
	"Position",
	"TexCoord0", "TexCoord1", "TexCoord2", "TexCoord3", "TexCoord4", "TexCoord5", "TexCoord6", "TexCoord7",
	"TexCoord8", "TexCoord9", "TexCoord10", "TexCoord11", "TexCoord12", "TexCoord13", "TexCoord14", "TexCoord15",
	"Normal",
	"Color0", "Color1",
	"Tangent0", "Tangent1", "Tangent2", "Tangent3",
	"Binormal0", "Binormal1", "Binormal2", "Binormal3",
	"SkinWeights", "SkinIndices",
	nullptr};
// Checks the length only: 30 attributes and the closing nullptr make 31 entries. A swapped pair
// would still compile.
static_assert(sizeof(VertexAttributeNames) / sizeof(VertexAttributeNames[0]) == EVA_COUNT + 1, "one name per attribute");

const char* const ValueTypeNames[] = {"Byte", "Unsigned Byte", "Short", "Unsigned Short", "Int", "Unsigned Int", "Float", nullptr};

// The lookup passes a scratch buffer as key, so the comparison has to go by the text and not by
// the address of the string.
typedef std::map<const char*, E_VERTEX_ATTRIBUTE, core::SStringLess,
	core::SAllocator<std::pair<const char* const, E_VERTEX_ATTRIBUTE> > > SVertexAttributeDictionary;

const SVertexAttributeDictionary& vertexAttributeDictionary()
{
	// Built on the first call and kept until the program ends. Keys must be lower case, because
	// the searched text is lowered first and a key with a capital could not match. Several aliases
	// may share one attribute, such as "pos" and "vertices". Texture coordinates have entries for
	// 0 to 7, so "TexCoord8" is not found.
	static const SVertexAttributeDictionary VertexAttributeDictionary = {
		{"vertex", EVA_POSITION}, {"pos", EVA_POSITION}, {"position", EVA_POSITION}, {"vertices", EVA_POSITION},
		{"normal", EVA_NORMAL}, {"normals", EVA_NORMAL},
		{"tangent", EVA_TANGENT0}, {"tangents", EVA_TANGENT0}, {"tangent0", EVA_TANGENT0},
		{"tangent1", EVA_TANGENT1}, {"tangent2", EVA_TANGENT2}, {"tangent3", EVA_TANGENT3},
		{"binormal", EVA_BINORMAL0}, {"binormals", EVA_BINORMAL0}, {"binormal0", EVA_BINORMAL0},
		{"binormal1", EVA_BINORMAL1}, {"binormal2", EVA_BINORMAL2}, {"binormal3", EVA_BINORMAL3},
		{"diffuse", EVA_COLOR0}, {"color", EVA_COLOR0}, {"color0", EVA_COLOR0},
		{"color1", EVA_COLOR1}, {"secondarycolor", EVA_COLOR1}, {"alternatecolor", EVA_COLOR1},
		{"coord", EVA_TEXCOORD0}, {"coord0", EVA_TEXCOORD0}, {"texcoord", EVA_TEXCOORD0}, {"texcoord0", EVA_TEXCOORD0},
		{"coord1", EVA_TEXCOORD1}, {"coord2", EVA_TEXCOORD2}, {"coord3", EVA_TEXCOORD3}, {"coord4", EVA_TEXCOORD4},
		{"coord5", EVA_TEXCOORD5}, {"coord6", EVA_TEXCOORD6}, {"coord7", EVA_TEXCOORD7},
		{"texcoord1", EVA_TEXCOORD1}, {"texcoord2", EVA_TEXCOORD2}, {"texcoord3", EVA_TEXCOORD3},
		{"texcoord4", EVA_TEXCOORD4}, {"texcoord5", EVA_TEXCOORD5}, {"texcoord6", EVA_TEXCOORD6},
		{"texcoord7", EVA_TEXCOORD7},
		{"skinweights", EVA_SKIN_WEIGHTS}, {"skinweight", EVA_SKIN_WEIGHTS},
		{"skinindices", EVA_SKIN_INDICES}, {"skinindex", EVA_SKIN_INDICES}};
	return VertexAttributeDictionary;
}
} // namespace

namespace detail
{
// One row per attribute in enum order: position, 16 texture coordinates, normal, 2 colours, 4
// tangents, 4 binormals, weights, indices. With ValueTypeSize a row gives a byte size: position
// takes 3 floats of 4 bytes, 12 in all, and a colour 4 values of 1 byte.
const SVertexAttributeTypeInspection::SDefault SVertexAttributeTypeInspection::Defaults[EVA_COUNT] = {
	{EVAVT_FLOAT, 3},
	{EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2},
	{EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2},
	{EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2},
	{EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2}, {EVAVT_FLOAT, 2},
	{EVAVT_FLOAT, 3},
	{EVAVT_UBYTE, 4}, {EVAVT_UBYTE, 4},
	{EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3},
	{EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3}, {EVAVT_FLOAT, 3},
	{EVAVT_FLOAT, 4},
	{EVAVT_UBYTE, 4}};

// Same order as ValueTypeNames; getValueTypeSize checks the range before it reads here.
const u8 SVertexAttributeTypeInspection::ValueTypeSize[EVAVT_COUNT] = {1, 1, 2, 2, 4, 4, 4};
} // namespace detail

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*)
{
	return VertexAttributeNames;
}

const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE_VALUE_TYPE*)
{
	return ValueTypeNames;
}

// For example "input.TexCoord1" is cut to "TexCoord1", lowered to "texcoord1" and found as
// EVA_TEXCOORD1.
E_VERTEX_ATTRIBUTE guessShaderVertexAttribute(const char* name)
{
	if (!name)
		return EVA_NONE;
	const SVertexAttributeDictionary& dictionary = vertexAttributeDictionary();

	// Only the first dot counts, so "a.b.normal" searches for "b.normal" and gives EVA_NONE. A
	// name that ends in its first dot leaves an empty text, which has no entry either.
	const char* dot = std::strchr(name, '.');
	const char* text = dot ? dot + 1 : name;
	const std::size_t length = std::strlen(text);

	// Declared before the scratch array, so it is in force when the array allocates and, as locals
	// are destroyed in reverse order, still there when the array goes.
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	core::SScopedProcessArray<char> lower;
	// One more for the terminator. A failed allocation looks to the caller like an unknown name.
	if (!lower.allocate(length + 1))
		return EVA_NONE;
	for (std::size_t i = 0; i < length; ++i)
		lower[i] = core::toLowerAscii(text[i]);
	lower[length] = 0;

	auto it = dictionary.find(lower.get());
	return it == dictionary.end() ? EVA_NONE : it->second;
}

} // namespace video
} // namespace pelune
