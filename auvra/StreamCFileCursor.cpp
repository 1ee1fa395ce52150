/*
 * Reads a stream's bytes through a file borrowed from that stream: Init takes the file, Shutdown
 * hands it back, and in between reads and seeks keep a cached position beside the file's own.
 * Without a file, Read returns 0, Tell and Seek return -1, and the end counts as reached.
 */
#include "auvra/StreamCFileCursor.h"

#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamSeek.h"

namespace auvra
{

StreamCFileCursor::StreamCFileCursor(StreamCFile* stream) : m_stream(stream), m_file(nullptr), m_position(-1)
{
}

StreamCFileCursor::~StreamCFileCursor()
{
	Shutdown();
}

void StreamCFileCursor::Init()
{
	// The m_file test lets a repeated Init keep the file it holds instead of taking a second one.
	if (!m_stream || m_file || !m_stream->GetFileSystem())
		return;
	m_file = m_stream->TakeFile();
}

void StreamCFileCursor::Shutdown()
{
	if (!m_file)
		return;
	if (m_stream)
		m_stream->GiveBackFile(m_file);
	else if (FileSystemInterface* fs = FileSystemInterface::GetInstance())
		fs->CloseFile(m_file);
	m_file = nullptr;
}

int StreamCFileCursor::Tell()
{
	if (!m_file)
		return -1;
	if (m_position < 0)
		m_position = m_file->Tell();
	return m_position;
}

int StreamCFileCursor::Read(unsigned char* destination, int bytes)
{
	if (!m_file || !destination || bytes < 1)
		return 0;
	if (m_position < 0)
		m_position = m_file->Tell();
	const int got = m_file->Read(destination, 1, bytes);
	if (got > 0)
		m_position += got;
	return got;
}

int StreamCFileCursor::Seek(int offset, int origin)
{
	if (!m_file)
		return -1;
	const int64_t size = m_stream ? m_stream->Size() : 0;
	const int64_t target = StreamSeekTarget(origin, offset, int64_t(Tell()), size, m_position);
	if (target < 0 || target > size)
	{
		// Dropping the cached value makes the next Tell ask the file where it really stands.
		m_position = -1;
		return -1;
	}
	m_position = int32_t(target);
	return m_file->Seek(int(target), AUVRA_SEEK_SET);
}

bool StreamCFileCursor::EndOfStream()
{
	if (!m_file)
		return true;
	return !m_stream || Tell() >= m_stream->Size();
}

} // namespace auvra
