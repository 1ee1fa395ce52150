#ifndef PELUNE_IO_CFILE_H
#define PELUNE_IO_CFILE_H

#include <cstdio>

#include <boost/intrusive_ptr.hpp>

#include "core/String.h"

namespace pelune
{
namespace io
{

//! One open plain file, shared through boost::intrusive_ptr. A file opened for
//! rewriting is written under a temporary name and renamed over its path when the
//! last holder lets it go, so a failed write never replaces the previous file.
class CFile
{
public:
	//! Opens exactly fullPath with fopen's mode; null on failure. With replace set the
	//! stream goes to a temporary file next to fullPath.
	static boost::intrusive_ptr<CFile> openPath(const char* fullPath, const char* mode, bool mapped,
		bool replace = false);

	~CFile();

	FILE* getStream() const { return Stream; }
	//! The exact path opened, folder prefix included.
	const char* getFullPath() const { return FullPath.c_str(); }
	//! The part of the path after its last slash or backslash.
	const char* getName() const { return FullPath.c_str() + NameOffset; }
	//! True when the requested name was found in the name map.
	bool isMapped() const { return Mapped; }

private:
	CFile(FILE* stream, const char* fullPath, bool mapped, const char* tempPath);
	CFile(const CFile&) = delete;
	CFile& operator=(const CFile&) = delete;

	friend void intrusive_ptr_add_ref(CFile* f) { ++f->RefCount; }
	friend void intrusive_ptr_release(CFile* f)
	{
		if (--f->RefCount == 0)
			delete f;
	}

	int RefCount;
	FILE* Stream;
	core::stringc FullPath;
	std::size_t NameOffset;
	bool Mapped;
	core::stringc TempPath;
};

typedef boost::intrusive_ptr<CFile> CFilePtr;

} // namespace io
} // namespace pelune

#endif
