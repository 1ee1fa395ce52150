/*
 * Sets up and tears down what the driver needs before it can draw. The init method registers the
 * light, ambient and fog parameters with the global parameter manager and keeps the first ids,
 * from which other ids are worked out by adding. A second step creates the client buffers, the
 * vertex layouts for immediate drawing and the two batch buffers. The clearing method releases all
 * of these except the process-buffer pool, and gives the parameters back only if the driver owns
 * their manager.
 */
#include "video/driver/IVideoDriver.h"
#include "core/SIDedCollection.h"

#include <cstdio>

#include "core/ProcessBuffer.h"
#include "video/driver/CLight.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/DeviceSettings.h"
#include "core/vector2d.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/IShaderManager.h"
#include "video/texture/CTextureManager.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/IBatchBaker.h"

namespace pelune
{
namespace video
{

namespace
{


void setStream(CVertexStreams& streams, E_VERTEX_ATTRIBUTE attribute, const boost::intrusive_ptr<IBuffer>& buffer,
			   u32 offset, E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType, u16 valueCount, u16 stride)
{
	// An attribute that the set was not allocated with yields the end marker, and the call then
	// changes nothing.
	SVertexStream* stream = streams.getStream(attribute);
	if (stream == streams.getStreamsEnd())
		return;
	stream->Buffer = buffer;
	stream->Offset = offset;
	stream->ValueType = static_cast<u16>(valueType);
	stream->ValueCount = valueCount;
	stream->Stride = stride;
}

} // namespace

void IVideoDriver::init(u16 maxLights, u16 lightSlots, u8 stencilBits)
{
	MaxDynamicLights = maxLights;
	DynamicLightSlots = lightSlots;
	StencilBits = stencilBits;

	CGlobalMaterialParameterManager* globals = GlobalMaterialParameterManager;
	char name[32];
	for (u16 i = 0; i < lightSlots; ++i)
	{
		snprintf(name, sizeof(name), "DynamicLight%u", static_cast<u32>(i));
		// Ids are expected to follow one another, since the light methods reach slot i as the
		// first id plus i. Nothing else should be registered inside this loop.
		const u16 id = globals->addParameter(name, ESPT_LIGHT, ESPVT_LIGHT, 1, static_cast<u8>(i));
		if (id == core::InvalidId16)
			continue;
		if (i == 0)
			FirstDynamicLightParameter = id;
		// The slot starts with whatever DefaultLight holds now, so resetDefaultDynamicLight has to
		// run before this for it to be a real light.
		globals->setParameter(id, 0, DefaultLight);
		// Paired with the dropInternal calls in clearImplementationDependentData.
		globals->grabInternal(id);
	}

	SceneAmbientLightParameter =
		globals->addParameter("SceneAmbientLight", ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF, 1, 0xFF);
	if (SceneAmbientLightParameter != core::InvalidId16)
		globals->grabInternal(SceneAmbientLightParameter);

	// Each round registers colour, density and start-end in that order, but only the colour id is
	// kept. Clearing finds the others at +1 and +2: with the colour at id 9, density is 10 and
	// start-end 11. Keep the order and the count of three in step with that loop.
	for (u32 i = 0; i < 4; ++i)
	{
		snprintf(name, sizeof(name), "FogColor%u", i);
		FogColorParameters[i] = globals->addParameter(name, ESPT_FOG_COLOR, ESPVT_COLOR, 1, 0xFF);
		if (FogColorParameters[i] != core::InvalidId16)
		{
			globals->setParameter(FogColorParameters[i], 0, SColor(255, 255, 0, 128));
			globals->grabInternal(FogColorParameters[i]);
		}

		snprintf(name, sizeof(name), "FogDensity%u", i);
		const u16 density = globals->addParameter(name, ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 0xFF);
		if (density != core::InvalidId16)
		{
			globals->setParameter(density, 0, 1.0f);
			globals->grabInternal(density);
		}

		snprintf(name, sizeof(name), "FogStartEnd%u", i);
		const u16 startEnd = globals->addParameter(name, ESPT_FOG_START_END, ESPVT_FLOAT2, 1, 0xFF);
		if (startEnd != core::InvalidId16)
		{
			globals->setParameter(startEnd, 0, core::vector2d<f32>(0.0f, 1.0f));
			globals->grabInternal(startEnd);
		}
	}
}

void IVideoDriver::initImplementationDependentData()
{
	// Seeds the pool with one empty buffer; getPooledProcessBuffer makes another when the pool has
	// run out.
	ProcessBuffers.push_back(createBuffer(EBT_VERTEX, EBU_CLIENT, 0, 0, true));
	// These three start with no data and are pointed at the caller's arrays for each immediate
	// draw.
	ImmediateVertexBuffer = createBuffer(EBT_VERTEX, EBU_CLIENT, 0, 0, true);
	ImmediateColorBuffer = createBuffer(EBT_VERTEX, EBU_CLIENT, 0, 0, true);
	ImmediateIndexBuffer = createBuffer(EBT_INDEX, EBU_CLIENT, 0, 0, true);

	if (queryFeature(EVDF_COMMIT_TEXTURE))
	{
		// One vertex of three zero floats. The true passed to createBuffer hands the array over,
		// so it is not deleted here.
		u8* zeros = new u8[12]();
		boost::intrusive_ptr<IBuffer> buffer = createBuffer(EBT_VERTEX, EBU_STATIC, 12, zeros, true);
		// Uploads the vertex now if the buffer has no GL object yet or its contents are still
		// pending.
		if (!buffer->hasGLObject() || buffer->isDirty())
			buffer->bindImpl(false);
		TextureCommitStreams = CVertexStreams::allocate(EVAM_POSITION);
		setStream(*TextureCommitStreams, EVA_POSITION, buffer, 0, EVAVT_FLOAT, 3, 12);
		TextureCommitStreams->setVertexCount(1);
		TextureCommitStreams->updateStates(false);
		// Read in pairs. The streams hold only a position, so the texture coordinate is fed from
		// it as well.
		const u8 pairs[] = {EVA_POSITION, EVA_POSITION, EVA_TEXCOORD0, EVA_POSITION};
		boost::intrusive_ptr<CVertexAttributeMap> map(new CVertexAttributeMap(TextureCommitStreams, 2, pairs, false));
		// The four entries share one map, which goes away when the last of them is cleared.
		for (u32 i = 0; i < 4; ++i)
			TextureCommitAttributeMaps[i] = map;
		setOption(EVDO_FORCE_COMMIT_TEXTURE, true);
	}

	ColorPositionStreams = CVertexStreams::allocate(EVAM_POSITION | EVAM_COLOR0);
	// Has to match SColorPosition: 4 bytes of colour, then 12 of position, 16 in all.
	setStream(*ColorPositionStreams, EVA_POSITION, ImmediateVertexBuffer, 4, EVAVT_FLOAT, 3, 16);
	setStream(*ColorPositionStreams, EVA_COLOR0, ImmediateVertexBuffer, 0, EVAVT_UBYTE, 4, 16);

	PositionColorStreams = CVertexStreams::allocate(EVAM_POSITION | EVAM_COLOR0);
	// Here the attributes sit in two buffers, so each steps by its own size.
	setStream(*PositionColorStreams, EVA_POSITION, ImmediateVertexBuffer, 0, EVAVT_FLOAT, 3, 12);
	setStream(*PositionColorStreams, EVA_COLOR0, ImmediateColorBuffer, 0, EVAVT_UBYTE, 4, 4);

	TexturedStreams = CVertexStreams::allocate(EVAM_POSITION | EVAM_TEXCOORD0 | EVAM_COLOR0);
	// One vertex is 8 bytes of texture coordinate, 4 of colour and 12 of position, which gives the
	// offsets 0, 8 and 12 and the stride of 24.
	setStream(*TexturedStreams, EVA_POSITION, ImmediateVertexBuffer, 12, EVAVT_FLOAT, 3, 24);
	setStream(*TexturedStreams, EVA_TEXCOORD0, ImmediateVertexBuffer, 0, EVAVT_FLOAT, 2, 24);
	setStream(*TexturedStreams, EVA_COLOR0, ImmediateVertexBuffer, 8, EVAVT_UBYTE, 4, 24);

	ColorPositionStreams->updateStates(false);
	PositionColorStreams->updateStates(false);
	TexturedStreams->updateStates(false);

	u32 vertexBytes = 0, indexBytes = 0;
	getDeviceBatchBufferSizes(Device, vertexBytes, indexBytes);
	// Both buffers get the sizes reported for the device. The false keeps intrusive_ptr from
	// adding a count on top of the one the new object starts with.
	for (u32 i = 0; i < 2; ++i)
		BatchBuffers.push_back(boost::intrusive_ptr<CAppendMeshBuffer>(
			new CAppendMeshBuffer(vertexBytes, indexBytes, this, EBU_CLIENT, 0xFFFFFFFFu), false));
	// A plain pointer that does not keep the buffer alive; BatchBuffers does that.
	CurrentBatchBuffer = BatchBuffers[0].get();
	CurrentBatchBufferIndex = 0;
}

void IVideoDriver::clearImplementationDependentData()
{
	TextureCommitStreams = 0;
	for (u32 i = 0; i < 4; ++i)
		TextureCommitAttributeMaps[i] = 0;
	ColorPositionStreams = 0;
	PositionColorStreams = 0;
	TexturedStreams = 0;
	ImmediateVertexBuffer = 0;
	ImmediateColorBuffer = 0;
	ImmediateIndexBuffer = 0;
	BatchBuffers.clear();
	Batch2DBuffer = 0;
	// Must not outlive the BatchBuffers entries cleared above, as it points at one of them.
	CurrentBatchBuffer = 0;
	CurrentBatchBufferIndex = 0;
	releaseBatchState();

	// The id test makes a second call skip this block, because the ids are set to invalid at its
	// end. A manager the driver does not own keeps its parameters and their internal grabs.
	if ((InternalFlags & EIF_OWNS_GLOBAL_PARAMETER_MANAGER) && FirstDynamicLightParameter != core::InvalidId16)
	{
		CGlobalMaterialParameterManager* globals = GlobalMaterialParameterManager;
		for (u16 i = 0; i < DynamicLightSlots; ++i)
			globals->dropInternal(static_cast<u16>(FirstDynamicLightParameter + i));
		if (SceneAmbientLightParameter != core::InvalidId16)
			globals->dropInternal(SceneAmbientLightParameter);
		for (u32 i = 0; i < 4; ++i)
		{
			if (FogColorParameters[i] == core::InvalidId16)
				continue;
			for (u16 k = 0; k < 3; ++k)
				globals->dropInternal(static_cast<u16>(FogColorParameters[i] + k));
			FogColorParameters[i] = core::InvalidId16;
		}
		FirstDynamicLightParameter = core::InvalidId16;
		SceneAmbientLightParameter = core::InvalidId16;
		// Comes after the drops, which give up the grabs that init took on these parameters.
		globals->clearParameters();
	}
	if (InternalFlags & EIF_OWNS_TEXTURE_MANAGER)
		TextureManager->clearDriverSpecificResources();
	// Depends only on the manager being there, with no ownership flag as for the texture manager.
	if (ShaderManager)
		ShaderManager->clearDriverSpecificResources();
}

} // namespace video
} // namespace pelune
