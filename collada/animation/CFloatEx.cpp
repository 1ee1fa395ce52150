/*
 * Evaluates and blends tracks of one float, using plain arithmetic on values that floatKey reads
 * from the accessor. The base class picks keys and a fraction from a time; the key-based methods
 * here turn them into a number, and applyValue copies a finished number to the target.
 */
#include "collada/animation/CFloatEx.h"

#include <cstring>

#include "collada/animation/FloatKeys.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

const CFloatEx CFloatEx::s_Instance;

void CFloatEx::getIdentityValue(void* out) const { writeFloat(out, 0.0f); }

void CFloatEx::getBlendedValue(const void* values, const f32* weights, int count, void* out) const
{
	f32 sum = 0.0f;
	// Values are packed four bytes apart. Weights are not normalised: 2 and 4 with weights 0.5 and
	// 0.25 give 2, and a count of 0 gives 0.
	for (int i = 0; i < count; ++i)
		sum += weights[i] * readFloat(static_cast<const u8*>(values) + 4 * i);
	writeFloat(out, sum);
}

void CFloatEx::getAddedValue(const void* values, const f32* weights, int count, void* out) const
{
	getBlendedValue(values, weights, count, out);
}

void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const
{
	const f32 a = floatKey(acc, key0);
	writeFloat(out, a + fraction * (floatKey(acc, key1) - a));
}

void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
								void* out) const
{
	const f32 a = floatKey(acc, key0);
	// Interpolates first, then subtracts the reference: keys 2 and 6 at fraction 0.25 give 3, and
	// a reference of 1 leaves 2.
	writeFloat(out, a + fraction * (floatKey(acc, key1) - a) - floatKey(acc, refKey));
}

void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const { writeFloat(out, floatKey(acc, key)); }

void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const
{
	writeFloat(out, floatKey(acc, key) - floatKey(acc, refKey));
}

void CFloatEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const { std::memcpy(target, value, 4); }

} // namespace animation_track
} // namespace collada
} // namespace pelune
