#ifndef PELUNE_VIDEO_SSHADERPARAMETERDEF_H
#define PELUNE_VIDEO_SSHADERPARAMETERDEF_H

#include "core/SSharedString.h"
#include "core/Types.h"
#include "video/material/EShaderParameterType.h"

namespace pelune
{
namespace video
{

//! Description of one parameter of a shader, renderer, material or the global parameters.
//! The default record is the empty one: no name, every enumeration 255, sizes all bits set.
struct SShaderParameterDef
{
	SShaderParameterDef()
		: Type(ESPT_NONE), ValueType(ESPVT_NONE), SubID(0xFF), ArraySize(0xFFFFFFFFu), Index(0xFFFFFFFFu)
	{
	}

	SShaderParameterDef(const core::SSharedString& name, u16 type, u8 valueType, u8 subId, u32 arraySize, u32 index)
		: Name(name), Type(type), ValueType(valueType), SubID(subId), ArraySize(arraySize), Index(index)
	{
	}

	//! True for a record that describes a parameter (the value type is not 255).
	bool isValid() const { return ValueType != ESPVT_NONE; }

	core::SSharedString Name;
	u16 Type;
	u8 ValueType;
	u8 SubID;
	//! Number of elements; all bits set: not fixed.
	u32 ArraySize;
	//! Byte offset of element 0 in the owner's value block, or a uniform location.
	u32 Index;
};

} // namespace video
} // namespace pelune

#endif
