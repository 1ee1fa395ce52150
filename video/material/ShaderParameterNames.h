#ifndef PELUNE_VIDEO_SHADERPARAMETERNAMES_H
#define PELUNE_VIDEO_SHADERPARAMETERNAMES_H

#include "core/SSharedString.h"
#include "core/Types.h"
#include "video/material/EShaderParameterType.h"
#include "video/material/SShaderParameterDef.h"

namespace pelune
{
namespace video
{

//! The semantic type of a GLSL uniform name (not null), ESPT_NONE when not recognised.
//! The name is matched lower-cased, without digits and without bracketed parts.
E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name);

//! Which light, fog set, clip plane, texture unit or bone set a uniform of that type refers to.
u8 guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE type);

//! The number (modulo 256) following the lower-case needle in the name, 255 if none.
u8 guessSubIdFromName(const char* name, const char* needle);

//! "light" plus the digits following the first "light" of the name ("light" without digits),
//! empty when the name has no "light".
core::SSharedString getLightParameterName(const char* name);

//! Stable partition: parameters of the automatic types first; returns their number.
u16 sortParameters(SShaderParameterDef* defs, u16 count);

namespace detail
{
//! Number of keys of the uniform-name dictionary (builds it on first use).
u32 getShaderParameterDictionarySize();
//! The lower-cased type names interned at start-up (null after shut-down).
const core::SSharedString& getShaderParameterTypeBankEntry(u32 type);
} // namespace detail

} // namespace video
} // namespace pelune

#endif
