/*
 * Draws a life span for each new particle; applyPLife then ages the particles and drops those
 * whose age has reached it.
 */
#ifndef PELUNE_PS_PNPSLIFEMODEL_H
#define PELUNE_PS_PNPSLIFEMODEL_H

#include <algorithm>

#include "particles/IParticleContext.h"

namespace pelune
{
namespace ps
{

//! PNPS life spans and ageing; dead particles leave at once, the others keep their order.
template <class P>
class PNPSLifeModel : public virtual IParticleContext<P>
{
public:
	PNPSLifeModel()
	{
		this->registerPParameter(Life, "Life");
		this->registerPParameter(LifeVariation, "LifeVariation");
	}

	void initPLifeModel() override {}

	void initPLife(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
		{
			const f32 r = random.Randf();
			p->age = 0;
			// Life 2, LifeVariation 1 and r 0.25 give 2 - 0.25 = 1.75.
			p->life = Life + LifeVariation * (r - 0.5f);
		}
	}

	void applyPLife(P* first, P* end) override
	{
		const f32 dt = this->DeltaTime;
		for (P* p = first; p != end; ++p)
			p->age += dt;
		P* kept = std::remove_if(first, end, [](const P& p) { return p.life <= p.age || p.age < 0; });
		// The size is counted from begin(), not first, so particles ahead of first survive; end
		// has to be the end of the live ones.
		this->Particles.resize(static_cast<size_t>(kept - this->begin()));
	}

	f32 Life = 0;
	f32 LifeVariation = 0;
};

} // namespace ps
} // namespace pelune

#endif
