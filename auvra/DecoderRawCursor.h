#ifndef AUVRA_DECODERRAWCURSOR_H
#define AUVRA_DECODERRAWCURSOR_H

#include "auvra/DecoderCursorInterface.h"

namespace auvra
{

//! Reads raw PCM straight from its stream cursor; a looping cursor wraps to byte 0 by itself.
class DecoderRawCursor : public DecoderCursorInterface
{
public:
	DecoderRawCursor(DecoderInterface* decoder, StreamCursorInterface* stream, const TrackParams& params);

	int Decode(void* buffer, int bytes) override;
	//! Over a stream that lends its memory, points the buffer at it and copies nothing.
	int DecodeRef(void*& buffer, int bytes) override;
	bool HasData() override;
	//! Frames up to numSamples are accepted (numSamples is the end).
	int Seek(unsigned frame) override;
	bool AllowBufferReference() override;
};

} // namespace auvra

#endif
