/*
 * Gives new particles an age of 0 and a random life span, and adds the frame step to the age of
 * each particle in a range.
 */
#ifndef PELUNE_PS_PLIFEMODEL_H
#define PELUNE_PS_PLIFEMODEL_H

#include "particles/IParticleContext.h"

namespace pelune
{
namespace ps
{

//! Life spans of "Life" with an absolute "LifeVariation", and ageing (both families).
template <class P>
class PLifeModel : public virtual IParticleContext<P>
{
public:
	PLifeModel()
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
			// Drawn even when LifeVariation is 0, so the random sequence does not depend on it.
			// Life 2 with variation 1 and r 0.25 gives 1.75.
			const f32 r = random.Randf();
			p->age = 0;
			p->life = Life + LifeVariation * (r - 0.5f);
		}
	}

	void applyPLife(P* first, P* end) override
	{
		const f32 dt = this->DeltaTime;
		for (P* p = first; p != end; ++p)
			p->age += dt;
	}

	f32 Life = 0;
	f32 LifeVariation = 0;
};

} // namespace ps
} // namespace pelune

#endif
