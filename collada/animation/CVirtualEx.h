/*
 * Turns a mixin, which supplies the layout and arithmetic of one value type, into a concrete
 * animation track. The overrides that compute a value let the mixin fill a local Value, then
 * either copy its bytes into the caller's buffer or pass it to the mixin's set for the target.
 * Evaluation at a time first tries a short search around the key hint and falls back to a full
 * search; both paths leave the key they found in the hint for the next call. CApplyValueEx is
 * layered over a mixin to add the step that takes a ready value from an untyped buffer.
 */
#ifndef PELUNE_COLLADA_CVIRTUALEX_H
#define PELUNE_COLLADA_CVIRTUALEX_H

#include <cstring>

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! A mixin with applying a ready value of type V to a target.
template <class V, class Mixin>
struct CApplyValueEx : Mixin
{
	typedef typename Mixin::Value Value;
	// Only the sizes are compared. applyValueEx copies sizeof(Value) bytes out of a buffer holding
	// a V, so a smaller V would be read past its end.
	static_assert(sizeof(V) == sizeof(Value), "the value type and the mixin's layout agree");

	static void applyValueEx(const void* value, void* target, const CApplicatorInfo* info)
	{
		// Going through a local copy means value needs no particular alignment.
		Value v;
		std::memcpy(&v, value, sizeof(v));
		Mixin::set(target, v, info);
	}
};

//! The concrete track over a mixin: every operation resolved at compile time, one shared
//! instance.
template <class Applied>
class CVirtualEx : public CAnimationTrackEx, private Applied
{
public:
	typedef typename Applied::Value Value;

	static const CVirtualEx& getInstance()
	{
		// Constructed on the first call, one per Applied type. The private constructor keeps other
		// code from making a second.
		static const CVirtualEx instance;
		return instance;
	}

	using CAnimationTrackEx::applyKeyBasedValue;
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;
	using CAnimationTrackEx::getValue;

	int getValueSize() const override { return static_cast<int>(sizeof(Value)); }

	void getIdentityValue(void* out) const override
	{
		Value v;
		Applied::getIdentity(v);
		store(out, v);
	}

	// The input array is read in place as count Values back to back, so it must be aligned for
	// Value, while out may have any alignment. The mixin gets v already set to the identity and
	// may build on it.
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override
	{
		Value v;
		Applied::getIdentity(v);
		Applied::getBlendedValueEx(static_cast<const Value*>(values), weights, count, v);
		store(out, v);
	}

	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override
	{
		Value v;
		Applied::getIdentity(v);
		Applied::getAddedValueEx(static_cast<const Value*>(values), weights, count, v);
		store(out, v);
	}

	// Same steps as getBlendedValue, but the result goes to the mixin's set with info instead of
	// through a buffer.
	void applyBlendedValue(const void* values, const f32* weights, int count, void* target,
						   const CApplicatorInfo* info) const override
	{
		Value v;
		Applied::getIdentity(v);
		Applied::getBlendedValueEx(static_cast<const Value*>(values), weights, count, v);
		Applied::set(target, v, info);
	}

	void applyAddedValue(const void* values, const f32* weights, int count, void* target,
						 const CApplicatorInfo* info) const override
	{
		Value v;
		Applied::getIdentity(v);
		Applied::getAddedValueEx(static_cast<const Value*>(values), weights, count, v);
		Applied::set(target, v, info);
	}

	// Unlike the blends, v is not set to the identity first, so the mixin has to fill it
	// completely from the keys.
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const override
	{
		Value v;
		Applied::getKeyBasedValueEx(acc, key0, key1, fraction, v);
		store(out, v);
	}

	// The mixin itself takes the value relative to refKey; nothing is subtracted here.
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
						  void* out) const override
	{
		Value v;
		Applied::getRelativeValueEx(acc, refKey, key0, key1, fraction, v);
		store(out, v);
	}

	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override
	{
		Value v;
		Applied::getKeyBasedValueEx(acc, key, v);
		store(out, v);
	}

	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const override
	{
		Value v;
		Applied::getRelativeValueEx(acc, refKey, key, v);
		store(out, v);
	}

	// The apply forms with a reference key are not overridden in this class and behave as
	// inherited.
	void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* target,
							const CApplicatorInfo* info) const override
	{
		Value v;
		Applied::getKeyBasedValueEx(acc, key0, key1, fraction, v);
		Applied::set(target, v, info);
	}

	void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, const CApplicatorInfo* info) const override
	{
		Value v;
		Applied::getKeyBasedValueEx(acc, key, v);
		Applied::set(target, v, info);
	}

	//! The evaluation of every frame: the key search and the key reads compile into one piece,
	//! the time between the hinted key and the next two taken by a short search.
	void getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, bool interpolate) const override
	{
		s32 key;
		f32 fraction;
		// The order of the tests matters: key has no value until findNearKey has succeeded. When
		// interpolation is off, the near search fails or the key is above MaxKeyIndex, the full
		// search takes over.
		if (interpolate && acc.findNearKey(time, keyHint, key, fraction) && key <= MaxKeyIndex)
		{
			Value v;
			Applied::getKeyBasedValueEx(acc, key, key + 1, fraction, v);
			store(out, v);
			// With a hint of 7 and a time between keys 8 and 9, keys 8 and 9 are read and the hint
			// becomes 8, so the next call starts from there.
			keyHint = key;
			return;
		}
		searchValue(acc, time, out, keyHint, interpolate);
	}

	// Applied must provide applyValueEx, which CApplyValueEx adds to a mixin.
	void applyValue(const void* value, void* target, const CApplicatorInfo* info) const override
	{
		Applied::applyValueEx(value, target, info);
	}

	void retrieveValue(const void* target, void* out) const override
	{
		Value v;
		// The caller's bytes are loaded first, so any part of the value that get does not fill
		// keeps what out held before. The buffer must therefore be initialised on entry.
		std::memcpy(&v, out, sizeof(v));
		Applied::get(target, v);
		store(out, v);
	}

private:
	CVirtualEx() {}

	static void store(void* out, const Value& v) { std::memcpy(out, &v, sizeof(v)); }

	//! getValue by the full search.
	[[gnu::noinline]] void searchValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint,
									   bool interpolate) const
	{
		const SKeyAt k(acc, time, &keyHint);
		Value v;
		// With interpolate false a time between two keys also takes the single key chosen by
		// held().
		if (k.Between && interpolate)
			Applied::getKeyBasedValueEx(acc, k.Key, k.Key + 1, k.Fraction, v);
		else
			Applied::getKeyBasedValueEx(acc, k.held(), v);
		store(out, v);
		// The hint receives k.Key, the key before the time, and not the result of held().
		keyHint = k.Key;
	}
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
