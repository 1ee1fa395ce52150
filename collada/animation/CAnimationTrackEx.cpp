/*
 * Turns a time into a key position on sampler 0 and passes it to the matching key-based operation.
 * Each evaluation builds an SKeyAt, then uses the two-key form when the time lies between keys and
 * interpolation is wanted, and otherwise the single key from held(). The hinted forms take the
 * caller's last key into the search and store the new one afterwards, so a caller should keep one
 * hint per animation it plays. The relative forms also look up a reference key, and the weighted
 * forms hand the weight on unchanged.
 */
#include <cstring>

#include "collada/animation/CAnimationTrackEx.h"
#include "collada/animation/SAnimationAccessor.h"

namespace pelune
{
namespace collada
{

namespace
{

//! The reference key of a relative evaluation: the plain search, not clamped.
int referenceKey(const SAnimationAccessor& acc, s32 refTime)
{
	// Starts at 0, so that is the result if the search leaves the key unset. No fraction is asked
	// for: a reference time between two keys uses one whole key, never a blend.
	s32 key = 0;
	acc.findKeyFrameNo(0, refTime, key);
	return key;
}

} // namespace

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, s32 time, void* out, bool interpolate) const
{
	const SKeyAt k(acc, time, nullptr);
	// With keys 4 and 5 and fraction 0.7, interpolation evaluates both keys; without it held()
	// gives key 4. At fraction 1 held() gives key 5.
	if (k.Between && interpolate)
		getKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, out);
	else
		getKeyBasedValue(acc, k.held(), out);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
								   bool interpolate) const
{
	const SKeyAt k(acc, time, nullptr);
	if (k.Between && interpolate)
		applyKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, target, info);
	else
		applyKeyBasedValue(acc, k.held(), target, info);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint,
								 bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	if (k.Between && interpolate)
		getKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, out);
	else
		getKeyBasedValue(acc, k.held(), out);
	// The lower key is stored, not the held one: keys 4 and 5 at fraction 1 without interpolation
	// evaluate key 5 but leave 4 in the hint.
	keyHint = k.Key;
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
								   int& keyHint, bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	if (k.Between && interpolate)
		applyKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, target, info);
	else
		applyKeyBasedValue(acc, k.held(), target, info);
	keyHint = k.Key;
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* out, int& keyHint,
								 bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	// The hint belongs to the moving time only; the reference is searched afresh on every call and
	// never changes the hint.
	const int ref = referenceKey(acc, refTime);
	if (k.Between && interpolate)
		getKeyBasedValue(acc, ref, k.Key, k.Key + 1, k.Fraction, out);
	else
		getKeyBasedValue(acc, ref, k.held(), out);
	keyHint = k.Key;
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, s32 time, void* out, f32 weight, bool interpolate) const
{
	// Without a hint nothing is carried from call to call, so this form suits times that jump
	// about.
	const SKeyAt k(acc, time, nullptr);
	if (k.Between && interpolate)
		getKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, out, weight);
	else
		getKeyBasedValue(acc, k.held(), out, weight);
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, f32 weight,
								 bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	if (k.Between && interpolate)
		getKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, out, weight);
	else
		getKeyBasedValue(acc, k.held(), out, weight);
	keyHint = k.Key;
}

// The applicator info is accepted but not used, because the key-based calls with a reference key
// are given none.
void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* target,
								   const CApplicatorInfo*, int& keyHint, bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	const int ref = referenceKey(acc, refTime);
	if (k.Between && interpolate)
		applyKeyBasedValue(acc, ref, k.Key, k.Key + 1, k.Fraction, target);
	else
		applyKeyBasedValue(acc, ref, k.held(), target);
	keyHint = k.Key;
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
								   f32 weight, bool interpolate) const
{
	const SKeyAt k(acc, time, nullptr);
	if (k.Between && interpolate)
		applyKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, target, info, weight);
	else
		applyKeyBasedValue(acc, k.held(), target, info, weight);
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
								   int& keyHint, f32 weight, bool interpolate) const
{
	const SKeyAt k(acc, time, &keyHint);
	if (k.Between && interpolate)
		applyKeyBasedValue(acc, k.Key, k.Key + 1, k.Fraction, target, info, weight);
	else
		applyKeyBasedValue(acc, k.held(), target, info, weight);
	// The stored index has already passed the MaxKeyIndex test: 30000 is kept, while 30001 was
	// evaluated as key 0 and is stored as 0.
	keyHint = k.Key;
}

void CAnimationTrackEx::retrieveValue(const void* target, void* out) const
{
	// This needs a target that stores the value as getValueSize() contiguous bytes in the track's
	// own layout; a track whose target is an object with another layout has to override it.
	std::memcpy(out, target, static_cast<std::size_t>(getValueSize()));
}

} // namespace collada
} // namespace pelune
