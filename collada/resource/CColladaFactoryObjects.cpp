/*
 * Builds the lights, cameras, billboards, coronas, animators and particle nodes of a model. The
 * first four are constructed directly, whereas animators go through the registered animation
 * services and particle nodes through a table of function pointers kept in this file. That
 * indirection lets this code create them without including their classes. A missing service, table
 * or table entry gives null instead of an object, so registration has to come before the first
 * model that needs it is built.
 */
#include "collada/resource/CColladaFactory.h"

#include "collada/resource/CBillboardSceneNode.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CCoronasSceneNode.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/IAnimationServices.h"

namespace pelune
{
namespace collada
{

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& database, const SLight* light)
{
	return light ? new CLightSceneNode(database, *light) : nullptr;
}

CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& database, const SCamera* camera)
{
	return camera ? new CCameraSceneNode(database, *camera) : nullptr;
}

// Unlike the light, camera and coronas builders, this one hands its record on untested, so a null
// node reaches the constructor.
CBillboardSceneNode* CColladaFactory::createBillboard(const CColladaDatabase& database, const SNode* node)
{
	return new CBillboardSceneNode(database, node);
}

CCoronasSceneNode* CColladaFactory::createCoronas(const CColladaDatabase& database, video::IVideoDriver* driver,
	const SCoronas* coronas, CRootSceneNode* root)
{
	return coronas ? new CCoronasSceneNode(database, driver, *coronas, root) : nullptr;
}

CSceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& database,
	const SLibraryAnimationClips* clips)
{
	// The services are looked up on each call, so ones registered later take effect at once. clips
	// is passed on unchecked.
	const IAnimationServices* services = IAnimationServices::get();
	return services ? services->createAnimator(database, clips) : nullptr;
}

namespace
{
// Shared by every factory instance, derived ones included. Only the address is kept, so later
// edits to the caller's table show through here.
const SParticleNodeCreators* FactoryParticleCreators = nullptr;
} // namespace

void CColladaFactory::setParticleNodeCreators(const SParticleNodeCreators* creators)
{
	// Replaces the previous table as a whole; passing null turns the creation of particle and
	// force nodes off again.
	FactoryParticleCreators = creators;
}

const SParticleNodeCreators* CColladaFactory::getParticleNodeCreators()
{
	return FactoryParticleCreators;
}

// The tests run from table to entry to record, as the entry can only be read once the table is
// known to exist. driver, forceNames and root go to the creator unchecked.
CPeluneNewParticleSystemSceneNode* CColladaFactory::createPeluneNewParticleSystem(const CColladaDatabase& database,
	video::IVideoDriver* driver, const SPNPSEmitter* emitter, const res::vector<res::String>* forceNames,
	CRootSceneNode* root)
{
	const SParticleNodeCreators* c = FactoryParticleCreators;
	return c && c->PeluneNewParticleSystem && emitter
		? c->PeluneNewParticleSystem(database, driver, emitter, forceNames, root)
		: nullptr;
}

CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& database,
	video::IVideoDriver* driver, const SEmitter* emitter, const res::vector<res::String>* forceNames,
	CRootSceneNode* root)
{
	const SParticleNodeCreators* c = FactoryParticleCreators;
	// Each entry is tested on its own, so a table that fills only PeluneNewParticleSystem still
	// works for that kind while this method returns null.
	return c && c->ParticleSystem && emitter ? c->ParticleSystem(database, driver, emitter, forceNames, root) : nullptr;
}

particle_system::CGravityForceSceneNode* CColladaFactory::createParticleSystemGravityForce(
	const CColladaDatabase& database, const SForce* force)
{
	const SParticleNodeCreators* c = FactoryParticleCreators;
	return c && c->GravityForce && force ? c->GravityForce(database, force) : nullptr;
}

particle_system::CWindForceSceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& database,
	const SForce* force)
{
	const SParticleNodeCreators* c = FactoryParticleCreators;
	return c && c->WindForce && force ? c->WindForce(database, force) : nullptr;
}

particle_system::CDeflectorForceSceneNode* CColladaFactory::createParticleSystemDeflectorForce(
	const CColladaDatabase& database, const SForce* force)
{
	const SParticleNodeCreators* c = FactoryParticleCreators;
	// A null force is stopped here, so a registered creator can rely on getting a record from this
	// method.
	return c && c->DeflectorForce && force ? c->DeflectorForce(database, force) : nullptr;
}

} // namespace collada
} // namespace pelune
