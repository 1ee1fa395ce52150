/*
 * Gives each particle a spin period, a starting angle and an axis, then advances the angle over
 * time. applyPSpin adds to spinAngle, so the angle carries over from call to call and initPSpin
 * has to run first.
 */
#ifndef PELUNE_PS_PSPINMODEL_H
#define PELUNE_PS_PSPINMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! Spin periods, phases and axes of the first family; a period of 0 does not spin.
template <class P>
class PSpinModel : public virtual IParticleContext<P>
{
public:
	PSpinModel()
	{
		this->registerPParameter(SpinTime, "SpinTime");
		this->registerPParameter(SpinVariation, "SpinVariation");
		this->registerPParameter(SpinPhase, "SpinPhase");
		this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
		this->registerPParameter(SpinAxis, "SpinAxis");
		this->registerPParameter(SpinAxisVariation, "SpinAxisVariation");
		this->registerPParameter(SpinAxisType, "SpinAxisType");
	}

	void initPSpinModel() override {}

	void initPSpin(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
		{
			p->spinPeriod = PSVariation::relative(random, SpinTime, SpinVariation);
			p->spinAngle = PSVariation::relative(random, SpinPhase, SpinPhaseVariation);
			if (SpinAxisType == 0)
			{
				p->spinAxis = PSVariation::randomDirection(random);
				continue;
			}
			// Type 2 spins about the direction of flight, so velocity must be set before this
			// runs; other values besides 0 use SpinAxis.
			core::vector3d<f32> axis = SpinAxisType == 2 ? p->velocity : SpinAxis;
			if (180.0f * SpinAxisVariation > 0)
				axis = PSVariation::turnRandomly(random, axis, 180.0f * SpinAxisVariation);
			p->spinAxis = PSVariation::normalised(axis);
		}
	}

	void applyPSpin(P* first, P* end) override
	{
		const f32 dt = this->DeltaTime;
		// A period covers one full turn in radians: period 2 with dt 0.5 adds about 1.57, a
		// quarter turn. Skipping period 0 avoids a division by zero.
		for (P* p = first; p != end; ++p)
			if (p->spinPeriod != 0)
				p->spinAngle += (6.2831855f / p->spinPeriod) * dt;
	}

	f32 SpinTime = 0;
	f32 SpinVariation = 0;
	f32 SpinPhase = 0;
	f32 SpinPhaseVariation = 0;
	core::vector3d<f32> SpinAxis;
	f32 SpinAxisVariation = 0;
	s32 SpinAxisType = 0;
};

} // namespace ps
} // namespace pelune

#endif
