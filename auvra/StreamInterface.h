#ifndef AUVRA_STREAMINTERFACE_H
#define AUVRA_STREAMINTERFACE_H

#include <cstdint>

namespace auvra
{

class StreamCursorInterface;

//! Where a sound's bytes live; hands out any number of independent cursors, which are
//! given back through the same stream's DestroyCursor. Types: 0 memory buffer, 1 file.
class StreamInterface
{
public:
	StreamInterface() : m_size(0) {}
	virtual ~StreamInterface() {}

	virtual void Init() {}
	virtual void Shutdown() {}
	virtual int Size() { return m_size; }
	//! A new cursor at byte 0, or null when the stream has nothing to read.
	virtual StreamCursorInterface* CreateNewCursor() = 0;
	virtual void DestroyCursor(StreamCursorInterface* cursor) = 0;
	virtual int GetType() = 0;

protected:
	int32_t m_size;

private:
	StreamInterface(const StreamInterface&) = delete;
	StreamInterface& operator=(const StreamInterface&) = delete;
};

//! A stream factory of the engine's type table: one untyped parameter, a new stream or null.
typedef StreamInterface* (*StreamFactory)(void* param);

} // namespace auvra

#endif
