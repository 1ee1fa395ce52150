/*
 * Carries the shared half of rendering: it tracks the current and the committed material, routes
 * draws into a batch or straight to drawImpl(), validates texture requests and counts the work of
 * a frame. A caller sets a material and then draws; with EVDO_BATCHING on, both calls go to the
 * batching side, and flush() or switching the option off draws what is pending. commitMaterial()
 * compares addresses with the last committed material to skip repeated work, so
 * onMaterialDestroyed() has to run before such an address is reused.
 */
#include "video/driver/IVideoDriver.h"
#include "core/SIDedCollection.h"

#include <cstring>
#include <limits>

#include "core/os.h"
#include "video/driver/CLight.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/IFramebuffer.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShaderManager.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"
#include "video/texture/PixelFormat.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/IBatchBaker.h"
#include "core/getStrings.h"

namespace pelune
{
namespace video
{

namespace
{
namespace videodriver {

const u8 NoTechnique = 0xFF;

// Clearing the lowest set bit leaves zero for a single-bit value: 64 & 63 is 0, but 96 & 95 is 64.
// Zero would pass that test too, so it is excluded first.
bool isPowerOfTwo(u32 v) { return v != 0 && (v & (v - 1)) == 0; }

} // namespace videodriver

} // namespace

u8 IVideoDriver::DefaultAttribMap[EVA_COUNT];

// Maps an attribute to the index of its stream, or 0xFF where there is none: two streams with
// attributes 0 and 3 give map[0] = 0 and map[3] = 1. If streams share an attribute, the later one
// wins. The array is static, so the next call overwrites the result.
const u8* IVideoDriver::defaultAttributeMap(const CVertexStreams& streams)
{
	std::memset(DefaultAttribMap, 0xFF, sizeof(DefaultAttribMap));
	const SVertexStream* records = streams.getStreams();
	for (u32 k = 0, n = streams.getStreamCount(); k < n; ++k)
		if (records[k].Attribute < EVA_COUNT)
			DefaultAttribMap[records[k].Attribute] = static_cast<u8>(k);
	return DefaultAttribMap;
}

IVideoDriver::IVideoDriver(IDevice* device, IShaderManager* shaderManager,
						   CMaterialRendererManager* materialRendererManager,
						   CTextureManager* textureManager,
						   CGlobalMaterialParameterManager* globalParameterManager,
						   const boost::intrusive_ptr<CLight>& defaultLight)
	: FirstDynamicLightParameter(core::InvalidId16), ActiveDynamicLights(0), DynamicLightSlots(0),
	  MaxDynamicLights(0), DefaultLight(defaultLight),
	  TextureUnits(8), PrimitivesDrawn(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0),
	  Options(EVDO_TEXTURE_MIPMAPS), Features(1u << EVDF_TEXTURE_2D), RenderMode(0), Device(device),
	  ShaderManager(shaderManager), MaterialRendererManager(materialRendererManager),
	  TextureManager(textureManager), GlobalMaterialParameterManager(globalParameterManager),
	  CurrentAttributeMap(0), CurrentAttributeMapOwner(0), CurrentMaterial(0), CommittedMaterial(0), CurrentShader(0),
	  CurrentTechnique(videodriver::NoTechnique), CommittedTechnique(videodriver::NoTechnique), CurrentBatchBuffer(0),
	  CurrentBatchBufferIndex(0), BatchedMaterialCopy(0), BatchedMaterial(0), BatchedTechnique(videodriver::NoTechnique), MaxBatchableVertices(16), StencilBits(0),
	  SceneAmbientLightParameter(core::InvalidId16), InternalFlags(0), Orientation(EOO_0)
{
	for (u32 i = 0; i < 4; ++i)
		FogColorParameters[i] = core::InvalidId16;

	if (ShaderManager)
		ShaderManager->init(this, true);

	if (!DefaultLight)
	{
		DefaultLight = CLight::allocate();
		resetDefaultDynamicLight();
	}

	if (!MaterialRendererManager)
	{
		MaterialRendererManager = new CMaterialRendererManager(this);
		InternalFlags |= EIF_OWNS_MATERIAL_RENDERER_MANAGER;
	}
	if (!TextureManager)
	{
		TextureManager = new CTextureManager(this);
		InternalFlags |= EIF_OWNS_TEXTURE_MANAGER;
	}
	if (GlobalMaterialParameterManager)
	{
		FirstDynamicLightParameter = GlobalMaterialParameterManager->getId("DynamicLight0");
		// DynamicLight0 serves as the probe for the built-in parameters of a supplied manager;
		// without it the fog and ambient ids stay invalid.
		if (FirstDynamicLightParameter != core::InvalidId16)
		{
			char name[32];
			for (u32 i = 0; i < 4; ++i)
			{
				snprintf(name, sizeof(name), "FogColor%u", i);
				FogColorParameters[i] = GlobalMaterialParameterManager->getId(name);
			}
			SceneAmbientLightParameter = GlobalMaterialParameterManager->getId("SceneAmbientLight");
		}
	}
	else
	{
		GlobalMaterialParameterManager = new CGlobalMaterialParameterManager(this);
		InternalFlags |= EIF_OWNS_GLOBAL_PARAMETER_MANAGER;
	}
}

IVideoDriver::~IVideoDriver()
{
	// Batch state is released first, while the managers still exist.
	releaseBatchState();
	if (InternalFlags & EIF_OWNS_MATERIAL_RENDERER_MANAGER)
	{
		// The bakers of its shaders hold materials of its renderers.
		MaterialRendererManager->removeAllBatchBaker();
		delete MaterialRendererManager;
	}
	if (InternalFlags & EIF_OWNS_TEXTURE_MANAGER)
		delete TextureManager;
	if (InternalFlags & EIF_OWNS_GLOBAL_PARAMETER_MANAGER)
		delete GlobalMaterialParameterManager;
	MaterialRendererManager = 0;
	TextureManager = 0;
	GlobalMaterialParameterManager = 0;
	// The shader manager has no ownership flag, unlike the three managers above: the one passed to
	// the constructor becomes the driver's to delete.
	delete ShaderManager;
	ShaderManager = 0;
}

bool IVideoDriver::beginScene()
{
	PrimitivesDrawn = 0;
	DrawCalls = 0;
	DrawCalls2D = 0;
	TextureBindings = 0;
	return true;
}

bool IVideoDriver::endScene()
{
	FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D,
							 TextureBindings);
	return true;
}

u32 IVideoDriver::getMaximalPrimitiveCount() const { return std::numeric_limits<u32>::max(); }

bool IVideoDriver::checkDriverReset() { return false; }

void IVideoDriver::setMaxTextureSize(const core::dimension2d<s32>& size)
{
	MaxTextureSize = size;
}

void IVideoDriver::setOption(u32 options, bool on)
{
	if (on)
	{
		Options |= options;
		return;
	}
	// The bits are cleared before the flush, so a draw() reached from it would go to drawImpl()
	// instead of joining a batch again.
	Options &= ~options;
	if (options & EVDO_BATCHING)
		flush();
}

bool IVideoDriver::queryFeature(u32 feature) const
{
	// The range test comes first because shifting a 32-bit value by 32 or more is undefined. A
	// feature is a bit number, while setOption() takes a ready mask.
	return feature < EVDF_COUNT && (Features & (1u << feature)) != 0;
}

void IVideoDriver::setFeature(u32 feature, bool on)
{
	if (feature >= EVDF_COUNT)
		return;
	if (on)
		Features |= 1u << feature;
	else
		Features &= ~(1u << feature);
}

u32 IVideoDriver::getPrimitiveCountDrawn(u32 mode) const
{
	// FPSCounter is fed in endScene(), so the frame in progress is not included. Modes other than
	// 0 and 1 give the total.
	switch (mode)
	{
	case 0:
		return FPSCounter.getPrimitive();
	case 1:
		return FPSCounter.getPrimitiveAverage();
	default:
		return FPSCounter.getPrimitiveTotal();
	}
}

bool IVideoDriver::checkPrimitiveCount(u32 count) const
{
	const u32 max = getMaximalPrimitiveCount();
	if (count > max)
	{
		os::Printer::logf(ELL_ERROR, "Could not draw triangles, too many primitives(%u), maxium is %u.",
						  count, max);
		return false;
	}
	return true;
}

// The slot pointer itself must not be null; an empty slot is filled once and later calls return
// the same binding.
CDriverBinding* IVideoDriver::ensureBinding(CDriverBinding** slot)
{
	if (!*slot)
		*slot = createBinding();
	return *slot;
}

void IVideoDriver::draw(const boost::intrusive_ptr<CVertexStreams>& streams,
						const CPrimitiveStream& primitives, CDriverBinding** binding,
						scene::IMeshBuffer* /*meshBuffer*/)
{
	// IndexCount counts the vertices of an unindexed stream; its vertex range is only what batching copies.
	if (primitives.IndexCount == 0)
		return;
	// setMaterial() tests the same bit, so material and geometry take the same route as long as
	// the option does not change between the two calls.
	if (Options & EVDO_BATCHING)
		appendBatch(streams, primitives, binding);
	else
		drawImpl(streams, primitives, binding);
}

// Makes a material, which must not be null, current and commits it unless the same technique of it
// is already committed unchanged. The current members are set first because
// commitCurrentMaterial() takes no arguments and relies on them.
void IVideoDriver::commitMaterial(CMaterial* material, u8 technique)
{
	CurrentMaterial = material;
	CurrentTechnique = technique;

	CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	// The skip tests the technique that is drawn, so a change to it is never missed.
	const bool changed = technique < 8 && (material->getParametersChangedMask() & (1u << technique));
	if (material == CommittedMaterial && !changed && technique == CommittedTechnique)
	{
		// Even when the material is skipped, a technique with several passes, or a single pass
		// flagged Changed, has its renderer committed again. A technique out of range has no
		// passes to look at.
		if (technique < renderer->getTechniqueCount())
		{
			const SRenderPass* passes = renderer->getTechniquePasses(technique);
			if (renderer->getPassCount(technique) > 1 || passes[0].Changed)
				commitMaterialRenderer(renderer);
		}
		return;
	}

	commitCurrentMaterial();
	CommittedMaterial = material;
	CommittedTechnique = technique;
	if (changed)
	{
		// Clears the change for this technique alone, once it has been committed: for technique 2
		// that is the bit of value 4, and changes pending for other techniques wait for their own
		// commit. Since changed is true, technique is below 8 and the shift below stays within the
		// mask.
		material->clearParametersChanged(technique);
		if ((material->getHashDirtyMask() & (1u << technique)) &&
			renderer->getPassCount(technique) == 1)
			material->updateParametersHashCode(technique);
	}
}

void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material, u8 technique,
							   const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap)
{
	if (Options & EVDO_BATCHING)
	{
		setBatchedMaterial(material.get(), technique, attributeMap);
		return;
	}
	if (!material)
	{
		// The committed pair is left alone, so setting the same unchanged material again can still
		// take the short path.
		CurrentMaterial = 0;
		CurrentTechnique = videodriver::NoTechnique;
		setCurrentAttributeMap(attributeMap, 0);
		return;
	}
	setCurrentAttributeMap(attributeMap, material->getMaterialRenderer().get());
	commitMaterial(material.get(), technique);
}

