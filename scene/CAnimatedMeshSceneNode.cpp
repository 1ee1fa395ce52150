/*
 * Turns clock time into a frame number and draws that frame of a mesh. BeginTime is the clock time
 * playback is measured from, so computeFrame needs only the elapsed time, the speed and the range.
 * onAnimate stores its result in CurrentFrame; onRegisterSceneNode enters the node in the passes
 * its materials call for, and render draws the buffers that belong to the current pass. Setting a
 * mesh or a range restarts playback by moving BeginTime.
 */
#include "scene/CAnimatedMeshSceneNode.h"

#include <cmath>

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "scene/IMeshCache.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace scene
{

namespace
{

// The first pass of the current technique decides alone. A missing material or a technique without
// passes counts as solid.
bool animatedMeshBlends(const video::CMaterial* material)
{
	if (!material)
		return false;
	const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
	const u8 technique = material->getTechnique();
	const video::SRenderPass* passes = renderer.getTechniquePasses(technique);
	return passes && renderer.getPassCount(technique) > 0 && passes[0].RenderState.BlendEnable;
}

} // namespace

CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, s32 id,
	const core::vector3d<f32>& position, const core::quaternion& rotation, const core::vector3d<f32>& scale)
	: IAnimatedMeshSceneNode(id, position, rotation, scale), BeginTime(os::Timer::getTime()), StartFrame(0),
	  EndFrame(0), FramesPerMs(DefaultFrameRate), CurrentFrame(0.0f), Looping(true), RenderCount(0),
	  Shadow(nullptr), RenderFromIdentity(false)
{
	// Needs the initialisers above: setMesh derives the range and BeginTime from them. With a null
	// mesh the range stays 0 to 0.
	setMesh(mesh);
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
	if (Shadow)
		Shadow->drop();
	Shadow = nullptr;
	EndCallback.reset();
	Mesh.reset();
}

void CAnimatedMeshSceneNode::setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh)
{
	if (!mesh)
		return;
	Mesh = mesh;
	// The count is one past the last frame; setFrameLoop clamps it, so 30 frames give the range 0
	// to 29.
	setFrameLoop(0, static_cast<s32>(Mesh->getFrameCount()));
}

// Accepts the bounds in either order and clamps them to the mesh: with 50 frames, (60, 10) becomes
// 10 to 49. Playback then restarts at StartFrame.
bool CAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
	if (!Mesh)
		return true;
	const s32 max = static_cast<s32>(Mesh->getFrameCount()) - 1;
	if (end < begin)
	{
		const s32 swap = begin;
		begin = end;
		end = swap;
	}
	StartFrame = begin < 0 ? 0 : begin;
	if (StartFrame >= max)
		StartFrame = max;
	EndFrame = end < StartFrame ? StartFrame : end;
	if (EndFrame >= max)
		EndFrame = max;
	setCurrentFrame(static_cast<f32>(StartFrame));
	return true;
}

void CAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
	CurrentFrame = frame < static_cast<f32>(StartFrame) ? static_cast<f32>(StartFrame) : frame;
	if (CurrentFrame > static_cast<f32>(EndFrame))
		CurrentFrame = static_cast<f32>(EndFrame);
	// A stopped range has no time offset: it starts now.
	const s32 offset =
		FramesPerMs != 0.0f ? static_cast<s32>((CurrentFrame - static_cast<f32>(StartFrame)) / FramesPerMs) : 0;
	// Backdates the start so that computeFrame arrives at the same frame. For the range 10 to 30
	// at 0.025 frames per millisecond, frame 20 gives an offset of 400 ms, and 10 + 0.025 * 400 is
	// 20 again.
	BeginTime = os::Timer::getTime() - static_cast<u32>(offset);
}

void CAnimatedMeshSceneNode::tellFinished()
{
	if (EndCallback)
		EndCallback->onAnimationFinished(this);
}

