/*
 * Opens plain files by joining a folder path and the requested name; a lookup is a trial open, so
 * nothing is indexed.
 */
#include "core/io/CUnZipReader.h"

#include "core/io/CUnzipReadFile.h"

namespace pelune
{
namespace io
{

CUnZipReader::CUnZipReader(IFileSystem* parent, const char* basename, bool ignoreCase, bool ignorePaths)
	: CZipReader(ignoreCase, ignorePaths), Parent(parent), Base(basename ? basename : "")
{
	// The separator lets openFile join by plain concatenation: "data" becomes "data/".
	if (Base.empty() || (Base[Base.size() - 1] != '/' && Base[Base.size() - 1] != '\\'))
		Base += '/';
}

IReadFile* CUnZipReader::openFile(const char* filename)
{
	if (!filename)
		return 0;
	const core::stringc full = Base + filename;
	CUnzipReadFile* f = new (memory::EMH_DEFAULT) CUnzipReadFile(full.c_str(), filename);
	if (f && f->isOpen())
		return f;
	if (f)
		f->drop();
	return 0;
}

s32 CUnZipReader::findFile(const char* filename)
{
	IReadFile* f = openFile(filename);
	if (!f)
		return -1;
	// The file was opened just to test it; the 1 returned is not an entry index.
	f->drop();
	return 1;
}

} // namespace io
} // namespace pelune
