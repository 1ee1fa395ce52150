/*
 * Walks a mesh's buffers once and records a snapshot of their vertex counts, so a changed mesh
 * needs another count.
 */
#include "particles/classic/SParticleMeshCount.h"

#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"

namespace pelune
{
namespace scene
{

void SParticleMeshCount::count(const IMesh* mesh)
{
	VertexTotal = 0;
	BufferCount = 0;
	BufferVertexCounts.clear();
	if (!mesh)
		return;
	BufferCount = static_cast<s32>(mesh->getMeshBufferCount());
	for (s32 i = 0; i < BufferCount; ++i)
	{
		const boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(static_cast<u32>(i));
		const s32 vertices =
			buffer && buffer->VertexStreams ? static_cast<s32>(buffer->VertexStreams->getVertexCount()) : 0;
		// Buffers without vertex streams are recorded as 0, so entry i still matches mesh buffer
		// i.
		BufferVertexCounts.push_back(vertices);
		VertexTotal += vertices;
	}
}

} // namespace scene
} // namespace pelune
