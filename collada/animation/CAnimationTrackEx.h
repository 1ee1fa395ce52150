#ifndef PELUNE_COLLADA_CANIMATIONTRACKEX_H
#define PELUNE_COLLADA_CANIMATIONTRACKEX_H

#include "collada/animation/IAnimationTrackEx.h"
#include "collada/animation/SAnimationAccessor.h"

namespace pelune
{
namespace collada
{

//! The time-driven operations on top of the key-based ones.
class CAnimationTrackEx : public IAnimationTrackEx
{
public:
	using IAnimationTrackEx::applyValue;
	using IAnimationTrackEx::getValue;

	void getValue(const SAnimationAccessor& acc, s32 time, void* out, bool interpolate) const override;
	void applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
					bool interpolate) const override;
	void getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, bool interpolate) const override;
	void applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info, int& keyHint,
					bool interpolate) const override;

	//! The value at time relative to the value at refTime.
	virtual void getValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* out, int& keyHint,
						  bool interpolate) const;
	virtual void getValue(const SAnimationAccessor& acc, s32 time, void* out, f32 weight, bool interpolate) const;
	virtual void getValue(const SAnimationAccessor& acc, s32 time, void* out, int& keyHint, f32 weight,
						  bool interpolate) const;
	virtual void applyValue(const SAnimationAccessor& acc, s32 refTime, s32 time, void* target,
							const CApplicatorInfo* info, int& keyHint, bool interpolate) const;
	virtual void applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
							f32 weight, bool interpolate) const;
	virtual void applyValue(const SAnimationAccessor& acc, s32 time, void* target, const CApplicatorInfo* info,
							int& keyHint, f32 weight, bool interpolate) const;
	//! Reads the target's current value; here its first getValueSize() bytes.
	virtual void retrieveValue(const void* target, void* out) const;

	//! Keys found past this index are taken as key 0.
	static const int MaxKeyIndex = 30000;

protected:
	//! The key at a time on sampler 0 (with the caller's hint when given).
	struct SKeyAt
	{
		int Key;
		f32 Fraction;
		bool Between;

		[[gnu::always_inline]] SKeyAt(const SAnimationAccessor& acc, s32 time, const int* hint) : Key(0), Fraction(0.0f)
		{
			Between = hint ? acc.findKeyFrameNo(0, time, Key, Fraction, *hint) : acc.findKeyFrameNo(0, time, Key, Fraction);
			if (Key > MaxKeyIndex)
				Key = 0;
		}

		//! The key whose value holds when the caller does not interpolate: at fraction 1 (a
		//! hinted lookup on the next key's time) that is the next key.
		int held() const { return Between && Fraction >= 1.0f ? Key + 1 : Key; }
	};
};

} // namespace collada
} // namespace pelune

#endif
