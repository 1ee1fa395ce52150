#ifndef AUVRA_STREAMCFILE_H
#define AUVRA_STREAMCFILE_H

#include "auvra/AuvraMemory.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

class FileSystemInterface;

//! Stream type 1: a file reached through the file layer; each cursor opens it anew.
class StreamCFile : public StreamInterface
{
public:
	explicit StreamCFile(const char* path);

	//! Measures the file (open, seek to the end, tell, close); 0 when it does not open.
	void Init() override;
	StreamCursorInterface* CreateNewCursor() override;
	void DestroyCursor(StreamCursorInterface* cursor) override;
	int GetType() override { return 1; }

	const char* GetPath() const { return m_path.c_str(); }
	FileSystemInterface* GetFileSystem() const { return m_fileSystem; }

private:
	AuvraString m_path;
	FileSystemInterface* m_fileSystem;
};

//! Factory of stream type 1; the parameter is a NUL-terminated path.
StreamInterface* StreamCFileFactory(void* path);

} // namespace auvra

#endif
