#ifndef PELUNE_COLLADA_CMESHBUFFERBUILDER_H
#define PELUNE_COLLADA_CMESHBUFFERBUILDER_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"

namespace pelune
{
namespace scene
{
class CMeshBuffer;
class IResourceImage;
} // namespace scene

namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

struct SBufferConfig;
struct SMesh;

//! Builds the engine's mesh buffers from the mesh records of a model file, which they read
//! in place.
class CMeshBufferBuilder
{
public:
	//! The buffer of record index of a model mesh, or null (with a log line) when the
	//! record does not fit the image: counts, slots, vertex ranges and index values are
	//! checked first, so a refused record creates nothing. The GPU buffers are cached in
	//! the record's slots, so every buffer built from the same mesh shares them; a vertex
	//! buffer holds its whole source, whichever record builds it first.
	static boost::intrusive_ptr<scene::CMeshBuffer> build(video::IVideoDriver* driver, scene::IResourceImage& image,
		const SMesh& mesh, u32 index, const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig);
};

} // namespace collada
} // namespace pelune

#endif
