#ifndef PELUNE_COLLADA_SRESOLVEDANIMATION_H
#define PELUNE_COLLADA_SRESOLVEDANIMATION_H

#include <cstddef>
#include <cstdint>

#include "collada/resource/SCollada.h"

namespace pelune
{
namespace collada
{

class IAnimationTrackEx;

//! The fields of sampler 0 that every key search reads.
struct SKeySampler
{
	s32 TimeEncoding;
	s32 Interpolation;
	s32 KeyTimes;
	s32 KeyValues;
};

//! Sampler 0's key vectors in one data block, their records read once: evaluations on that
//! block find the keys at these distances from its start.
struct SKeyVectors
{
	//! The block they were read from; null when none was.
	const SAnimationData* Block;
	s32 Times;
	s32 Values;
	s32 Count;
};

//! An animation record with its references followed, built once when the resource is
//! processed so that evaluation reads plain pointers. Every array it names has been checked
//! against the image: ChannelCount samplers and channels, and the scales and offsets of
//! every component the track decodes.
//!
//! What an evaluation reads on its way to the keys comes first, in one cache line: the track,
//! a copy of sampler 0's search fields (set with setSamplers) and where its key vectors lie
//! in the resident block (set with setKeyVectors), so that neither a sampler record nor the
//! block's vector records lie between the animation and its keys. Records start on a cache
//! line, so that those fields never straddle two.
struct alignas(64) SResolvedAnimation
{
	//! Null when no track serves the channel type and key encoding, or the keys do not fit.
	const IAnimationTrackEx* Track;
	SKeySampler Keys;
	SKeyVectors Vectors;
	const SAnimationSampler* Samplers;
	s32 ChannelCount;
	bool HasDefaultValue;
	bool HasOffsetScale;
	const SAnimation* Record;
	const SChannel* Channels;
	//! The target name of channel 0.
	const char* Target;
	//! The rest value of the target in the image, or null.
	const void* DefaultValue;
	const f32* Scales;
	const f32* Offsets;
	u32 ComponentMask;
	s32 ComponentCount;
	//! 0: s8, 1: s16, 2: f32 (also without a record).
	u32 OffsetScaleType;

	//! Points the animation at its samplers and copies sampler 0's search fields.
	void setSamplers(const SAnimationSampler* samplers)
	{
		Samplers = samplers;
		Keys = samplers ? SKeySampler{samplers[0].TimeEncoding, samplers[0].Interpolation, samplers[0].KeyTimes,
									  samplers[0].KeyValues}
						: SKeySampler{};
		Vectors = SKeyVectors{};
	}

	//! Reads sampler 0's key vectors in a block whose vectors the samplers name were checked;
	//! none when they lie further from its start than a distance holds.
	void setKeyVectors(const SAnimationData* block)
	{
		Vectors = SKeyVectors{};
		if (!block || !Samplers)
			return;
		const SDataVector& times = block->vector(Keys.KeyTimes);
		const std::ptrdiff_t t = times.elements() - reinterpret_cast<const u8*>(block);
		const std::ptrdiff_t v = block->vector(Keys.KeyValues).elements() - reinterpret_cast<const u8*>(block);
		if (t < INT32_MIN || t > INT32_MAX || v < INT32_MIN || v > INT32_MAX)
			return;
		Vectors = SKeyVectors{block, static_cast<s32>(t), static_cast<s32>(v), static_cast<s32>(times.Count)};
	}
};

static_assert(offsetof(SResolvedAnimation, Vectors) + sizeof(SKeyVectors) <= 64,
			  "what a key search reads shares the first cache line");
static_assert(sizeof(SResolvedAnimation) == 128, "records two cache lines apart");

//! The names of one event key.
struct SResolvedEventNames
{
	u32 Count;
	const char* const* Names;
};

//! The events record with its references followed; one name list per key (empty for keys
//! the record gives no list).
struct SResolvedEvents
{
	s32 Encoding;
	u32 KeyCount;
	const u8* Keys;
	const SResolvedEventNames* Lists;
};

//! One clip of the clip library: its name and its range in milliseconds.
struct SResolvedClip
{
	const char* Name;
	s32 Start;
	s32 End;
};

struct SResolvedClipLibrary
{
	s32 Count;
	const SResolvedClip* Clips;
};

} // namespace collada
} // namespace pelune

#endif
