#ifndef PELUNE_COLLADA_IANIMATIONTRACKEX_H
#define PELUNE_COLLADA_IANIMATIONTRACKEX_H

#include "collada/animation/CApplicatorInfo.h"
#include "core/Types.h"

namespace pelune
{
namespace collada
{

struct SAnimationAccessor;

//! A stateless interpreter of one kind of animation value: keys to values, weighted
//! combinations and writing a value onto its target. One shared instance per class.
//! Values are untyped buffers of getValueSize() bytes; targets are the objects the track
//! knows (a scene node, a material, a light, a float).
class IAnimationTrackEx
{
public:
	typedef animation_track::CApplicatorInfo CApplicatorInfo;

	virtual ~IAnimationTrackEx() {}

	virtual int getValueSize() const = 0;
	//! The neutral value of the blenders.
	virtual void getIdentityValue(void* out) const = 0;
	virtual void getBlendedValue(const void* values, const f32* weights, int count, void* out) const = 0;
	virtual void getAddedValue(const void* values, const f32* weights, int count, void* out) const = 0;
	virtual void applyBlendedValue(const void*, const f32*, int, void*, const CApplicatorInfo*) const {}
	virtual void applyAddedValue(const void*, const f32*, int, void*, const CApplicatorInfo*) const {}

	virtual void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const = 0;
	//! The value relative to the reference key's value.
	virtual void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
								  void* out) const = 0;
	virtual void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const = 0;
	virtual void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const = 0;

	// Weighted forms: out becomes weight x value + (1 - weight) x out where a track fills them.
	virtual void getBlendedValue(const void*, const f32*, int, void*, f32) const {}
	virtual void getAddedValue(const void*, const f32*, int, void*, f32) const {}
	virtual void getKeyBasedValue(const SAnimationAccessor&, int, int, f32, void*, f32) const {}
	virtual void getKeyBasedValue(const SAnimationAccessor&, int, void*, f32) const {}

	virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* target,
									const CApplicatorInfo*) const
	{
		getKeyBasedValue(acc, key0, key1, fraction, target);
	}
	virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
									void* target) const
	{
		getKeyBasedValue(acc, refKey, key0, key1, fraction, target);
	}
	virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, const CApplicatorInfo*) const
	{
		getKeyBasedValue(acc, key, target);
	}
	virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* target) const
	{
		getKeyBasedValue(acc, refKey, key, target);
	}

	virtual void applyBlendedValue(const void*, const f32*, int, void*, const CApplicatorInfo*, f32) const {}
	virtual void applyAddedValue(const void*, const f32*, int, void*, const CApplicatorInfo*, f32) const {}
	virtual void applyKeyBasedValue(const SAnimationAccessor&, int, int, f32, void*, const CApplicatorInfo*, f32) const {}
	virtual void applyKeyBasedValue(const SAnimationAccessor&, int, void*, const CApplicatorInfo*, f32) const {}

	//! The value at a time (milliseconds); interpolate false forces single keys.
	virtual void getValue(const SAnimationAccessor& acc, s32 time, void* out, bool interpolate) const = 0;
	virtual void applyValue(const SAnimationAccessor&, s32, void*, const CApplicatorInfo*, bool) const {}
	//! keyHint carries the key found by the binding's last evaluation in and the new one out.
	virtual void getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, bool interpolate) const = 0;
	virtual void applyValue(const SAnimationAccessor&, s32, void*, const CApplicatorInfo*, int&, bool) const {}
	//! Writes a ready value to the target.
	virtual void applyValue(const void* value, void* target, const CApplicatorInfo* info) const = 0;
};

} // namespace collada
} // namespace pelune

#endif
