#ifndef AUVRA_PLAYLISTELEMENT_H
#define AUVRA_PLAYLISTELEMENT_H

#include <cstdint>

namespace auvra
{

//! One entry of a playlist: a segment and how to play it.
struct PlaylistElement
{
	//! -1: none.
	int32_t segment = -1;
	//! Set only in the copies a transition hands on.
	int32_t sync = 0;
	//! 1: start at cue 0, other: at cue 1.
	int32_t startFlag = 0;
	int32_t playToEnd = 0;
	int32_t loopCount = 1;

	void Reset() { *this = PlaylistElement(); }
};

} // namespace auvra

#endif
