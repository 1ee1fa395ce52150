#ifndef AUVRA_DECODERCURSORINTERFACE_H
#define AUVRA_DECODERCURSORINTERFACE_H

#include "auvra/TrackParams.h"

namespace auvra
{

class DecoderInterface;
class StreamCursorInterface;

//! One reader of a decoder's data, driven by one thread at a time. The data source and
//! the emitter read the public fields directly.
class DecoderCursorInterface
{
public:
	DecoderCursorInterface(DecoderInterface* decoder, StreamCursorInterface* stream);
	virtual ~DecoderCursorInterface();

	virtual void Init();
	virtual void Shutdown();
	//! Writes up to the given bytes of interleaved little-endian samples; 0: nothing more.
	virtual int Decode(void* buffer, int bytes) = 0;
	//! Decodes into the buffer; a cursor over memory may point the buffer at the data instead.
	virtual int DecodeRef(void*& buffer, int bytes);
	virtual bool HasData() = 0;
	//! Seek(0).
	virtual int Reset();
	virtual int GetRewindLimit();
	virtual void Rewind(int frames);
	//! 0 on success, -1 when the frame is refused.
	virtual int Seek(unsigned frame) = 0;
	virtual void SetLoop(bool loop);
	virtual StreamCursorInterface* GetStreamCursor();
	virtual bool AllowBufferReference();

	TrackParams m_trackParams;
	DecoderInterface* m_decoder;
	StreamCursorInterface* m_streamCursor;
	bool m_loop;

private:
	DecoderCursorInterface(const DecoderCursorInterface&) = delete;
	DecoderCursorInterface& operator=(const DecoderCursorInterface&) = delete;
};

} // namespace auvra

#endif
