/*
 * Hands the model factory a constant table of node creation functions, or takes it away again by
 * passing null.
 */
#include "particles/registerParticleFactories.h"

#include "collada/resource/CColladaFactory.h"
#include "particles/pnps/CColladaPNPSSceneNode.h"
#include "particles/ps/CColladaParticleSystemSceneNode.h"
#include "particles/CParticleForceNodes.h"

namespace pelune
{
namespace collada
{

namespace
{

// The factory gets this table's address, so it needs static storage; the entries are matched to
// the struct's fields by position.
const SParticleNodeCreators ParticleNodeCreators = {
	&CColladaParticleSystemSceneNode::create,
	&CColladaPNPSSceneNode::create,
	&particle_system::CGravityForceNode::create,
	&particle_system::CWindForceNode::create,
	&particle_system::CDeflectorForceNode::create,
};

} // namespace

void registerParticleFactories()
{
	CColladaFactory::setParticleNodeCreators(&ParticleNodeCreators);
}

void unregisterParticleFactories()
{
	CColladaFactory::setParticleNodeCreators(nullptr);
}

} // namespace collada
} // namespace pelune
