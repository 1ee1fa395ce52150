/*
 * Lets meshes whose materials match be merged and drawn with one shared material. The first
 * material given to getBatchMaterial supplies the shader, state and parameter definitions for a
 * private one-pass renderer, and later ones update its state and values. isCompatible compares
 * candidates with that material, so it refuses everything until it exists. configureAppendBuffer
 * derives the merged vertex layout from the shader's attributes, and bake writes rebased
 * primitives and converted vertices into the destination.
 */
#include "batch/CGenericBaker.h"

#include <cstring>
#include <vector>

#include "batch/BatchUtilities.h"
#include "batch/VertexConversion.h"
#include "core/SIDedCollection.h"
#include "core/randomString.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{
namespace
{

// Marks a baker that has no renderer yet, and is also the id that addMaterialRenderer is checked
// against for failure.
const u16 NoRenderer = core::InvalidId16;

// Gives null when there is no renderer, the technique is out of range or it has no passes, so
// callers need a single check.
const SRenderPass* firstPass(const CMaterial* material, u8 technique)
{
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	if (!renderer || technique >= renderer->getTechniqueCount() || renderer->getPassCount(technique) == 0)
		return nullptr;
	return renderer->getTechniquePasses(technique);
}

// Compares the state as raw bytes, so a difference in any field makes two passes unequal.
bool sameRenderState(const SRenderPass& a, const SRenderPass& b)
{
	return std::memcmp(&a.RenderState, &b.RenderState, sizeof(a.RenderState)) == 0;
}

void refreshHash(CMaterial* material, u8 technique)
{
	// The dirty mask is read as one bit per technique, so technique 2 tests bit value 4.
	// Recomputing only when the bit is set keeps repeated comparisons cheap.
	if (technique < 8 && (material->getHashDirtyMask() & (1u << technique)))
		material->updateHashCode(technique);
}

} // namespace

CGenericBaker::CGenericBaker(const IShader* shader)
	: Shader(shader), AttributeMap(new CVertexAttributeMap(boost::intrusive_ptr<const CVertexStreams>())),
	  BatchRendererId(NoRenderer)
{
}

CGenericBaker::~CGenericBaker() = default;

void CGenericBaker::registerAsShaderBaker()
{
	// Installs a factory on the shader class; each call creates a new baker bound to the shader
	// passed in.
	IShader::setBatchBakerCreator([](const IShader* shader) -> IBatchBaker* { return new CGenericBaker(shader); });
}

bool CGenericBaker::isCompatible(CMaterial* material, u8 technique)
{
	if (!material || !BatchMaterial)
		return false;
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	const CMaterialRenderer* batchRenderer = BatchMaterial->getMaterialRenderer().get();
	if (!renderer || technique >= renderer->getTechniqueCount())
		return false;
	// Both hashes must be current before they are compared, or a recent parameter change could go
	// unnoticed. The batch material is always read at technique 0, the only one it is built with.
	refreshHash(BatchMaterial.get(), 0);
	refreshHash(material, technique);
	if (material->getHashCode(technique) != BatchMaterial->getHashCode(0))
		return false;
	const u8 passCount = renderer->getPassCount(technique);
	// The batch renderer is built with one pass, so a technique with two passes is refused here.
	if (passCount != batchRenderer->getPassCount(0))
		return false;
	const SRenderPass* passes = renderer->getTechniquePasses(technique);
	const SRenderPass* batchPasses = batchRenderer->getTechniquePasses(0);
	// Equal hashes do not prove equality, so shaders, states and finally parameter values are
	// compared in full.
	for (u8 p = 0; p < passCount; ++p)
		if (passes[p].Shader != batchPasses[p].Shader || !sameRenderState(passes[p], batchPasses[p]))
			return false;
	return BatchMaterial->areParametersEqual(0, passCount, *material, technique);
}

bool CGenericBaker::createBatchRenderer(const CMaterial* material, u8 technique)
{
	// The driver comes from the material's own renderer, so the new renderer is registered with
	// the same manager.
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	const SRenderPass* pass = firstPass(material, technique);
	IVideoDriver* driver = renderer ? renderer->getDriver() : nullptr;
	if (!pass || !driver)
		return false;
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();

	// One technique of one pass with the material's shader and state, over the same
	// parameter definitions, so that parameter numbers match between the two.
	detail::material_renderer_manager::SPassDesc passDesc;
	passDesc.RenderState = pass->RenderState;
	passDesc.Shader = pass->Shader;
	detail::material_renderer_manager::STechniqueDesc techniqueDesc = {"ZeTechnique", 1, &passDesc};
	detail::material_renderer_manager::STechniqueList list = {1, &techniqueDesc};
	std::vector<const SShaderParameterDef*> defs;
	for (u16 i = 0; i < renderer->getParameterCount(); ++i)
		defs.push_back(&renderer->getParameterDefs()[i]);
	// A random name keeps the renderers of different bakers from clashing in the shared manager.
	const core::stringc name = core::randomString(20);
	const u16 id = manager->addMaterialRenderer(name.c_str(), list, renderer->getParameterCount(),
												defs.empty() ? nullptr : defs.data(), renderer->getValueBlockSize(),
												renderer->getParameterMap(technique, 0));
	if (id == NoRenderer)
		return false;
	BatchRendererId = id;
	BatchMaterial = manager->getMaterialInstance(id, false);
	return BatchMaterial != nullptr;
}

