/*
 * Gives newborn particles a velocity and moves living ones by that velocity plus a random jitter.
 * initPMotion chooses between a spread direction turned by the world matrix and a fully random
 * one, and stores the jitter amplitude on the particle. applyPMotion reads both back, scaling them
 * by constants or by tracks over the life. Both draw from the system's shared random source, so
 * the number and order of draws affect everything drawn later.
 */
#ifndef PELUNE_PS_PNPSMOTIONMODEL_H
#define PELUNE_PS_PNPSMOTIONMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS velocities (a direction with a spread per component, turned by the world matrix, or
//! every direction), speed scales and the random jitter of positions.
template <class P>
class PNPSMotionModel : public virtual IParticleContext<P>
{
public:
	PNPSMotionModel()
	{
		this->registerPParameter(Direction, "Direction");
		this->registerPParameter(DirectionVariation, "DirectionVariation");
		this->registerPParameter(SpeedScale, "SpeedScale");
		this->registerPParameter(MotionRandom, "MotionRandom");
		this->registerPParameter(MotionRandomVariation, "MotionRandomVariation");
		this->registerPParameter(MotionRandomScale, "MotionRandomScale");
		this->registerPParameter(SpeedScaleOverLife, "SpeedScaleOverLife");
		this->registerPParameter(MotionRandomScaleOverLife, "MotionRandomScaleOverLife");
		this->registerPParameter(Speed, "Speed");
		this->registerPParameter(SpeedVariation, "SpeedVariation");
		this->registerPParameter(SpeedScaleTrack, "SpeedScaleTrack");
		this->registerPParameter(MotionRandomScaleTrack, "MotionRandomScaleTrack");
	}

	void initPMotionModel() override {}

	void initPMotion(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const core::CMatrix4<f32>* world = this->getWorldMatrixPtr();
		const core::CMatrix4<f32> m = world ? *world : core::CMatrix4<f32>();
		// Drawn once for the call, so particles born together share one jitter amplitude.
		const f32 j = PSVariation::spread(random, MotionRandomVariation);
		// Only when all six components are exactly zero is there no direction to follow;
		// normalising a zero vector would give no usable one.
		const bool isotropic = Direction.X == 0 && Direction.Y == 0 && Direction.Z == 0 &&
			DirectionVariation.X == 0 && DirectionVariation.Y == 0 && DirectionVariation.Z == 0;
		for (P* p = first; p != end; ++p)
		{
			const f32 speed = Speed + (SpeedVariation != 0 ? PSVariation::spread(random, SpeedVariation) : 0.0f);
			if (isotropic)
				p->velocity = PSVariation::randomDirection(random) * speed;
			else
			{
				// Separate statements fix the order of the draws as x, y, z; as arguments of one
				// call their order would be unspecified in C++.
				const f32 x = Direction.X + PSVariation::spread(random, DirectionVariation.X);
				const f32 y = Direction.Y + PSVariation::spread(random, DirectionVariation.Y);
				const f32 z = Direction.Z + PSVariation::spread(random, DirectionVariation.Z);
				// Normalising comes after the spread and the turn, so these change where the
				// particle heads while speed alone sets how fast it goes.
				const core::vector3d<f32> w = PSVariation::normalised(PSVariation::linear(m, core::vector3d<f32>(x, y, z)));
				p->emitDirection = w;
				p->velocity = w * speed;
			}
			p->motionRandomAmplitude = MotionRandom + j;
		}
	}

	void applyPMotion(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const f32 dt = this->DeltaTime;
		// The flag and the track are both needed; with either missing, the constant scale applies.
		const bool speedTracked = SpeedScaleOverLife > 0 && SpeedScaleTrack;
		const bool jitterTracked = MotionRandomScaleOverLife > 0 && MotionRandomScaleTrack;
		collada::SKeyLookupCache speedCache = PSTrack::freshCache();
		collada::SKeyLookupCache jitterCache = PSTrack::freshCache();
		for (P* p = first; p != end; ++p)
		{
			// Life must not be 0 here. Particles kept by PNPSLifeModel::applyPLife have 0 <= age <
			// life, which keeps f from 0 to below 1.
			const f32 f = p->age / p->life;
			const f32 k = speedTracked ? PSTrack::scalarAtLife(SpeedScaleTrack, this->AnimationDatabase, &speedCache, f)
									   : SpeedScale;
			// The scale acts on this step and not on the stored velocity, so it does not build up
			// over frames. Velocity 2 with k = 0.5 and dt = 0.1 moves the particle by 0.1.
			p->position += p->velocity * (k * dt);
			const f32 s = jitterTracked
				? PSTrack::scalarAtLife(MotionRandomScaleTrack, this->AnimationDatabase, &jitterCache, f)
				: MotionRandomScale;
			// Drawn even when the amplitude is 0, so switching jitter off does not shift the
			// random sequence. Subtracting 0.5 centres the offset: a draw of 0.75 with dt 0.1, s 2
			// and amplitude 4 adds 0.2.
			const f32 r1 = random.Randf();
			const f32 r2 = random.Randf();
			const f32 r3 = random.Randf();
			p->position += core::vector3d<f32>(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f) * (dt * s * p->motionRandomAmplitude);
		}
	}

	core::vector3d<f32> Direction;
	core::vector3d<f32> DirectionVariation;
	// At the default 0, without a track, velocity moves nothing until a scale is set.
	f32 SpeedScale = 0;
	f32 MotionRandom = 0;
	f32 MotionRandomVariation = 0;
	f32 MotionRandomScale = 0;
	s32 SpeedScaleOverLife = 0;
	s32 MotionRandomScaleOverLife = 0;
	f32 Speed = 0;
	f32 SpeedVariation = 0;
	// Borrowed, not freed here; null selects the constant scale.
	const collada::SResolvedAnimation* SpeedScaleTrack = nullptr;
	const collada::SResolvedAnimation* MotionRandomScaleTrack = nullptr;
};

} // namespace ps
} // namespace pelune

#endif
