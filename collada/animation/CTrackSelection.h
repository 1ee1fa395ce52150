#ifndef PELUNE_COLLADA_CTRACKSELECTION_H
#define PELUNE_COLLADA_CTRACKSELECTION_H

#include "collada/resource/SKeyLayout.h"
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
	//! The layout, also by this name for the callers that pick tracks directly.
	typedef collada::SKeyLayout SKeyLayout;

	//! The track, or null for an unsupported channel type or encoding (layout then untouched).
	static const IAnimationTrackEx* select(const SResolvedAnimation& animation, SKeyLayout& layout);
};

} // namespace collada
} // namespace pelune

#endif
