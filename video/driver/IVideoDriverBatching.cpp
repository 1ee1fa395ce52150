/*
 * Collects small triangle draws that can share one batch material into an append buffer and
 * submits them as one indexed triangle list. setBatchedMaterial picks the baker and snapshots the
 * caller's material; appendBatch or appendQuadStrip then adds vertices and 16-bit indices;
 * drawPendingBatch submits them and moves to the next buffer in the ring. A draw that can't be
 * baked goes through drawUnbatched, which normally draws the pending batch first to keep the
 * order. EIF_CONFIGURE_BATCH_BUFFER is the shared signal that the current buffer still has to be
 * laid out by the baker, so it is checked before anything is appended.
 */
#include <algorithm>
#include <cstring>

#include "core/CMatrix4.h"
#include "core/ProcessBuffer.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBatchBaker.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{
namespace
{

// Marks "no technique" in BatchedTechnique, and in CurrentTechnique while there is no batch
// material.
const u8 NoBatchTechnique = 0xFF;
const u32 AllAttributes = 0xFFFFFFFFu;

// A 2D frame's quads of one material go out in one draw: 16-bit indices reach 16,383 quads of
// four vertices, each of at most 24 bytes (position, colour, texture coordinate).
const u32 QuadsPer2DBatch = 16384;
// 16384 * 4 * 24 = 1,572,864 bytes of vertices; the matching 16-bit indices take 16384 * 6 * 2 =
// 196,608 bytes.
const u32 Batch2DVertexBytes = QuadsPer2DBatch * 4 * 24;
const u32 Batch2DIndexBytes = QuadsPer2DBatch * 6 * 2;

// The immediate quad vertex: texture coordinate, colour, position.
const u32 QuadVertexBytes = 24;
const u32 QuadTexCoordAt = 0;
const u32 QuadColourAt = 8;
const u32 QuadPositionAt = 12;
// Stream offsets are not negative, so -1 can mean that the layout has no such value and the copy
// loop skips it.
const s32 Unplaced = -1;

//! Where a batch buffer keeps the three values of a quad vertex.
struct SQuadPlaces
{
	s32 Position = Unplaced;
	s32 TexCoord = Unplaced;
	s32 Colour = Unplaced;
};

// Only a layout of the plain 2D values, in the append formats, takes quads as they are.
bool placeQuadValues(const CAppendMeshBuffer& buffer, SQuadPlaces& places)
{
	const SVertexStream* streams = buffer.VertexStreams->getStreams();
	for (u8 index : buffer.ConfiguredStreams)
	{
		const SVertexStream& s = streams[index];
		// The quad writer steps through one interleaved buffer with a single stride, so a stream
		// stored elsewhere or stepped differently rules the layout out.
		if (s.Buffer != buffer.VertexBuffer || s.Stride != buffer.VertexStride)
			return false;
		const s32 offset = static_cast<s32>(s.Offset);
		if (s.Attribute == EVA_POSITION && s.ValueType == EVAVT_FLOAT && s.ValueCount == 3)
			places.Position = offset;
		else if (s.Attribute == EVA_TEXCOORD0 && s.ValueType == EVAVT_FLOAT && s.ValueCount == 2)
			places.TexCoord = offset;
		else if (s.Attribute == EVA_COLOR0 && s.ValueType == EVAVT_UBYTE && s.ValueCount == 4)
			places.Colour = offset;
		else
			return false;
	}
	return buffer.VertexBuffer && buffer.IndexBuffer;
}

// The buffer's fits(4, 2) with one division in place of three.
bool roomForQuad(const CAppendMeshBuffer& buffer)
{
	// The subtractions are unsigned and rely on the used bytes never exceeding the capacity. A
	// quad needs 4 vertices and 6 indices; at stride 24 with 96 bytes used, the last test is 4 + 4
	// against MaxVertices.
	return buffer.VertexCapacity - buffer.VertexUsed >= 4 * buffer.VertexStride &&
		   buffer.IndexCapacity - buffer.IndexUsed >= 6 * buffer.IndexSize &&
		   buffer.VertexUsed / buffer.VertexStride + 4 <= CAppendMeshBuffer::MaxVertices;
}

// Only these types come out of the baker as triangle lists: quads and quad strips get no
// indices written, so reserving room for them would draw stale index slots.
bool isBatchableType(u16 type)
{
	return type == EPT_TRIANGLE_STRIP || type == EPT_TRIANGLE_FAN || type == EPT_TRIANGLES;
}

// Batching is decided by the first pass alone. Null means no renderer, a technique out of range or
// a technique without passes.
IShader* firstPassShader(const CMaterial* material, u8 technique)
{
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	if (!renderer || technique >= renderer->getTechniqueCount() || renderer->getPassCount(technique) == 0)
		return 0;
	return renderer->getTechniquePasses(technique)[0].Shader.get();
}

} // namespace

