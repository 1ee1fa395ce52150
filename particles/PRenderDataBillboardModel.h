/*
 * Prepares the vertex and index ranges that the driver draws for a particle system.
 * initPRenderDataModel lays the output streams out after the mesh's attributes and works out the
 * memory they need, which setRenderBuffer can then supply. In each frame applyPRenderData has to
 * run before getRenderData, because the bakers take the particles in the order the sort left them.
 * The result lives in Data, which getRenderData refills and returns by address, so a later call
 * changes what an earlier caller holds.
 */
#ifndef PELUNE_PS_PRENDERDATABILLBOARDMODEL_H
#define PELUNE_PS_PRENDERDATABILLBOARDMODEL_H

#include <algorithm>
#include <limits>

#include <boost/intrusive_ptr.hpp>

#include "core/aabbox3d.h"
#include "core/CMatrix4.h"
#include "particles/IParticleContext.h"
#include "particles/PRenderData.h"
#include "particles/PSBillboardBaker.h"
#include "particles/PSGenericBaker.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/IBuffer.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace ps
{

//! The render data of a system: sort keys and the world box every frame, and the bake of
//! camera-facing quads (Billboards) or of a particle mesh into the output streams.
template <class P, bool Billboards>
class PRenderDataBillboardModel : public virtual IParticleContext<P>
{
public:
	PRenderDataBillboardModel()
	{
		this->registerPParameter(RenderMesh, "RenderMesh");
		this->registerPParameter(RenderMaterial, "RenderMaterial");
		this->registerPParameter(ViewMatrix, "ViewMatrix");
		this->registerPParameter(BBox, "BBox");
		this->registerPParameter(AllocateBuffer, "AllocateBuffer");
		this->registerPParameter(RenderBuffer, "RenderBuffer");
		this->registerPParameter(RBufferSizeNeeded, "RBufferSizeNeeded");
		this->registerPParameter(OutIndexBuffer, "OutIndexBuffer");
		this->registerPParameter(OutVertexBuffer, "OutVertexBuffer");
	}
	~PRenderDataBillboardModel() override { freeOwnedBuffer(); }

	void initPRenderDataModel() override
	{
		if (!RenderMesh || !RenderMaterial || !RenderMesh->VertexStreams)
			return;
		setRenderDataInfo(*RenderMesh);
		// MaxParticles is not a member here, so it is fetched by name; when it is absent or not
		// positive, the needed size becomes 0.
		const s32* maxParticles = static_cast<const s32*>(this->getParameter("MaxParticles"));
		const s32 most = maxParticles && *maxParticles > 0 ? *maxParticles : 0;
		// With a 24-byte stride and 4 vertices a particle takes 96 bytes, so 100 particles need
		// 9600.
		RBufferSizeNeeded = Data.BytesPerParticle * static_cast<u32>(most);
		Data.Primitives.IndexType = video::EIT_16BIT;
		Data.Primitives.IndexCount = 0;
		Data.Primitives.VertexStart = 0;
		Data.Primitives.VertexEnd = 0;
		Data.Primitives.IndexBuffer = OutIndexBuffer;
	}

	void initPRenderData(P*, P*) override {}

	//! Keys are squared distances from the eye; the farthest particle is drawn first.
	void applyPRenderData(P* first, P* end) override
	{
		const f32 big = std::numeric_limits<f32>::max();
		// The box starts inside out so that the first particle sets both edges. It encloses
		// positions only, not particle sizes, and stays inverted when there are no particles.
		BBox = core::aabbox3d<f32>(big, big, big, -big, -big, -big);
		const core::vector3d<f32> eye = eyeOf(ViewMatrix);
		for (P* p = first; p != end; ++p)
		{
			p->sortKey = (eye - p->position).getLengthSQ();
			BBox.MinEdge.set(std::min(BBox.MinEdge.X, p->position.X), std::min(BBox.MinEdge.Y, p->position.Y),
				std::min(BBox.MinEdge.Z, p->position.Z));
			BBox.MaxEdge.set(std::max(BBox.MaxEdge.X, p->position.X), std::max(BBox.MaxEdge.Y, p->position.Y),
				std::max(BBox.MaxEdge.Z, p->position.Z));
		}
		// This moves the particles themselves, so a pointer or index to one does not hold across
		// frames. Equal keys may end up in either order.
		std::sort(first, end, [](const P& a, const P& b) { return a.sortKey > b.sortKey; });
	}

	//! The eye of a view matrix: its inverse's translation (the view's own translation
	//! when it has no inverse).
	static core::vector3d<f32> eyeOf(const core::CMatrix4<f32>& view)
	{
		core::CMatrix4<f32> inverse;
		if (view.getInverse(inverse))
			return core::vector3d<f32>(inverse[12], inverse[13], inverse[14]);
		return core::vector3d<f32>(view[12], view[13], view[14]);
	}

	//! Particles one draw holds: the live ones, as far as the index buffer and 16-bit
	//! vertex numbers reach.
	u32 getDrawableParticleCount() const override
	{
		const u32 perParticle = verticesPerParticle();
		const u32 indices = RenderMesh ? RenderMesh->PrimitiveStream.IndexCount : 0;
		// Besides covering missing buffers, this keeps both divisions below from dividing by zero.
		if (!perParticle || !indices || !OutIndexBuffer)
			return 0;
		u32 n = static_cast<u32>(this->Particles.size());
		// An index takes 2 bytes, matching EIT_16BIT: with 6 indices a particle, 1200 bytes hold
		// 1200 / 12 = 100 particles.
		n = std::min(n, OutIndexBuffer->getSize() / (2 * indices));
		// Four vertices a particle allow 65536 / 4 = 16384 particles, whose last vertex number is
		// 65535.
		return std::min(n, 65536u / perParticle);
	}

	u32 verticesPerParticle() const override
	{
		if (!RenderMesh || !RenderMesh->VertexStreams)
			return 0;
		return RenderMesh->VertexStreams->getVertexCount();
	}

	PRenderData* getRenderData(int) override
	{
		const u32 count = getDrawableParticleCount();
		if (!Data.Streams || !RenderMesh)
			return &Data;
		// Billboards is a template constant, but both calls are still compiled, so P has to suit
		// both bakers.
		const bool baked = Billboards ? PSBillboardBaker<P>::bake(*this, *Data.Streams, ViewMatrix, count)
									  : PSGenericBaker<P>::bake(*this, *RenderMesh->VertexStreams, *Data.Streams, count);
		// A failed bake gives empty ranges, so stale vertices are not drawn.
		const u32 drawn = baked ? count : 0;
		const u32 vertices = drawn * verticesPerParticle();
		Data.Streams->setVertexCount(vertices);
		Data.Primitives.VertexStart = 0;
		Data.Primitives.VertexEnd = vertices;
		// Nothing here writes indices; OutIndexBuffer has to hold them already for as many
		// consecutive particles as are drawn.
		Data.Primitives.IndexCount = drawn * RenderMesh->PrimitiveStream.IndexCount;
		Data.Primitives.IndexBuffer = OutIndexBuffer;
		return &Data;
	}

	const boost::intrusive_ptr<video::CVertexStreams>& getRenderVertexStreams() const override { return Data.Streams; }
	u32 getRenderBufferSizeNeeded() const override { return RBufferSizeNeeded; }

	void setRenderBuffer(void* memory, u32 length) override
	{
		if (!memory)
			return;
		// This must come before the two assignments below: it needs the old flag and the old
		// pointer to decide what to free.
		freeOwnedBuffer();
		// The new memory stays the caller's, and the destructor will not free it.
		AllocateBuffer = false;
		RenderBuffer = memory;
		RenderBufferLength = length;
		if (OutVertexBuffer)
			OutVertexBuffer->reset(length, memory, false);
	}

	// Not owned: this class never deletes the mesh, which has to outlive its use here.
	scene::CMeshBuffer* RenderMesh = nullptr;
	boost::intrusive_ptr<video::CMaterial> RenderMaterial;
	PRenderData Data;
	core::CMatrix4<f32> ViewMatrix;
	core::aabbox3d<f32> BBox = core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1);
	// True means RenderBuffer is this object's to free.
	bool AllocateBuffer = true;
	void* RenderBuffer = nullptr;
	u32 RenderBufferLength = 0;
	u32 RBufferSizeNeeded = 0;
	boost::intrusive_ptr<video::IBuffer> OutIndexBuffer;
	//! The buffer the output streams are laid out on (the node's, made by its driver).
	boost::intrusive_ptr<video::IBuffer> OutVertexBuffer;

private:
	//! Output streams of the mesh's attributes, laid out on a vertex buffer of their own.
	void setRenderDataInfo(const scene::CMeshBuffer& mesh)
	{
		const u32 mask = mesh.VertexStreams->getActiveAttributeMask();
		// Existing streams are reused when they already carry all the mesh's attributes; extra
		// ones do no harm, as setupStreams gets the mesh's mask.
		if (!Data.Streams || (Data.Streams->getAttributeMask() & mask) != mask)
			Data.Streams = video::CVertexStreams::allocate(mask);
		if (OutVertexBuffer)
			OutVertexBuffer->reset(0, nullptr, true);
		// Without an output buffer the stride is 0, and so are BytesPerParticle and the needed
		// size.
		const u32 stride = OutVertexBuffer ? Data.Streams->setupStreams(OutVertexBuffer, mask) : 0;
		Data.BytesPerParticle = stride * mesh.VertexStreams->getVertexCount();
	}

	void freeOwnedBuffer()
	{
		// Memory given through setRenderBuffer is skipped here because that call clears the flag.
		// After freeing, the vertex buffer is reset as well, so that it does not keep the freed
		// address.
		if (AllocateBuffer && RenderBuffer)
		{
			PeluneFree(RenderBuffer);
			RenderBuffer = nullptr;
			if (OutVertexBuffer)
				OutVertexBuffer->reset(0, nullptr, true);
		}
	}
};

} // namespace ps
} // namespace pelune

#endif
