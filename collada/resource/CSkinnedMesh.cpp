/*
 * Skins each buffer of a source mesh with one of four techniques, which share one Skin and one
 * Cache. The constructor resolves the source, sizes Buffers to match it and creates the
 * techniques, so one index serves both meshes. Later calls pick a technique per buffer from its
 * material, and revalidate initialises it again when the material's technique has changed.
 * Animation and attachment mark Cache as dirty, and the stale parts are rebuilt when they are
 * needed.
 */
#include "collada/resource/CSkinnedMesh.h"

#include <algorithm>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaHardwareMatrixSkinTechnique.h"
#include "collada/resource/CColladaHardwareQuatSkinTechnique.h"
#include "collada/resource/CColladaHardwareTextureSkinTechnique.h"
#include "collada/resource/CColladaSoftwareSkinTechnique.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

namespace
{

const SSkin& skinnedMeshRecord(const CColladaDatabase& database, const SController& controller)
{
	// Static, so the reference returned for a controller that is no skin, or whose record is not
	// found, stays valid after the call.
	static const SSkin none = {};
	const SSkin* skin = controller.Kind == ECK_SKIN ? database.get(core::ROffset<SSkin>{controller.Data.Value}) : nullptr;
	return skin ? *skin : none;
}

//! The engine product with the last row taken as (0, 0, 0, 1).
core::CMatrix4<f32> skinnedMeshAffine(const core::CMatrix4<f32>& a, const core::CMatrix4<f32>& b)
{
	core::CMatrix4<f32> r = a * b;
	// A flag left set would let users skip the matrix, as getTransform does with an identity
	// world.
	r.setDefinitelyIdentityMatrix(false);
	r[3] = r[7] = r[11] = 0.0f;
	r[15] = 1.0f;
	return r;
}

} // namespace

CSkinnedMesh::CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
						   const SController& controller, CRootSceneNode* root)
	: ISkinnedMesh(database), Skin(getDatabase(), skinnedMeshRecord(database, controller)), InitFlag(false),
	  SourceProcessBufferHeld(false), BoundingBox(-1, -1, -1, 1, 1, 1), Attached(nullptr), Driver(driver)
{
	setId(database.getText(controller.Id));
	instanciateMesh(driver, root);
	// Has to follow instanciateMesh, since the vertex count is taken from Source.
	Skin.checkJointIndices(getSourceVertexCount());
	Techniques[ET_TEXTURE].reset(new detail::CColladaHardwareTextureSkinTechnique(Skin, Cache));
	Techniques[ET_MATRIX].reset(new detail::CColladaHardwareMatrixSkinTechnique(Skin, Cache));
	Techniques[ET_QUATERNION].reset(new detail::CColladaHardwareQuatSkinTechnique(Skin, Cache));
	Techniques[ET_SOFTWARE].reset(new detail::CColladaSoftwareSkinTechnique(Skin, Cache));
}

CSkinnedMesh::~CSkinnedMesh()
{
	// The buffers hold raw pointers to the techniques, which outlive this body and go with the
	// members.
	Cache.Joints.clear();
	Cache.BoneTexture.reset();
	Source.reset();
	Buffers.clear();
}

void CSkinnedMesh::instanciateMesh(video::IVideoDriver* driver, CRootSceneNode* root)
{
	const char* url = getDatabase().getText(Skin.Record->Source);
	// Skips the leading character of the reference, so "#body" looks up "body". An empty or null
	// text leaves the mesh without a source.
	const char* id = url && url[0] ? url + 1 : nullptr;
	if (id)
	{
		Source = getDatabase().constructGeometry(driver, id);
		// The source may itself be a controller, so that is tried when no geometry has this id.
		if (!Source)
			Source = getDatabase().constructController(driver, id, root);
	}
	if (Source)
		BoundingBox = Source->getBoundingBox();
	// Without a source there are no buffers, and the range checks in the indexed methods then turn
	// every index away.
	Buffers.resize(Source ? Source->getMeshBufferCount() : 0);
}

