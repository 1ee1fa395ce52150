#ifndef PELUNE_COLLADA_KEYTIMESEARCH_H
#define PELUNE_COLLADA_KEYTIMESEARCH_H

// The key search of the animation accessor, inline (forced where the compiler would not)
// so that a track's evaluation compiles into one piece with its key reads.

#include <cstring>

#include "collada/resource/SCollada.h"

namespace pelune
{
namespace collada
{
namespace key_times
{

//! Milliseconds per frame of the frame-numbered key encodings (30 a second).
constexpr f32 FrameTime = 33.333332f;

enum E_KEY_TIME_ENCODING
{
	EKTE_U8_FRAME = 1,
	EKTE_U16_FRAME = 3,
	EKTE_MILLISECOND = 4
};

template <class K>
inline f32 keyAt(const u8* keys, s32 k)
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

	f32 unitOf(s32 t) const { return Frames ? static_cast<f32>(t) / FrameTime : static_cast<f32>(t); }
	f32 operator[](s32 k) const { return keyAt<K>(Keys, k); }
	//! A key's time in milliseconds, single precision.
	static f32 ms(f32 key) { return Frames ? key * FrameTime : key; }
	f32 msOf(s32 k) const { return ms((*this)[k]); }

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

	[[gnu::always_inline]] s32 hinted(f32 x, s32 hint) const
	{
		const s32 last = Count - 1;
		const s32 c = last >= 0 && static_cast<u32>(hint) <= static_cast<u32>(last) ? hint : hint < 0 || last < 0 ? 0 : last;
		if ((*this)[c] > x)
			return c > 0 && (*this)[c - 1] <= x ? c - 1 : binary(x);
		// c, c + 1 and c + 2 in turn: the last key, or one whose next key is not before x.
		if (c == last || (*this)[c + 1] >= x)
			return c;
		if (c + 1 == last || (*this)[c + 2] >= x)
			return c + 1;
		if (c + 2 == last || (*this)[c + 3] >= x)
			return c + 2;
		return binary(x);
	}

	bool between(s32 t, s32 k) const { return !(static_cast<f32>(t) == msOf(k) || k == Count - 1); }

	//! Where t lies between keys at ms0 and ms1, in whole milliseconds; 1 when they coincide.
	[[gnu::always_inline]] static f32 fractionBetween(s32 t, f32 ms0, f32 ms1)
	{
		const s32 t0 = static_cast<s32>(ms0);
		const s32 t1 = static_cast<s32>(ms1);
		if (t1 == t0)
			return 1.0f;
		const f32 f = static_cast<f32>(t - t0) / static_cast<f32>(t1 - t0);
		return f < 0.0f ? 0.0f : f >= 1.0f ? 1.0f : f;
	}

	[[gnu::always_inline]] f32 fraction(s32 t, s32 k) const { return fractionBetween(t, msOf(k), msOf(k + 1)); }

	//! The interpolated search when t lies after the hint and before the key two on, off
	//! every key: key and fraction as find gives them. False where find has to run.
	[[gnu::always_inline]] bool near(s32 t, s32 hint, s32& key, f32& fraction) const
	{
		if (hint < 0 || hint >= Count - 1)
			return false;
		const f32 x = unitOf(t);
		f32 a = (*this)[hint];
		if (a > x)
			return false;
		f32 b = (*this)[hint + 1];
		s32 k = hint;
		if (!(b >= x))
		{
			if (hint + 1 == Count - 1)
				return false;
			const f32 c = (*this)[hint + 2];
			if (!(c >= x))
				return false;
			k = hint + 1;
			a = b;
			b = c;
		}
		const f32 ms0 = ms(a);
		if (static_cast<f32>(t) == ms0)
			return false;
		key = k;
		fraction = fractionBetween(t, ms0, ms(b));
		return true;
	}

	[[gnu::always_inline]] bool find(s32 t, bool interpolates, s32& key, f32* fraction, const s32* hint) const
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

inline bool validEncoding(s32 e) { return e == EKTE_U8_FRAME || e == EKTE_U16_FRAME || e == EKTE_MILLISECOND; }

//! The key times of one sampler: where they lie and how many.
struct SKeySpan
{
	const u8* Keys;
	s32 Count;
};

inline SKeySpan spanOf(const SDataVector& times) { return SKeySpan{times.elements(), static_cast<s32>(times.Count)}; }

//! False for an invalid encoding, the outputs untouched.
[[gnu::always_inline]] inline bool search(s32 encoding, SKeySpan times, bool interpolates, s32 t, s32& key, f32* fraction,
			const s32* hint)
{
	switch (encoding)
	{
	case EKTE_MILLISECOND: return SKeyTimes<s32, false>{times.Keys, times.Count}.find(t, interpolates, key, fraction, hint);
	case EKTE_U16_FRAME: return SKeyTimes<u16, true>{times.Keys, times.Count}.find(t, interpolates, key, fraction, hint);
	case EKTE_U8_FRAME: return SKeyTimes<u8, true>{times.Keys, times.Count}.find(t, interpolates, key, fraction, hint);
	default: return false;
	}
}

//! SKeyTimes::near in the encoding; false for an invalid one.
[[gnu::always_inline]] inline bool near(s32 encoding, SKeySpan times, s32 t, s32 hint, s32& key, f32& fraction)
{
	switch (encoding)
	{
	case EKTE_MILLISECOND: return SKeyTimes<s32, false>{times.Keys, times.Count}.near(t, hint, key, fraction);
	case EKTE_U16_FRAME: return SKeyTimes<u16, true>{times.Keys, times.Count}.near(t, hint, key, fraction);
	case EKTE_U8_FRAME: return SKeyTimes<u8, true>{times.Keys, times.Count}.near(t, hint, key, fraction);
	default: return false;
	}
}

} // namespace key_times
} // namespace collada
} // namespace pelune

#endif