// Lays out the current buffer afresh but draws nothing, so vertices baked under the previous baker
// must be drawn before the call, as setBatchedMaterial does with flush.
void IVideoDriver::resetBatchMaterial(CMaterial* material, u8 technique)
{
	if (!material)
	{
		BatchBaker = 0;
		BatchMaterial = 0;
		return;
	}
	IShader* shader = firstPassShader(material, technique);
	if (!shader)
	{
		BatchBaker = 0;
		BatchMaterial = 0;
		return;
	}
	// The baker is made on first use and kept by the shader. If there is still none, both members
	// are cleared and later draws go unbatched.
	if (!shader->getBatchBaker())
		shader->initBatchBaker(shader->getHashValue());
	BatchBaker = shader->getBatchBaker();
	if (!BatchBaker)
	{
		BatchMaterial = 0;
		return;
	}
	BatchMaterial = BatchBaker->getBatchMaterial(material, technique);
	if (CurrentBatchBuffer)
		BatchBaker->configureAppendBuffer(*CurrentBatchBuffer);
}

// Draws nothing itself, so a batch that should still appear has to be drawn beforehand. The
// material copy is a plain owned pointer and must be destroyed by hand; BatchedMaterial merely
// points at the caller's material.
void IVideoDriver::releaseBatchState()
{
	BatchMaterial = 0;
	BatchBaker = 0;
	BatchedMaterial = 0;
	BatchedTechnique = NoBatchTechnique;
	if (BatchedMaterialCopy)
		CMaterial::destroyHeap(BatchedMaterialCopy);
	BatchedMaterialCopy = 0;
}

void IVideoDriver::configureBatchBufferIfAsked()
{
	if (!(InternalFlags & EIF_CONFIGURE_BATCH_BUFFER))
		return;
	// Cleared even when there is no baker: resetBatchMaterial lays out the current buffer when it
	// takes one.
	InternalFlags &= ~EIF_CONFIGURE_BATCH_BUFFER;
	if (BatchBaker && CurrentBatchBuffer)
		BatchBaker->configureAppendBuffer(*CurrentBatchBuffer);
}

