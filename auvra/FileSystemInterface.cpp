/*
 * Turns a path into an open file by joining it to the directory on top of the stack and trying the
 * archive and the plain files in the order m_archiveFirst sets. File handles are opened and closed
 * here through the shared table m_IOFunc, so the layer has to be made by GetInstance before that
 * table is filled. An archive entry is served through a handle on the archive itself, wrapped to
 * its offset and size. Files from either source go back through CloseFile, which closes the handle
 * and frees the wrapper.
 */
#include "auvra/FileSystemInterface.h"

#include <atomic>
#include <cstring>

#include "auvra/AuvraTrace.h"
#include "auvra/CZipReader.h"
#include "auvra/FileLimited.h"
#include "auvra/Mutex.h"

namespace auvra
{

namespace
{

// The engine's threads ask for the layer too; the pointer is published atomically.
std::atomic<FileSystemInterface*> g_instance(nullptr);

// A function-local static is built on first use, so the mutex is ready even for a GetInstance call
// made during static initialization.
Mutex& instanceMutex()
{
	static Mutex mutex;
	return mutex;
}

} // namespace

// Shared by the whole process and not cleared by DestroyInstance; a later GetInstance builds a new
// layer, which writes the stdio functions over whatever was set.
AuvraIOFunctions FileSystemInterface::m_IOFunc = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

FileSystemInterface* FileSystemInterface::GetInstance()
{
	// Acquire pairs with the release store below, so a thread that sees the pointer also sees the
	// finished object.
	FileSystemInterface* instance = g_instance.load(std::memory_order_acquire);
	if (instance)
		return instance;
	Mutex::Scoped lock(instanceMutex());
	// Looked at again under the lock, since another thread may have made the layer while this one
	// waited.
	instance = g_instance.load(std::memory_order_relaxed);
	if (!instance)
	{
		instance = AuvraNewFileSystem();
		g_instance.store(instance, std::memory_order_release);
	}
	return instance;
}

void FileSystemInterface::DestroyInstance()
{
	FileSystemInterface* instance;
	{
		Mutex::Scoped lock(instanceMutex());
		// Taken out under the lock but deleted after it; pointers handed out earlier by
		// GetInstance dangle from then on.
		instance = g_instance.exchange(nullptr);
	}
	AuvraDelete(instance);
}

int FileSystemInterface::GetDirectory(char* destination, int capacity, const char* path)
{
	if (!destination || !path)
		return -1;
	const char* slash = std::strrchr(path, '/');
	if (!slash)
	{
		if (capacity > 0)
			destination[0] = '\0';
		return -1;
	}
	// The slash is counted: "snd/a.wav" gives 4 for "snd/", which needs a capacity of at least 5
	// with the terminator.
	const std::size_t length = std::size_t(slash - path) + 1;
	// The sign is tested before the cast, as a negative capacity would become a huge unsigned
	// number.
	if (capacity < 0 || length >= std::size_t(capacity))
		return -1;
	std::memcpy(destination, path, length);
	destination[length] = '\0';
	return 0;
}

FileSystemInterface::FileSystemInterface() : m_archiveFirst(false), m_archive(nullptr)
{
}

FileSystemInterface::~FileSystemInterface()
{
	AuvraDelete(m_archive);
}

// Needs m_archive to be set, which both calls in OpenFile test first.
FileInterface* FileSystemInterface::OpenFromArchive(const AuvraString& fullPath, AuvraFileAccessMode mode)
{
	int offset = 0;
	int size = 0;
	if (!m_archive->getFileInfo(fullPath.c_str(), offset, size))
	{
		Trace("   [qdr] OpenFile: file NOT found!!! >.<\n");
		return nullptr;
	}
	Trace("   [qdr] OpenFile: file found!!!\n");
	void* handle = m_IOFunc.open ? m_IOFunc.open(m_archive->GetArchivePath(), mode) : nullptr;
	if (!handle)
	{
		Trace("   [qdr] OpenFile: fileptr is INVALID!!!!!!!!!!!!!\n");
		return nullptr;
	}
	Trace("   [qdr] OpenFile: fileptr is valid!!!\n");
	FileInterface* file = AuvraNew<FileLimited>(handle, offset, size);
	// Without a wrapper nobody else holds the handle, so it is closed here.
	if (!file && m_IOFunc.close)
		m_IOFunc.close(handle);
	return file;
}

FileInterface* FileSystemInterface::OpenFile(const char* path, AuvraFileAccessMode mode)
{
	if (!path)
		return nullptr;
	AuvraString fullPath;
	Trace("   [qdr] Start OpenFile...\n");
	Trace("   [qdr] fullpath = [ %s ]\n", fullPath.c_str());
	if (!m_directoryStack.empty())
	{
		Trace("   [qdr] DirectoryStack > 0\n");
		// Just the top entry is used and no separator is added: "snd/" with "./a.wav" gives
		// "snd/a.wav".
		fullPath = m_directoryStack.back();
		Trace("   [qdr] fullpath = [ %s ] (after directory check).\n", fullPath.c_str());
	}
	if (path[0] == '.')
	{
		Trace(".\n");
		// A lone "." is skipped by one character, which keeps the pointer on the terminator
		// instead of past it.
		path += path[1] ? 2 : 1;
	}
	fullPath += path;
	Trace("   [qdr] fullpath = [ %s ] (after append.)\n", fullPath.c_str());
	Trace("   [qdr] Attempt to openfile #1\n");
	if (m_archive && m_archiveFirst)
	{
		Trace("   [qdr] m_archive: true && m_archiveFirst: true\n");
		Trace("   [qdr] OpenFile: fullpath.c_str() = %s\n", fullPath.c_str());
		Trace("   [qdr] Try to get file info...\n");
		// A miss falls through to the plain files.
		if (FileInterface* file = OpenFromArchive(fullPath, mode))
			return file;
	}
	void* handle = m_IOFunc.open ? m_IOFunc.open(fullPath.c_str(), mode) : nullptr;
	if (handle)
	{
		FileInterface* file = AuvraNew<FileInterface>(handle);
		if (!file && m_IOFunc.close)
			m_IOFunc.close(handle);
		return file;
	}
	Trace("   [qdr] Attempt to openfile #2\n");
	// With m_archiveFirst set the archive has already been asked above, so it is not asked twice.
	if (m_archive && !m_archiveFirst)
	{
		Trace("   [qdr] m_archive: true && m_archiveFirst: false && fileptr: false\n");
		Trace("   [qdr] Try to get file info\n");
		return OpenFromArchive(fullPath, mode);
	}
	return nullptr;
}

int FileSystemInterface::CloseFile(FileInterface* file)
{
	if (!file)
		return -1;
	if (file->GetFilePtr() && m_IOFunc.close)
		m_IOFunc.close(file->GetFilePtr());
	AuvraDelete(file);
	return 0;
}

int FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst)
{
	Trace("\n\n   [qdr] SetArchive(%s,%d,%d,%d)\n\n", path ? path : "", int(ignoreCase), int(ignorePaths), int(archiveFirst));
	// The old archive goes before the new one is tried, so a failed call leaves none installed.
	AuvraDelete(m_archive);
	m_archive = nullptr;
	if (!path)
		return -1;
	CZipReader* reader = AuvraNew<CZipReader>(path, ignoreCase, ignorePaths);
	m_archiveFirst = archiveFirst;
	Trace("   [qdr] Going to test path: %s\n", path);
	if (reader && reader->IsOpen())
	{
		Trace("   [qdr] return 0\n");
		m_archive = reader;
		return 0;
	}
	Trace("   [qdr] !isValid\n");
	AuvraDelete(reader);
	m_archiveFirst = false;
	return -1;
}

int FileSystemInterface::PushDirectory(const char* directory)
{
	if (!directory)
		return -1;
	m_directoryStack.push_back(AuvraString(directory));
	return 0;
}

int FileSystemInterface::PopDirectory()
{
	if (!m_directoryStack.empty())
		m_directoryStack.pop_back();
	return -1;
}

} // namespace auvra
