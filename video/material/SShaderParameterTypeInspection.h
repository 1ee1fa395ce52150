#ifndef PELUNE_VIDEO_SSHADERPARAMETERTYPEINSPECTION_H
#define PELUNE_VIDEO_SSHADERPARAMETERTYPEINSPECTION_H

#include "core/Types.h"
#include "video/material/EShaderParameterType.h"

namespace pelune
{
namespace video
{

//! Constant tables indexed by E_SHADER_PARAMETER_VALUE_TYPE (0 to 18).
//! Reference slots (float4x4, the samplers, light) are one pointer wide on this host.
struct SShaderParameterTypeInspection
{
	//! Element width in bytes.
	static const u8 ValueTypeSize[ESPVT_COUNT];
	//! Components per element.
	static const u8 ValueTypeArraySize[ESPVT_COUNT];
	//! Value type of one component.
	static const u32 ValueTypeBaseType[ESPVT_COUNT];
	//! Bit n set: a caller value of type n converts into (and out of) this type.
	static const u32 Convertions[ESPVT_COUNT];

	static bool isValid(u32 valueType) { return valueType < ESPVT_COUNT; }

	//! Element width, 0 for a value type outside the table.
	static u32 getValueTypeSize(u32 valueType)
	{
		return valueType < ESPVT_COUNT ? ValueTypeSize[valueType] : 0;
	}

	//! True when a caller value of type from may be converted into a parameter of type to.
	static bool canConvert(u32 from, u32 to)
	{
		return from < ESPVT_COUNT && to < ESPVT_COUNT && (Convertions[to] & (1u << from)) != 0;
	}
};

} // namespace video
} // namespace pelune

#endif
