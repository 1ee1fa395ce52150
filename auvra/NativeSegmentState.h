#ifndef AUVRA_NATIVESEGMENTSTATE_H
#define AUVRA_NATIVESEGMENTSTATE_H

#include <cstdint>

#include "auvra/PlaylistElement.h"

namespace auvra
{

//! Roles of the three segment slots.
enum SegmentRole
{
	SEGMENT_ROLE_STOPPED = 0,
	SEGMENT_ROLE_CURRENT = 1,
	SEGMENT_ROLE_OLD = 2,
	SEGMENT_ROLE_DYING = 3
};

//! Life states of a playing segment.
enum SegmentLife
{
	SEGMENT_STOP_AT_ONCE = 0,
	SEGMENT_FINISHED = 1,
	SEGMENT_IDLE = 2,
	SEGMENT_LOOPING = 3,
	SEGMENT_PLAYING_OUT = 4
};

//! One sounding segment; copied whole between slots and into snapshots. Gains are fixed
//! point with 2^30 = 1.0.
struct SegmentState
{
	int32_t segment;
	int32_t role;
	int32_t bytePosition;
	//! The next frame to read.
	int32_t framePosition;
	int32_t loopStart;
	//! The last frame of the pass.
	int32_t endFrame;
	int32_t loopCount;
	int32_t loopsRemaining;
	int32_t playToEnd;
	int32_t life;
	int32_t fadeDelay;
	int32_t fadeLength;
	int32_t fadeRemaining;
	int32_t gainStep;
	int32_t gain;
	//! IMA ADPCM only; -1: none.
	int32_t decodingBuffer;
	//! IMA ADPCM only: refill the decoding buffer at the frame position before reading.
	bool reposition;

	//! A fresh slot of the given role.
	static SegmentState Idle(int32_t role)
	{
		return {-1, role, 0, 0, 0, 0, 1, 1, 0, SEGMENT_IDLE, 0, 0, 0, 0, 0, -1, false};
	}
};

//! Everything of a sub-decoder that a snapshot saves, besides the playlists.
struct NativeMixPosition
{
	int32_t previousState;
	int32_t currentState;
	int32_t requestedState;
	int32_t previousPlaylist;
	int32_t currentPlaylist;
	int32_t requestedPlaylist;
	bool restart;
	PlaylistElement previousElement;
	PlaylistElement currentElement;
	PlaylistElement nextElement;
	int32_t previousRule;
	int32_t currentRule;
	int32_t activeCount;
	SegmentState dying;
	SegmentState old;
	SegmentState current;
	int32_t switchPoint;
	int32_t startOffset;
	bool hasData;
};

} // namespace auvra

#endif
