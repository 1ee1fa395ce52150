#ifndef PELUNE_COLLADA_CBLENDER_H
#define PELUNE_COLLADA_CBLENDER_H

#include <type_traits>

#include "collada/animation/QuaternionMath.h"
#include "collada/animation/SValue.h"

namespace pelune
{
namespace collada
{
namespace animation_track
{

//! Every key holds the whole value: the sum policy of the vector and colour blenders.
struct SUseDefaultBlender
{
};

//! Weighted combination of N components of E: one value is taken as it is (its weight
//! unused); more are summed with their weights from zero, never normalised. Byte sums are
//! held within 0 to 255.
template <class E, int N, class Policy = SUseDefaultBlender>
struct CBlender
{
	typedef SValue<E, N> Value;

	static void getIdentity(Value& out)
	{
		for (int c = 0; c < N; ++c)
			out.V[c] = 0;
	}

	static void getBlendedValueEx(const Value* values, const f32* weights, int count, Value& out)
	{
		if (count == 1)
		{
			out = values[0];
			return;
		}
		for (int c = 0; c < N; ++c)
		{
			f32 sum = 0.0f;
			for (int i = 0; i < count; ++i)
				sum += weights[i] * static_cast<f32>(values[i].V[c]);
			if constexpr (std::is_same<E, u8>::value)
				out.V[c] = toByte(sum);
			else
				out.V[c] = sum;
		}
	}

	static void getAddedValueEx(const Value* values, const f32* weights, int count, Value& out)
	{
		getBlendedValueEx(values, weights, count, out);
	}
};

//! Rotations: a running slerp over the weighted values, and an added form that composes
//! each value's rotation scaled by its weight.
template <>
struct CBlender<core::quaternion, 1, core::quaternion>
{
	typedef core::quaternion Value;

	static void getIdentity(Value& out) { out = core::quaternion(0.0f, 0.0f, 0.0f, 1.0f); }

	static void getBlendedValueEx(const Value* values, const f32* weights, int count, Value& out)
	{
		int i = 0;
		while (i < count && weights[i] == 0.0f)
			++i;
		if (i >= count)
		{
			getIdentity(out);
			return;
		}
		core::quaternion acc = values[i];
		f32 sum = weights[i];
		if (sum == 1.0f)
		{
			out = acc;
			return;
		}
		for (int j = i + 1; j < count; ++j)
		{
			if (weights[j] == 0.0f)
				continue;
			sum += weights[j];
			acc = slerp(acc, values[j], weights[j] / sum);
		}
		out = acc;
	}

	static void getAddedValueEx(const Value* values, const f32* weights, int count, Value& out)
	{
		const core::quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);
		core::quaternion a = identity;
		for (int i = 0; i < count; ++i)
		{
			if (weights[i] > 0.0f)
				a = hamilton(slerp(identity, values[i], weights[i]), a);
			else if (weights[i] < 0.0f)
				a = hamilton(slerp(identity, conjugate(values[i]), -weights[i]), a);
		}
		out = a;
	}
};

} // namespace animation_track
} // namespace collada
} // namespace pelune

#endif
