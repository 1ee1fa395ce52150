#ifndef PELUNE_PS_PFORCEFIELD_H
#define PELUNE_PS_PFORCEFIELD_H

#include <cmath>

#include "core/CMatrix4.h"
#include "core/vector3d.h"

namespace pelune
{
namespace ps
{

//! The direction and falloff gravity and wind share: towards the node (type not 0) or
//! along its z axis, weakened by exp(-decay * distance) when decay is above 0.
struct PForceField
{
	typedef core::vector3d<f32> fVec;

	PForceField(const core::CMatrix4<f32>& m, f32 decay, s32 type)
		: Position(m[12], m[13], m[14]), Axis(m[8], m[9], m[10]), Decay(decay), Towards(type != 0)
	{
		if (Axis.getLengthSQ() != 0)
			Axis.normalize();
	}

	//! The unit direction at p and the falloff there.
	fVec at(const fVec& p, f32& falloff) const
	{
		if (!Towards)
		{
			falloff = Decay > 0 ? std::exp(-Decay * std::fabs((p - Position).dotProduct(Axis))) : 1.0f;
			return Axis;
		}
		const fVec d = Position - p;
		const f32 dist = static_cast<f32>(std::sqrt(static_cast<f64>(d.getLengthSQ())));
		falloff = Decay > 0 ? std::exp(-Decay * dist) : 1.0f;
		return dist != 0 ? d / dist : fVec();
	}

	fVec Position;
	fVec Axis;
	f32 Decay;
	bool Towards;
};

} // namespace ps
} // namespace pelune

#endif
