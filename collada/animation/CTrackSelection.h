#ifndef PELUNE_COLLADA_CTRACKSELECTION_H
#define PELUNE_COLLADA_CTRACKSELECTION_H

#include "collada/resource/SResolvedAnimation.h"

namespace pelune
{
namespace collada
{

//! Chooses the shared track that evaluates an animation, by the type of its first channel
//! and its key encodings, and says how its keys are laid out so that the resource can
//! check them before anything reads them.
class CTrackSelection
{
public:
	//! The key values one channel of a track reads: Components values of ComponentBytes
	//! each per key; DefaultBytes of rest value read when the animation has one.
	struct SKeyLayout
	{
		u32 ComponentBytes;
		u32 Components;
		u32 DefaultBytes;
		//! True when every channel reads its own sampler (texture transforms); else channel 0 only.
		bool PerChannel;
		//! True when the values are quantised through the offset/scale record.
		bool Quantised;
	};

	//! The track, or null for an unsupported channel type or encoding (layout then untouched).
	static const IAnimationTrackEx* select(const SResolvedAnimation& animation, SKeyLayout& layout);
};

} // namespace collada
} // namespace pelune

#endif
