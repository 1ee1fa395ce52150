#ifndef PELUNE_COLLADA_CCOLLADAPNPSSCENENODE_H
#define PELUNE_COLLADA_CCOLLADAPNPSSCENENODE_H

#include "collada/animation/IParticleAnimationTarget.h"
#include "collada/resource/CPeluneNewParticleSystemSceneNode.h"
#include "particles/CParticleBillboardTemplate.h"
#include "particles/pnps/PNPSParticle.h"
#include "particles/pnps/SPNPSEmitterRecord.h"
#include "particles/TResourceParticleNode.h"
#include "scene/ESceneNodeTypes.h"

namespace pelune
{
namespace collada
{

//! "daeg": the particle node of a PNPS emitter record. Its system emits under the node's
//! own absolute transformation.
class CColladaPNPSSceneNode : public TResourceParticleNode<ps::PNPSParticle, CPeluneNewParticleSystemSceneNode>,
							  public IParticleAnimationTarget
{
public:
	static constexpr u32 Type = scene::makeSceneNodeType('d', 'a', 'e', 'g');

	CColladaPNPSSceneNode(const CColladaDatabase& database, const SPNPSEmitter& emitter,
		const res::vector<res::String>* forceNames, CRootSceneNode* root);

	//! The node the model factory builds: billboards for render mode 0 (with the
	//! orientation record), mesh bakers for 1, no system for other modes.
	static CPeluneNewParticleSystemSceneNode* create(const CColladaDatabase& database, video::IVideoDriver* driver,
		const SPNPSEmitter* emitter, const res::vector<res::String>* forceNames, CRootSceneNode* root);

	const char* getUID() const override { return Uid; }
	scene::E_SCENE_NODE_TYPE getType() const override { return static_cast<scene::E_SCENE_NODE_TYPE>(Type); }

	void initParticleSystem(video::IVideoDriver* driver, bool billboards) override;
	void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;

	//! The record's over-life bytes: while one is set, its scale is a track of the record.
	bool hasOwnCurve(E_PARTICLE_OWN_CURVE curve) const override;

	const SPNPSEmitterRecord& getRecord() const { return Record; }

protected:
	void bindForce(particle_system::CForceSceneNode* force) override;
	//! The camera's view rotation.
	void prepareStep() override;
	//! The record's scale tracks found by name: id + "_particle_size_scale" and its siblings.
	void bindFamilyTracks() override;

private:
	void copyRecord();
	void applyOrientation(const SPNPSOrientationRecord& orientation);

	SPNPSEmitterRecord Record;
	const char* Uid;
	bool OwnCurves[EPOC_COUNT];
	core::CMatrix4<f32>* ViewRotation = nullptr;
};

} // namespace collada
} // namespace pelune

#endif
