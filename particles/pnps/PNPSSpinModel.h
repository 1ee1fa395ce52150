/*
 * Sets the spin angle, speed, axis and pivot of particles at birth and advances them each step.
 * Speeds and phases come in as degrees, while spinAngle and angleOffset are held in radians. An
 * angle either grows with the spin speed or, when kept aligned, is rebuilt from the on-screen
 * direction of motion plus the offset stored at birth. Velocity, size and base size are read from
 * the particle, so the motion and size models must have set them before initPSpin runs.
 */
#ifndef PELUNE_PS_PNPSSPINMODEL_H
#define PELUNE_PS_PNPSSPINMODEL_H

#include <cmath>

#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS spin: speeds in degrees a second with a scale or a scale track, start angles,
//! pivots, and angles that follow the on-screen direction of motion.
template <class P>
class PNPSSpinModel : public virtual IParticleContext<P>
{
public:
	PNPSSpinModel()
	{
		this->registerPParameter(SpinTime, "SpinTime");
		this->registerPParameter(SpinVariation, "SpinVariation");
		this->registerPParameter(SpinPhase, "SpinPhase");
		this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
		this->registerPParameter(SpinAxis, "SpinAxis");
		this->registerPParameter(SpinAxisVariation, "SpinAxisVariation");
		this->registerPParameter(SpinAxisType, "SpinAxisType");
		this->registerPParameter(StartAngleType, "StartAngleType");
		this->registerPParameter(SpinKeepAlignedToMotion, "SpinKeepAlignedToMotion");
		this->registerPParameter(ViewRotMatrix, "ViewRotMatrix");
		this->registerPParameter(SpinPivotPoint, "SpinPivotPoint");
		this->registerPParameter(SpinScale, "SpinScale");
		this->registerPParameter(SpinScaleOverLife, "SpinScaleOverLife");
		this->registerPParameter(SpinScaleTrack, "SpinScaleTrack");
	}

	void initPSpinModel() override {}

	void initPSpin(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const core::CMatrix4<f32> w = viewRotation();
		for (P* p = first; p != end; ++p)
		{
			p->baseSpinSpeed = SpinTime + (SpinVariation != 0 ? PSVariation::spread(random, SpinVariation) : 0.0f);
			p->spinSpeed = p->baseSpinSpeed * SpinScale;
			// With baseSize still 0 the pivot would come out as zero, hence the need for sizes to
			// be set first.
			p->pivot = pivotOf(*p);
			// Degrees to radians: a phase of 90 becomes about 1.571.
			const f32 phase =
				(SpinPhase + (SpinPhaseVariation != 0 ? PSVariation::spread(random, SpinPhaseVariation) : 0.0f)) / 180.0f *
				3.1415927f;
			// Type 2 starts at the direction of motion turned by the phase. Type 0 takes a random
			// angle over a full turn and does not use the phase, and type 1 takes the phase alone.
			// Other values leave the angle as it was.
			if (StartAngleType == 2)
			{
				p->spinAngle = motionAngle(w, p->velocity) + phase;
				p->angleOffset = phase;
			}
			else if (StartAngleType == 0 || StartAngleType == 1)
			{
				p->spinAngle = StartAngleType == 0 ? 6.2831855f * random.Randf() : phase;
				// Storing the difference lets applyPSpin add the motion angle back and arrive at
				// the same start angle, so the first aligned step does not jump.
				if (SpinKeepAlignedToMotion > 0)
					p->angleOffset = p->spinAngle - motionAngle(w, p->velocity);
			}
			p->spinAxis = axisOf(random, *p);
		}
	}

