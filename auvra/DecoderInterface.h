#ifndef AUVRA_DECODERINTERFACE_H
#define AUVRA_DECODERINTERFACE_H

namespace auvra
{

class DecoderCursorInterface;
class StreamCursorInterface;

//! What one data source's readers share (a parsed header, a format); each reader gets a
//! cursor of its own over a stream cursor. Kinds: 0 raw PCM, 1 WAV, 2 Ogg Vorbis,
//! 4 interactive-music container.
class DecoderInterface
{
public:
	virtual ~DecoderInterface() {}

	virtual void Init() {}
	virtual void Shutdown() {}
	//! A new cursor reading through the stream cursor (not owned), or null.
	virtual DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) = 0;
	virtual void DestroyCursor(DecoderCursorInterface* cursor) = 0;
	virtual int GetType() = 0;
	//! The decoder's parameter block, or null.
	virtual void* GetParam() = 0;
};

//! A decoder factory of the engine's type table: one untyped parameter, a new decoder or null.
typedef DecoderInterface* (*DecoderFactory)(void* param);

} // namespace auvra

#endif
