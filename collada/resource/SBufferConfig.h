#ifndef PELUNE_COLLADA_SBUFFERCONFIG_H
#define PELUNE_COLLADA_SBUFFERCONFIG_H

// stand-in until the model factory is built
#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! How the GPU buffers of a model's meshes are created and prepared.
struct SBufferConfig
{
	//! E_BUFFER_USAGE of the buffers.
	u32 Usage;
	//! Non-zero: bind (upload) each buffer at once.
	u8 BindAtOnce;
	//! The bind argument: non-zero drops the client copy after the upload.
	u8 BindArgument;
};

} // namespace collada
} // namespace pelune

#endif