// A negative speed plays from the end of the range towards its start. Without looping, a call past
// the last frame also runs the end callback, and does so again at each later call; a range of one
// frame or a zero speed returns before that.
f32 CAnimatedMeshSceneNode::computeFrame(u32 timeMs)
{
	const f32 start = static_cast<f32>(StartFrame), end = static_cast<f32>(EndFrame);
	if (StartFrame == EndFrame || FramesPerMs == 0.0f)
		return start;
	// Unsigned subtraction stays right when the millisecond clock wraps past its maximum between
	// the two times.
	const u32 elapsed = timeMs - BeginTime;
	if (Looping)
	{
		// One round in milliseconds: 10 to 30 at 0.025 takes 800. After 1000 ms the rest is 200,
		// giving frame 15 forwards, or 25 at a speed of -0.025.
		const s32 length = static_cast<s32>(std::fabs((end - start) / FramesPerMs));
		// A loop shorter than a millisecond stays at the frame it starts from.
		if (length <= 0)
			return FramesPerMs > 0.0f ? start : end;
		const u32 rest = elapsed % static_cast<u32>(length);
		return FramesPerMs > 0.0f ? start + FramesPerMs * static_cast<f32>(rest)
		                          : end + FramesPerMs * static_cast<f32>(rest);
	}
	if (FramesPerMs > 0.0f)
	{
		const f32 frame = start + FramesPerMs * static_cast<f32>(elapsed);
		if (frame <= end)
			return frame;
		tellFinished();
		return end;
	}
	const f32 frame = end + FramesPerMs * static_cast<f32>(elapsed);
	if (frame >= start)
		return frame;
	tellFinished();
	return start;
}

void CAnimatedMeshSceneNode::onAnimate(u32 timeMs)
{
	CurrentFrame = computeFrame(timeMs);
	ISceneNode::onAnimate(timeMs);
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
	EndCallback = callback;
}

bool CAnimatedMeshSceneNode::isTransparent(u32 buffer) const
{
	return Mesh && animatedMeshBlends(Mesh->getMaterial(buffer).get());
}

bool CAnimatedMeshSceneNode::onRegisterSceneNode()
{
	// Restarts the count for the new round of passes, so that render updates the shadow volumes in
	// the first of them only.
	RenderCount = 0;
	if (!SceneManager)
		return true;
	bool solid = false, transparent = false;
	// Stops as soon as both kinds are found. A mesh with both is registered twice, and without a
	// mesh the material count is 0, so nothing is registered.
	for (u32 i = 0; i < getMaterialCount() && !(solid && transparent); ++i)
		(isTransparent(i) ? transparent : solid) = true;
	if (solid)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID);
	if (transparent)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	if (Mesh && (Flags & ESNF_SHADOW_CASTER))
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW_RECEIVER);
	return true;
}

void CAnimatedMeshSceneNode::render(void* data)
{
	(void)data;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	// Every other pass, the shadow receiver one included, draws the solid buffers.
	const bool transparentPass = SceneManager->getCurrentRenderPass() == ESNRP_TRANSPARENT;
	++RenderCount;
	// The cast drops the fraction: at CurrentFrame 12.7 the mesh is asked for frame 12.
	const boost::intrusive_ptr<IMesh> frame =
		Mesh->getMesh(static_cast<s32>(getFrameNr()), 255, StartFrame, EndFrame);
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (Shadow && RenderCount == 1)
		Shadow->updateShadowVolumes();
	if (!frame)
		return;
	for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
	{
		if (isTransparent(i) != transparentPass)
			continue;
		const boost::intrusive_ptr<CMeshBuffer> buffer = frame->getMeshBuffer(i);
		// Replaces the node's own transformation, set above, which the shadow update ran under.
		if (RenderFromIdentity)
			driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
		const boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(i);
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(i);
		// Without a material the technique is 255 and no attribute map is passed, as there is no
		// technique to look one up by.
		const u8 technique = material ? material->getTechnique() : 255;
		driver->setMaterial(material, technique, material && map ? &map->get(technique, 0) : nullptr);
		if (buffer)
			driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding);
	}
}

