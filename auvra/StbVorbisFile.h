#ifndef AUVRA_STBVORBISFILE_H
#define AUVRA_STBVORBISFILE_H

#include <cstdio>

namespace auvra
{

class StreamCursorInterface;

//! A standard-library file whose reads, seeks and tells go to a stream cursor, for
//! stb_vorbis's file interface. Closing the file leaves the cursor alone.
class StbVorbisFile
{
public:
	//! Null when the file cannot be made or the cursor is null.
	static std::FILE* Open(StreamCursorInterface* cursor);

	// The shims behind the file (glibc's cookie interface).
	static ssize_t Read(void* cursor, char* buffer, size_t bytes);
	static int Seek(void* cursor, off64_t* offset, int origin);
	static int Close(void* cursor);
};

} // namespace auvra

#endif
