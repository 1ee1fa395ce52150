#ifndef PELUNE_COLLADA_SRESOLVEDANIMATION_H
#define PELUNE_COLLADA_SRESOLVEDANIMATION_H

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

//! An animation record with its references followed, built once when the resource is
//! processed so that evaluation reads plain pointers. Every array it names has been checked
//! against the image: ChannelCount samplers and channels, and the scales and offsets of
//! every component the track decodes.
//!
//! What an evaluation reads on its way to the keys comes first, in one cache line: the track
//! and a copy of sampler 0's search fields (set with setSamplers), so that no sampler record
//! lies between the animation and its key vectors. Records start on a cache line, so that
//! those fields never straddle two.
struct alignas(64) SResolvedAnimation
{
	//! Null when no track serves the channel type and key encoding, or the keys do not fit.
	const IAnimationTrackEx* Track;
	SKeySampler Keys;
	const SAnimationSampler* Samplers;
	const SAnimation* Record;
	s32 ChannelCount;
	const SChannel* Channels;
	//! The target name of channel 0.
	const char* Target;
	bool HasDefaultValue;
	u32 ComponentMask;
	s32 ComponentCount;
	//! The rest value of the target in the image, or null.
	const void* DefaultValue;
	bool HasOffsetScale;
	//! 0: s8, 1: s16, 2: f32 (also without a record).
	u32 OffsetScaleType;
	const f32* Scales;
	const f32* Offsets;

	//! Points the animation at its samplers and copies sampler 0's search fields.
	void setSamplers(const SAnimationSampler* samplers)
	{
		Samplers = samplers;
		Keys = samplers ? SKeySampler{samplers[0].TimeEncoding, samplers[0].Interpolation, samplers[0].KeyTimes,
									  samplers[0].KeyValues}
						: SKeySampler{};
	}
};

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
