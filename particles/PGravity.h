/*
 * Adds the pull of a node's force field to particle velocities and leaves positions alone; without
 * a node matrix it does nothing.
 */
#ifndef PELUNE_PS_PGRAVITY_H
#define PELUNE_PS_PGRAVITY_H

#include "particles/IParticleContext.h"
#include "particles/PForceField.h"
#include "particles/SForceParams.h"

namespace pelune
{
namespace ps
{

//! Gravity: velocity += dt * strength * 1000 * falloff * direction.
struct PGravity
{
	const SGravityForceParams* params;

	template <class P>
	void apply(P* first, P* last, IParticleContext<P>& context) const
	{
		if (!params->nodeTransform)
			return;
		const PForceField field(*params->nodeTransform, params->decay, params->type);
		// The factor common to the whole range is computed once: DeltaTime 0.02 and strength 0.5
		// give 10, which the falloff then scales.
		const f32 base = context.DeltaTime * params->strength * 1000.0f;
		for (P* p = first; p != last; ++p)
		{
			f32 falloff;
			const core::vector3d<f32> dir = field.at(p->position, falloff);
			p->velocity += dir * (base * falloff);
		}
	}
};

} // namespace ps
} // namespace pelune

#endif
