#ifndef AUVRA_FILESYSTEMSTDIO_H
#define AUVRA_FILESYSTEMSTDIO_H

#include "auvra/FileSystemInterface.h"

namespace auvra
{

//! The default file layer: installs thin stdio wrappers into all six table entries.
class FileSystemStdio : public FileSystemInterface
{
public:
	FileSystemStdio();

	static int readStdIO(void* buffer, int size, int count, void* handle);
	static int writeStdIO(const void* buffer, int size, int count, void* handle);
	static int seekStdIO(void* handle, int offset, AuvraFileSeekOrigin origin);
	static int tellStdIO(void* handle);
	//! fopen with the mode's string; modes outside 0..11 open nothing.
	static void* openStdIO(const char* path, AuvraFileAccessMode mode);
	static int closeStdIO(void* handle);
};

} // namespace auvra

#endif
