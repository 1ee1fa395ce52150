#ifndef AUVRA_GAME_AUVRAFILEHOOKS_H
#define AUVRA_GAME_AUVRAFILEHOOKS_H

#include "auvra/AuvraFileTypes.h"

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io
} // namespace pelune

//! The audio library's I/O table over the engine file system, so that sound files are
//! found in the engine's archives and under its file-name map. The file handle the library
//! sees is the engine read file. Every file opens for reading, whatever the mode.
class AuvraFileHooks
{
public:
	//! Makes the library's file layer exist, then puts the six hooks into its table; files
	//! are opened through the given file system (not owned; it must outlive the library's
	//! use of files). The hooks stay installed after the caller is gone.
	static void Install(pelune::io::IFileSystem* fileSystem);
	//! The file system the open hook uses; null before Install.
	static pelune::io::IFileSystem* GetFileSystem();

	//! Whole items read (bytes read / size); 0 for a size or count not above 0.
	static int auvra_Read(void* buffer, int size, int count, void* file);
	//! Writing is not supported: always 0.
	static int auvra_Write(const void* buffer, int size, int count, void* file);
	//! Origins 0 start, 1 current, 2 end (size plus offset); others count as 0.
	//! 0 on success, -1 on failure.
	static int auvra_Seek(void* file, int offset, auvra::AuvraFileSeekOrigin origin);
	static int auvra_Tell(void* file);
	//! A new engine read file holding one reference, or null.
	static void* auvra_OpenFile(const char* path, auvra::AuvraFileAccessMode mode);
	//! Drops one reference: 1 when that deleted the file, 0 otherwise.
	static int auvra_CloseFile(void* file);
};

#endif
