#ifndef PELUNE_VIDEO_EVERTEXATTRIBUTES_H
#define PELUNE_VIDEO_EVERTEXATTRIBUTES_H

#include "core/EVertexAttributeValueType.h"
#include "core/Types.h"

namespace pelune
{
namespace video
{

//! Vertex attributes; bit i of an attribute mask stands for value i.
enum E_VERTEX_ATTRIBUTE
{
	EVA_POSITION = 0,
	EVA_TEXCOORD0 = 1,
	EVA_TEXCOORD1, EVA_TEXCOORD2, EVA_TEXCOORD3, EVA_TEXCOORD4, EVA_TEXCOORD5, EVA_TEXCOORD6,
	EVA_TEXCOORD7, EVA_TEXCOORD8, EVA_TEXCOORD9, EVA_TEXCOORD10, EVA_TEXCOORD11, EVA_TEXCOORD12,
	EVA_TEXCOORD13, EVA_TEXCOORD14,
	EVA_TEXCOORD15 = 16,
	EVA_NORMAL = 17,
	EVA_COLOR0 = 18,
	EVA_COLOR1 = 19,
	EVA_TANGENT0 = 20,
	EVA_TANGENT1, EVA_TANGENT2, EVA_TANGENT3,
	EVA_BINORMAL0 = 24,
	EVA_BINORMAL1, EVA_BINORMAL2, EVA_BINORMAL3,
	EVA_SKIN_WEIGHTS = 28,
	EVA_SKIN_INDICES = 29,
	EVA_COUNT = 30,
	EVA_NONE = 255
};

enum E_VERTEX_ATTRIBUTE_MASK : u32
{
	EVAM_POSITION = 1u << EVA_POSITION,
	EVAM_TEXCOORD0 = 1u << EVA_TEXCOORD0,
	EVAM_TEXCOORD1 = 1u << EVA_TEXCOORD1,
	EVAM_NORMAL = 1u << EVA_NORMAL,
	EVAM_COLOR0 = 1u << EVA_COLOR0,
	EVAM_COLOR1 = 1u << EVA_COLOR1,
	//! Bits 1 to 16.
	EVAM_TEXCOORDS = 0x1fffeu,
	EVAM_ALL = (1u << EVA_COUNT) - 1
};

//! Null-terminated name tables ("Position", "TexCoord0", ... / "Byte", ... "Float").
const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*);
const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE_VALUE_TYPE*);

//! The vertex attribute a GLSL attribute name reads (the text after the first '.',
//! case-insensitive), EVA_NONE for an unknown name.
E_VERTEX_ATTRIBUTE guessShaderVertexAttribute(const char* name);

namespace detail
{

struct SVertexAttributeTypeInspection
{
	struct SDefault
	{
		u16 ValueType;
		u8 ValueCount;
	};

	//! Default value type and count of each attribute, as setupStreams lays them out.
	static const SDefault Defaults[EVA_COUNT];
	//! Byte size of one value of each value type.
	static const u8 ValueTypeSize[EVAVT_COUNT];
};

//! Byte size of one value; 0 for a value type outside the table.
inline u32 getValueTypeSize(u32 valueType)
{
	return valueType < EVAVT_COUNT ? SVertexAttributeTypeInspection::ValueTypeSize[valueType] : 0;
}

} // namespace detail

} // namespace video
} // namespace pelune

#endif
