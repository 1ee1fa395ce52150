#ifndef SWFRT_BASE_ADPCM_DECODER_H
#define SWFRT_BASE_ADPCM_DECODER_H

#include <cstdint>

namespace swfrt
{

class stream;

//! Decodes SWF ADPCM at the stream's position into sample_count frames (interleaved left,
//! right when stereo), in blocks of 4096 frames. Never reads past end: frames past the data
//! stay 0. Returns the frames decoded.
int decode_adpcm(stream* in, int end, int sample_count, bool stereo, int16_t* out);

} // namespace swfrt

#endif
