/*
 * Converts the values of one shader parameter between a packed value block and a named group of
 * attributes. Writing puts three header entries first (type, value type, array size) and then one
 * entry per array element; reading skips the header and fetches elements by position. The layout
 * of the group is therefore a contract between the two directions. Plain values are copied as they
 * are, while matrices, textures and lights sit in the block as pointers and go through the slot
 * helpers, which keep ownership right.
 */
#include <cmath>
#include <cstdio>

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/attributes/IAttributes.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"
#include "video/driver/CLight.h"
#include "video/material/MaterialParameterStorage.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{
namespace detail
{

namespace
{
typedef core::CMatrix4<f32> Matrix;

// Must equal the number of entries serializeParameterValues adds before the elements. Adding a
// header entry without raising it would shift every element read by one.
const u32 HeaderAttributeCount = 3;

// A value outside the table gives an empty text instead of reading past its end.
const char* enumName(const char* const* names, u32 count, u32 value)
{
	return value < count ? names[value] : "";
}

// "value" for a single element, "[i]" otherwise.
void elementName(char (&out)[16], u32 arraySize, u32 index)
{
	// A size of 1 gives "value"; a size of 3 gives "[0]", "[1]" and "[2]". The longest index,
	// "[4294967295]", needs 13 bytes with its zero and fits in 16.
	if (arraySize == 1)
		std::snprintf(out, sizeof(out), "value");
	else
		std::snprintf(out, sizeof(out), "[%u]", index);
}

bool isNearIdentity(const Matrix& m)
{
	// The flag settles the matter without comparing elements; a matrix without it may still hold
	// identity values.
	if (m.getDefinitelyIdentityMatrix())
		return true;
	for (u32 i = 0; i < 16; ++i)
	{
		// In a 4x4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
		const f32 expected = (i % 5) == 0 ? 1.0f : 0.0f;
		// Written as a negated "<=" so that a NaN element, which fails every comparison, makes the
		// matrix not an identity.
		if (!(std::fabs(m[i] - expected) <= 0.000001f))
			return false;
	}
	return true;
}

void writeElement(io::IAttributes* a, const char* name, u32 vt, const u8* slot)
{
	switch (vt)
	{
	case ESPVT_INT: a->addInt(name, loadSlot<s32>(slot), false); break;
	case ESPVT_INT2: a->addVector2di(name, loadSlot<core::vector2d<s32> >(slot), false); break;
	case ESPVT_INT3: a->addVector3di(name, loadSlot<core::vector3d<s32> >(slot), false); break;
	case ESPVT_INT4: a->addVector4di(name, loadSlot<core::vector4d<s32> >(slot), false); break;
	case ESPVT_FLOAT: a->addFloat(name, loadSlot<f32>(slot), false); break;
	case ESPVT_FLOAT2: a->addVector2d(name, loadSlot<core::vector2d<f32> >(slot), false); break;
	case ESPVT_FLOAT3: a->addVector3d(name, loadSlot<core::vector3d<f32> >(slot), false); break;
	case ESPVT_FLOAT4: a->addVector4d(name, loadSlot<core::vector4d<f32> >(slot), false); break;
	case ESPVT_FLOAT4X4:
	{
		// An empty slot stands for the identity, so it is expanded here and the attribute receives
		// a full matrix.
		Matrix m;
		readMatrixSlot(slot, m);
		a->addMatrix(name, m, false);
		break;
	}
	case ESPVT_SAMPLER2D:
	case ESPVT_SAMPLER3D:
	case ESPVT_SAMPLERCUBE:
	case ESPVT_SAMPLERRECT:
	{
		// The smart pointer takes its own reference and gives it back at the end of the case, so
		// the count owned by the slot is unchanged.
		boost::intrusive_ptr<ITexture> t;
		assignTextureReference(t, loadSlot<ITexture*>(slot));
		a->addTexture(name, t, false);
		break;
	}
	case ESPVT_COLOR: a->addColor(name, loadSlot<SColor>(slot), false); break;
	case ESPVT_COLORF: a->addColorf(name, loadSlot<SColorf>(slot), false); break;
	case ESPVT_LIGHT:
	{
		boost::intrusive_ptr<CLight> l;
		assignLightReference(l, loadSlot<CLight*>(slot));
		a->addLight(name, l, false);
		break;
	}
	default: break;
	}
}

void readElement(io::IAttributes* a, s32 position, u32 vt, u8* slot)
{
	switch (vt)
	{
	case ESPVT_INT: storeSlot(slot, a->getInt(position)); break;
	case ESPVT_INT2: storeSlot(slot, a->getVector2di(position)); break;
	case ESPVT_INT3: storeSlot(slot, a->getVector3di(position)); break;
	case ESPVT_INT4: storeSlot(slot, a->getVector4di(position)); break;
	case ESPVT_FLOAT: storeSlot(slot, a->getFloat(position)); break;
	case ESPVT_FLOAT2: storeSlot(slot, a->getVector2d(position)); break;
	case ESPVT_FLOAT3: storeSlot(slot, a->getVector3d(position)); break;
	case ESPVT_FLOAT4: storeSlot(slot, a->getVector4d(position)); break;
	case ESPVT_FLOAT4X4:
	{
		const Matrix m = a->getMatrix(position);
		// Turns an identity back into an empty slot, the reverse of the expansion in writeElement.
		// It also catches matrices that lack the identity flag, which storeMatrixSlot would keep
		// as a pool block.
		if (isNearIdentity(m))
			clearMatrixSlot(slot);
		else
			storeMatrixSlot(slot, m);
		break;
	}
	case ESPVT_SAMPLER2D:
	case ESPVT_SAMPLER3D:
	case ESPVT_SAMPLERCUBE:
	// storeTextureSlot takes a reference for the slot and releases the texture held before, so the
	// slot must contain null or an owned pointer on entry.
	case ESPVT_SAMPLERRECT: storeTextureSlot(slot, a->getTexture(position).get()); break;
	case ESPVT_COLOR: storeSlot(slot, a->getColor(position)); break;
	case ESPVT_COLORF: storeSlot(slot, a->getColorf(position)); break;
	case ESPVT_LIGHT: storeLightSlot(slot, a->getLight(position).get()); break;
	default: break;
	}
}

bool hasValueAttributes(u32 vt)
{
	// Must stay in step with the switches in writeElement and readElement. The three types
	// excluded here have no case there, so such parameters get the header entries alone.
	return vt < ESPVT_COUNT && vt != ESPVT_UBYTE && vt != ESPVT_FLOAT2X2 && vt != ESPVT_FLOAT3X3;
}
} // namespace

void serializeParameterValues(const SShaderParameterDef& def, const u8* block, io::IAttributes* attributes)
{
	attributes->push(def.Name.c_str() ? def.Name.c_str() : "");
	const char* const* types = getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
	const char* const* valueTypes = getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
	attributes->addEnum("Type", enumName(types, ESPT_COUNT, def.Type), types, true);
	attributes->addEnum("Value Type", enumName(valueTypes, ESPVT_COUNT, def.ValueType), valueTypes, true);
	attributes->addInt("Array Size", static_cast<s32>(def.ArraySize), true);
	if (hasValueAttributes(def.ValueType))
	{
		const u8* slot = block + def.Index;
		// For pointer types this width has to match the sizeof(void*) step used by
		// forEachReferenceSlot, since both walk the same slots.
		const u32 width = SShaderParameterTypeInspection::ValueTypeSize[def.ValueType];
		// A three-element FLOAT3 array with Index 16 and width 12 is read at offsets 16, 28 and
		// 40. An array size of 0 writes no element.
		for (u32 i = 0; i < def.ArraySize; ++i, slot += width)
		{
			char name[16];
			elementName(name, def.ArraySize, i);
			writeElement(attributes, name, def.ValueType, slot);
		}
	}
	attributes->pop();
}

void deserializeParameterValues(const SShaderParameterDef& def, u8* block, io::IAttributes* attributes)
{
	// Has to be the same group name that serializeParameterValues pushes, including the empty text
	// for a missing name.
	attributes->push(def.Name.c_str() ? def.Name.c_str() : "");
	if (hasValueAttributes(def.ValueType))
	{
		u8* slot = block + def.Index;
		const u32 width = SShaderParameterTypeInspection::ValueTypeSize[def.ValueType];
		// Element i is taken from position 3 + i, so element 2 comes from position 5. Count and
		// value type come from def; the header entries are not consulted.
		for (u32 i = 0; i < def.ArraySize; ++i, slot += width)
			readElement(attributes, static_cast<s32>(HeaderAttributeCount + i), def.ValueType, slot);
	}
	attributes->pop();
}

} // namespace detail
} // namespace video
} // namespace pelune
