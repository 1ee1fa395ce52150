#ifndef PELUNE_PS_PSTRACK_H
#define PELUNE_PS_PSTRACK_H

#include "collada/animation/IAnimationTrackEx.h"
#include "collada/animation/SAnimationAccessor.h"
#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace ps
{

//! An animation track that a particle parameter follows, read through the animation
//! accessor over the system's animation data.
struct PSTrack
{
	//! Writes the value at timeMs into out (outSize bytes) and true; false, writing nothing,
	//! without a track, data, or room for the track's value.
	static bool evaluate(const collada::SResolvedAnimation* track, const collada::SAnimationData* data,
		collada::SKeyLookupCache* cache, s32 timeMs, void* out, u32 outSize, s32& hint, bool interpolate)
	{
		if (!track || !data || !track->Track || track->ChannelCount < 1 ||
			static_cast<u32>(track->Track->getValueSize()) > outSize)
			return false;
		const collada::SAnimationAccessor accessor{track, data, cache};
		accessor.getValue(timeMs, out, hint, interpolate);
		return true;
	}

	//! Length in milliseconds of the track's first channel, 0 without a track or data.
	static f32 length(const collada::SResolvedAnimation* track, const collada::SAnimationData* data)
	{
		if (!track || !data || !track->Track || track->ChannelCount < 1)
			return 0.0f;
		const collada::SAnimationAccessor accessor{track, data, nullptr};
		return static_cast<f32>(accessor.getLength(0));
	}

	//! A scalar track at the life fraction f (0 when the track writes nothing).
	static f32 scalarAtLife(const collada::SResolvedAnimation* track, const collada::SAnimationData* data,
		collada::SKeyLookupCache* cache, f32 f)
	{
		f32 value = 0;
		s32 hint = static_cast<s32>(f * 1000.0 / 33.333332);
		evaluate(track, data, cache, static_cast<s32>(f * length(track, data)), &value, sizeof(value), hint, true);
		return value;
	}

	//! A cache that no earlier lookup has filled.
	static collada::SKeyLookupCache freshCache()
	{
		collada::SKeyLookupCache cache;
		cache.Fraction = 0;
		cache.Time = -1;
		cache.Key = 0;
		cache.Interpolate = 0;
		cache.Enabled = 1;
		return cache;
	}
};

} // namespace ps
} // namespace pelune

#endif
