#ifndef PELUNE_COLLADA_SBUFFERCONFIG_H
#define PELUNE_COLLADA_SBUFFERCONFIG_H

#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! How the GPU buffers of a model's meshes are created and prepared.
struct SBufferConfig
{
	//! No usage chosen: the mesh keeps the driver's default.
	static const u32 NoUsage = 4;

	//! E_BUFFER_USAGE of the buffers, or NoUsage.
	u32 Usage;
	//! Non-zero: bind (upload) each buffer at once.
	u8 BindAtOnce;
	//! The bind argument: non-zero drops the client copy after the upload.
	u8 BindArgument;
};

} // namespace collada
} // namespace pelune

#endif
