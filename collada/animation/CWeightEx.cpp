/*
 * Plays a morph weight by passing key reads and buffer blends on to the shared CFloatEx instance.
 * The target is itself a float, so the key-based apply forms simply give it to the getters as
 * their output, and the blended form sums directly in it. Adding and blending are the same
 * operation in this track.
 */
#include "collada/animation/CWeightEx.h"

#include <cstring>

#include "collada/animation/FloatKeys.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

const CWeightEx CWeightEx::s_Instance;

// Zero is the start of a weighted sum, so a weight that nothing drives is off.
void CWeightEx::getIdentityValue(void* out) const { writeFloat(out, 0.0f); }

void CWeightEx::getBlendedValue(const void* values, const f32* weights, int count, void* out) const
{
	CFloatEx::s_Instance.getBlendedValue(values, weights, count, out);
}

void CWeightEx::getAddedValue(const void* values, const f32* weights, int count, void* out) const
{
	// This goes to the float blend, just as applyAddedValue goes to applyBlendedValue.
	CFloatEx::s_Instance.getBlendedValue(values, weights, count, out);
}

void CWeightEx::applyBlendedValue(const void* values, const f32* weights, int count, void* target,
								  const CApplicatorInfo*) const
{
	// The loop accumulates in the target, so it must be cleared first; with a count of 0 it stays
	// 0. Values 0.5 and 1.0 with weights 0.5 and 0.25 give 0.25 + 0.25 = 0.5. The weights are not
	// normalised, and values must not overlap the target.
	writeFloat(target, 0.0f);
	for (int i = 0; i < count; ++i)
		writeFloat(target, readFloat(target) + weights[i] * readFloat(static_cast<const u8*>(values) + 4 * i));
}

void CWeightEx::applyAddedValue(const void* values, const f32* weights, int count, void* target,
								const CApplicatorInfo* info) const
{
	applyBlendedValue(values, weights, count, target, info);
}

void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const
{
	CFloatEx::s_Instance.getKeyBasedValue(acc, key0, key1, fraction, out);
}

void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
								 void* out) const
{
	CFloatEx::s_Instance.getKeyBasedValue(acc, refKey, key0, key1, fraction, out);
}

void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const
{
	CFloatEx::s_Instance.getKeyBasedValue(acc, key, out);
}

void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const
{
	CFloatEx::s_Instance.getKeyBasedValue(acc, refKey, key, out);
}

void CWeightEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* target,
								   const CApplicatorInfo*) const
{
	// The target serves as the output buffer and needs room for one f32.
	getKeyBasedValue(acc, key0, key1, fraction, target);
}

void CWeightEx::applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, const CApplicatorInfo*) const
{
	getKeyBasedValue(acc, key, target);
}

void CWeightEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const { std::memcpy(target, value, 4); }

} // namespace animation_track
} // namespace collada
} // namespace pelune
