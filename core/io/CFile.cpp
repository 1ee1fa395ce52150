/*
 * Opens a plain stream and, on destruction, closes it and settles a rewrite. openPath chooses the
 * temporary name, the constructor keeps it in TempPath, and the destructor renames it over
 * FullPath only when neither the stream nor its closing reports an error.
 */
#include "core/io/CFile.h"

#include <cstring>

#include "core/os.h"

namespace pelune
{
namespace io
{

CFilePtr CFile::openPath(const char* fullPath, const char* mode, bool mapped, bool replace)
{
	if (!fullPath || !mode)
		return CFilePtr();
	core::stringc temp;
	if (replace)
		temp = core::stringc(fullPath) + ".kvtmp";
	FILE* stream = std::fopen(replace ? temp.c_str() : fullPath, mode);
	if (!stream)
		return CFilePtr();
	CFile* f = new (memory::EMH_DEFAULT) CFile(stream, fullPath, mapped, temp.c_str());
	if (!f)
	{
		std::fclose(stream);
		if (replace)
			std::remove(temp.c_str());
		return CFilePtr();
	}
	return CFilePtr(f);
}

CFile::CFile(FILE* stream, const char* fullPath, bool mapped, const char* tempPath)
	: RefCount(0), Stream(stream), FullPath(fullPath), NameOffset(0), Mapped(mapped), TempPath(tempPath)
{
	const std::size_t sep = FullPath.find_last_of("/\\");
	if (sep != core::stringc::npos)
		NameOffset = sep + 1;
}

CFile::~CFile()
{
	// The error flag must be read before fclose, which ends the stream's life; fclose can still
	// fail while flushing buffered data.
	const bool good = !std::ferror(Stream);
	const bool closed = std::fclose(Stream) == 0;
	if (TempPath.empty())
		return;
	if (!good || !closed)
	{
		os::Printer::log("Could not write file, previous version kept", FullPath.c_str(), ELL_ERROR);
		std::remove(TempPath.c_str());
	}
	else if (std::rename(TempPath.c_str(), FullPath.c_str()) != 0)
	{
		os::Printer::log("Could not replace file", FullPath.c_str(), ELL_ERROR);
		std::remove(TempPath.c_str());
	}
}

} // namespace io
} // namespace pelune
