#ifndef PELUNE_COLLADA_CVECTOR3DEX_H
#define PELUNE_COLLADA_CVECTOR3DEX_H

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Three floats owned by the bound object; keys are three floats. Blends are weighted means
//! taken step by step; the weighted forms mix the result into the caller's value.
class CVector3dEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;

	int getValueSize() const override { return 12; }
	void getIdentityValue(void* out) const override;
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override;
	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
						  void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const override;
	void getBlendedValue(const void* values, const f32* weights, int count, void* out, f32 weight) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out,
						  f32 weight) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out, f32 weight) const override;
	void applyValue(const void* value, void* target, const CApplicatorInfo* info) const override;

	static const CVector3dEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