void IVideoDriver::onMaterialDestroyed(CMaterial* material)
{
	// Only compared, but a new material at the same address must not count as batched.
	if (material == BatchedMaterial)
		BatchedMaterial = 0;
	if (material == CurrentMaterial)
	{
		CurrentMaterial = 0;
		CurrentTechnique = videodriver::NoTechnique;
		// The recorded owner of the map is the renderer of this material, so the map is dropped
		// with it.
		setCurrentAttributeMap(0, 0);
	}
	if (material == CommittedMaterial)
	{
		// If the address stayed here, a new material placed at it could be taken for committed and
		// skipped.
		CommittedMaterial = 0;
		CommittedTechnique = videodriver::NoTechnique;
	}
}

void IVideoDriver::onShaderDestroyed(IShader* shader)
{
	if (shader == CurrentShader)
		CurrentShader = 0;
}

boost::intrusive_ptr<ITexture> IVideoDriver::createTexture(const char* name, const STextureDesc& desc)
{
	const char* safeName = name ? name : "";
	const u32 type = desc.Type;
	// The texture features follow EVDF_TEXTURE_2D in the order of the texture types, so the type
	// works as an offset; values above 3 are rejected before the sum is used.
	if (type > 3 || !queryFeature(EVDF_TEXTURE_2D + type))
	{
		const char* typeName = type <= 3 ? core::getStrings<E_TEXTURE_TYPE>()[type] : "unknown";
		os::Printer::logf(ELL_ERROR, "adding texture %s: %s type not supported", safeName, typeName);
		return 0;
	}
	const u32 w = desc.Width, h = desc.Height, d = desc.Depth;
	if (w == 0 || h == 0 || d == 0)
	{
		os::Printer::logf(ELL_ERROR,
						  "adding texture %s: null dimension not supported (provided: %dx%dx%u)",
						  safeName, static_cast<s32>(w), static_cast<s32>(h), d);
		return 0;
	}
	if (!queryFeature(EVDF_TEXTURE_NSQUARE) && (w != h || (type == ETT_3D && d != w)))
	{
		os::Printer::logf(ELL_ERROR,
						  "adding texture %s: non square dimension not supported (provided: %dx%dx%u)",
						  safeName, static_cast<s32>(w), static_cast<s32>(h), d);
		return 0;
	}
	// Depth matters for 3D textures alone, and rectangle textures are exempt. Where non-square
	// sizes are allowed but this feature is off, 64x32 passes and 96x32 fails.
	if (type != ETT_RECTANGLE && !queryFeature(EVDF_TEXTURE_NPOT) &&
		(!videodriver::isPowerOfTwo(w) || !videodriver::isPowerOfTwo(h) || (type == ETT_3D && !videodriver::isPowerOfTwo(d))))
	{
		os::Printer::logf(
			ELL_ERROR,
			"adding texture %s: non power-of-two dimension not supported (provided: %dx%dx%u)",
			safeName, static_cast<s32>(w), static_cast<s32>(h), d);
		return 0;
	}
	const E_PIXEL_FORMAT format = desc.PixelFormat;
	const pixel_format::detail::SPixelFormatDesc& pfd = pixel_format::getDesc(format);
	const u32 bw = pfd.BlockWidth, bh = pfd.BlockHeight, bd = pfd.BlockDepth;
	// Zero block sizes are caught first, which keeps the remainders from dividing by zero. A 6x8
	// image in a format with 4x4 blocks fails, as 6 % 4 is 2.
	if (bw == 0 || bh == 0 || bd == 0 || w % bw != 0 || h % bh != 0 || d % bd != 0)
	{
		const char* formatName =
			static_cast<u32>(format) < EPF_UNKNOWN ? core::getStrings<E_PIXEL_FORMAT>()[format] : "unknown";
		os::Printer::logf(ELL_ERROR,
						  "adding texture %s: texture size is not a multiple of its pixel format's "
						  "(%s) block size (%ux%ux%u)",
						  safeName, formatName, bw, bh, bd);
		return 0;
	}
	return createTextureImpl(safeName, desc);
}

