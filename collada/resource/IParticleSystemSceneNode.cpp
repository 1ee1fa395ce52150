/*
 * Ties a particle node's lifetime to its root: the constructor registers the node and the
 * destructor removes it, unless detachRoot has cleared the pointer first. Attribute calls go
 * straight to the scene node base.
 */
#include "collada/resource/IParticleSystemSceneNode.h"

#include "collada/resource/CRootSceneNode.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{

IParticleSystemSceneNode::IParticleSystemSceneNode(const CColladaDatabase& database,
	const res::vector<res::String>* forceNames, CRootSceneNode* root)
	: scene::ISceneNode(-1), collada::IObject(database), Oriented(false), EmitterSpaceAxes(false), CurrentTime(0),
	  ViewMatrixParameter(nullptr), BoundingBoxParameter(nullptr), ForceNames(forceNames), Root(root),
	  Initialised(false)
{
	AxisLock[0] = AxisLock[1] = false;
	if (Root)
		Root->addParticleSystem(this);
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

IParticleSystemSceneNode::~IParticleSystemSceneNode()
{
	if (Root)
		Root->removeParticleSystem(this);
	// AttachedForces holds raw pointers, so clearing it frees no force node, while the materials
	// and the mesh each drop a reference.
	AttachedForces.clear();
	Materials.clear();
	ParticleMesh.reset();
}

void IParticleSystemSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	scene::ISceneNode::serializeAttributes(out, options);
}

void IParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	scene::ISceneNode::deserializeAttributes(in, options);
}

boost::intrusive_ptr<video::CMaterial> IParticleSystemSceneNode::getMaterial(u32 index) const
{
	// With two materials, index 2 gives a null pointer instead of reading past the array.
	return index < Materials.size() ? Materials[index] : boost::intrusive_ptr<video::CMaterial>();
}

} // namespace collada
} // namespace pelune
