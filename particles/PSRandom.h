#ifndef PELUNE_PS_PSRANDOM_H
#define PELUNE_PS_PSRANDOM_H

#include <cstdlib>

#include "core/Types.h"

namespace pelune
{
namespace ps
{

//! The minimal-standard generator (multiplier 48271, modulus 2^31 - 1) of one particle
//! system, stepped with Schrage's decomposition so that nothing leaves 32 bits.
struct PSRandom
{
	s32 state;

	//! One draw in [0, 1].
	f32 Randf()
	{
		s32 s = 48271 * (state % 44488) - 3399 * (state / 44488);
		if (s < 0)
			s += 2147483647;
		state = s;
		return static_cast<f32>(s / 2147483647.0);
	}
};

//! The standard library's random value narrowed to 0..32767 on every platform.
inline int rand15() { return std::rand() & 0x7FFF; }

} // namespace ps
} // namespace pelune

#endif