const core::aabbox3d<f32>& CAnimatedMeshSceneNode::getBoundingBox() const
{
	// Static because the method returns a reference, which must outlive the call.
	static const core::aabbox3d<f32> Empty(0, 0, 0, 0, 0, 0);
	return Mesh ? Mesh->getBoundingBox() : Empty;
}

boost::intrusive_ptr<video::CMaterial> CAnimatedMeshSceneNode::getMaterial(u32 index) const
{
	// The index test covers a missing mesh too, since the count is then 0.
	return index < getMaterialCount() ? Mesh->getMaterial(index) : boost::intrusive_ptr<video::CMaterial>();
}

IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(
	const boost::intrusive_ptr<const IMesh>& shadowMesh, s32 id, bool depthFail, f32 infinity)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !driver->queryFeature(video::EVDF_STENCIL_BUFFER))
		return nullptr;
	if (Shadow)
	{
		os::Printer::log("This node already has a shadow.", ELL_WARNING);
		return nullptr;
	}
	const boost::intrusive_ptr<const IMesh> mesh = shadowMesh ? shadowMesh : boost::intrusive_ptr<const IMesh>(Mesh);
	// The reference that comes with new stays with this node; the destructor or removeChild drops
	// it.
	Shadow = new CShadowVolumeSceneNode(driver, mesh, id, depthFail ? ESVT_DEPTH_FAIL : ESVT_DEPTH_PASS, infinity);
	addChild(Shadow);
	return Shadow;
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
	// Gives back the node's own reference and clears Shadow, so render stops updating a shadow
	// that has left the child list.
	if (child && child == Shadow)
	{
		Shadow->drop();
		Shadow = nullptr;
		ISceneNode::removeChild(child);
		return true;
	}
	return ISceneNode::removeChild(child);
}

void CAnimatedMeshSceneNode::setNodeHierarchyAsShadowCaster(bool caster)
{
	Flags = caster ? (Flags | ESNF_SHADOW_CASTER) : (Flags & ~static_cast<u32>(ESNF_SHADOW_CASTER));
	ISceneNode::setNodeHierarchyAsShadowCaster(caster);
}

ISceneNode* CAnimatedMeshSceneNode::clone()
{
	// The constructor restarts playback through setMesh, so the timing and range must be copied
	// afterwards for the clone to go on at the same frame.
	CAnimatedMeshSceneNode* node = new CAnimatedMeshSceneNode(Mesh, ID, Position, Rotation, Scale);
	node->cloneMembers(this);
	node->BeginTime = BeginTime;
	node->StartFrame = StartFrame;
	node->EndFrame = EndFrame;
	node->FramesPerMs = FramesPerMs;
	node->CurrentFrame = CurrentFrame;
	node->Looping = Looping;
	node->RenderCount = RenderCount;
	node->RenderFromIdentity = RenderFromIdentity;
	node->EndCallback = EndCallback;
	return node;
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
	const char* name = cache && Mesh ? cache->getMeshFilename(Mesh.get()) : nullptr;
	out->addString("Mesh", name ? name : "", false);
	out->addBool("Looping", Looping, false);
	// Stored unscaled, in frames per millisecond; deserializeAttributes reads it back the same
	// way.
	out->addFloat("FramesPerSecond", FramesPerMs, false);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
	const char* current = cache && Mesh ? cache->getMeshFilename(Mesh.get()) : nullptr;
	const core::stringc oldName = current ? current : "";
	const core::stringc name = in->getString("Mesh");
	Looping = in->getBool("Looping");
	FramesPerMs = in->getFloat("FramesPerSecond");
	// An unchanged mesh name returns here, which keeps the current range and position; setMesh
	// would reset both. A mesh that cannot be loaded leaves the old one in place.
	if (name.empty() || name == oldName || !cache)
		return;
	const boost::intrusive_ptr<IAnimatedMesh> mesh = cache->getMeshByFilename(name.c_str());
	if (mesh)
		setMesh(mesh);
}

} // namespace scene
} // namespace pelune
