#ifndef PELUNE_COLLADA_CINPUTREADER_H
#define PELUNE_COLLADA_CINPUTREADER_H

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "collada/animation/SAnimationAccessor.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Reads key values of N components from output 0 of an accessor. K is the stored type:
//! f32 and u8 are read as they are; s16 and s8 (short, char) are quantised, component i
//! standing for offset[i] + q x scale[i].
template <class K, int N>
class CInputReader
{
public:
	explicit CInputReader(const SAnimationAccessor& acc)
		: Keys(acc.keyValues(0)), Scales(acc.getScales()), Offsets(acc.getOffsets())
	{
	}

	//! Component i of key k as a float.
	f32 get(int k, int i) const
	{
		// The key's start once, its components at fixed distances from it.
		const u8* key = Keys + sizeof(K) * N * static_cast<std::size_t>(static_cast<u32>(k));
		K q;
		std::memcpy(&q, key + sizeof(K) * i, sizeof(K));
		if constexpr (quantised())
			return Offsets[i] + static_cast<f32>(q) * Scales[i];
		else
			return static_cast<f32>(q);
	}

	static constexpr bool quantised() { return std::is_same<K, short>::value || std::is_same<K, char>::value; }

private:
	const u8* Keys;
	const f32* Scales;
	const f32* Offsets;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