u32 CSkinnedMesh::getSourceVertexCount() const
{
	u32 vertices = 0;
	// Takes the maximum and not the sum, because all buffers index the same influence records:
	// buffers of 100 and 250 vertices need 250.
	for (u32 i = 0; Source && i < Source->getMeshBufferCount(); ++i)
		if (boost::intrusive_ptr<scene::CMeshBuffer> b = Source->getMeshBuffer(i))
			vertices = std::max(vertices, detail::IColladaSkinTechnique::getInfluenceVertexCount(*b));
	return vertices;
}

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getSourceBuffer(u32 index) const
{
	return Source ? Source->getMeshBuffer(index) : nullptr;
}

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getMeshBuffer(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].OutputBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkinnedMesh::getMaterial(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CSkinnedMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].AttributeMap : nullptr;
}

void CSkinnedMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
							   const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= Buffers.size())
		return;
	Buffers[index].Material = material;
	Buffers[index].AttributeMap = map;
	// Resetting both marks makes the next revalidate choose and initialise again, even when the
	// new material uses the same technique number as the old one.
	Buffers[index].ChosenFor = SSkinBuffer::None;
	Buffers[index].InitialisedFor = SSkinBuffer::None;
	if (Source)
		Source->setMaterial(index, material, map);
}

void CSkinnedMesh::attach(scene::ISceneNode* node)
{
	Attached = node;
	for (auto& technique : Techniques)
		technique->attach(node);
	// Joint nodes were looked up below the previous node, so everything derived from them is stale
	// too.
	Cache.Dirty = SSkinCache::ED_ALL;
}

void CSkinnedMesh::onAnimate(u32 timeMs)
{
	if (Source)
		Source->onAnimate(timeMs);
	Cache.Dirty |= SSkinCache::ED_FRAME;
}

const core::aabbox3d<f32>& CSkinnedMesh::getBoundingBox() const
{
	// The box comes from the joints and not from the technique that draws, so one technique
	// computes it for the whole mesh. The call clears the bit, and later calls return the stored
	// box until it is set again.
	if (Cache.Dirty & SSkinCache::ED_BOUNDING_BOX)
		BoundingBox = Techniques[ET_TEXTURE]->computeBoundingBox();
	return BoundingBox;
}

void CSkinnedMesh::chooseTechnique(u32 index) const
{
	SSkinBuffer& buffer = Buffers[index];
	const video::CMaterial* material = buffer.Material.get();
	const u8 t = material ? material->getTechnique() : 0;
	// A buffer keeps its technique while the material's technique number stays the same; without a
	// material that number is 0.
	if (buffer.Technique && t == buffer.ChosenFor)
		return;
	buffer.ChosenFor = t;
	const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
	// Set before the early return, so Technique is never null after this call. Callers dereference
	// it without a test.
	buffer.Technique = Techniques[ET_SOFTWARE].get();
	if (!renderer || t >= renderer->getTechniqueCount())
		return;
	buffer.Technique = techniqueFor(renderer->getTechnique(t));
	// The CPU technique is right for a shader that reads no skin attributes. Only a shader that
	// reads them and that no GPU technique accepts needs another material technique.
	if (buffer.Technique == Techniques[ET_SOFTWARE].get() && readsSkin(renderer->getTechnique(t)))
		fallBack(buffer, *renderer);
}

detail::IColladaSkinTechnique* CSkinnedMesh::techniqueFor(const video::CMaterialRenderer::STechnique& technique) const
{
	for (const auto& candidate : Techniques)
		if (candidate->checkAvailability(technique))
			return candidate.get();
	return Techniques[ET_SOFTWARE].get();
}

bool CSkinnedMesh::readsSkin(const video::CMaterialRenderer::STechnique& technique)
{
	const u32 skinBits = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
	return (detail::IColladaSkinTechnique::getTechniqueAttributeMask(technique) & skinBits) != 0;
}