void IVideoDriver::setBatchedMaterial(CMaterial* material, u8 technique,
									  const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap)
{
	// A set changed bit makes the same pointer count as new, since the copy would be out of date;
	// technique 2 tests bit value 4. Techniques from 8 up never count as already batched.
	const bool alreadyBatched = material && material == BatchedMaterial && technique < 8 &&
								!(material->getParametersChangedMask() & (1u << technique)) &&
								technique == CurrentTechnique;
	if (!BatchBaker)
		resetBatchMaterial(material, technique);
	else if (!alreadyBatched && !BatchBaker->isCompatible(material, technique))
	{
		// The pending batch must go out while the old baker and batch material are still in place.
		// A compatible material skips this and joins the open batch.
		flush();
		resetBatchMaterial(material, technique);
	}
	else if ((InternalFlags & EIF_CONFIGURE_BATCH_BUFFER) && CurrentBatchBuffer)
		BatchBaker->configureAppendBuffer(*CurrentBatchBuffer);

	if (!alreadyBatched)
	{
		if (BatchedMaterialCopy)
			CMaterial::destroyHeap(BatchedMaterialCopy);
		BatchedMaterialCopy = 0;
		BatchedMaterial = 0;
		BatchedTechnique = NoBatchTechnique;
		if (material)
		{
			// Baking and unbatched draws read this copy, so later edits to the caller's material
			// don't reach them. Clearing the changed bit afterwards lets the next call notice new
			// edits.
			BatchedMaterialCopy = material->cloneHeap();
			BatchedMaterial = material;
			BatchedTechnique = technique;
			material->clearParametersChanged(technique);
		}
	}
	InternalFlags &= ~EIF_CONFIGURE_BATCH_BUFFER;

	// The map describes the caller's streams, so its owner is the caller's renderer, although the
	// batch material is the one committed next.
	setCurrentAttributeMap(attributeMap, material ? material->getMaterialRenderer().get() : 0);
	if (BatchMaterial)
		commitMaterial(BatchMaterial.get(), 0);
	else
	{
		CurrentMaterial = 0;
		CurrentTechnique = NoBatchTechnique;
	}
}

void IVideoDriver::drawUnbatched(const boost::intrusive_ptr<CVertexStreams>& streams,
								 const CPrimitiveStream& primitives, CDriverBinding** binding)
{
	// Pending triangles were submitted earlier and are drawn first, while the batch material is
	// still committed. With EVDO_KEEP_BATCH_OPEN they stay queued, and this draw overtakes them.
	if (!(Options & EVDO_KEEP_BATCH_OPEN))
	{
		drawPendingBatch();
		configureBatchBufferIfAsked();
	}
	if (BatchedMaterialCopy)
		commitMaterial(BatchedMaterialCopy, BatchedTechnique);
	drawImpl(streams, primitives, binding);
	// The next batch, open or new, is drawn with the batch material.
	if (BatchMaterial)
		commitMaterial(BatchMaterial.get(), 0);
}

// Returns true on every path: the draw is either baked or drawn at once.
bool IVideoDriver::appendBatch(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
							   CDriverBinding** binding)
{
	// Wraps to a huge number if the range is reversed, hence the separate VertexEnd >= VertexStart
	// test.
	const u32 vertexCount = primitives.VertexEnd - primitives.VertexStart;
	const bool batchable = primitives.VertexEnd >= primitives.VertexStart && vertexCount <= MaxBatchableVertices &&
						   isBatchableType(primitives.PrimitiveType) &&
						   (!primitives.IndexBuffer || primitives.IndexType == EIT_16BIT);
	// Without a baker or a buffer there is nowhere to bake into.
	if (!batchable || !BatchBaker || !BatchMaterial || !CurrentBatchBuffer || !streams)
	{
		drawUnbatched(streams, primitives, binding);
		return true;
	}

	// A flush may have left the next buffer unconfigured while the material stayed.
	configureBatchBufferIfAsked();
	const u32 primitiveCount = primitives.getPrimitiveCount();
	if (!CurrentBatchBuffer->fits(vertexCount, primitiveCount))
	{
		drawPendingBatch();
		configureBatchBufferIfAsked();
	}
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	// Checked again because even an emptied buffer may be too small for this draw, and mapping can
	// fail; both cases draw directly.
	if (!buffer->fits(vertexCount, primitiveCount) || !buffer->map())
	{
		drawUnbatched(streams, primitives, binding);
		return true;
	}

	const u8* sourceMap = CurrentAttributeMap && *CurrentAttributeMap ? (*CurrentAttributeMap)->getEntries()
																	 : defaultAttributeMap(*streams);

	// Used bytes become element positions: 96 bytes at stride 24 give vertex 4, and 12 bytes of
	// 2-byte indices give triangle 2. Baking 4 vertices and 2 triangles there raises the used
	// bytes to 192 and 24.
	const u32 firstVertex = buffer->VertexUsed / buffer->VertexStride;
	const u32 firstTriangle = buffer->IndexUsed / buffer->IndexSize / 3;
	BatchBaker->bake(streams, primitives, BatchedMaterialCopy, BatchedTechnique, sourceMap, buffer->VertexStreams,
					 buffer->PrimitiveStream, BatchMaterial.get(), BatchBaker->getVertexAttributeMap()->getEntries(),
					 this, primitives.VertexStart, primitives.VertexEnd, 0, primitiveCount, firstVertex, firstTriangle,
					 AllAttributes);
	buffer->VertexUsed = std::max(buffer->VertexUsed, buffer->VertexStride * (firstVertex + vertexCount));
	buffer->IndexUsed = std::max(buffer->IndexUsed, (firstTriangle + primitiveCount) * 3 * buffer->IndexSize);
	return true;
}

