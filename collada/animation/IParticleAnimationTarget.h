#ifndef PELUNE_COLLADA_IPARTICLEANIMATIONTARGET_H
#define PELUNE_COLLADA_IPARTICLEANIMATIONTARGET_H

namespace pelune
{
namespace collada
{

//! Scale curves an emitter record may carry itself; while it does, no animation channel
//! drives the matching parameter.
enum E_PARTICLE_OWN_CURVE
{
	EPOC_SIZE_SCALE = 0,
	EPOC_SPEED_SCALE,
	EPOC_SPIN_SCALE,
	EPOC_MOTION_RANDOM_SCALE,
	EPOC_COUNT
};

//! What the animators ask a particle-system node beyond the parameter addresses that
//! IParticleSystemSceneNode::getParticleSystemParameter gives. A particle node that derives
//! from it too is asked; a node that does not has no own curves.
class IParticleAnimationTarget
{
public:
	virtual ~IParticleAnimationTarget() = default;

	//! True when the emitter record carries its own data for the curve.
	virtual bool hasOwnCurve(E_PARTICLE_OWN_CURVE curve) const = 0;
};

} // namespace collada
} // namespace pelune

#endif