void CSkinnedMesh::fallBack(SSkinBuffer& buffer, const video::CMaterialRenderer& renderer) const
{
	// A GPU skinning technique this skin does not fit (more joints than its bones hold, or
	// joint indices past its joints) would draw the bind pose bent by unset bones: the
	// material moves to another technique of its effect that a GPU technique serves, or else
	// to one that reads no skin, skinned on the CPU.
	u8 plain = 0xFF;
	// A GPU match wins even after a plain technique was seen. If technique 0 reads the skin but is
	// not served, 1 reads no skin and 2 is served, the result is 2; 1 is used only if 2 is not
	// served either.
	for (u8 r = 0; r < renderer.getTechniqueCount(); ++r)
	{
		const video::CMaterialRenderer::STechnique& candidate = renderer.getTechnique(r);
		detail::IColladaSkinTechnique* technique = techniqueFor(candidate);
		if (technique != Techniques[ET_SOFTWARE].get())
		{
			useTechnique(buffer, r, technique);
			return;
		}
		if (plain == 0xFF && !readsSkin(candidate))
			plain = r;
	}
	// When neither kind exists, the buffer keeps the material's technique and the CPU technique
	// set by chooseTechnique.
	if (plain != 0xFF)
		useTechnique(buffer, plain, Techniques[ET_SOFTWARE].get());
}

void CSkinnedMesh::useTechnique(SSkinBuffer& buffer, u8 rendererTechnique, detail::IColladaSkinTechnique* technique)
{
	buffer.Material->setBaseTechnique(rendererTechnique);
	// Read back after the change, because chooseTechnique compares against getTechnique; a match
	// there stops it from choosing again.
	buffer.ChosenFor = buffer.Material->getTechnique();
	buffer.Technique = technique;
}

video::IVideoDriver* CSkinnedMesh::rendererDriver(const SSkinBuffer& buffer, video::IVideoDriver* fallback)
{
	const video::CMaterialRenderer* renderer =
		buffer.Material ? buffer.Material->getMaterialRenderer().get() : nullptr;
	// The driver of the material's renderer takes precedence over the one passed in.
	return renderer && renderer->getDriver() ? renderer->getDriver() : fallback;
}

void CSkinnedMesh::revalidate(u32 index)
{
	chooseTechnique(index);
	SSkinBuffer& buffer = Buffers[index];
	// Equal marks mean that init has already run for this choice.
	if (buffer.ChosenFor == buffer.InitialisedFor)
		return;
	const bool ready = buffer.Technique->init(buffer, getSourceBuffer(index).get(), rendererDriver(buffer, Driver),
											  InitFlag);
	setProcessBufferReady(index, ready);
	// Recorded whether or not init succeeded, so a failure is not retried on every call;
	// setProcessBufferReady keeps the outcome.
	buffer.InitialisedFor = buffer.ChosenFor;
}

void CSkinnedMesh::init(video::IVideoDriver* driver, bool flag)
{
	if (Source)
		Source->init(driver, false);
	InitFlag = flag;
	// A null driver keeps the one known so far.
	if (driver)
		Driver = driver;
	for (u32 i = 0; i < Buffers.size(); ++i)
	{
		chooseTechnique(i);
		SSkinBuffer& buffer = Buffers[i];
		// Runs for every buffer whatever its marks say, unlike revalidate.
		setProcessBufferReady(i, buffer.Technique->init(buffer, getSourceBuffer(i).get(), Driver, flag));
		buffer.InitialisedFor = buffer.ChosenFor;
	}
}

