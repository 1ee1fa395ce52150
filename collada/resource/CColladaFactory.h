#ifndef PELUNE_COLLADA_CCOLLADAFACTORY_H
#define PELUNE_COLLADA_CCOLLADAFACTORY_H

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/SBufferConfig.h"
#include "collada/resource/SCollada.h"
#include "core/String.h"
#include "core/Types.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

class CColladaDatabase;
class CRootSceneNode;
class CSceneNode;
class CBillboardSceneNode;
class CCameraSceneNode;
class CLightSceneNode;
class CCoronasSceneNode;
class CSceneNodeAnimator;
class CPeluneNewParticleSystemSceneNode;
class CParticleSystemSceneNode;
class IMesh;
struct SEffectList;

namespace particle_system
{
class CGravityForceSceneNode;
class CWindForceSceneNode;
class CDeflectorForceSceneNode;
} // namespace particle_system

//! Creators of the particle-system and force nodes, which live in the particle library above
//! this folder; it registers them with CColladaFactory::setParticleNodeCreators. Without
//! them those factory operations build nothing.
struct SParticleNodeCreators
{
	CParticleSystemSceneNode* (*ParticleSystem)(const CColladaDatabase& database, video::IVideoDriver* driver,
		const SEmitter* emitter, const res::vector<res::String>* forceNames, CRootSceneNode* root);
	CPeluneNewParticleSystemSceneNode* (*PeluneNewParticleSystem)(const CColladaDatabase& database,
		video::IVideoDriver* driver, const SPNPSEmitter* emitter, const res::vector<res::String>* forceNames,
		CRootSceneNode* root);
	particle_system::CGravityForceSceneNode* (*GravityForce)(const CColladaDatabase& database, const SForce* force);
	particle_system::CWindForceSceneNode* (*WindForce)(const CColladaDatabase& database, const SForce* force);
	particle_system::CDeflectorForceSceneNode* (*DeflectorForce)(const CColladaDatabase& database,
		const SForce* force);
};

//! Turns the records of a model resource into engine objects; every construction of a
//! database goes through one. Derive to replace single steps. Stateless: one static
//! instance serves every database.
//!
//! Scene nodes, animators and particle systems are returned with one reference owned by the
//! caller; meshes are returned with a reference taken for the caller.
class CColladaFactory
{
public:
	virtual ~CColladaFactory() {}

	virtual CSceneNodeAnimator* createAnimator(const CColladaDatabase& database, const SLibraryAnimationClips* clips);
	virtual CLightSceneNode* createLight(const CColladaDatabase& database, const SLight* light);

	//! Appends further effects whose techniques and parameters join the renderer of effect.
	virtual void getAdditionalEffects(const CColladaDatabase& database, const SEffect* effect, SEffectList& list);
	//! The renderer name of an effect.
	virtual core::stringc getEffectName(const CColladaDatabase& database, const char* effectId,
										const char* effectFile);
	virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& database,
																				 video::IVideoDriver* driver,
																				 const SEffect* effect,
																				 CRootSceneNode* root);
	//! The renderer shared by every material of the effect's name, built when missing.
	virtual boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(
		const CColladaDatabase& database, video::IVideoDriver* driver, const SEffect* effect, const char* effectId,
		const char* effectFile, CRootSceneNode* root);
	virtual boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database,
																  video::IVideoDriver* driver,
																  const SMaterial* material, CRootSceneNode* root);
	virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createMaterialVertexAttributeMap(
		const CColladaDatabase& database, const SInstanceMaterial* instance, IMesh* mesh,
		const boost::intrusive_ptr<video::CMaterial>& material, u32 bufferIndex, bool rebuild);
	virtual SBufferConfig getVertexBufferConfig(const CColladaDatabase& database, const SGeometry* geometry);
	virtual SBufferConfig getIndexBufferConfig(const CColladaDatabase& database, const SGeometry* geometry);
	virtual bool isSharingMeshBuffers(const CColladaDatabase& database, const SGeometry* geometry);

	virtual IMesh* createGeometry(const CColladaDatabase& database, video::IVideoDriver* driver,
								  const SGeometry* geometry);
	virtual IMesh* createMorph(const CColladaDatabase& database, video::IVideoDriver* driver,
							   const SController* controller, CRootSceneNode* root);
	virtual CSceneNode* createNode(const CColladaDatabase& database, const SNode* node);
	virtual CBillboardSceneNode* createBillboard(const CColladaDatabase& database, const SNode* node);
	virtual CCameraSceneNode* createCameraNode(const CColladaDatabase& database, const SCamera* camera);
	virtual scene::ISceneNode* createMeshNode(const CColladaDatabase& database, IMesh* mesh, void* extra);
	virtual scene::ISceneNode* createSkinNode(const CColladaDatabase& database, IMesh* mesh, void* extra);
	virtual scene::ISceneNode* createModularSkinNode(const CColladaDatabase& database, IMesh* mesh, void* extra);
	virtual CRootSceneNode* createScene(const CColladaDatabase& database);
	virtual IMesh* createSkin(const CColladaDatabase& database, video::IVideoDriver* driver,
							  const SController* controller, CRootSceneNode* root);
	virtual IMesh* createModularSkin(const CColladaDatabase& database, const SInstanceModularSkin* skin,
									 CRootSceneNode* root);
	virtual CCoronasSceneNode* createCoronas(const CColladaDatabase& database, video::IVideoDriver* driver,
											 const SCoronas* coronas, CRootSceneNode* root);
	virtual CPeluneNewParticleSystemSceneNode* createPeluneNewParticleSystem(
		const CColladaDatabase& database, video::IVideoDriver* driver, const SPNPSEmitter* emitter,
		const res::vector<res::String>* materialNames, CRootSceneNode* root);
	virtual CParticleSystemSceneNode* createParticleSystem(const CColladaDatabase& database,
														   video::IVideoDriver* driver, const SEmitter* emitter,
														   const res::vector<res::String>* materialNames,
														   CRootSceneNode* root);
	virtual particle_system::CGravityForceSceneNode* createParticleSystemGravityForce(const CColladaDatabase& database,
																					  const SForce* force);
	virtual particle_system::CWindForceSceneNode* createParticleSystemWindForce(const CColladaDatabase& database,
																				const SForce* force);
	virtual particle_system::CDeflectorForceSceneNode* createParticleSystemDeflectorForce(
		const CColladaDatabase& database, const SForce* force);

	//! The light scene node a light parameter's URL names in the engine's scene, or null.
	virtual scene::ISceneNode* getExternalLightSceneNode(const CColladaDatabase& database,
														 const boost::intrusive_ptr<video::CMaterial>& material,
														 u16 parameterId, u32 arrayIndex, const char* url);
	virtual scene::ISceneNode* getExternalLightSceneNode(
		const CColladaDatabase& database, const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
		u16 parameterId, u32 arrayIndex, const char* url);

	//! Which binding list of an instance material serves the driver type; -1 for none.
	static int getVertexInputListIndex(u32 driverType);

	//! The particle library's node creators (null: none); the table must outlive its use.
	static void setParticleNodeCreators(const SParticleNodeCreators* creators);
	static const SParticleNodeCreators* getParticleNodeCreators();
};

} // namespace collada
} // namespace pelune

#endif
