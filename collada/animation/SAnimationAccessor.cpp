#include "collada/animation/SAnimationAccessor.h"

#include <cstring>

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{

namespace
{

enum E_KEY_TIME_ENCODING
{
	EKTE_U8_FRAME = 1,
	EKTE_U16_FRAME = 3,
	EKTE_MILLISECOND = 4
};

template <class K>
f32 keyAt(const u8* keys, s32 k)
{
	K v;
	std::memcpy(&v, keys + sizeof(K) * static_cast<u32>(k), sizeof(K));
	return static_cast<f32>(v);
}

//! Keys of one encoding: compared in their own unit (frames or milliseconds) as floats.
template <class K, bool Frames>
struct SKeyTimes
{
	const u8* Keys;
	s32 Count;

	f32 unitOf(s32 t) const { return Frames ? static_cast<f32>(t) / SAnimationAccessor::FrameTime : static_cast<f32>(t); }
	f32 operator[](s32 k) const { return keyAt<K>(Keys, k); }
	//! The key's time in milliseconds, single precision.
	f32 msOf(s32 k) const { return Frames ? (*this)[k] * SAnimationAccessor::FrameTime : (*this)[k]; }

	s32 binary(f32 x) const
	{
		s32 high = Count - 1;
		if (high > 0)
		{
			s32 low = 1;
			while (low <= high)
			{
				const s32 mid = (low + high) / 2;
				if ((*this)[mid] > x)
					high = mid - 1;
				else
					low = mid + 1;
			}
		}
		return high < 0 ? 0 : high;
	}

	s32 hinted(f32 x, s32 hint) const
	{
		const s32 last = Count - 1;
		const s32 c = hint < 0 ? 0 : hint > last ? (last < 0 ? 0 : last) : hint;
		if ((*this)[c] > x)
			return c > 0 && (*this)[c - 1] <= x ? c - 1 : binary(x);
		for (s32 j = c; j <= c + 2; ++j)
			if (j == last || (j < last && (*this)[j + 1] >= x))
				return j;
		return binary(x);
	}

	bool between(s32 t, s32 k) const { return !(static_cast<f32>(t) == msOf(k) || k == Count - 1); }

	f32 fraction(s32 t, s32 k) const
	{
		const s32 t0 = static_cast<s32>(msOf(k));
		const s32 t1 = static_cast<s32>(msOf(k + 1));
		if (t1 == t0)
			return 1.0f;
		const f32 f = static_cast<f32>(t - t0) / static_cast<f32>(t1 - t0);
		return f < 0.0f ? 0.0f : f >= 1.0f ? 1.0f : f;
	}

	bool find(s32 t, bool interpolates, s32& key, f32* fraction, const s32* hint) const
	{
		const f32 x = unitOf(t);
		key = hint ? hinted(x, *hint) : binary(x);
		// The hinted search stops before a key at exactly the time; a held (step) value
		// changes there, so a sampler that does not interpolate takes that key.
		if (!interpolates && key + 1 < Count && (*this)[key + 1] == x)
			++key;
		const bool flag = interpolates && between(t, key);
		if (flag && fraction)
			*fraction = this->fraction(t, key);
		return flag;
	}
};

bool validEncoding(s32 e) { return e == EKTE_U8_FRAME || e == EKTE_U16_FRAME || e == EKTE_MILLISECOND; }

bool search(s32 encoding, const SDataVector& times, bool interpolates, s32 t, s32& key, f32* fraction,
			const s32* hint)
{
	const s32 n = static_cast<s32>(times.Count);
	switch (encoding)
	{
	case EKTE_U8_FRAME: return SKeyTimes<u8, true>{times.elements(), n}.find(t, interpolates, key, fraction, hint);
	case EKTE_U16_FRAME: return SKeyTimes<u16, true>{times.elements(), n}.find(t, interpolates, key, fraction, hint);
	default: return SKeyTimes<s32, false>{times.elements(), n}.find(t, interpolates, key, fraction, hint);
	}
}

} // namespace

s32 SAnimationAccessor::getKeyTime(s32 i, s32 k) const
{
	const u8* keys = getKeyTime(i).elements();
	switch (getTimeInternalType(0))
	{
	case EKTE_U8_FRAME: return static_cast<s32>(keyAt<u8>(keys, k) * 33.333332);
	case EKTE_U16_FRAME: return static_cast<s32>(keyAt<u16>(keys, k) * 33.333332);
	case EKTE_MILLISECOND:
	{
		s32 ms;
		std::memcpy(&ms, keys + 4 * static_cast<u32>(k), 4);
		return ms;
	}
	default: return 0;
	}
}

s32 SAnimationAccessor::getEnd(s32 i) const { return getKeyTime(i, static_cast<s32>(getKeyTime(i).Count) - 1); }

bool SAnimationAccessor::lookup(s32 i, const SDataVector& times, s32 t, s32& key, f32* fraction, const s32* hint) const
{
	const s32 encoding = getTimeInternalType(0);
	if (!validEncoding(encoding))
		return false;
	const bool interpolates = getInterpolationType(i) != 0;
	if (!Cache || !Cache->Enabled)
		return search(encoding, times, interpolates, t, key, fraction, hint);
	if (t != Cache->Time)
	{
		Cache->Time = t;
		s32 k = Cache->Key;
		Cache->Interpolate = search(encoding, times, interpolates, t, k, fraction ? &Cache->Fraction : nullptr, hint);
		Cache->Key = k;
	}
	if (fraction)
		*fraction = Cache->Fraction;
	key = Cache->Key;
	return Cache->Interpolate != 0;
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, s32 t, s32& key) const { return lookup(i, getKeyTime(i), t, key, nullptr, nullptr); }

bool SAnimationAccessor::findKeyFrameNo(s32 i, s32 t, s32& key, f32& fraction) const
{
	return lookup(i, getKeyTime(i), t, key, &fraction, nullptr);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, s32 t, s32& key, s32 hint) const
{
	return lookup(i, getKeyTime(i), t, key, nullptr, &hint);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, s32 t, s32& key, f32& fraction, s32 hint) const
{
	return lookup(i, getKeyTime(i), t, key, &fraction, &hint);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key) const
{
	return lookup(i, times, t, key, nullptr, nullptr);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, f32& fraction) const
{
	return lookup(i, times, t, key, &fraction, nullptr);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, s32 hint) const
{
	return lookup(i, times, t, key, nullptr, &hint);
}

bool SAnimationAccessor::findKeyFrameNo(s32 i, const SDataVector& times, s32 t, s32& key, f32& fraction, s32 hint) const
{
	return lookup(i, times, t, key, &fraction, &hint);
}

void SAnimationAccessor::getValue(s32 t, void* out, s32& hintKey, bool interpolate) const
{
	getAnimator()->getValue(*this, t, out, hintKey, interpolate);
}

void SAnimationAccessor::getValue(s32 tRef, s32 t, void* out, s32& hintKey, bool interpolate) const
{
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
