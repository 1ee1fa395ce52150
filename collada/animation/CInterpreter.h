/*
 * Turns stored animation keys into values of N components of E, with the key layout chosen at
 * compile time by the policy. A call builds a short-lived CInputReader on the accessor, reads the
 * keys it needs as floats and fills the whole output value. Key based functions give the value
 * itself, relative ones its difference from the key ref; both take either one key or two keys with
 * a fraction f. Nothing is kept between calls and key indices are not checked, so the caller must
 * pass keys that exist.
 */
#ifndef PELUNE_COLLADA_CINTERPRETER_H
#define PELUNE_COLLADA_CINTERPRETER_H

#include <cstring>
#include <type_traits>

#include "collada/animation/CInputReader.h"
#include "collada/animation/SValue.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Every key holds the whole value, interpolated linearly; keys stored as K.
template <class K>
struct SUseDefaultLerp
{
};

//! Every key holds component I only; the others come from the animation's default value.
//! Without one the key goes to component NoDefaultSlot and the others are 0.
template <int I, class K, int NoDefaultSlot = I>
struct SUseDefaultValues
{
};

template <class E>
inline E fromFloat(f32 v)
{
	// The choice is made per instantiation: byte results go through toByte, any other E takes v
	// unchanged.
	if constexpr (std::is_same<E, u8>::value)
		return toByte(v);
	else
		return v;
}

//! Keys to values of N components of E, by policy.
template <class E, int N, class Policy>
struct CInterpreter;

template <class E, int N, class K>
struct CInterpreter<E, N, SUseDefaultLerp<K> >
{
	typedef SValue<E, N> Value;
	typedef CInputReader<K, N> Reader;

	static constexpr bool Bytes = std::is_same<E, u8>::value;

	//! Float keys are read pairwise from key0 whatever key1 says.
	static int second(int key0, int key1) { return std::is_same<K, float>::value ? key0 + 1 : key1; }

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key, Value& out)
	{
		const Reader r(acc);
		for (int c = 0; c < N; ++c)
			out.V[c] = static_cast<E>(r.get(key, c));
	}

	// Weighted sum of two keys: 10 and 20 at f = 0.25 give 7.5 + 5 = 12.5. With float keys key0 +
	// 1 is read even when f is 0, so that key must exist.
	[[gnu::always_inline]] static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key0, int key1, f32 f,
														  Value& out)
	{
		const Reader r(acc);
		const int k1 = second(key0, key1);
		for (int c = 0; c < N; ++c)
			out.V[c] = fromFloat<E>(0.0f + (1.0f - f) * r.get(key0, c) + f * r.get(k1, c));
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key, Value& out)
	{
		const Reader r(acc);
		for (int c = 0; c < N; ++c)
		{
			// The subtraction is done in s32, so a byte key of 10 against a ref of 20 reaches
			// wrapByte as -10.
			if constexpr (Bytes)
				out.V[c] = wrapByte(static_cast<s32>(r.get(key, c)) - static_cast<s32>(r.get(ref, c)));
			else
				out.V[c] = r.get(key, c) - r.get(ref, c);
		}
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key0, int key1, f32 f, Value& out)
	{
		const Reader r(acc);
		for (int c = 0; c < N; ++c)
		{
			// Interpolates first and subtracts ref afterwards. Bytes lose the fraction in between:
			// keys 10 and 13 at f = 0.5 give 11.5, then 11, which is 7 above a ref of 4.
			const f32 a = r.get(key0, c);
			const f32 v = a + f * (r.get(key1, c) - a);
			if constexpr (Bytes)
				out.V[c] = wrapByte(static_cast<s32>(static_cast<u32>(v)) - static_cast<s32>(r.get(ref, c)));
			else
				out.V[c] = v - r.get(ref, c);
		}
	}
};

template <class E, int N, int I, class K, int NoDefaultSlot>
struct CInterpreter<E, N, SUseDefaultValues<I, K, NoDefaultSlot> >
{
	typedef SValue<E, N> Value;
	typedef CInputReader<K, 1> Reader;

	static constexpr bool Bytes = std::is_same<E, u8>::value;

	//! The whole value with component I set to s.
	static void place(const SAnimationAccessor& acc, E s, Value& out)
	{
		// With I = 1 and s = 5, a default of (1, 2, 3) gives (1, 5, 3); without a default the
		// result is (0, 5, 0) if NoDefaultSlot is left at I. The default value must hold at least
		// sizeof(out.V) bytes.
		const void* d = acc.hasDefaultValue() ? acc.getDefaultValue() : nullptr;
		if (d)
		{
			std::memcpy(out.V, d, sizeof(out.V));
			out.V[I] = s;
			return;
		}
		for (int c = 0; c < N; ++c)
			out.V[c] = 0;
		out.V[NoDefaultSlot] = s;
	}

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key, Value& out)
	{
		place(acc, static_cast<E>(Reader(acc).get(key, 0)), out);
	}

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key0, int key1, f32 f, Value& out)
	{
		const Reader r(acc);
		const f32 a = r.get(key0, 0);
		place(acc, fromFloat<E>(a + f * (r.get(key1, 0) - a)), out);
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key, Value& out)
	{
		const Reader r(acc);
		if constexpr (Bytes)
			place(acc, wrapByte(static_cast<s32>(r.get(key, 0)) - static_cast<s32>(r.get(ref, 0))), out);
		else
			place(acc, r.get(key, 0) - r.get(ref, 0), out);
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key0, int key1, f32 f, Value& out)
	{
		const Reader r(acc);
		if constexpr (Bytes)
		{
			// Unlike the whole-value policy, ref comes off each key before interpolating, so the
			// wrapped differences are what f blends.
			const s32 rv = static_cast<s32>(r.get(ref, 0));
			const f32 d0 = wrapByte(static_cast<s32>(r.get(key0, 0)) - rv);
			const f32 d1 = wrapByte(static_cast<s32>(r.get(key1, 0)) - rv);
			place(acc, toByte(d0 + f * (d1 - d0)), out);
		}
		else
		{
			// With ref 2, keys 4 and 8 and f = 0.5, the differences 2 and 6 give 4.
			const f32 rv = r.get(ref, 0);
			const f32 d0 = r.get(key0, 0) - rv;
			place(acc, d0 + f * ((r.get(key1, 0) - rv) - d0), out);
		}
	}
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
