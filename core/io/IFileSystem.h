#ifndef PELUNE_IO_IFILESYSTEM_H
#define PELUNE_IO_IFILESYSTEM_H

#include "core/IReferenceCounted.h"
#include "core/String.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{

class IReadFile;
class IWriteFile;
class IFileList;
class IXMLWriter;
class IAttributes;
template <class char_type, class super_class>
class IZarXMLReader;

//! Opens data files through mounted archives and the data folder, and creates the
//! engine's file, XML and attribute objects. Every returned object carries one
//! reference for the caller; arguments are borrowed.
class IFileSystem : public IReferenceCounted
{
public:
	//! Searches the mounted archives (zip, then PACK, then folders), then a plain file,
	//! then zip files nested in the path. Null when nothing opens.
	virtual IReadFile* createAndOpenFile(const char* filename) = 0;

	//! Null when memory is null.
	virtual IReadFile* createMemoryReadFile(void* memory, s32 len, const char* fileName,
		bool deleteMemoryWhenDropped = false) = 0;

	//! A file under the writable data folder, or null.
	virtual IWriteFile* createAndWriteFile(const char* filename, bool append = false) = 0;

	virtual bool addZipFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addFolderFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addPakFileArchive(const char* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;

	//! Loads the scrambled name map; stored names are prefixed with prefix.
	virtual bool addObfuscationFileMap(const char* filename, unsigned char key, core::stringc prefix) = 0;

	virtual bool removeFileArchive(const char* filename) = 0;

	virtual const char* getWorkingDirectory() = 0;
	virtual bool changeWorkingDirectoryTo(const char* newDirectory) = 0;

	virtual core::stringc getAbsolutePath(const core::stringc& filename) const = 0;
	virtual core::stringc getFileDir(const core::stringc& filename) const = 0;
	virtual core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const = 0;

	virtual IFileList* createFileList() const = 0;

	virtual bool existFile(const char* filename) const = 0;
	virtual bool existFile(const core::stringc& filename) const = 0;

	//! Wide-character XML reader over a file, or null.
	virtual IZarXMLReader<wchar_t, IReferenceCounted>* createXMLReader(const char* filename) = 0;
	virtual IZarXMLReader<wchar_t, IReferenceCounted>* createXMLReader(IReadFile* file) = 0;

	//! 8-bit XML reader over a file, or null.
	virtual IZarXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(const char* filename) = 0;
	virtual IZarXMLReader<char, IReferenceCounted>* createXMLReaderUTF8(IReadFile* file) = 0;

	virtual IXMLWriter* createXMLWriter(const char* filename) = 0;
	virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;

	//! A new, empty attribute list resolving textures through the driver.
	virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver = 0) = 0;

	//! Drops every mounted archive.
	virtual void clear() = 0;
};

//! A new file system with no archives mounted.
IFileSystem* createFileSystem();

} // namespace io
} // namespace pelune

#endif
