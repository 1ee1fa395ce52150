#ifndef PELUNE_IO_CFILELIST_H
#define PELUNE_IO_CFILELIST_H

#include <vector>

#include "core/SAllocator.h"
#include "core/String.h"
#include "core/io/IFileList.h"

namespace pelune
{
namespace io
{

//! A file list; the file system hands out empty ones.
class CFileList : public IFileList
{
public:
	CFileList() {}

	u32 getFileCount() const override { return static_cast<u32>(Files.size()); }
	const char* getFileName(u32 index) const override;
	const char* getFullFileName(u32 index) override;
	bool isDirectory(u32 index) const override;

private:
	struct SFileEntry
	{
		core::stringc Name;
		core::stringc FullName;
		bool IsDirectory;
	};

	core::stringc Path;
	std::vector<SFileEntry, core::SAllocator<SFileEntry> > Files;
};

} // namespace io
} // namespace pelune

#endif
