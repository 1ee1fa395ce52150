#ifndef PELUNE_COLLADA_CPARTICLEBILLBOARDTEMPLATE_H
#define PELUNE_COLLADA_CPARTICLEBILLBOARDTEMPLATE_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

//! The quad every billboard particle of a family copies and the index buffer of all of
//! them (six 16-bit indices a quad, for the largest maximum seen; it only grows).
class CParticleBillboardTemplate
{
public:
	//! Quads the 16-bit indices reach.
	static const s32 MostQuads = 16384;

	//! Builds the quad on first use and grows the indices for maxParticles quads (at most
	//! MostQuads); false without a driver or buffers.
	bool prepare(video::IVideoDriver* driver, s32 maxParticles);
	void release();

	const boost::intrusive_ptr<scene::CMeshBuffer>& getMesh() const { return Mesh; }
	const boost::intrusive_ptr<video::IBuffer>& getIndexBuffer() const { return Indices; }
	s32 getMaxParticles() const { return MaxParticles; }

	//! A new index buffer holding, for each of count copies of a mesh of vertexCount
	//! vertices, its indices plus the copy's first vertex; count is cut to what 16-bit
	//! indices reach.
	static boost::intrusive_ptr<video::IBuffer> makeIndices(video::IVideoDriver* driver, const u16* indices,
		u32 indexCount, u32 vertexCount, s32 count);

	//! Refills buffer so (the same cut applies).
	static void fillIndices(video::IBuffer& buffer, const u16* indices, u32 indexCount, u32 vertexCount, s32 count);

private:
	bool buildMesh(video::IVideoDriver* driver);

	boost::intrusive_ptr<scene::CMeshBuffer> Mesh;
	boost::intrusive_ptr<video::IBuffer> Indices;
	s32 MaxParticles = 0;
};

} // namespace collada
} // namespace pelune

#endif
