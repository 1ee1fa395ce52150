/*
 * Declares the track for texture transforms whose channels each carry their own keys. Values are
 * therefore sampled by time: the overloads that address keys by number are empty, since one key
 * number does not identify a position in several samplers. A caller either samples and applies in
 * one step, or gets values into a buffer, blends them and applies the result.
 */
#ifndef PELUNE_COLLADA_CTEXTURETRANSFORMEX_H
#define PELUNE_COLLADA_CTEXTURETRANSFORMEX_H

#include "collada/animation/CAnimationTrackEx.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! A material's texture matrix from up to five channels (types 87 to 91: offset U, offset V,
//! rotation in degrees, scale U, scale V), each on its own sampler; fields without a channel
//! keep the animation's default value. Values are those five floats.
class CTextureTransformEx : public CAnimationTrackEx
{
public:
	using CAnimationTrackEx::applyKeyBasedValue;
	using CAnimationTrackEx::applyValue;
	using CAnimationTrackEx::getAddedValue;
	using CAnimationTrackEx::getBlendedValue;
	using CAnimationTrackEx::getKeyBasedValue;
	using CAnimationTrackEx::getValue;

	// Five 4-byte floats. The implementation copies exactly this many bytes in and out, so value
	// buffers must be spaced 20 bytes apart.
	int getValueSize() const override { return 20; }
	void getIdentityValue(void* out) const override;
	//! The weighted mean of the values (the identity when no value has weight).
	void getBlendedValue(const void* values, const f32* weights, int count, void* out) const override;
	// Yields the same weighted mean as getBlendedValue, so the weights need not sum to 1.
	void getAddedValue(const void* values, const f32* weights, int count, void* out) const override;
	void applyBlendedValue(const void* values, const f32* weights, int count, void* material,
						   const CApplicatorInfo* info) const override;
	void applyAddedValue(const void* values, const f32* weights, int count, void* material,
						 const CApplicatorInfo* info) const override;
	// The key-numbered getters leave the output buffer untouched, so a caller must not read a
	// result from it.
	void getKeyBasedValue(const SAnimationAccessor&, int, int, f32, void*) const override {}
	void getKeyBasedValue(const SAnimationAccessor&, int, int, int, f32, void*) const override {}
	void getKeyBasedValue(const SAnimationAccessor&, int, void*) const override {}
	void getKeyBasedValue(const SAnimationAccessor&, int, int, void*) const override {}
	void applyKeyBasedValue(const SAnimationAccessor&, int, int, f32, void*, const CApplicatorInfo*) const override {}
	void applyKeyBasedValue(const SAnimationAccessor&, int, int, int, f32, void*) const override {}
	void applyKeyBasedValue(const SAnimationAccessor&, int, void*, const CApplicatorInfo*) const override {}
	void applyKeyBasedValue(const SAnimationAccessor&, int, int, void*) const override {}

	// The forms without a key hint do nothing; sampling goes through the overloads that take one.
	void getValue(const SAnimationAccessor&, s32, void*, bool) const override {}
	void applyValue(const SAnimationAccessor&, s32, void*, const CApplicatorInfo*, bool) const override {}
	void getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, bool interpolate) const override;
	void applyValue(const SAnimationAccessor& acc, s32 time, void* material, const CApplicatorInfo* info, int& keyHint,
					bool interpolate) const override;
	// Gives each animated field relative to its key at refTime. The applying counterpart below is
	// empty, so a relative value reaches a material through this call followed by applyValue on
	// the result.
	void getValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* out, int& keyHint,
				  bool interpolate) const override;
	// The overloads with an extra float do nothing and leave out as it was.
	void getValue(const SAnimationAccessor&, s32, void*, f32, bool) const override {}
	void getValue(const SAnimationAccessor&, s32, void*, int&, f32, bool) const override {}
	void applyValue(const SAnimationAccessor&, s32, s32, void*, const CApplicatorInfo*, int&, bool) const override {}
	void applyValue(const SAnimationAccessor&, s32, void*, const CApplicatorInfo*, f32, bool) const override {}
	void applyValue(const SAnimationAccessor&, s32, void*, const CApplicatorInfo*, int&, f32, bool) const override {}
	// Expects the five floats that getValue stores. The info must really be a
	// CMaterialApplicatorInfo, because it is cast without a check; a null material or info makes
	// the call do nothing.
	void applyValue(const void* value, void* material, const CApplicatorInfo* info) const override;
	void retrieveValue(const void*, void*) const override {}

	// One shared object is enough, as this class adds no fields of its own.
	static const CTextureTransformEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
