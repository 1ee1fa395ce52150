#ifndef AUVRA_FILESYSTEMINTERFACE_H
#define AUVRA_FILESYSTEMINTERFACE_H

#include "auvra/AuvraFileTypes.h"
#include "auvra/AuvraMemory.h"

namespace auvra
{

class CZipReader;
class FileInterface;

//! The library's only way to files: a process-wide layer over the replaceable I/O table
//! m_IOFunc, with an optional directory prefix and an optional sound archive of stored
//! entries looked up before or after the plain files.
class FileSystemInterface
{
public:
	//! The singleton, made on first call; making it installs the stdio functions into the
	//! table, so an application that brings its own calls this first and writes after.
	static FileSystemInterface* GetInstance();
	static void DestroyInstance();
	//! Copies the directory part of the path (up to its last '/') into the destination:
	//! 0 when it fits, -1 otherwise (the destination is emptied when there is no '/').
	static int GetDirectory(char* destination, int capacity, const char* path);

	static AuvraIOFunctions m_IOFunc;

	virtual ~FileSystemInterface();

	//! Opens "<top directory><path>" ("./" at the start of the path dropped), from the archive
	//! or the plain files; null when nothing opens.
	virtual FileInterface* OpenFile(const char* path, AuvraFileAccessMode mode);
	//! Closes and frees the file; -1 for null.
	virtual int CloseFile(FileInterface* file);
	//! Installs the archive at the path (0), or none when it cannot be read (-1).
	virtual int SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst);
	virtual int PushDirectory(const char* directory);
	//! Drops the top directory when there is one; always answers -1.
	virtual int PopDirectory();

protected:
	FileSystemInterface();

private:
	FileSystemInterface(const FileSystemInterface&) = delete;
	FileSystemInterface& operator=(const FileSystemInterface&) = delete;

	FileInterface* OpenFromArchive(const AuvraString& fullPath, AuvraFileAccessMode mode);

	bool m_archiveFirst;
	CZipReader* m_archive;
	AuvraList<AuvraString> m_directoryStack;
};

//! Allocates the default file layer over stdio.
FileSystemInterface* AuvraNewFileSystem();

} // namespace auvra

#endif
