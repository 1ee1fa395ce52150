#ifndef PELUNE_PS_PWIND_H
#define PELUNE_PS_PWIND_H

#include "particles/IParticleContext.h"
#include "particles/PForceField.h"
#include "particles/PSRandom.h"
#include "particles/SForceParams.h"

namespace pelune
{
namespace ps
{

//! Wind moves positions directly: position += dt * (dt * strength * 1000 * falloff *
//! direction + turbulence), the turbulence a 15-bit random push towards +x, +y and +z.
struct PWind
{
	const SWindForceParams* params;

	template <class P>
	void apply(P* first, P* last, IParticleContext<P>& context) const
	{
		if (!params->nodeTransform)
			return;
		const PForceField field(*params->nodeTransform, params->decay, params->type);
		const f32 dt = context.DeltaTime;
		const f32 base = dt * params->strength * 1000.0f;
		const f32 gust = params->turbulence * (params->frequency * dt) * (1.0f / 32767.0f);
		for (P* p = first; p != last; ++p)
		{
			f32 falloff;
			const core::vector3d<f32> dir = field.at(p->position, falloff);
			core::vector3d<f32> a = dir * (base * falloff);
			if (params->turbulence > 0)
			{
				a.X += gust * static_cast<f32>(rand15());
				a.Y += gust * static_cast<f32>(rand15());
				a.Z += gust * static_cast<f32>(rand15());
			}
			p->position += a * dt;
		}
	}
};

} // namespace ps
} // namespace pelune

#endif
