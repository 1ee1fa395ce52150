/*
 * Builds the shared billboard quad and an index buffer that repeats a mesh's indices once per
 * particle. prepare creates both on demand and refills the indices only when a larger maximum
 * arrives; makeIndices offers the same filling for other meshes.
 */
#include "particles/CParticleBillboardTemplate.h"

#include <cstring>

#include "particles/PSStreamCursor.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

namespace
{

// Two triangles that share the edge from corner 0 to corner 2.
const u16 QuadIndices[6] = {0, 1, 2, 0, 2, 3};
const f32 QuadTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const u32 QuadMask = video::EVAM_POSITION | video::EVAM_TEXCOORD0 | video::EVAM_NORMAL | video::EVAM_COLOR0;

} // namespace

bool CParticleBillboardTemplate::buildMesh(video::IVideoDriver* driver)
{
	boost::intrusive_ptr<video::IBuffer> indices =
		driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, sizeof(QuadIndices), nullptr, true);
	boost::intrusive_ptr<video::IBuffer> vertices = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
	if (!indices || !vertices)
		return false;
	u8* indexBytes = new u8[sizeof(QuadIndices)];
	std::memcpy(indexBytes, QuadIndices, sizeof(QuadIndices));
	indices->reset(sizeof(QuadIndices), indexBytes, true);
	boost::intrusive_ptr<scene::CMeshBuffer> mesh(new scene::CMeshBuffer());
	mesh->VertexStreams = video::CVertexStreams::allocate(QuadMask);
	const u16 stride = mesh->VertexStreams->setupStreams(vertices, QuadMask);
	// The stride is known only after setupStreams, so the storage is sized here. The trailing ()
	// zeroes it, and only the texture coordinates are written below.
	vertices->reset(4u * stride, new u8[4u * stride](), true);
	mesh->VertexStreams->setVertexCount(4);
	{
		ps::PSStreamCursor uv(*mesh->VertexStreams, video::EVA_TEXCOORD0, 8, 4);
		for (u32 k = 0; uv && k < 4; ++k)
			uv.write(k, QuadTexCoords[k], 8);
	}
	mesh->PrimitiveStream =
		video::CPrimitiveStream(indices, 0, 6, 0, 4, video::EIT_16BIT, video::EPT_TRIANGLES);
	// Set last, so a failed build leaves Mesh null and the next prepare tries again.
	Mesh = mesh;
	return true;
}

bool CParticleBillboardTemplate::prepare(video::IVideoDriver* driver, s32 maxParticles)
{
	if (!driver)
		return false;
	if (!Mesh && !buildMesh(driver))
		return false;
	if (!Indices)
		Indices = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, true);
	if (!Indices)
		return false;
	// A request for 20000 becomes 16384: four vertices each make 65536, whose last index, 65535,
	// still fits in u16.
	const s32 wanted = maxParticles > MostQuads ? MostQuads : maxParticles;
	if (wanted > MaxParticles)
	{
		fillIndices(*Indices, QuadIndices, 6, 4, wanted);
		MaxParticles = wanted;
	}
	return true;
}

void CParticleBillboardTemplate::release()
{
	Indices.reset();
	Mesh.reset();
	// Back to 0 so that the next prepare fills the new, empty index buffer; a kept maximum would
	// make it skip that.
	MaxParticles = 0;
}

boost::intrusive_ptr<video::IBuffer> CParticleBillboardTemplate::makeIndices(video::IVideoDriver* driver,
	const u16* indices, u32 indexCount, u32 vertexCount, s32 count)
{
	boost::intrusive_ptr<video::IBuffer> buffer =
		driver ? driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, 0, nullptr, true)
			   : boost::intrusive_ptr<video::IBuffer>();
	// With nothing to write, such as a count of 0, the caller gets the buffer unfilled and not
	// null.
	if (buffer)
		fillIndices(*buffer, indices, indexCount, vertexCount, count);
	return buffer;
}

void CParticleBillboardTemplate::fillIndices(video::IBuffer& buffer, const u16* indices, u32 indexCount,
	u32 vertexCount, s32 count)
{
	if (!indices || !vertexCount || count <= 0)
		return;
	// For 24 vertices the reach is 2730 copies; above 65536 vertices it is 0 and the buffer is
	// left as it was.
	const u32 reach = 65536u / vertexCount;
	const u32 copies = static_cast<u32>(count) < reach ? static_cast<u32>(count) : reach;
	const u32 bytes = copies * indexCount * 2;
	if (!bytes)
		return;
	u16* out = reinterpret_cast<u16*>(new u8[bytes]);
	// Copy 2 of the quad starts at vertex 8 and gets 8, 9, 10, 8, 10, 11.
	for (u32 i = 0; i < copies; ++i)
		for (u32 k = 0; k < indexCount; ++k)
			out[i * indexCount + k] = static_cast<u16>(i * vertexCount + indices[k]);
	buffer.reset(bytes, out, true);
}

} // namespace collada
} // namespace pelune
