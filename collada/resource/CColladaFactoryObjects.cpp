#include "collada/resource/CColladaFactory.h"

namespace pelune
{
namespace collada
{

// stand-in until model scene nodes are built
CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase&, const SLight*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase&, const SCamera*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CBillboardSceneNode* CColladaFactory::createBillboard(const CColladaDatabase&, const SNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CCoronasSceneNode* CColladaFactory::createCoronas(const CColladaDatabase&, video::IVideoDriver*, const SCoronas*,
												  CRootSceneNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CSceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase&, const SLibraryAnimationClips*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CPeluneNewParticleSystemSceneNode* CColladaFactory::createPeluneNewParticleSystem(const CColladaDatabase&,
																				  video::IVideoDriver*,
																				  const SPNPSEmitter*,
																				  const res::vector<res::String>*,
																				  CRootSceneNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase&, video::IVideoDriver*,
																const SEmitter*, const res::vector<res::String>*,
																CRootSceneNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
particle_system::CGravityForceSceneNode* CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase&,
																						   const SForce*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
particle_system::CWindForceSceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase&,
																					 const SForce*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
particle_system::CDeflectorForceSceneNode* CColladaFactory::createParticleSystemDeflectorForce(
	const CColladaDatabase&, const SForce*)
{
	return nullptr;
}

} // namespace collada
} // namespace pelune
