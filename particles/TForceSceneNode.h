/*
 * Turns a force node of a loaded model into a force that acts inside particle systems. Both kinds
 * of particle node bind through one member template, which hands the particle system a proxy
 * pointing at this node's parameter block and then records the link with the particle node and
 * with the force base.
 */
#ifndef PELUNE_COLLADA_TFORCESCENENODE_H
#define PELUNE_COLLADA_TFORCESCENENODE_H

#include "core/aabbox3d.h"
#include "particles/pnps/CColladaPNPSSceneNode.h"
#include "particles/ps/CColladaParticleSystemSceneNode.h"
#include "particles/CForceSceneNode.h"
#include "particles/PForceProxy.h"
#include "particles/SForceParams.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

//! A force node of one kind: Base the scene node it is to the model factory, Params its
//! parameter block, Policy the force it binds with Priority.
template <class Base, class Params, class Policy, s32 Priority>
class TForceSceneNode : public Base, public CForceSceneNode
{
public:
	// The base receives the address before Parameters is constructed, so its constructor may store
	// the pointer but must not read through it.
	TForceSceneNode(const CColladaDatabase& database, const SForce* record)
		: CForceSceneNode(database, record, &Parameters)
	{
		// This is a pointer to the node's own matrix, not a copy, so a policy reading through it,
		// as wind does, follows the node when it moves.
		Parameters.nodeTransform = &this->getAbsoluteTransformation();
	}

	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override
	{
		static const core::aabbox3d<f32> box(-1, -1, -1, 1, 1, 1);
		return box;
	}
	scene::E_SCENE_NODE_TYPE getType() const override { return static_cast<scene::E_SCENE_NODE_TYPE>(Type); }

	void bind(CColladaParticleSystemSceneNode* node) override { bindTo(node); }
	void bind(CColladaPNPSSceneNode* node) override { bindTo(node); }

	Params Parameters;

private:
	template <class N>
	void bindTo(N* node)
	{
		// Nothing here retries later, so the particle node needs its system before it is bound.
		if (!node || !node->getParticleSystem())
			return;
		typedef typename N::Particle P;
		node->getParticleSystem()->addPForce(
			new ps::PForceProxy<P, Policy>(&Parameters, Priority, policy(static_cast<const Params*>(&Parameters))));
		// In TResourceParticleNode this fills the list whose entries are told to forget the
		// particle node when it is destroyed.
		node->noteForceNode(this);
		bound(node);
	}

	// The block's type selects the overload. The unused bodies are not instantiated, so they need
	// not fit this Policy.
	Policy policy(const ps::SGravityForceParams* p) const { return Policy{p}; }
	Policy policy(const ps::SWindForceParams* p) const { return Policy{p}; }
	Policy policy(const ps::SDeflectorForceParams* p) const
	{
		return Policy{p, this->getAbsoluteTransformation()};
	}
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
