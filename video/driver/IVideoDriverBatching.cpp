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

const u8 NoBatchTechnique = 0xFF;
const u32 AllAttributes = 0xFFFFFFFFu;

// Only these types come out of the baker as triangle lists: quads and quad strips get no
// indices written, so reserving room for them would draw stale index slots.
bool isBatchableType(u16 type)
{
	return type == EPT_TRIANGLE_STRIP || type == EPT_TRIANGLE_FAN || type == EPT_TRIANGLES;
}

IShader* firstPassShader(const CMaterial* material, u8 technique)
{
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	if (!renderer || technique >= renderer->getTechniqueCount() || renderer->getPassCount(technique) == 0)
		return 0;
	return renderer->getTechniquePasses(technique)[0].Shader.get();
}

} // namespace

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
	InternalFlags &= ~EIF_CONFIGURE_BATCH_BUFFER;
	if (BatchBaker && CurrentBatchBuffer)
		BatchBaker->configureAppendBuffer(*CurrentBatchBuffer);
}

void IVideoDriver::setBatchedMaterial(CMaterial* material, u8 technique,
									  const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap)
{
	const bool alreadyBatched = material && material == BatchedMaterial && technique < 8 &&
								!(material->getParametersChangedMask() & (1u << technique)) &&
								technique == CurrentTechnique;
	if (!BatchBaker)
		resetBatchMaterial(material, technique);
	else if (!alreadyBatched && !BatchBaker->isCompatible(material, technique))
	{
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
			BatchedMaterialCopy = material->cloneHeap();
			BatchedMaterial = material;
			BatchedTechnique = technique;
			material->clearParametersChanged(technique);
		}
	}
	InternalFlags &= ~EIF_CONFIGURE_BATCH_BUFFER;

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

bool IVideoDriver::appendBatch(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
							   CDriverBinding** binding)
{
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
	if (!buffer->fits(vertexCount, primitiveCount) || !buffer->map())
	{
		drawUnbatched(streams, primitives, binding);
		return true;
	}

	const u8* sourceMap = CurrentAttributeMap && *CurrentAttributeMap ? (*CurrentAttributeMap)->getEntries()
																	 : defaultAttributeMap(*streams);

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

bool IVideoDriver::drawPendingBatch()
{
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	if (!buffer)
		return true;
	buffer->unmap();
	const u32 vertexCount = buffer->getVertexCount();
	const u32 indexCount = buffer->getIndexCount();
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
	CurrentBatchBufferIndex = (CurrentBatchBufferIndex + 1) % static_cast<u32>(BatchBuffers.size());
	CurrentBatchBuffer = BatchBuffers[CurrentBatchBufferIndex].get();
	if (CurrentBatchBuffer->ConfiguredStreams != buffer->ConfiguredStreams)
		InternalFlags |= EIF_CONFIGURE_BATCH_BUFFER;
	return true;
}

} // namespace video
} // namespace pelune
