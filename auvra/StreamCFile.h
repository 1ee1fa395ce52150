#ifndef AUVRA_STREAMCFILE_H
#define AUVRA_STREAMCFILE_H

#include "auvra/AuvraMemory.h"
#include "auvra/Mutex.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

class FileInterface;
class FileSystemInterface;

//! Stream type 1: a file reached through the file layer. The file opened to measure it
//! stays open for the next cursor, and a cursor's file is kept for the one after it, so
//! loading, probing and playing a sound open it once; cursors alive at the same time each
//! have a file of their own.
class StreamCFile : public StreamInterface
{
public:
	explicit StreamCFile(const char* path);
	//! Closes the kept file.
	~StreamCFile() override;

	//! Measures the file (open, seek to the end, tell, close); 0 when it does not open.
	void Init() override;
	StreamCursorInterface* CreateNewCursor() override;
	void DestroyCursor(StreamCursorInterface* cursor) override;
	int GetType() override { return 1; }

	const char* GetPath() const { return m_path.c_str(); }
	FileSystemInterface* GetFileSystem() const { return m_fileSystem; }

	//! A file at its start for a new cursor: the kept one, else a new open; null when the
	//! file does not open.
	FileInterface* TakeFile();
	//! A cursor's file, kept for the next cursor when none is kept, else closed.
	void GiveBackFile(FileInterface* file);

private:
	void CloseKeptFile();

	AuvraString m_path;
	FileSystemInterface* m_fileSystem;
	// Cursors come and go on the caller's thread and on the update threads.
	Mutex m_keptMutex;
	FileInterface* m_keptFile;
};

//! Factory of stream type 1; the parameter is a NUL-terminated path.
StreamInterface* StreamCFileFactory(void* path);

} // namespace auvra

#endif
