#include "particles/CForceSceneNode.h"

#include <algorithm>

#include "particles/IForceHost.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const SForce* force, const void* id)
	: collada::IObject(database), force(force), ForceId(id)
{
}

CForceSceneNode::~CForceSceneNode()
{
	// Every entry is one force; the ids are this node's, so each removal takes one of them.
	for (IForceHost* host : Hosts)
	{
		host->removeForce(ForceId);
		host->forgetForceNode(this);
	}
}

void CForceSceneNode::bound(IForceHost* host)
{
	Hosts.push_back(host);
}

void CForceSceneNode::forget(IForceHost* host)
{
	Hosts.erase(std::remove(Hosts.begin(), Hosts.end(), host), Hosts.end());
}

} // namespace particle_system
} // namespace collada
} // namespace pelune
