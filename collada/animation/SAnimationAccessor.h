#ifndef PELUNE_COLLADA_SANIMATIONACCESSOR_H
#define PELUNE_COLLADA_SANIMATIONACCESSOR_H

#include "collada/animation/IAnimationTrackEx.h"
#include "collada/animation/KeyTimeSearch.h"
#include "collada/animation/SKeyLookupCache.h"
#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace collada
{

namespace animation_track
{
class CApplicatorInfo;
} // namespace animation_track

//! The reader of one animation's keys: which channel it drives, where its key times and
//! values are and at which key a time falls. Three pointers on the caller's stack; it owns
//! nothing and never allocates. Indices are not checked: the resource's processing checked
//! every vector the samplers name against the data block.
struct SAnimationAccessor
{
	const SResolvedAnimation* Animation;
	const SAnimationData* Data;
	SKeyLookupCache* Cache;

	//! Milliseconds per frame of the frame-numbered key encodings (30 a second).
	static constexpr f32 FrameTime = key_times::FrameTime;

	s32 getChannelsCount() const { return Animation->ChannelCount; }
	const SChannel& getChannel(s32 i) const { return Animation->Channels[i]; }
	u32 getType(s32 i) const { return Animation->Channels[i].Kind; }
	const char* getTarget() const { return Animation->Target; }

	// Sampler 0 is read from the animation's own copy of its search fields.
	s32 getInterpolationType(s32 i) const { return i == 0 ? Animation->Keys.Interpolation : Animation->Samplers[i].Interpolation; }
	s32 getTimeInternalType(s32 i) const { return i == 0 ? Animation->Keys.TimeEncoding : Animation->Samplers[i].TimeEncoding; }

	const SDataVector& getKeyTime(s32 i) const
	{
		return Data->vector(i == 0 ? Animation->Keys.KeyTimes : Animation->Samplers[i].KeyTimes);
	}
	const SDataVector& getOutput(s32 i) const
	{
		return Data->vector(i == 0 ? Animation->Keys.KeyValues : Animation->Samplers[i].KeyValues);
	}

	// Sampler i's key times and the start of its key values; sampler 0's on the block the
	// animation read its key vectors from come from the animation, not the block's records.
	key_times::SKeySpan keyTimes(s32 i) const
	{
		if (i == 0 && Data == Animation->Vectors.Block)
			return key_times::SKeySpan{reinterpret_cast<const u8*>(Data) + Animation->Vectors.Times, Animation->Vectors.Count};
		return key_times::spanOf(getKeyTime(i));
	}
	const u8* keyValues(s32 i) const
	{
		return i == 0 && Data == Animation->Vectors.Block ? reinterpret_cast<const u8*>(Data) + Animation->Vectors.Values
														 : getOutput(i).elements();
	}

	u32 getOffsetScaleType() const { return Animation->OffsetScaleType; }
	const f32* getScales() const { return Animation->Scales; }
	const f32* getOffsets() const { return Animation->Offsets; }
	bool hasDefaultValue() const { return Animation->HasDefaultValue; }
	const void* getDefaultValue() const { return Animation->DefaultValue; }
	const IAnimationTrackEx* getAnimator() const { return Animation->Track; }

	//! Key k of sampler i in milliseconds (frames converted in double precision, so frame 3
	//! is 99 ms); 0 for an invalid encoding.
	s32 getKeyTime(s32 i, s32 k) const;
	s32 getStart(s32 i) const { return getKeyTime(i, 0); }
	s32 getEnd(s32 i) const;
	s32 getLength(s32 i) const { return getEnd(i) - getStart(i); }

	// The key at which time t falls on sampler i (its key times and interpolation type);
	// true when t lies between that key and the next and the sampler interpolates. The
	// fraction is written only then. A hint is the key found by the caller's last lookup.
	bool findKeyFrameNo(s32 i, s32 t, s32& key) const { return lookup(i, keyTimes(i), t, key, nullptr, nullptr); }
	bool findKeyFrameNo(s32 i, s32 t, s32& key, f32& fraction) const
	{
		return lookup(i, keyTimes(i), t, key, &fraction, nullptr);
	}
	bool findKeyFrameNo(s32 i, s32 t, s32& key, s32 hint) const { return lookup(i, keyTimes(i), t, key, nullptr, &hint); }
	[[gnu::always_inline]] bool findKeyFrameNo(s32 i, s32 t, s32& key, f32& fraction, s32 hint) const
	{
		return lookup(i, keyTimes(i), t, key, &fraction, &hint);
	}
	//! The common case of findKeyFrameNo(0, t, key, fraction, hint) answered by a short
	//! search: true when sampler 0 interpolates, no shared search is on, and t lies strictly
	//! between key and key + 1, key being the hint or the next. False where that call has to
	//! run; key and fraction are then untouched.
	[[gnu::always_inline]] bool findNearKey(s32 t, s32 hint, s32& key, f32& fraction) const
	{
		if ((Cache && Cache->Enabled) || Animation->Keys.Interpolation == 0)
			return false;
		return key_times::near(Animation->Keys.TimeEncoding, keyTimes(0), t, hint, key, fraction);
	}

	bool findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key) const
	{
		return lookup(i, key_times::spanOf(times), t, key, nullptr, nullptr);
	}
	bool findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, f32& fraction) const
	{
		return lookup(i, key_times::spanOf(times), t, key, &fraction, nullptr);
	}
	bool findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, s32 hint) const
	{
		return lookup(i, key_times::spanOf(times), t, key, nullptr, &hint);
	}
	bool findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, f32& fraction, s32 hint) const
	{
		return lookup(i, key_times::spanOf(times), t, key, &fraction, &hint);
	}

	// Evaluation through the animation's track, which receives this accessor first.
	void getValue(s32 t, void* out, s32& hintKey, bool interpolate) const
	{
		getAnimator()->getValue(*this, t, out, hintKey, interpolate);
	}
	void getValue(s32 tRef, s32 t, void* out, s32& hintKey, bool interpolate) const;
	void applyValue(s32 t, void* target, const animation_track::CApplicatorInfo* info, s32& hintKey,
					bool interpolate) const;
	void applyValue(s32 tRef, s32 t, void* target, const animation_track::CApplicatorInfo* info, s32& hintKey,
					bool interpolate) const;
	void applyValue(s32 t, void* target, s32& hintKey, bool interpolate) const;

private:
	bool lookup(s32 i, key_times::SKeySpan times, s32 t, s32& key, f32* fraction, const s32* hint) const;
};

[[gnu::always_inline]] inline bool SAnimationAccessor::lookup(s32 i, key_times::SKeySpan times, s32 t, s32& key, f32* fraction,
									   const s32* hint) const
{
	const s32 encoding = getTimeInternalType(0);
	const bool interpolates = getInterpolationType(i) != 0;
	if (!Cache || !Cache->Enabled)
		return key_times::search(encoding, times, interpolates, t, key, fraction, hint);
	if (!key_times::validEncoding(encoding))
		return false;
	if (t != Cache->Time)
	{
		Cache->Time = t;
		s32 k = Cache->Key;
		Cache->Interpolate =
			key_times::search(encoding, times, interpolates, t, k, fraction ? &Cache->Fraction : nullptr, hint);
		Cache->Key = k;
	}
	if (fraction)
		*fraction = Cache->Fraction;
	key = Cache->Key;
	return Cache->Interpolate != 0;
}

} // namespace collada
} // namespace pelune

#endif
