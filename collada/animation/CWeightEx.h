/*
 * Declares a track whose target has the same form as its values, a single four-byte float, so a
 * value can be written to the target without conversion. The class derives from CAnimationTrackEx
 * and borrows float behaviour by calling the CFloatEx instance instead of inheriting from it. It
 * holds no data of its own, which is what lets one constant instance serve many targets.
 */
#ifndef PELUNE_COLLADA_CWEIGHTEX_H
#define PELUNE_COLLADA_CWEIGHTEX_H

#include "collada/animation/CFloatEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! The weight of one morph target: keys as for a float; blends and sums are written
//! straight into the weight.
class CWeightEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyKeyBasedValue;
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;
	using CAnimationTrackEx::applyBlendedValue;
	using CAnimationTrackEx::applyAddedValue;

	// This is also the distance between neighbouring values in the arrays given to the blenders.
	int getValueSize() const override { return 4; }
	void getIdentityValue(void* out) const override;
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override;
	// Gives the same result as getBlendedValue for the same input.
	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override;
	// Replaces the weight at target; its previous content does not enter the sum. The info
	// argument is not used.
	void applyBlendedValue(const void* values, const f32* weights, int count, void* target,
						   const CApplicatorInfo* info) const override;
	void applyAddedValue(const void* values, const f32* weights, int count, void* target,
						 const CApplicatorInfo* info) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
						  void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const override;
	// Only the two apply forms without a reference key are overridden; the using declaration keeps
	// the inherited ones callable beside them.
	void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* target,
							const CApplicatorInfo* info) const override;
	void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, const CApplicatorInfo* info) const override;
	// Copies four bytes unchanged, without clamping the weight to a range.
	void applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;

	static const CWeightEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