// Makes the driver use a texture at once by drawing a single point with a built-in material that
// has it as a parameter, then puts the previous material and attribute map back.
void IVideoDriver::forceCommitTexture(const boost::intrusive_ptr<ITexture>& texture)
{
	if (!(Options & EVDO_FORCE_COMMIT_TEXTURE) || !texture)
		return;
	// GLSL ES has no rectangle sampler, and without 3D textures in the GL no program samples one.
	const E_TEXTURE_TYPE type = texture->getType();
	if (type == ETT_RECTANGLE || (type == ETT_3D && !queryFeature(EVDF_TEXTURE_3D)))
		return;
	// Switching batching off flushes what is pending before the material changes and sends the
	// point straight to drawImpl(). The destructor restores the option on every return below.
	SScopedDriverOption noBatching(this, EVDO_BATCHING);

	u16 id = MaterialRendererManager->getBuiltInId(EMT_FORCE_COMMIT_TEXTURE);
	if (id == core::InvalidId16)
		id = MaterialRendererManager->createMaterialRenderer(EMT_FORCE_COMMIT_TEXTURE);
	boost::intrusive_ptr<CMaterial> instance = MaterialRendererManager->getMaterialInstance(id, true);
	if (!instance)
		return;

	// Technique and texture parameter are numbered as the texture types.
	const u8 technique = static_cast<u8>(type);
	const u16 parameter = technique;
	const CMaterialRenderer& renderer = *instance->getMaterialRenderer();
	if (technique >= renderer.getTechniqueCount() || !instance->setParameter(parameter, 0, texture))
	{
		os::Printer::logf(ELL_ERROR, "%s: no technique for %s textures", renderer.getName(),
						  core::getStrings<E_TEXTURE_TYPE>()[type]);
		return;
	}

	CMaterial* savedMaterial = CurrentMaterial;
	const u8 savedTechnique = CurrentTechnique;
	const boost::intrusive_ptr<CVertexAttributeMap>* savedMap = CurrentAttributeMap;
	const CMaterialRenderer* savedOwner = CurrentAttributeMapOwner;

	setCurrentAttributeMap(TextureCommitAttributeMaps, instance->getMaterialRenderer().get());
	commitMaterial(instance.get(), technique);

	CPrimitiveStream points(0, 0, 1, 0, 1, static_cast<E_INDEX_TYPE>(0xFF), EPT_POINTS);
	draw(TextureCommitStreams, points, 0, 0);

	// An empty pointer replaces the texture, so the instance does not go on referring to it after
	// this call.
	instance->setParameter(parameter, 0, boost::intrusive_ptr<ITexture>());
	setCurrentAttributeMap(savedMap, savedOwner);
	// The built-in instance is now the committed material, so a different saved material takes the
	// full commit path and is sent again. With none saved, only the current members go back.
	if (savedMaterial)
		commitMaterial(savedMaterial, savedTechnique);
	else
	{
		CurrentMaterial = 0;
		CurrentTechnique = savedTechnique;
	}
}

