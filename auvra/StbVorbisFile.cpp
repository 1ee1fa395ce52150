/*
 * Wraps a stream cursor in a glibc cookie stream, so that stdio calls end up in the static
 * functions here, with the cursor as their cookie.
 */
#include "auvra/StbVorbisFile.h"

#include <climits>

#include "auvra/StreamCursorInterface.h"

namespace auvra
{

std::FILE* StbVorbisFile::Open(StreamCursorInterface* cursor)
{
	if (!cursor)
		return nullptr;
	cookie_io_functions_t functions = {Read, nullptr, Seek, Close};
	return fopencookie(cursor, "r", functions);
}

ssize_t StbVorbisFile::Read(void* cursor, char* buffer, size_t bytes)
{
	const int asked = bytes > size_t(INT_MAX) ? INT_MAX : int(bytes);
	const int got = static_cast<StreamCursorInterface*>(cursor)->Read(reinterpret_cast<unsigned char*>(buffer), asked);
	// A negative result becomes 0, which stdio takes as end of file.
	return got > 0 ? got : 0;
}

int StbVorbisFile::Seek(void* cursor, off64_t* offset, int origin)
{
	StreamCursorInterface* stream = static_cast<StreamCursorInterface*>(cursor);
	if (*offset > INT_MAX || *offset < INT_MIN)
		return -1;
	int result;
	// An stdio offset of 0 becomes -1, just past the end; -1 becomes 0, the last byte.
	if (origin == SEEK_END)
	{
		// The cursor counts origin 2 back from the last byte; stdio counts from the size.
		result = stream->Seek(int(-1 - *offset), 2);
	}
	else
		result = stream->Seek(int(*offset), origin == SEEK_CUR ? 1 : 0);
	if (result != 0)
		return -1;
	*offset = stream->Tell();
	return 0;
}

int StbVorbisFile::Close(void*)
{
	return 0;
}

} // namespace auvra