// Vertices are copied untransformed, so the world matrix must be the identity and the baker one
// that copies plain vertices. False leaves the quad to the caller, though the pending batch may
// already have been drawn to make room.
bool IVideoDriver::appendQuadStrip(const u8* vertices)
{
	if (!(Options & EVDO_BATCHING) || !BatchBaker || !BatchMaterial || !CurrentBatchBuffer ||
		MaxBatchableVertices < 4 || !BatchBaker->copiesPlainVertices() || (CurrentAttributeMap && *CurrentAttributeMap) ||
		!getTransform(ETS_WORLD).isIdentity())
		return false;
	configureBatchBufferIfAsked();
	SQuadPlaces places;
	if (!placeQuadValues(*CurrentBatchBuffer, places))
		return false;
	if (!roomForQuad(*CurrentBatchBuffer))
	{
		drawPendingBatch();
		configureBatchBufferIfAsked();
		// The next buffer may have another layout; without the reset, a value it lacks would keep
		// the old offset.
		places = SQuadPlaces();
		if (!placeQuadValues(*CurrentBatchBuffer, places))
			return false;
	}
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	// The index position below uses PrimitiveStream.Offset, which applies to the mapped indices
	// only if the stream refers to this buffer's own index buffer.
	if (!roomForQuad(*buffer) || buffer->PrimitiveStream.IndexBuffer != buffer->IndexBuffer || !buffer->map())
		return false;

	const u32 stride = buffer->VertexStride;
	const u32 firstVertex = buffer->VertexUsed / stride;
	const u32 firstTriangle = buffer->IndexUsed / buffer->IndexSize / 3;
	u8* out = buffer->MappedVertexData + firstVertex * stride;
	for (u32 v = 0; v < 4; ++v, out += stride, vertices += QuadVertexBytes)
	{
		if (places.Position != Unplaced)
			std::memcpy(out + places.Position, vertices + QuadPositionAt, 12);
		if (places.TexCoord != Unplaced)
		{
			// As the baker maps texture coordinates: offset 0 plus the value at scale 1.
			f32 uv[2];
			// Copied through a local array because the byte pointer promises no float alignment.
			std::memcpy(uv, vertices + QuadTexCoordAt, 8);
			uv[0] = 0.f + uv[0] * 1.f;
			uv[1] = 0.f + uv[1] * 1.f;
			std::memcpy(out + places.TexCoord, uv, 8);
		}
		if (places.Colour != Unplaced)
			std::memcpy(out + places.Colour, vertices + QuadColourAt, 4);
	}
	// The strip's two triangles, the second one turned back to the first one's winding.
	const u16 d = static_cast<u16>(firstVertex);
	// With firstVertex 4 the indices are 4, 5, 6 and 5, 7, 6.
	const u16 indices[6] = {d, static_cast<u16>(d + 1), static_cast<u16>(d + 2),
							static_cast<u16>(d + 1), static_cast<u16>(d + 3), static_cast<u16>(d + 2)};
	// A triangle takes three 2-byte indices, so firstTriangle is scaled by 6 bytes.
	std::memcpy(buffer->MappedIndexData + buffer->PrimitiveStream.Offset + 6 * firstTriangle, indices, sizeof(indices));
	buffer->VertexUsed = std::max(buffer->VertexUsed, stride * (firstVertex + 4));
	buffer->IndexUsed = std::max(buffer->IndexUsed, (firstTriangle + 2) * 3 * buffer->IndexSize);
	return true;
}

