#ifndef PELUNE_VIDEO_SSHADERPARAMETERBINDING_H
#define PELUNE_VIDEO_SSHADERPARAMETERBINDING_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

//! One binding of a pass: the shader parameter (its index in the stage, plus 0x8000 for
//! stage 1) and its source (a renderer parameter id or a global parameter id).
struct SShaderParameterBinding
{
	u16 ShaderParameter;
	u16 Source;
};

} // namespace video
} // namespace pelune

#endif
