/*
 * Gives particles a starting velocity and moves them in straight steps of DeltaTime. initPMotion
 * draws a speed and a direction for each particle from the context's random source, and
 * applyPMotion then reads velocity alone, so a change made to velocity between the two calls shows
 * in the path.
 */
#ifndef PELUNE_PS_PMOTIONMODEL_H
#define PELUNE_PS_PMOTIONMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! Initial velocities along "Direction" (turned by the world matrix) or in every direction,
//! and the integration of positions.
template <class P>
class PMotionModel : public virtual IParticleContext<P>
{
public:
	PMotionModel()
	{
		this->registerPParameter(Direction, "Direction");
		this->registerPParameter(DirectionVariation, "DirectionVariation");
		this->registerPParameter(Speed, "Speed");
		this->registerPParameter(SpeedVariation, "SpeedVariation");
	}

	void initPMotionModel() override {}

	void initPMotion(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const core::CMatrix4<f32>* world = this->getWorldMatrixPtr();
		const core::CMatrix4<f32> m = world ? *world : core::CMatrix4<f32>();
		const bool directed = Direction.X != 0 || Direction.Y != 0 || Direction.Z != 0;
		for (P* p = first; p != end; ++p)
		{
			const f32 s = PSVariation::relative(random, Speed, SpeedVariation);
			core::vector3d<f32> d;
			if (directed)
			{
				d = Direction;
				if (DirectionVariation > 0)
					d = PSVariation::turnRandomly(random, d, 180.0f * DirectionVariation);
				// Normalising after the transform takes out the matrix's scale, so the drawn speed
				// alone sets the length: with no variation, a Direction of (0, 0, 5) moves
				// particles exactly as (0, 0, 1) does.
				d = PSVariation::normalised(PSVariation::linear(m, d));
			}
			else
				d = PSVariation::randomDirection(random);
			p->velocity = d * s;
		}
	}

	void applyPMotion(P* first, P* end) override
	{
		const f32 dt = this->DeltaTime;
		for (P* p = first; p != end; ++p)
			p->position += p->velocity * dt;
	}

	core::vector3d<f32> Direction;
	f32 DirectionVariation = 0;
	f32 Speed = 0;
	f32 SpeedVariation = 0;
};

} // namespace ps
} // namespace pelune

#endif