// A null material just returns the current batch material, which may be null. Otherwise the result
// takes on the state and parameter values of the material passed, so it reflects the latest call.
boost::intrusive_ptr<CMaterial> CGenericBaker::getBatchMaterial(CMaterial* material, u8 technique)
{
	if (!material)
		return BatchMaterial;
	if (!BatchMaterial)
	{
		// On failure BatchMaterial stays null, and the next call tries to create it again.
		if (!createBatchRenderer(material, technique))
			return nullptr;
	}
	else if (const SRenderPass* pass = firstPass(material, technique))
	{
		CMaterialRenderer* batchRenderer = BatchMaterial->getMaterialRenderer().get();
		// The state is written only when it differs, sparing the shared renderer a needless
		// change.
		if (!sameRenderState(*pass, *batchRenderer->getTechniquePasses(0)))
			batchRenderer->setRenderState(0, 0, pass->RenderState);
	}
	refreshHash(BatchMaterial.get(), 0);
	initParameters(material, technique);
	return BatchMaterial;
}

void CGenericBaker::initParameters(const CMaterial* material, u8)
{
	const u16 count = BatchMaterial->getMaterialRenderer()->getParameterCount();
	// Copying by equal index relies on both renderers having the same parameter definitions, as
	// createBatchRenderer arranges for its source material.
	for (u16 i = 0; i < count; ++i)
		core::copyParameter(*BatchMaterial, i, *material, i);
}

void CGenericBaker::configureAppendBuffer(CAppendMeshBuffer& appendBuffer)
{
	appendBuffer.reset();
	u8 entries[EVA_COUNT];
	// Slots that the shader does not name keep 0xFF; each named attribute is mapped to the stream
	// of its own number.
	std::memset(entries, 0xFF, sizeof(entries));
	u32 offset = 0;
	const SShaderVertexAttributeDef* attributes = Shader ? Shader->getVertexAttributeDefs() : nullptr;
	const u8 count = Shader ? Shader->getVertexAttributeCount() : 0;
	for (u8 i = 0; i < count; ++i)
	{
		const u16 a = attributes[i].Attribute;
		if (a >= EVA_COUNT)
			continue;
		entries[a] = static_cast<u8>(a);
		const batch::SAppendLayout layout = batch::getAppendLayout(a);
		// An attribute without an append layout keeps its map entry but takes no room in the
		// vertex.
		if (!layout.Bytes)
			continue;
		appendBuffer.configureStream(static_cast<u8>(a), static_cast<s32>(offset),
									 static_cast<E_VERTEX_ATTRIBUTE_VALUE_TYPE>(layout.ValueType), layout.Components);
		// Attributes are packed in the shader's order. Sizes of 12, 4 and 8 bytes give offsets 0,
		// 12 and 16, and the final offset of 24 becomes the stride.
		offset += layout.Bytes;
	}
	*AttributeMap = CVertexAttributeMap(entries);
	appendBuffer.adjustStride(static_cast<u16>(offset));
}

void CGenericBaker::bake(const boost::intrusive_ptr<CVertexStreams>& sourceStreams,
						 const CPrimitiveStream& sourcePrimitives, const CMaterial* material, u8 technique,
						 const u8* sourceAttributeMap, const boost::intrusive_ptr<CVertexStreams>& destinationStreams,
						 CPrimitiveStream& destinationPrimitives, const CMaterial*, const u8* destinationAttributeMap,
						 const IVideoDriver* driver, u32 vertexStart, u32 vertexEnd, u32 firstPrimitive,
						 u32 primitiveCount, u32 destinationVertex, u32 destinationTriangle, u32 attributeMask)
{
	// The primitives run from firstPrimitive to firstPrimitive + primitiveCount.
	core::overridePrimitiveStream(sourcePrimitives, firstPrimitive, firstPrimitive + primitiveCount,
								  destinationPrimitives, destinationTriangle,
								  static_cast<s32>(destinationVertex) - static_cast<s32>(vertexStart));
	// The primitives are already written at this point, so a call without a material, streams or
	// driver still fills that part. Their vertex offset is signed because it can be negative:
	// start 100 moved to 40 gives -60, taking index 105 to 45.
	if (!material || !sourceStreams || !destinationStreams || !driver)
		return;
	const SRenderPass* pass = firstPass(material, technique);
	if (!pass || !pass->Shader)
		return;
	batch::SVertexConversion conversion;
	conversion.Source = sourceStreams.get();
	conversion.Destination = destinationStreams.get();
	conversion.SourceMap = sourceAttributeMap;
	conversion.DestinationMap = destinationAttributeMap;
	conversion.Material = material;
	conversion.Shader = pass->Shader.get();
	// The driver's current world matrix is used, so the caller must set the transform of the mesh
	// before baking it.
	conversion.World = &driver->getTransform(ETS_WORLD);
	// The source range is narrowed to 16 bits, so both ends must be at most 65535; the destination
	// vertex keeps its full width.
	conversion.VertexStart = static_cast<u16>(vertexStart);
	conversion.VertexEnd = static_cast<u16>(vertexEnd);
	conversion.DestinationVertex = destinationVertex;
	conversion.AttributeMask = attributeMask;
	batch::convertVertices(conversion);
}

} // namespace video
} // namespace pelune
