#ifndef PELUNE_COLLADA_CFORCESCENENODE_H
#define PELUNE_COLLADA_CFORCESCENENODE_H

#include <vector>

#include "collada/resource/IObject.h"
#include "collada/resource/SCollada.h"
#include "core/SAllocator.h"
#include "scene/ESceneNodeTypes.h"

namespace pelune
{
namespace collada
{

class CColladaParticleSystemSceneNode;
class CColladaPNPSSceneNode;
class IForceHost;

namespace particle_system
{

//! What the three force nodes ("daef") share: the record they were built from and the
//! particle nodes they bound forces to. A force node that goes before those nodes takes
//! its forces back from them.
class CForceSceneNode : public collada::IObject
{
public:
	static constexpr u32 Type = scene::makeSceneNodeType('d', 'a', 'e', 'f');

	//! id: the identity of the forces this node binds (the address of its parameters).
	CForceSceneNode(const CColladaDatabase& database, const SForce* force, const void* id);
	virtual ~CForceSceneNode();

	//! Adds a force of this node to the node's particle system (each call one more).
	virtual void bind(CColladaParticleSystemSceneNode* node) = 0;
	virtual void bind(CColladaPNPSSceneNode* node) = 0;
	//! The particle node is going.
	void forget(IForceHost* host);

	const SForce* force;

protected:
	void bound(IForceHost* host);

private:
	const void* ForceId;
	std::vector<IForceHost*, core::SAllocator<IForceHost*> > Hosts;
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