	void applyPSpin(P* first, P* end) override
	{
		const core::CMatrix4<f32> w = viewRotation();
		const f32 dt = this->DeltaTime;
		const bool tracked = SpinScaleOverLife > 0 && SpinScaleTrack;
		collada::SKeyLookupCache cache = PSTrack::freshCache();
		for (P* p = first; p != end; ++p)
		{
			// Recomputed on each step because the pivot follows the particle's current size.
			p->pivot = pivotOf(*p);
			if (SpinKeepAlignedToMotion > 0)
			{
				// Aligned particles do not integrate their spin: the angle depends on the present
				// velocity alone, and spinSpeed keeps its birth value.
				p->spinAngle = p->angleOffset + motionAngle(w, p->velocity);
				continue;
			}
			const f32 s = tracked ? PSTrack::scalarAtLife(SpinScaleTrack, this->AnimationDatabase, &cache, p->age / p->life)
								  : SpinScale;
			// Scaled from the base speed, not from the last spinSpeed, so the scale does not
			// compound. At 90 degrees a second, a dt of 0.1 adds about 0.157 radians.
			p->spinSpeed = p->baseSpinSpeed * s;
			if (p->spinSpeed != 0)
				p->spinAngle += p->spinSpeed / 180.0f * 3.1415927f * dt;
		}
	}

	//! The angle of the velocity on screen: 0 straight up, -pi/2 to the right.
	static f32 motionAngle(const core::CMatrix4<f32>& w, const core::vector3d<f32>& v)
	{
		// Only the view-space x and y are computed, as depth has no part in an on-screen angle.
		f32 x = w[0] * v.X + w[4] * v.Y + w[8] * v.Z;
		f32 y = w[1] * v.X + w[5] * v.Y + w[9] * v.Z;
		const f32 length = std::sqrt(x * x + y * y);
		// A particle at rest, or moving straight along the view axis, keeps x = y = 0 and gets
		// acos(0), which is pi/2.
		if (length != 0)
			x /= length, y /= length;
		// Rounding can push y just past 1, where acos would return NaN.
		const f32 angle = std::acos(y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y));
		// acos covers 0 to pi only, so the sign of x picks the side: up and to the right, about
		// (0.707, 0.707), gives -pi/4.
		return x > 0 ? -angle : angle;
	}

	f32 SpinTime = 0;
	f32 SpinVariation = 0;
	f32 SpinPhase = 0;
	f32 SpinPhaseVariation = 0;
	core::vector3d<f32> SpinAxis;
	core::vector3d<f32> SpinAxisVariation;
	s32 SpinAxisType = 0;
	s32 StartAngleType = 0;
	s32 SpinKeepAlignedToMotion = 0;
	core::CMatrix4<f32> ViewRotMatrix;
	core::vector3d<f32> SpinPivotPoint;
	f32 SpinScale = 0;
	s32 SpinScaleOverLife = 0;
	const collada::SResolvedAnimation* SpinScaleTrack = nullptr;

private:
	core::CMatrix4<f32> viewRotation() const
	{
		// Works on a copy, so the parameter itself keeps its translation.
		core::CMatrix4<f32> w = ViewRotMatrix;
		w[12] = w[13] = w[14] = 0;
		return w;
	}

	//! The pivot at the particle's size; a particle of base size 0 has none.
	core::vector3d<f32> pivotOf(const P& p) const
	{
		// Shrinks or grows the pivot with the particle: pivot 2 at base size 4 and size 2 becomes
		// 1. The test avoids a division by zero.
		return p.baseSize != 0 ? SpinPivotPoint * (p.size / p.baseSize) : core::vector3d<f32>();
	}

	core::vector3d<f32> axisOf(PSRandom& random, const P& p) const
	{
		// Type 0 is a random axis and type 2 the direction of flight; other values use SpinAxis
		// with a spread per component.
		if (SpinAxisType == 0)
			return PSVariation::randomDirection(random);
		if (SpinAxisType == 2)
			return PSVariation::normalised(p.velocity);
		const f32 x = SpinAxis.X + PSVariation::spread(random, SpinAxisVariation.X);
		const f32 y = SpinAxis.Y + PSVariation::spread(random, SpinAxisVariation.Y);
		const f32 z = SpinAxis.Z + PSVariation::spread(random, SpinAxisVariation.Z);
		return PSVariation::normalised(core::vector3d<f32>(x, y, z));
	}
};

} // namespace ps
} // namespace pelune

#endif
