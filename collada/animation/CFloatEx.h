#ifndef PELUNE_COLLADA_CFLOATEX_H
#define PELUNE_COLLADA_CFLOATEX_H

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! One float owned by the bound object (a particle-system parameter); keys are floats
//! whatever the encoding. Blends are weighted sums, a single value included.
class CFloatEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;

	int getValueSize() const override { return 4; }
	void getIdentityValue(void* out) const override;
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override;
	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
						  void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const override;
	void applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;
	using CAnimationTrackEx::applyValue;

	static const CFloatEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
