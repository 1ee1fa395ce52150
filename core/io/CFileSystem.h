#ifndef PELUNE_IO_CFILESYSTEM_H
#define PELUNE_IO_CFILESYSTEM_H

#include <map>
#include <vector>

#include "core/SAllocator.h"
#include "core/String.h"
#include "core/io/CFile.h"
#include "core/io/IFileSystem.h"

namespace pelune
{
namespace io
{

class CZipReader;
class CPakReader;
class CUnZipReader;

//! The engine's file system: mounted archives, the scrambled name map and plain files
//! under the read-only asset folder; writes go to the writable data folder.
class CFileSystem : public IFileSystem
{
public:
	CFileSystem();
	~CFileSystem() override;

	IReadFile* createAndOpenFile(const char* filename) override;
	IReadFile* createMemoryReadFile(void* memory, s32 len, const char* fileName,
		bool deleteMemoryWhenDropped = false) override;
	IWriteFile* createAndWriteFile(const char* filename, bool append = false) override;

	bool addZipFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addFolderFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addPakFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addObfuscationFileMap(const char* filename, unsigned char key, core::stringc prefix) override;
	bool removeFileArchive(const char* filename) override;

	const char* getWorkingDirectory() override { return WorkingDirectory; }
	bool changeWorkingDirectoryTo(const char* newDirectory) override;

	core::stringc getAbsolutePath(const core::stringc& filename) const override { return filename; }
	core::stringc getFileDir(const core::stringc& filename) const override;
	core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const override;

	IFileList* createFileList() const override;

	bool existFile(const char* filename) const override;
	bool existFile(const core::stringc& filename) const override { return existFile(filename.c_str()); }

	IZarXMLReader<wchar_t, IReferenceCounted>* createXMLReader(const char* filename) override;
	IZarXMLReader<wchar_t, IReferenceCounted>* createXMLReader(IReadFile* file) override;
	IZarXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(const char* filename) override;
	IZarXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(IReadFile* file) override;
	IXMLWriter* createXMLWriter(const char* filename) override;
	IXMLWriter* createXMLWriter(IWriteFile* file) override;
	IAttributes* createEmptyAttributes(video::IVideoDriver* driver = 0) override;

	void clear() override;

	//! The mounted-archive step of createAndOpenFile alone.
	IReadFile* createAndOpenFileFromArchives(const char* filename);

	//! Opens a plain file. Reading ("r" modes): the name goes through the name map, then
	//! opens under AssetFolder (a name containing AssetFolder is used as it is), else
	//! under WritableFolder when not mapped. Writing ("w", "a" or "+" modes): under
	//! WritableFolder, folders created as needed, never into the asset folder; "w"
	//! writes to a temporary file that replaces the old one when closed. An absolute
	//! name opens only inside the working directory's AssetFolder or WritableFolder
	//! (there it names its file exactly); other absolute names and ".." components
	//! are refused with a log line. Null on failure.
	static CFilePtr open(const char* filename, const char* mode);

	//! False for an absolute name or one with a ".." component.
	static bool isConfinedName(const char* name);

	//! Folder of the shipped data, read-only.
	static const char* const AssetFolder;
	//! Folder of everything the engine writes, relative to the working directory.
	static const char* const WritableFolder;

	static char WorkingDirectory[1024];
	typedef std::map<core::stringc, core::stringc, std::less<core::stringc>,
		core::SAllocator<std::pair<const core::stringc, core::stringc> > >
		ObfuscationMapType;
	static ObfuscationMapType ObfuscationMap;

private:
	std::vector<CZipReader*, core::SAllocator<CZipReader*> > ZipFileSystems;
	std::vector<CPakReader*, core::SAllocator<CPakReader*> > PakFileSystems;
	std::vector<CUnZipReader*, core::SAllocator<CUnZipReader*> > UnZipFileSystems;
};

} // namespace io
} // namespace pelune

#endif
