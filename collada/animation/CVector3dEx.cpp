/*
 * Evaluates three-float values from keys and combines them by interpolation, subtraction and
 * weighting. The public overloads are thin combinations of the helpers in the vector3d namespace,
 * which work on copies, so out is written last. Overloads ending in a weight mix into what out
 * already holds, so it must contain a valid value beforehand; the others overwrite it or, for an
 * empty blend, leave it alone.
 */
#include "collada/animation/CVector3dEx.h"

#include <cstring>

#include "collada/animation/FloatKeys.h"
#include "collada/animation/SValue.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

namespace
{
namespace vector3d {

typedef SValue<f32, 3> V3;

V3 load(const void* p)
{
	V3 v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

void store(void* p, const V3& v) { std::memcpy(p, &v, sizeof(v)); }

// Reads three consecutive floats from the first channel's keys. The index is not checked here, so
// callers must pass an existing key.
V3 key(const SAnimationAccessor& acc, int k)
{
	const u8* out = acc.keyValues(0);
	return V3{{floatKey(out, 3, k, 0), floatKey(out, 3, k, 1), floatKey(out, 3, k, 2)}};
}

V3 lerp(const V3& a, const V3& b, f32 t)
{
	V3 r;
	for (int c = 0; c < 3; ++c)
		r.V[c] = a.V[c] + t * (b.V[c] - a.V[c]);
	return r;
}

V3 minus(const V3& a, const V3& b)
{
	V3 r;
	for (int c = 0; c < 3; ++c)
		r.V[c] = a.V[c] - b.V[c];
	return r;
}

//! out := weight x v + (1 - weight) x out.
void mix(void* out, const V3& v, f32 weight)
{
	// Weight 0 keeps out and weight 1 replaces it. With out 2, v 6 and weight 0.25 the result is
	// 1.5 + 1.5 = 3.
	V3 o = load(out);
	for (int c = 0; c < 3; ++c)
		o.V[c] = weight * v.V[c] + (1.0f - weight) * o.V[c];
	store(out, o);
}

//! The running weighted mean; a step whose running weight sum is 0 moves nothing.
bool blend(const void* values, const f32* weights, int count, V3& out)
{
	// Returns before touching out, so the caller decides what an empty blend means.
	if (count <= 0)
		return false;
	const u8* p = static_cast<const u8*>(values);
	V3 acc = load(p);
	f32 sum = weights[0];
	for (int i = 1; i < count; ++i)
	{
		sum += weights[i];
		// Each step moves by the new weight's share of the sum so far. Values 0, 4 and 8 with
		// weights 1, 1 and 2 go from 0 to 2 (share 1/2) and then to 5 (share 2/4), which equals 20
		// / 4.
		if (sum != 0.0f)
			acc = lerp(acc, load(p + sizeof(V3) * static_cast<u32>(i)), weights[i] / sum);
	}
	out = acc;
	return true;
}

} // namespace vector3d

} // namespace

const CVector3dEx CVector3dEx::s_Instance;

void CVector3dEx::getIdentityValue(void* out) const { vector3d::store(out, vector3d::V3{{0.0f, 0.0f, 0.0f}}); }

void CVector3dEx::getBlendedValue(const void* values, const f32* weights, int count, void* out) const
{
	vector3d::V3 v;
	// An empty blend leaves out unchanged.
	if (vector3d::blend(values, weights, count, v))
		vector3d::store(out, v);
}

void CVector3dEx::getAddedValue(const void* values, const f32* weights, int count, void* out) const
{
	// The sum is not divided by the total weight: values 2 and 4 with weights 1 and 1 give 6. An
	// empty list stores zeros.
	vector3d::V3 sum = {{0.0f, 0.0f, 0.0f}};
	for (int i = 0; i < count; ++i)
	{
		const vector3d::V3 v = vector3d::load(static_cast<const u8*>(values) + sizeof(vector3d::V3) * static_cast<u32>(i));
		for (int c = 0; c < 3; ++c)
			sum.V[c] += weights[i] * v.V[c];
	}
	vector3d::store(out, sum);
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const
{
	vector3d::store(out, vector3d::lerp(vector3d::key(acc, key0), vector3d::key(acc, key1), fraction));
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
								   void* out) const
{
	// Interpolates first and then subtracts the reference key: halfway between 2 and 6 with a
	// reference of 1 gives 3.
	vector3d::store(out, vector3d::minus(vector3d::lerp(vector3d::key(acc, key0), vector3d::key(acc, key1), fraction), vector3d::key(acc, refKey)));
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out) const { vector3d::store(out, vector3d::key(acc, k)); }

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int k, void* out) const
{
	vector3d::store(out, vector3d::minus(vector3d::key(acc, k), vector3d::key(acc, refKey)));
}

void CVector3dEx::getBlendedValue(const void* values, const f32* weights, int count, void* out, f32 weight) const
{
	// Zeros stand in when the blend is empty, since blend then leaves v alone. The mix still runs
	// and scales out by 1 - weight.
	vector3d::V3 v = {{0.0f, 0.0f, 0.0f}};
	vector3d::blend(values, weights, count, v);
	vector3d::mix(out, v, weight);
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out,
								   f32 weight) const
{
	vector3d::mix(out, vector3d::lerp(vector3d::key(acc, key0), vector3d::key(acc, key1), fraction), weight);
}

void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out, f32 weight) const
{
	vector3d::mix(out, vector3d::key(acc, k), weight);
}

void CVector3dEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const
{
	// Copies the three floats straight to the target, which must have room for 12 bytes. The
	// applicator info is not used.
	std::memcpy(target, value, 12);
}

} // namespace animation_track
} // namespace collada
} // namespace pelune
