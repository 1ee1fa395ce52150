/*
 * Answers index queries on a list of entries, giving null or false past the end.
 */
#include "core/io/CFileList.h"

namespace pelune
{
namespace io
{

const char* CFileList::getFileName(u32 index) const
{
	return index < Files.size() ? Files[index].Name.c_str() : 0;
}

const char* CFileList::getFullFileName(u32 index)
{
	if (index >= Files.size())
		return 0;
	SFileEntry& e = Files[index];
	// The full name is built once and cached; Path "data" and name "a.txt" give "data/a.txt".
	if (e.FullName.size() < e.Name.size())
	{
		e.FullName = Path;
		if (Path.size() > 3)
			e.FullName += '/';
		e.FullName += e.Name;
	}
	return e.FullName.c_str();
}

bool CFileList::isDirectory(u32 index) const
{
	return index < Files.size() && Files[index].IsDirectory;
}

} // namespace io
} // namespace pelune
