/*
 * Puts a model mesh into the scene manager's render queues and draws it buffer by buffer.
 * Registration asks the mesh to prepare each buffer, then queues it with a data pointer that
 * carries the buffer's number; render and getRenderVertexCount decode the same pointer. The mesh
 * supplies buffers, materials, attribute maps and bounds, while the node adds the transform and
 * chooses the pass. A buffer made ready at registration is drawn as it is; otherwise render has it
 * prepared just before the draw.
 */
#include "collada/resource/CMeshSceneNode.h"

#include "collada/resource/CSceneNode.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace collada
{

namespace
{

// Looks only at the first pass of the current technique, and reads it after the pass count shows
// there is one. A missing material or renderer counts as opaque.
bool blends(const video::CMaterial* material)
{
	if (!material || !material->getMaterialRenderer())
		return false;
	const video::SRenderPass* pass = material->getMaterialRenderer()->getTechniquePasses(material->getTechnique());
	return pass && material->getMaterialRenderer()->getPassCount(material->getTechnique()) > 0 &&
		   pass->RenderState.BlendEnable;
}

//! The attribute maps of technique's passes inside the per-pass table, or null.
const boost::intrusive_ptr<video::CVertexAttributeMap>* passMaps(
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map, const video::CMaterial* material,
	u8 technique)
{
	return map && material ? map->getDriverMaps(material->getMaterialRenderer().get(), technique) : nullptr;
}

} // namespace

// Node is kept as a raw pointer, so the record must stay in memory for as long as getUID can be
// called.
CMeshSceneNode::CMeshSceneNode(IMesh* mesh, const SNode* node, s32 id, const core::vector3d<f32>& position,
							   const core::quaternion& rotation, const core::vector3d<f32>& scale)
	: scene::IMeshSceneNode(id, position, rotation, scale), Node(node), Mesh(mesh)
{
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

CMeshSceneNode::~CMeshSceneNode() { Mesh.reset(); }

scene::E_SCENE_NODE_TYPE CMeshSceneNode::getType() const { return ESNT_COLLADA_MESH; }

// The mesh's id is used only when there is no node record; a record whose id has no text gives an
// empty string.
const char* CMeshSceneNode::getUID() const
{
	if (Node && Mesh)
	{
		const char* id = Mesh->getDatabase().getText(Node->Id);
		return id ? id : "";
	}
	return Mesh ? Mesh->getId() : "";
}

const core::aabbox3d<f32>& CMeshSceneNode::getBoundingBox() const
{
	// Static because the method returns a reference, which must outlive the call when there is no
	// mesh.
	static const core::aabbox3d<f32> none;
	return Mesh ? Mesh->getBoundingBox() : none;
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(u32 index) const
{
	return Mesh ? Mesh->getMaterial(index) : nullptr;
}

// Materials are looked up by buffer index, so the buffer count serves as the material count.
u32 CMeshSceneNode::getMaterialCount() const { return Mesh ? Mesh->getMeshBufferCount() : 0; }

s32 CMeshSceneNode::getRenderVertexCount(void* data) const
{
	const uintptr_t slot = reinterpret_cast<uintptr_t>(data);
	if (!Mesh || slot == 0)
		return 0;
	boost::intrusive_ptr<scene::CMeshBuffer> buffer = Mesh->getMeshBuffer(static_cast<u32>(slot - 1));
	return buffer && buffer->VertexStreams ? static_cast<s32>(buffer->VertexStreams->getVertexCount()) : 0;
}

void CMeshSceneNode::onAnimate(u32 timeMs)
{
	// A hidden node returns before the base class call too, so neither step runs for it.
	if (!isVisible())
		return;
	scene::IMeshSceneNode::onAnimate(timeMs);
	if (Mesh)
		Mesh->onAnimate(timeMs);
}

bool CMeshSceneNode::onRegisterSceneNode()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return true;
	const u32 count = Mesh->getMeshBufferCount();
	for (u32 i = 0; i < count; ++i)
		registerBuffer(driver, i);
	return true;
}

void CMeshSceneNode::registerBuffer(video::IVideoDriver* driver, u32 index)
{
	if (!Mesh->getMeshBuffer(index))
		return;
	boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(index);
	// This call can already do the skinning: CModularSkinnedMesh skins a merged buffer here when
	// the driver reports it ready.
	const u32 answer = Mesh->onPrepareBufferForRendering(EPBS_REGISTRATION, driver, index);
	if (answer == EPBR_BOX_ONLY)
	{
		// The result is dropped: the call lets a mesh refresh a cached box, as CModularSkinnedMesh
		// does, while the buffer itself is not queued.
		Mesh->getBoundingBox();
		return;
	}
	if (answer != EPBR_NOTHING && answer != EPBR_PROCESS_BUFFER)
		return;
	// The added one keeps buffer 0 from becoming a null pointer, which render takes as nothing to
	// draw: buffer 0 travels as 1 and buffer 3 as 4.
	void* data = reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1);
	const scene::E_SCENE_NODE_RENDER_PASS pass = blends(material.get()) ? scene::ESNRP_TRANSPARENT : scene::ESNRP_SOLID;
	SceneManager->registerNodeForRendering(this, material, data, pass, nullptr, 0x7FFFFFFF);
	if (Flags & scene::ESNF_SHADOW_CASTER)
		SceneManager->registerNodeForRendering(this, material, data, scene::ESNRP_SHADOW_RECEIVER, nullptr,
											   0x7FFFFFFF);
}

void CMeshSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	Mesh->setTransform(driver, AbsoluteTransformation);
	const uintptr_t slot = reinterpret_cast<uintptr_t>(data);
	if (slot == 0)
		return;
	const u32 index = static_cast<u32>(slot - 1);
	boost::intrusive_ptr<scene::CMeshBuffer> buffer = Mesh->getMeshBuffer(index);
	if (!buffer)
		return;
	// Buffers past the 32 flags have no ready bit: they are prepared before every draw.
	const u32 prepared = Mesh->isProcessBufferReady(index)
							 ? static_cast<u32>(EPBR_NOTHING)
							 : Mesh->onPrepareBufferForRendering(EPBS_RENDERING, driver, index);
	// Without a material of its own the buffer would draw with whatever was bound last.
	boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(index);
	if (material)
	{
		const u8 technique = material->getTechnique();
		driver->setMaterial(material, technique,
							passMaps(Mesh->getMaterialVertexAttributeMap(index), material.get(), technique));
		driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding);
	}
	// Only what this call prepared is released: a buffer that was already ready got EPBR_NOTHING
	// above and is left alone. The test stands outside the material check, so a buffer that was
	// prepared but not drawn is released as well.
	if (prepared & EPBR_PROCESS_BUFFER)
		Mesh->releaseProcessBuffer(driver, index);
}

} // namespace collada
} // namespace pelune
