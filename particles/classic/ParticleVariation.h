#ifndef PELUNE_SCENE_PARTICLEVARIATION_H
#define PELUNE_SCENE_PARTICLEVARIATION_H

#include "core/Types.h"
#include "core/os.h"

namespace pelune
{
namespace scene
{

//! A per-particle variation in [0, variation) percent in whole hundredths: one random number
//! modulo variation·100. A variation below one hundredth leaves no room and gives 0.
inline f32 drawParticleVariation(f32 variation)
{
	if (!(variation > 0.0f))
		return 0.0f;
	const f32 scaled = variation * 100.0f;
	const s32 hundredths = scaled < 2147483520.0f ? static_cast<s32>(scaled) : 2147483520;
	if (hundredths <= 0)
		return 0.0f;
	return static_cast<f32>(os::Randomizer::rand() % hundredths) / 100.0f;
}

} // namespace scene
} // namespace pelune

#endif
