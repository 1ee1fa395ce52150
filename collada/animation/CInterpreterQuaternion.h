/*
 * Produces rotations from animation keys, either stored as whole quaternions or as one angle about
 * a fixed axis. Both interpreters offer the same static functions: the value at one key or between
 * two, and the rotation relative to a key ref. Relative results multiply the key's rotation by the
 * conjugate of the reference rotation. No state is kept, and the axis is fetched from the accessor
 * on each call.
 */
#ifndef PELUNE_COLLADA_CINTERPRETERQUATERNION_H
#define PELUNE_COLLADA_CINTERPRETERQUATERNION_H

#include <cmath>

#include "collada/animation/CBlender.h"
#include "collada/animation/CInputReader.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Whole rotations: keys of x, y, z, w (not normalised), blended spherically.
template <class K>
struct CInterpreterQuaternion
{
	typedef core::quaternion Value;
	typedef CInputReader<K, 4> Reader;
	typedef CBlender<core::quaternion, 1, core::quaternion> Blender;

	static core::quaternion keyAt(const Reader& r, int k) { return core::quaternion(r.get(k, 0), r.get(k, 1), r.get(k, 2), r.get(k, 3)); }

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key, Value& out) { out = keyAt(Reader(acc), key); }

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key0, int key1, f32 f, Value& out)
	{
		const Reader r(acc);
		// Float keys take their second key from key0 + 1 and ignore key1, so the key after key0
		// must exist even when f is 0.
		const int k1 = std::is_same<K, float>::value ? key0 + 1 : key1;
		const core::quaternion q[2] = {keyAt(r, key0), keyAt(r, k1)};
		const f32 w[2] = {1.0f - f, f};
		Blender::getBlendedValueEx(q, w, 2, out);
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key, Value& out)
	{
		const Reader r(acc);
		// A conjugate undoes a rotation only at unit length, and the keys are used here as they
		// are stored.
		out = hamilton(keyAt(r, key), conjugate(keyAt(r, ref)));
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key0, int key1, f32 f, Value& out)
	{
		const Reader r(acc);
		out = hamilton(slerp(keyAt(r, key0), keyAt(r, key1), f), conjugate(keyAt(r, ref)));
	}
};

//! Rotations keyed by an angle in radians about the axis held by the first three floats
//! of the default value; without a default value every rotation is the identity.
template <class K>
struct CInterpreterQuaternionAngle
{
	typedef core::quaternion Value;
	typedef CInputReader<K, 1> Reader;

	static const f32* axis(const SAnimationAccessor& acc)
	{
		return acc.hasDefaultValue() ? static_cast<const f32*>(acc.getDefaultValue()) : nullptr;
	}

	// Half-angle form: axis (0, 0, 1) with an angle of pi gives about (0, 0, 1, 0). The axis is
	// not normalised, so the result has unit length only if the axis has. The pointer must not be
	// null.
	static core::quaternion rotation(const f32* axis, f32 angle)
	{
		f32 a[3];
		std::memcpy(a, axis, sizeof(a));
		const f32 s = std::sin(angle / 2.0f);
		return core::quaternion(a[0] * s, a[1] * s, a[2] * s, std::cos(angle / 2.0f));
	}

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key, Value& out)
	{
		const f32* a = axis(acc);
		out = a ? rotation(a, Reader(acc).get(key, 0)) : core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	}

	static void getKeyBasedValueEx(const SAnimationAccessor& acc, int key0, int key1, f32 f, Value& out)
	{
		const f32* a = axis(acc);
		const Reader r(acc);
		const f32 s0 = r.get(key0, 0);
		// The angle is interpolated, not the rotation: keys 0 and 6 at f = 0.5 turn by 3 radians,
		// where a blend of the two rotations could take the shorter way round.
		out = a ? rotation(a, s0 + f * (r.get(key1, 0) - s0)) : core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key, Value& out)
	{
		const f32* a = axis(acc);
		const Reader r(acc);
		out = a ? hamilton(rotation(a, r.get(key, 0)), conjugate(rotation(a, r.get(ref, 0))))
				: core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	}

	static void getRelativeValueEx(const SAnimationAccessor& acc, int ref, int key0, int key1, f32 f, Value& out)
	{
		const f32* a = axis(acc);
		const Reader r(acc);
		// Here each key becomes a rotation first and slerp blends the two. The test of a comes
		// first because rotation reads through it.
		out = a ? hamilton(slerp(rotation(a, r.get(key0, 0)), rotation(a, r.get(key1, 0)), f),
						   conjugate(rotation(a, r.get(ref, 0))))
				: core::quaternion(0.0f, 0.0f, 0.0f, 1.0f);
	}
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
