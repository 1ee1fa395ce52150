#ifndef SWFRT_BASE_PRECOMPUTE_CACHED_DATA_H
#define SWFRT_BASE_PRECOMPUTE_CACHED_DATA_H

namespace swfrt
{

class precompute_target;

//! Plays the movie through once, 0.01 s a step, with drawing and sound off, so that its
//! definitions compute their cached data. A movie that stops is kicked on to its next frame,
//! at most 11 times in a row; one that loops back jumps past the frame it came from.
void precompute_cached_data(precompute_target& movie);

} // namespace swfrt

#endif
