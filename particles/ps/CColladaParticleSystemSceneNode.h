#ifndef PELUNE_COLLADA_CCOLLADAPARTICLESYSTEMSCENENODE_H
#define PELUNE_COLLADA_CCOLLADAPARTICLESYSTEMSCENENODE_H

#include "collada/resource/CParticleSystemSceneNode.h"
#include "particles/CParticleBillboardTemplate.h"
#include "particles/ps/PSParticle.h"
#include "particles/ps/SEmitterRecord.h"
#include "particles/TResourceParticleNode.h"
#include "scene/ESceneNodeTypes.h"

namespace pelune
{
namespace collada
{

//! "daep": the particle node of a first-family emitter record. Its system emits under the
//! parent's absolute transformation and steps with the scene time in seconds.
class CColladaParticleSystemSceneNode : public TResourceParticleNode<ps::SParticle, CParticleSystemSceneNode>
{
public:
	static constexpr u32 Type = scene::makeSceneNodeType('d', 'a', 'e', 'p');

	CColladaParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& emitter,
		const res::vector<res::String>* forceNames, CRootSceneNode* root);

	//! The node the model factory builds for a record: the system with billboard or mesh
	//! bakers and the billboard frame of its render record; null for other render records.
	static CParticleSystemSceneNode* create(const CColladaDatabase& database, video::IVideoDriver* driver,
		const SEmitter* emitter, const res::vector<res::String>* forceNames, CRootSceneNode* root);

	const char* getUID() const override { return Uid; }
	scene::E_SCENE_NODE_TYPE getType() const override { return static_cast<scene::E_SCENE_NODE_TYPE>(Type); }

	void initParticleSystem(video::IVideoDriver* driver, bool billboards) override;
	//! A mesh node draws copies of mesh, with index data of its own.
	void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;

	const SEmitterRecord& getRecord() const { return Record; }

protected:
	void bindForce(particle_system::CForceSceneNode* force) override;
	//! The parent's absolute transformation, which the system emits under.
	void prepareStep() override;

private:
	void copyRecord();
	//! The billboard frame of a render record: locks or velocity alignment.
	void applyLocking(const SEmitterRenderRecord& render);
	const SEmitterVector4* vectorRecord(u32 reference) const;

	SEmitterRecord Record;
	const char* Uid;
};

} // namespace collada
} // namespace pelune

#endif
