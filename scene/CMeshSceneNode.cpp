/*
 * Draws a static mesh as a scene node, sorting its buffers into solid and blended ones.
 * onRegisterSceneNode asks the scene manager for the passes the mesh needs, and render is then
 * expected once per pass and picks the buffers that belong to it. Both decide through
 * meshNodeBlends, so they have to keep using the same test or a buffer could be registered for one
 * pass and skipped in it. Saving and loading refer to the mesh by its name in the mesh cache.
 */
#include "scene/CMeshSceneNode.h"

#include "core/attributes/IAttributes.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshCache.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace scene
{

namespace
{

//! Whether the first pass of the material's current technique blends.
bool meshNodeBlends(const video::CMaterial* material)
{
	// A missing material or renderer, or a technique without passes, counts as not blending. The
	// pass count is tested before the first pass is read.
	const video::CMaterialRenderer* r = material ? material->getMaterialRenderer().get() : nullptr;
	const u8 t = material ? material->getTechnique() : 0;
	return r && r->getPassCount(t) && r->getTechniquePasses(t)->RenderState.BlendEnable;
}

} // namespace

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, s32 id, const core::vector3d<f32>& position,
							   const core::quaternion& rotation, const core::vector3d<f32>& scale)
	: IMeshSceneNode(id, position, rotation, scale), Mesh(mesh)
{
	setAutomaticCulling(EAC_FRUSTUM_BOX);
}

CMeshSceneNode::~CMeshSceneNode() { Mesh.reset(); }

const core::aabbox3d<f32>& CMeshSceneNode::getBoundingBox() const
{
	// The method returns a reference, so the fallback box must outlive the call; a plain local
	// would leave it dangling.
	static const core::aabbox3d<f32> empty(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
	return Mesh ? Mesh->getBoundingBox() : empty;
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(u32 index) const
{
	return Mesh && index < Mesh->getMeshBufferCount() ? Mesh->getMaterial(index) : nullptr;
}

u32 CMeshSceneNode::getMaterialCount() const { return Mesh ? Mesh->getMeshBufferCount() : 0; }

bool CMeshSceneNode::onRegisterSceneNode()
{
	if (!Mesh || !SceneManager)
		return true;
	bool solid = false, transparent = false;
	// The loop stops as soon as both kinds have been seen. A mesh with one blended and two opaque
	// buffers is registered twice, once for each pass, and not once per buffer.
	for (u32 i = 0; i < Mesh->getMeshBufferCount() && !(solid && transparent); ++i)
	{
		if (meshNodeBlends(Mesh->getMaterial(i).get()))
			transparent = true;
		else
			solid = true;
	}
	if (solid)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID, nullptr, 0x7FFFFFFF);
	if (transparent)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT, nullptr, 0x7FFFFFFF);
	if (Flags & ESNF_SHADOW_CASTER)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SHADOW_RECEIVER, nullptr, 0x7FFFFFFF);
	return true;
}

void CMeshSceneNode::render(void* data)
{
	(void)data;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	const bool transparentPass = SceneManager->getCurrentRenderPass() == ESNRP_TRANSPARENT;
	// All buffers share the node's transform, so it is set once before the loop.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
	{
		boost::intrusive_ptr<CMeshBuffer> buffer = Mesh->getMeshBuffer(i);
		boost::intrusive_ptr<video::CMaterial> material = Mesh->getMaterial(i);
		if (!buffer || !material)
			continue;
		// In any pass other than the transparent one, only buffers that do not blend are drawn.
		// While the manager is compiling, the filter is off and every buffer with a material goes
		// through.
		if (!SceneManager->isCompiling() && meshNodeBlends(material.get()) != transparentPass)
			continue;
		const u8 technique = material->getTechnique();
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = Mesh->getMaterialVertexAttributeMap(i);
		// Without an attribute map the driver is handed a null entry. The map is looked up for the
		// same renderer and technique that setMaterial receives.
		const boost::intrusive_ptr<video::CVertexAttributeMap>* entry =
			map ? map->getDriverMaps(material->getMaterialRenderer().get(), technique) : nullptr;
		driver->setMaterial(material, technique, entry);
		driver->draw(buffer->VertexStreams, buffer->PrimitiveStream, &buffer->DriverBinding);
	}
}

const char* CMeshSceneNode::cachedName() const
{
	// Gives an empty string, not null, when there is no manager, cache, mesh or name, so callers
	// can build a string from it directly.
	IMeshCache* cache = SceneManager ? SceneManager->getMeshCache() : nullptr;
	const char* name = cache && Mesh ? cache->getMeshFilename(Mesh.get()) : nullptr;
	return name ? name : "";
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IMeshSceneNode::serializeAttributes(out, options);
	if (out)
		out->addString("Mesh", cachedName());
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (in && SceneManager)
	{
		const core::stringc old = cachedName();
		const core::stringc name = in->getString("Mesh");
		// The current mesh stays when the name is empty or unchanged, and also when loading it or
		// fetching its frame 0 gives nothing.
		if (!name.empty() && name != old)
			if (boost::intrusive_ptr<IAnimatedMesh> animated = SceneManager->getMesh(name.c_str()))
				if (boost::intrusive_ptr<IMesh> frame = animated->getMesh(0, 255, -1, -1))
					setMesh(frame);
	}
	IMeshSceneNode::deserializeAttributes(in, options);
}

ISceneNode* CMeshSceneNode::clone()
{
	// The constructor takes the mesh's own clone and the placement; cloneMembers comes afterwards,
	// so it has the last word on what the constructor set.
	CMeshSceneNode* node = new CMeshSceneNode(Mesh ? Mesh->clone() : nullptr, getID(), getPosition(), getRotation(),
											  getScale());
	node->cloneMembers(this);
	return node;
}

} // namespace scene
} // namespace pelune
