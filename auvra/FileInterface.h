#ifndef AUVRA_FILEINTERFACE_H
#define AUVRA_FILEINTERFACE_H

#include "auvra/AuvraFileTypes.h"

namespace auvra
{

//! A file opened through the file layer's I/O table.
class FileInterface
{
public:
	explicit FileInterface(void* handle);
	virtual ~FileInterface();

	//! Elements read; 0 without a buffer, a handle or a read function.
	virtual int Read(void* buffer, int size, int count);
	//! 0 on success; -1 without a handle or a seek function.
	virtual int Seek(int offset, AuvraFileSeekOrigin origin);
	//! The position; -1 without a handle or a tell function.
	virtual int Tell();
	//! Elements written; 0 without a buffer, a handle or a write function.
	virtual int Write(const void* buffer, int size, int count);
	virtual void* GetFilePtr();

protected:
	void* m_handle;

private:
	FileInterface(const FileInterface&) = delete;
	FileInterface& operator=(const FileInterface&) = delete;
};

} // namespace auvra

#endif
