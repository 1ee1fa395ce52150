/*
 * Bounces particles off a bounded, moving plane by looking one step ahead. From the node matrix,
 * apply derives the plane and its half extents, finds where a particle's velocity would cross it
 * within dt, and rewrites position and velocity at that point. The matrix is then kept as the
 * previous one for inherited velocity, so apply changes its own object and is meant to run once
 * per step.
 */
#ifndef PELUNE_PS_PDEFLECTOR_H
#define PELUNE_PS_PDEFLECTOR_H

#include <cmath>

#include "core/CMatrix4.h"
#include "particles/IParticleContext.h"
#include "particles/SForceParams.h"

namespace pelune
{
namespace ps
{

//! A bounded plane (the node's xy plane) that bounces particles crossing it within a step,
//! with friction, chaos and the velocity of the moving plane.
struct PDeflector
{
	typedef core::vector3d<f32> dVec;

	const SDeflectorForceParams* params;
	core::CMatrix4<f32> previousTransform;

	//! The factor on the tangential velocity at a bounce.
	static f32 GetFrictionCoefficient(f32 friction, f32 normalSpeed, f32 tangentialSpeed, f32 time)
	{
		if (friction == 0.0f)
			return 1.0f;
		if (friction == 1.0f)
			return 0.0f;
		if (0.07f * tangentialSpeed <= normalSpeed)
			return 1.0f - friction;
		const f32 sliding = std::exp(time * std::log(1.0f - friction));
		if (0.035f * tangentialSpeed > normalSpeed)
			return sliding;
		// The ratio of normal to tangential speed lies between 0.035 and 0.07 here, so k runs from
		// 0 to 1. A ratio of 0.0525 gives 0.5, an even blend, and both ends meet the neighbouring
		// branches without a jump.
		const f32 k = (normalSpeed / tangentialSpeed) / 0.035f - 1.0f;
		return (1.0f - k) * sliding + k * (1.0f - friction);
	}

	template <class P>
	void apply(P* first, P* last, IParticleContext<P>& context)
	{
		if (!params->nodeTransform)
			return;
		const core::CMatrix4<f32>& m = *params->nodeTransform;
		const dVec plane(m[12], m[13], m[14]);
		dVec n(m[8], m[9], m[10]);
		// A zero axis stays zero, which makes den 0 below, so no particle bounces.
		if (n.getLengthSQ() != 0)
			n.normalize();
		const dVec a(-m[4], -m[5], -m[6]);
		const dVec b(m[0], m[1], m[2]);
		const f32 halfLength = lengthOf(a) * params->length * 0.5f;
		const f32 halfWidth = lengthOf(b) * params->width * 0.5f;
		const core::CMatrix4<f32>& pm = previousTransform;
		const dVec previousPlane(pm[12], pm[13], pm[14]);
		const dVec previousA(-pm[4], -pm[5], -pm[6]);
		const dVec previousB(pm[0], pm[1], pm[2]);
		const f32 spread = params->bounce * params->variation;
		const f32 dt = context.DeltaTime;
		PSRandom& random = *context.getPRand();
		for (P* p = first; p != last; ++p)
		{
			const f32 den = dt * p->velocity.dotProduct(n);
			if (den == 0)
				continue;
			// t is the fraction of the step until the hit: 2 units in front of the plane, moving
			// towards it at 10 a second with dt 0.4, gives -2 / -4 = 0.5.
			const f32 t = (plane - p->position).dotProduct(n) / den;
			if (!(t > 0 && t <= 1))
				continue;
			const dVec h = p->position + p->velocity * (t * dt) - plane;
			const f32 u = a.dotProduct(h) / halfLength;
			const f32 w = b.dotProduct(h) / halfWidth;
			// The negated range test also rejects NaN, which 0 / 0 yields for a plane of zero
			// length or width.
			if (!(u >= -1 && u <= 1 && w >= -1 && w <= 1))
				continue;
			const f32 var = spread != 0 ? -0.5f * spread + random.Randf() * spread : 0.0f;
			const f32 vn = -p->velocity.dotProduct(n);
			const dVec vt = p->velocity + n * vn;
			const f32 bounced = vn * (params->bounce + var);
			const f32 f = GetFrictionCoefficient(params->friction, bounced, lengthOf(vt), (1 - t) * dt);
			dVec v = vt * f + n * bounced;
			if (params->chaos > 0)
			{
				const f32 c = params->chaos * 180.0f;
				v.rotateXYBy(-c / 2 + random.Randf() * c);
				v.rotateYZBy(-c / 2 + random.Randf() * c);
				v.rotateXZBy(-c / 2 + random.Randf() * c);
				// The random turns can point the velocity through the plane; mirroring its normal
				// part brings it back to the side n faces.
				const f32 side = v.dotProduct(n);
				if (side < 0)
					v += n * (-2.0f * side);
			}
			if (params->inheritVelocity > 0)
			{
				const dVec q = previousPlane + previousA * (u * halfLength) + previousB * (w * halfWidth);
				v += ((plane + h) - q) * params->inheritVelocity;
			}
			p->position = plane + h + n * 0.3f;
			p->velocity = v;
		}
		previousTransform = m;
	}

private:
	static f32 lengthOf(const dVec& v) { return static_cast<f32>(std::sqrt(static_cast<f64>(v.getLengthSQ()))); }
};

} // namespace ps
} // namespace pelune

#endif
