/*
 * Evaluates five scalar channels into one five-float value and writes it to a material parameter
 * as a texture matrix. The getters store the five floats as they are, while the appliers hand the
 * same value to write, which builds the matrix. Sampling by time goes through evaluate, and both
 * blending and adding go through mean. No state is kept between calls, so results depend on the
 * arguments alone.
 */
#include "collada/animation/CTextureTransformEx.h"

#include <cstring>

#include "collada/animation/CMaterialApplicatorInfo.h"
#include "collada/animation/FloatKeys.h"
#include "collada/animation/SValue.h"
#include "collada/animation/buildTextureTransform.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

namespace
{

typedef SValue<f32, 5> STransform;

const u32 FirstChannelType = 87;
const u32 LastChannelType = 91;

STransform load(const void* p)
{
	STransform v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

void store(void* p, const STransform& v) { std::memcpy(p, &v, sizeof(v)); }

const STransform Identity = {{0.0f, 0.0f, 0.0f, 1.0f, 1.0f}};

//! Every channel at the time, each deciding its interpolation for itself; relative to the
//! values at refTime when one is given.
STransform evaluate(const SAnimationAccessor& acc, s32 time, bool interpolate, const s32* refTime)
{
	// Channels overwrite their own field below, so the start value decides what a field without a
	// channel holds: the default value if there is one, otherwise no offset, no rotation and scale
	// 1.
	STransform v = acc.hasDefaultValue() && acc.getDefaultValue() ? load(acc.getDefaultValue()) : Identity;
	for (s32 i = 0; i < acc.getChannelsCount(); ++i)
	{
		const u32 type = acc.getType(i);
		if (type < FirstChannelType || type > LastChannelType)
			continue;
		const u8* keys = acc.keyValues(i);
		s32 k = 0;
		f32 fraction = 0.0f;
		// The key after k is read only when the accessor reports a position between two keys. With
		// key values 2 and 6 and fraction 0.25, x becomes 2 + 0.25 * 4 = 3.
		const bool between = acc.findKeyFrameNo(i, time, k, fraction);
		f32 x = floatKey(keys, 1, k, 0);
		if (interpolate && between)
			x += fraction * (floatKey(keys, 1, k + 1, 0) - x);
		if (refTime)
		{
			// The reference is the value of the key found for refTime, without interpolation.
			// Fields that have no channel are not made relative.
			s32 r = 0;
			acc.findKeyFrameNo(i, *refTime, r);
			x -= floatKey(keys, 1, r, 0);
		}
		// The channel type doubles as the field index: 87 lands in V[0], 89 in V[2] and 91 in
		// V[4]. The range check above keeps this within the five floats.
		v.V[type - FirstChannelType] = x;
	}
	return v;
}

void write(const STransform& v, void* target, const IAnimationTrackEx::CApplicatorInfo* info)
{
	const CMaterialApplicatorInfo* param = static_cast<const CMaterialApplicatorInfo*>(info);
	if (!target || !param)
		return;
	const f32 radians = (v.V[2] / 180.0f) * 3.141596f;
	const core::CMatrix4<f32> m = buildTextureTransform(radians, core::vector2d<f32>(0.5f, 0.5f),
														core::vector2d<f32>(v.V[0], v.V[1]),
														core::vector2d<f32>(v.V[3], v.V[4]));
	static_cast<video::CMaterial*>(target)->setParameter(param->getParameterId(), 0, m);
}

STransform mean(const void* values, const f32* weights, int count)
{
	// Starts from zeros rather than Identity, whose scale of 1 would be added to the sum. Scales 1
	// and 2 with weights 1 and 3 sum to 7, and dividing by 4 gives 1.75.
	STransform sum = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
	f32 total = 0.0f;
	for (int i = 0; i < count; ++i)
	{
		const STransform v = load(static_cast<const u8*>(values) + sizeof(STransform) * static_cast<u32>(i));
		for (int c = 0; c < 5; ++c)
			sum.V[c] += weights[i] * v.V[c];
		total += weights[i];
	}
	// Covers an empty list as well as weights that cancel out, such as 1 and -1, and keeps the
	// division below from dividing by zero.
	if (total == 0.0f)
		return Identity;
	for (int c = 0; c < 5; ++c)
		sum.V[c] /= total;
	return sum;
}

} // namespace

const CTextureTransformEx CTextureTransformEx::s_Instance;

void CTextureTransformEx::getIdentityValue(void* out) const { store(out, Identity); }

void CTextureTransformEx::getBlendedValue(const void* values, const f32* weights, int count, void* out) const
{
	store(out, mean(values, weights, count));
}

// Normalises by the total weight just as blending does: values 2 and 4 with weights 1 and 1 give
// 3.
void CTextureTransformEx::getAddedValue(const void* values, const f32* weights, int count, void* out) const
{
	store(out, mean(values, weights, count));
}

void CTextureTransformEx::applyBlendedValue(const void* values, const f32* weights, int count, void* material,
											const CApplicatorInfo* info) const
{
	write(mean(values, weights, count), material, info);
}

void CTextureTransformEx::applyAddedValue(const void* values, const f32* weights, int count, void* material,
										  const CApplicatorInfo* info) const
{
	write(mean(values, weights, count), material, info);
}

// The unnamed key hint is neither read nor updated, because the key search runs separately for
// each channel.
void CTextureTransformEx::getValue(const SAnimationAccessor& acc, s32 time, void* out, int&, bool interpolate) const
{
	store(out, evaluate(acc, time, interpolate, nullptr));
}

void CTextureTransformEx::applyValue(const SAnimationAccessor& acc, s32 time, void* material,
									 const CApplicatorInfo* info, int&, bool interpolate) const
{
	write(evaluate(acc, time, interpolate, nullptr), material, info);
}

void CTextureTransformEx::getValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* out, int&,
								   bool interpolate) const
{
	store(out, evaluate(acc, time, interpolate, &refTime));
}

void CTextureTransformEx::applyValue(const void* value, void* material, const CApplicatorInfo* info) const
{
	write(load(value), material, info);
}

} // namespace animation_track
} // namespace collada
} // namespace pelune
