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
	const IAnimationServices* services = IAnimationServices::get();
	return services ? services->createAnimator(database, clips) : nullptr;
}

// stand-in until particle systems are built
CPeluneNewParticleSystemSceneNode* CColladaFactory::createPeluneNewParticleSystem(const CColladaDatabase&,
																				  video::IVideoDriver*,
																				  const SPNPSEmitter*,
																				  const res::vector<res::String>*,
																				  CRootSceneNode*)
{
	return nullptr;
}

// stand-in until particle systems are built
CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase&, video::IVideoDriver*,
																const SEmitter*, const res::vector<res::String>*,
																CRootSceneNode*)
{
	return nullptr;
}

// stand-in until particle systems are built
particle_system::CGravityForceSceneNode* CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase&,
																						   const SForce*)
{
	return nullptr;
}

// stand-in until particle systems are built
particle_system::CWindForceSceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase&,
																					 const SForce*)
{
	return nullptr;
}

// stand-in until particle systems are built
particle_system::CDeflectorForceSceneNode* CColladaFactory::createParticleSystemDeflectorForce(
	const CColladaDatabase&, const SForce*)
{
	return nullptr;
}

} // namespace collada
} // namespace pelune
