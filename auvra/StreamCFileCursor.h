#ifndef AUVRA_STREAMCFILECURSOR_H
#define AUVRA_STREAMCFILECURSOR_H

#include <cstdint>

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

class FileInterface;
class StreamCFile;

//! A position in a file stream with the file held open for the cursor's life. The position
//! is cached (-1: ask the file). Seeking from the end lands on size - 1 - offset.
class StreamCFileCursor : public StreamCursorInterface
{
public:
	explicit StreamCFileCursor(StreamCFile* stream);
	~StreamCFileCursor() override;

	void Init() override;
	void Shutdown() override;
	int Seek(int offset, int origin) override;
	bool IsSeekable() override { return true; }
	int Tell() override;
	int Read(unsigned char* destination, int bytes) override;
	bool EndOfStream() override;

private:
	StreamCFile* m_stream;
	FileInterface* m_file;
	int32_t m_position;
};

} // namespace auvra

#endif
