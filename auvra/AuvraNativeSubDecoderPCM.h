#ifndef AUVRA_AUVRANATIVESUBDECODERPCM_H
#define AUVRA_AUVRANATIVESUBDECODERPCM_H

#include "auvra/AuvraNativeSubDecoder.h"

namespace auvra
{

//! Segments of 16-bit PCM frames, read straight from the stream.
class AuvraNativeSubDecoderPCM : public AuvraNativeSubDecoder
{
public:
	AuvraNativeSubDecoderPCM(StreamCursorInterface* stream, const DecoderNative& tables, NativePlaylistsManager& playlists);


	//! Positions the segment at a frame (-1 for its loop start); -1 beyond the segment.
	int SeekSegment(int32_t frame, SegmentState& s) override;

protected:
	int DecodeSegment(int16_t* out, int bytes, SegmentState& s) override;
	int32_t GetBytePositionFromSampleOffset(int32_t frame) const override;

private:
	//! Reads, or for a null output skips, up to bytes at the segment's position.
	int ReadOrSkip(int16_t* out, int bytes);
};

} // namespace auvra

#endif