void IVideoDriver::useBatchBuffer2D(bool on)
{
	// Must precede the switch, or the vertices in the buffer being left would stay undrawn. It may
	// also advance the ring index, which is read below.
	drawPendingBatch();
	if (BatchBuffers.empty())
		return;
	if (on && !Batch2DBuffer)
	{
		// Never smaller than a usual buffer, so a draw that fits there by size has room here too.
		// The false argument makes the pointer take over the new object's reference instead of
		// adding one.
		const CAppendMeshBuffer& usual = *BatchBuffers[0];
		Batch2DBuffer = boost::intrusive_ptr<CAppendMeshBuffer>(
			new CAppendMeshBuffer(std::max(usual.VertexCapacity, Batch2DVertexBytes),
								  std::max(usual.IndexCapacity, Batch2DIndexBytes), this, EBU_CLIENT, AllAttributes),
			false);
	}
	// The ring index stands still while the 2D buffer is in use, so switching off returns to the
	// ring buffer that was next.
	CAppendMeshBuffer* wanted = on ? Batch2DBuffer.get() : BatchBuffers[CurrentBatchBufferIndex].get();
	if (wanted == CurrentBatchBuffer)
		return;
	CurrentBatchBuffer = wanted;
	// The baker lays out the buffer it batches into next.
	InternalFlags |= EIF_CONFIGURE_BATCH_BUFFER;
}

bool IVideoDriver::drawPendingBatch()
{
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	if (!buffer)
		return true;
	buffer->unmap();
	const u32 vertexCount = buffer->getVertexCount();
	const u32 indexCount = buffer->getIndexCount();
	// An empty buffer stays current, and neither the ring nor the configure flag changes.
	if (vertexCount == 0 || indexCount == 0)
		return true;

	buffer->PrimitiveStream =
		CPrimitiveStream(buffer->IndexBuffer, 0, indexCount, 0, vertexCount, EIT_16BIT, EPT_TRIANGLES);
	buffer->VertexStreams->setVertexCount(vertexCount);

	// Baked vertices are in world space already.
	const core::CMatrix4<f32> world = getTransform(ETS_WORLD);
	const bool replaceWorld = !world.isIdentity();
	if (replaceWorld)
		setTransform(ETS_WORLD, core::CMatrix4<f32>());
	// Baked vertices follow the baker's layout, so its map replaces the caller's for this draw and
	// is put back for the draw that triggered it.
	const boost::intrusive_ptr<CVertexAttributeMap>* savedMap = CurrentAttributeMap;
	const CMaterialRenderer* savedOwner = CurrentAttributeMapOwner;
	if (BatchBaker)
		setCurrentAttributeMap(&BatchBaker->getVertexAttributeMap(),
							   BatchMaterial ? BatchMaterial->getMaterialRenderer().get() : 0);
	drawImpl(buffer->VertexStreams, buffer->PrimitiveStream, 0);
	setCurrentAttributeMap(savedMap, savedOwner);
	if (replaceWorld)
		setTransform(ETS_WORLD, world);

	buffer->clear();
	// The 2D buffer is drawn from client memory and refilled at once.
	if (buffer == Batch2DBuffer.get())
		return true;
	// Steps round the ring; with two buffers the index goes 0, 1, 0.
	CurrentBatchBufferIndex = (CurrentBatchBufferIndex + 1) % static_cast<u32>(BatchBuffers.size());
	CurrentBatchBuffer = BatchBuffers[CurrentBatchBufferIndex].get();
	// Layout is only requested here; the next append or setBatchedMaterial carries it out,
	// possibly with a different baker.
	if (CurrentBatchBuffer->ConfiguredStreams != buffer->ConfiguredStreams)
		InternalFlags |= EIF_CONFIGURE_BATCH_BUFFER;
	return true;
}

} // namespace video
} // namespace pelune
