#ifndef AUVRA_AUVRAFILETYPES_H
#define AUVRA_AUVRAFILETYPES_H

namespace auvra
{

enum AuvraFileSeekOrigin
{
	AUVRA_SEEK_SET = 0,
	AUVRA_SEEK_CUR = 1,
	AUVRA_SEEK_END = 2
};

//! Open modes; the default open maps them to "r", "w", "a", "r+", "w+", "a+", "rb", "wb",
//! "ab", "r+b", "w+b", "a+b". Every file the library opens uses AUVRA_FILE_READ_BINARY.
enum AuvraFileAccessMode
{
	AUVRA_FILE_READ = 0,
	AUVRA_FILE_WRITE = 1,
	AUVRA_FILE_APPEND = 2,
	AUVRA_FILE_READ_UPDATE = 3,
	AUVRA_FILE_WRITE_UPDATE = 4,
	AUVRA_FILE_APPEND_UPDATE = 5,
	AUVRA_FILE_READ_BINARY = 6,
	AUVRA_FILE_WRITE_BINARY = 7,
	AUVRA_FILE_APPEND_BINARY = 8,
	AUVRA_FILE_READ_UPDATE_BINARY = 9,
	AUVRA_FILE_WRITE_UPDATE_BINARY = 10,
	AUVRA_FILE_APPEND_UPDATE_BINARY = 11
};

//! The file layer's replaceable I/O table. Read and write return the number of elements
//! moved, seek 0 on success, tell the position, open a handle or null.
struct AuvraIOFunctions
{
	int (*read)(void* buffer, int size, int count, void* handle);
	int (*write)(const void* buffer, int size, int count, void* handle);
	int (*seek)(void* handle, int offset, AuvraFileSeekOrigin origin);
	int (*tell)(void* handle);
	void* (*open)(const char* path, AuvraFileAccessMode mode);
	int (*close)(void* handle);
};

} // namespace auvra

#endif
