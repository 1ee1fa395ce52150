#ifndef AUVRA_STREAMCURSORINTERFACE_H
#define AUVRA_STREAMCURSORINTERFACE_H

namespace auvra
{

//! An independent reading position in a stream. Seek origins: 0 start, 1 current, 2 end.
class StreamCursorInterface
{
public:
	virtual ~StreamCursorInterface() {}

	virtual void Init() {}
	virtual void Shutdown() {}
	//! 0 on success, -1 when the position is refused.
	virtual int Seek(int offset, int origin) = 0;
	virtual bool IsSeekable() = 0;
	virtual int Tell() = 0;
	//! Bytes copied into the destination.
	virtual int Read(unsigned char* destination, int bytes) = 0;
	//! Bytes available at the pointer. The base form reads into the buffer it names; a
	//! cursor over memory points it at the stream's own bytes instead.
	virtual int ReadRef(unsigned char*& pointer, int bytes) { return Read(pointer, bytes); }
	virtual bool EndOfStream() = 0;
	//! True when ReadRef lends the stream's memory.
	virtual bool AllowBufferReference() { return false; }
};

} // namespace auvra

#endif
