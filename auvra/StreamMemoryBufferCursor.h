#ifndef AUVRA_STREAMMEMORYBUFFERCURSOR_H
#define AUVRA_STREAMMEMORYBUFFERCURSOR_H

#include <cstdint>

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

class StreamMemoryBuffer;

//! A position in a memory stream. Seeking from the end lands on size - 1 - offset, so
//! an offset of 0 reaches the last byte.
class StreamMemoryBufferCursor : public StreamCursorInterface
{
public:
	explicit StreamMemoryBufferCursor(StreamMemoryBuffer* stream);

	int Seek(int offset, int origin) override;
	bool IsSeekable() override { return true; }
	int Tell() override { return m_position; }
	int Read(unsigned char* destination, int bytes) override;
	int ReadRef(unsigned char*& pointer, int bytes) override;
	bool EndOfStream() override;
	bool AllowBufferReference() override { return true; }

private:
	int Available(int bytes) const;

	StreamMemoryBuffer* m_stream;
	int32_t m_position;
};

} // namespace auvra

#endif