// Works from the holders to what they hold: batch bakers hold materials, and materials refer to
// renderers and textures. Each step can thus release objects for the next, and textures come last.
void IVideoDriver::removeUnused()
{
	if (C2DDriver* driver2D = getDevice2DDriver(Device))
		driver2D->freeTextures();
	MaterialRendererManager->removeAllBatchBaker();
	MaterialRendererManager->clearUnusedInstances();
	MaterialRendererManager->removeAll(false);
	TextureManager->clearPlaceHolders();
	TextureManager->removeAll(false);
}

void IVideoDriver::flush() { drawPendingBatch(); }

CDriverBinding* IVideoDriver::createBinding() { return new CDriverBinding(this); }

// Turns an option off for the length of a scope if it was on. A null driver gives a false State,
// so nothing is touched. For EVDO_BATCHING this also flushes the pending batch.
SScopedDriverOption::SScopedDriverOption(IVideoDriver* driver, u32 mask)
	: Driver(driver), Mask(mask), State(driver && driver->getOption(mask))
{
	if (State)
		Driver->setOption(Mask, false);
}

SScopedDriverOption::~SScopedDriverOption()
{
	if (!Driver)
		return;
	// Compares with the present value because code inside the scope may have changed the option:
	// one that was off at entry and got switched on is turned off again.
	if (Driver->getOption(Mask) != State)
		Driver->setOption(Mask, State);
	Driver = 0;
}

} // namespace video
} // namespace pelune
