/*
 * Converts stored key times to whole milliseconds and forwards evaluation to the animation's
 * track, which gets this accessor as its first argument and the caller's hintKey by reference.
 */
#include "collada/animation/SAnimationAccessor.h"

#include <cstring>

#include "collada/animation/CAnimationTrackEx.h"
#include "collada/animation/KeyTimeSearch.h"

namespace pelune
{
namespace collada
{

using namespace key_times;

s32 SAnimationAccessor::getKeyTime(s32 i, s32 k) const
{
	const u8* keys = keyTimes(i).Keys;
	// Sampler 0's encoding decides how the keys of any sampler i are read, as in lookup.
	switch (getTimeInternalType(0))
	{
	case EKTE_U8_FRAME: return static_cast<s32>(keyAt<u8>(keys, k) * 33.333332);
	case EKTE_U16_FRAME: return static_cast<s32>(keyAt<u16>(keys, k) * 33.333332);
	case EKTE_MILLISECOND:
	{
		s32 ms;
		// Copied as an integer because keyAt goes through f32, which would turn 16777217 ms into
		// 16777216.
		std::memcpy(&ms, keys + 4 * static_cast<u32>(k), 4);
		return ms;
	}
	default: return 0;
	}
}

// Needs at least one key, as the last index is Count - 1.
s32 SAnimationAccessor::getEnd(s32 i) const { return getKeyTime(i, keyTimes(i).Count - 1); }

void SAnimationAccessor::getValue(s32 tRef, s32 t, void* out, s32& hintKey, bool interpolate) const
{
	// The downcast is unchecked, so a track evaluated with tRef must be a CAnimationTrackEx.
	static_cast<const CAnimationTrackEx*>(getAnimator())->getValue(*this, tRef, t, out, hintKey, interpolate);
}

void SAnimationAccessor::applyValue(s32 t, void* target, const animation_track::CApplicatorInfo* info, s32& hintKey,
									bool interpolate) const
{
	getAnimator()->applyValue(*this, t, target, info, hintKey, interpolate);
}

void SAnimationAccessor::applyValue(s32 tRef, s32 t, void* target, const animation_track::CApplicatorInfo* info,
									s32& hintKey, bool interpolate) const
{
	static_cast<const CAnimationTrackEx*>(getAnimator())->applyValue(*this, tRef, t, target, info, hintKey, interpolate);
}

void SAnimationAccessor::applyValue(s32 t, void* target, s32& hintKey, bool interpolate) const
{
	getAnimator()->applyValue(*this, t, target, nullptr, hintKey, interpolate);
}

} // namespace collada
} // namespace pelune
