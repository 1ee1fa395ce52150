#ifndef PELUNE_COLLADA_CVISIBILITYEX_H
#define PELUNE_COLLADA_CVISIBILITYEX_H

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Shows or hides a scene node: a key of at least 1.0 is visible, nothing interpolates.
//! Values are i32, 1 visible and 0 hidden.
class CVisibilityEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyAddedValue;
	using CAnimationTrackEx::applyBlendedValue;
	using CAnimationTrackEx::applyKeyBasedValue;
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;

	int getValueSize() const override { return 4; }
	void getIdentityValue(void* out) const override;
	//! Hidden when any value that has weight is hidden.
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override;
	//! Visible when any value that has weight is visible.
	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override;
	void applyBlendedValue(const void* values, const f32* weights, int count, void* node,
						   const CApplicatorInfo* info) const override;
	void applyAddedValue(const void* values, const f32* weights, int count, void* node,
						 const CApplicatorInfo* info) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
						  void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int key, void* out) const override;
	void getKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* out) const override;
	void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, f32 fraction, void* node,
							const CApplicatorInfo* info) const override;
	void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, f32 fraction,
							void* node) const override;
	void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* node, const CApplicatorInfo* info) const override;
	void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* node) const override;
	void applyValue(const void* value, void* node, const CApplicatorInfo* info) const override;
	//! The first byte of out receives the node's visible flag.
	void retrieveValue(const void* node, void* out) const override;

	static const CVisibilityEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