u32 CSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index)
{
	if (index >= Buffers.size())
		return EPBR_NOTHING;
	const u32 r = Source ? Source->onPrepareBufferForRendering(step, driver, index) : static_cast<u32>(EPBR_NOTHING);
	// Remembers that the source handed out a process buffer, so that releaseProcessBuffer gives it
	// back exactly once.
	SourceProcessBufferHeld = step == EPBS_RENDERING && (r & EPBR_PROCESS_BUFFER);
	if (!SkinningEnabled)
	{
		const scene::CMeshBuffer* output = Buffers[index].OutputBuffer.get();
		return output && output->DriverBinding && output->DriverBinding->SegmentSource ? static_cast<u32>(video::EDAR_NOTHING) : r;
	}
	revalidate(index);
	return Buffers[index].Technique->onPrepareBufferForRendering(step, rendererDriver(Buffers[index], driver),
																  Buffers[index], getSourceBuffer(index).get());
}

void CSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 index)
{
	if (SourceProcessBufferHeld && Source)
	{
		Source->releaseProcessBuffer(driver, index);
		SourceProcessBufferHeld = false;
	}
	if (SkinningEnabled)
		ISkinnedMesh::releaseProcessBuffer(driver, index);
}

void CSkinnedMesh::updateTechnique(u32 index)
{
	if (index < Buffers.size())
		revalidate(index);
}

void CSkinnedMesh::skin(u32 index)
{
	if (index >= Buffers.size())
		return;
	revalidate(index);
	Buffers[index].Technique->skin(Buffers[index], getSourceBuffer(index).get());
}

bool CSkinnedMesh::needOutputBuffer() const
{
	bool any = false;
	for (u32 i = 0; i < Buffers.size(); ++i)
	{
		// Called for every buffer, even once the answer is known, so each one has a technique
		// afterwards.
		chooseTechnique(i);
		any = any || Buffers[i].Technique->needOutputBuffer();
	}
	return any;
}

CSkinnedMesh::E_TECHNIQUE CSkinnedMesh::getTechniqueKind(u32 index) const
{
	for (u32 k = 0; index < Buffers.size() && k < ET_COUNT; ++k)
		if (Buffers[index].Technique == Techniques[k].get())
			return static_cast<E_TECHNIQUE>(k);
	return ET_COUNT;
}

void CSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	// Only a change from off to on marks the frame data stale; enabling twice costs nothing.
	if (!SkinningEnabled && enabled)
		Cache.Dirty |= SSkinCache::ED_FRAME;
	// Streams are switched only while buffer 0 has no ready process buffer; otherwise just the
	// flag changes.
	for (u32 i = 0; !isProcessBufferReady(0) && i < Buffers.size(); ++i)
	{
		chooseTechnique(i);
		SSkinBuffer& buffer = Buffers[i];
		boost::intrusive_ptr<scene::CMeshBuffer> source = getSourceBuffer(i);
		if (!buffer.Technique->needOutputBuffer() || !buffer.OutputBuffer || !source)
			continue;
		video::CVertexStreams& streams = *buffer.OutputBuffer->VertexStreams;
		if (enabled)
		{
			// Undoes the sharing set up in the other branch, where the output's positions and
			// normals point at the source's streams. Normals are optional, so the mask is tested
			// first.
			streams.getStream(video::EVA_POSITION)->Buffer.reset();
			if (streams.getAttributeMask() & video::EVAM_NORMAL)
				streams.getStream(video::EVA_NORMAL)->Buffer.reset();
			streams.updateHomogeneityInternal(false);
		}
		else
			streams.setStreams(source->VertexStreams, video::EVAM_POSITION | video::EVAM_NORMAL, 0, false);
	}
	SkinningEnabled = enabled;
}

core::CMatrix4<f32> CSkinnedMesh::getTransform(const core::CMatrix4<f32>& world) const
{
	// Skinned vertices are already in world space, because the joints' absolute transforms are
	// part of the skinning matrices, so nothing more may be applied.
	if (SkinningEnabled || isProcessBufferReady(0))
		return core::CMatrix4<f32>();
	if (world.getDefinitelyIdentityMatrix())
		return Skin.BindShape;
	// Unskinned vertices are the source's own: the bind shape acts on them first, then the world
	// transform.
	return skinnedMeshAffine(world, Skin.BindShape);
}

} // namespace collada
} // namespace pelune
