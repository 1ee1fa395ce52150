/*
 * Gives access to a file by path and keeps at most one open handle for reuse. Init measures the
 * size and stores its handle; TakeFile hands out the stored one or opens another, and GiveBackFile
 * stores a handle or closes it if the place is taken. The mutex guards just the exchange of the
 * pointer, so files are opened and closed outside it.
 */
#include "auvra/StreamCFile.h"

#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFileCursor.h"

namespace auvra
{

StreamCFile::StreamCFile(const char* path) : m_fileSystem(nullptr), m_keptFile(nullptr)
{
	if (!path)
		return;
	m_path = path;
	Init();
}

StreamCFile::~StreamCFile()
{
	CloseKeptFile();
}

void StreamCFile::CloseKeptFile()
{
	FileInterface* file;
	{
		Mutex::Scoped lock(m_keptMutex);
		file = m_keptFile;
		m_keptFile = nullptr;
	}
	if (file && m_fileSystem)
		m_fileSystem->CloseFile(file);
}

void StreamCFile::Init()
{
	// Comes first, so the old handle is closed through the file system that opened it.
	CloseKeptFile();
	m_size = 0;
	m_fileSystem = FileSystemInterface::GetInstance();
	if (m_path.empty() || !m_fileSystem)
		return;
	FileInterface* file = m_fileSystem->OpenFile(m_path.c_str(), AUVRA_FILE_READ_BINARY);
	if (!file)
		return;
	if (file->Seek(0, AUVRA_SEEK_END) == 0)
	{
		const int size = file->Tell();
		m_size = size > 0 ? size : 0;
	}
	if (m_size > 0)
		GiveBackFile(file);
	else
		m_fileSystem->CloseFile(file);
}

FileInterface* StreamCFile::TakeFile()
{
	if (!m_fileSystem)
		return nullptr;
	FileInterface* file;
	{
		Mutex::Scoped lock(m_keptMutex);
		file = m_keptFile;
		m_keptFile = nullptr;
	}
	// A returned handle may stand anywhere, so it is rewound; if that fails it is closed and a new
	// one opened.
	if (file && file->Seek(0, AUVRA_SEEK_SET) == 0)
		return file;
	if (file)
		m_fileSystem->CloseFile(file);
	return m_fileSystem->OpenFile(m_path.c_str(), AUVRA_FILE_READ_BINARY);
}

void StreamCFile::GiveBackFile(FileInterface* file)
{
	if (!file)
		return;
	{
		Mutex::Scoped lock(m_keptMutex);
		if (!m_keptFile)
		{
			m_keptFile = file;
			return;
		}
	}
	if (m_fileSystem)
		m_fileSystem->CloseFile(file);
}

StreamCursorInterface* StreamCFile::CreateNewCursor()
{
	if (m_size <= 0)
		return nullptr;
	StreamCFileCursor* cursor = AuvraNew<StreamCFileCursor>(this);
	if (cursor)
		cursor->Init();
	return cursor;
}

void StreamCFile::DestroyCursor(StreamCursorInterface* cursor)
{
	AuvraDelete(cursor);
}

StreamInterface* StreamCFileFactory(void* path)
{
	return AuvraNew<StreamCFile>(static_cast<const char*>(path));
}

} // namespace auvra
