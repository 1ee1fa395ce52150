/*
 * Resolves file names to readers and writers. A read request asks the mounted archives first, then
 * a plain file, and last looks for a zip among the leading parts of the path. The static open
 * confines names to the data folders, applies the name map and keeps writes out of the asset
 * folder. The archive lists belong to one object and hold references until removed or cleared,
 * while the name map and working directory are static and shared.
 */
#include "core/io/CFileSystem.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/os.h"
#include "core/toLowerAscii.h"
#include "core/io/CFileList.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CPakReader.h"
#include "core/io/CReadFile.h"
#include "core/io/CUnZipReader.h"
#include "core/io/CWriteFile.h"
#include "core/io/CZipReader.h"
#include "core/io/DataPreparation.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace io
{

const char* const CFileSystem::AssetFolder = "app/native/data/";
const char* const CFileSystem::WritableFolder = "data/";
char CFileSystem::WorkingDirectory[1024] = { 0 };
CFileSystem::ObfuscationMapType CFileSystem::ObfuscationMap;

namespace
{

bool isSeparator(char c)
{
	return c == '/' || c == '\\';
}

//! The name-map key of a requested name: no leading "./", no working-directory
//! prefix, slashes only, no doubled slashes, ASCII lower case.
core::stringc mapKey(const char* name)
{
	core::stringc key(name);
	if (key.size() >= 2 && key[0] == '.' && isSeparator(key[1]))
		key.erase(0, 2);
	const std::size_t wd = std::strlen(CFileSystem::WorkingDirectory);
	if (wd && key.compare(0, wd, CFileSystem::WorkingDirectory) == 0)
	{
		const std::size_t cut = isSeparator(CFileSystem::WorkingDirectory[wd - 1]) ? wd : wd + 1;
		key.erase(0, cut < key.size() ? cut : key.size());
	}
	core::stringc out;
	out.reserve(key.size());
	for (std::size_t i = 0; i < key.size(); ++i)
	{
		const char c = key[i] == '\\' ? '/' : key[i];
		if (c == '/' && !out.empty() && out[out.size() - 1] == '/')
			continue;
		out += core::toLowerAscii(c);
	}
	return out;
}

bool startsWith(const core::stringc& s, const char* prefix)
{
	return s.compare(0, std::strlen(prefix), prefix) == 0;
}

//! An absolute name inside the asset or the data folder of the working directory, made
//! relative to the working directory; empty for any other name.
core::stringc insideDataFolders(const char* name)
{
	char cwd[4096];
	if (!::getcwd(cwd, sizeof(cwd)))
		return core::stringc();
	std::size_t n = std::strlen(cwd);
	// Without its slash the root folder also works below: for "/" n becomes 0 and name[0] must be
	// the slash.
	if (n && cwd[n - 1] == '/')
		--n;
	if (std::strncmp(name, cwd, n) != 0 || name[n] != '/')
		return core::stringc();
	const core::stringc local(name + n + 1);
	// The prefix alone is not enough, since "data/../x" starts with the data folder but leaves it.
	const bool inside = startsWith(local, CFileSystem::AssetFolder) || startsWith(local, CFileSystem::WritableFolder);
	return inside && CFileSystem::isConfinedName(local.c_str()) ? local : core::stringc();
}

//! Creates the folders leading to path (its last component is the file).
void makeParentFolders(const core::stringc& path)
{
	// For "data/a/b.txt" this makes "data" and then "data/a"; starting at 1 skips a leading slash.
	// A failed mkdir is ignored because the folder may exist already, and a real failure shows
	// when the file is opened.
	for (std::size_t i = 1; i < path.size(); ++i)
	{
		if (path[i] != '/')
			continue;
		const core::stringc folder = path.substr(0, i);
		::mkdir(folder.c_str(), 0755);
	}
}

void dropAll(std::vector<CZipReader*, core::SAllocator<CZipReader*> >& v)
{
	for (std::size_t i = 0; i < v.size(); ++i)
		v[i]->drop();
	v.clear();
}

} // namespace

// Walks the name component by component, taking both kinds of slash as separators. A component
// must be exactly ".." to be refused, so "a/../b" fails while "a..b/c" passes; null is refused and
// an empty name is accepted.
bool CFileSystem::isConfinedName(const char* name)
{
	if (!name || isSeparator(name[0]))
		return false;
	const char* p = name;
	while (*p)
	{
		const char* end = p;
		while (*end && !isSeparator(*end))
			++end;
		if (end - p == 2 && p[0] == '.' && p[1] == '.')
			return false;
		p = *end ? end + 1 : end;
	}
	return true;
}

CFilePtr CFileSystem::open(const char* filename, const char* mode)
{
	if (!filename || !mode)
		return CFilePtr();
	const bool absolute = isSeparator(filename[0]);
	const core::stringc local = absolute ? insideDataFolders(filename) : core::stringc();
	if (absolute ? local.empty() : !isConfinedName(filename))
	{
		os::Printer::log("Refused file name outside the data folders", filename, ELL_WARNING);
		return CFilePtr();
	}
	// An absolute name in the data folder names its file exactly.
	const bool exact = absolute && startsWith(local, WritableFolder);
	if (absolute)
		filename = local.c_str();

	// Any mode that can change a file counts as writing, so "r+" takes this branch too.
	if (std::strpbrk(mode, "wa+"))
	{
		if (std::strstr(filename, AssetFolder))
		{
			os::Printer::log("Refused write into the asset folder", filename, ELL_WARNING);
			return CFilePtr();
		}
		const core::stringc full = exact ? local : core::stringc(WritableFolder) + filename;
		makeParentFolders(full);
		// Only "w" modes use the temporary file. Append and "r+" need the existing content, so
		// they work on the file in place.
		return CFile::openPath(full.c_str(), mode, false, mode[0] == 'w');
	}
	if (exact)
		return CFile::openPath(filename, mode, false);

	core::stringc name(filename);
	bool mapped = false;
	if (!ObfuscationMap.empty())
	{
		// The lookup uses the normalised name, but keys are stored as the map file spells them, so
		// an entry is found only if it is already in mapKey's form.
		ObfuscationMapType::const_iterator it = ObfuscationMap.find(mapKey(filename));
		if (it != ObfuscationMap.end())
		{
			name = it->second;
			mapped = true;
		}
	}

	core::stringc full;
	// Tested after the map lookup, so a mapped name containing this text is also led to the one
	// file directly in the asset folder.
	if (name.find("sp_interrupt.tga") != core::stringc::npos)
		full = core::stringc(AssetFolder) + "sp_interrupt.tga";
	else if (name.find(AssetFolder) != core::stringc::npos)
		full = name;
	else
		full = AssetFolder + name;

	CFilePtr f = CFile::openPath(full.c_str(), mode, mapped);
	if (!f && !mapped && name.find(AssetFolder) == core::stringc::npos)
	{
		// What the engine wrote earlier is read back from the writable folder.
		full = WritableFolder + name;
		f = CFile::openPath(full.c_str(), mode, false);
	}
	return f;
}

CFileSystem::CFileSystem() {}

CFileSystem::~CFileSystem()
{
	clear();
}

// Zip archives come before paks and paks before folders, and within a kind the earliest mounted
// wins, so mount order decides which of two equal names is read.
IReadFile* CFileSystem::createAndOpenFileFromArchives(const char* filename)
{
	for (std::size_t i = 0; i < ZipFileSystems.size(); ++i)
		if (IReadFile* f = ZipFileSystems[i]->openFile(filename))
			return f;
	for (std::size_t i = 0; i < PakFileSystems.size(); ++i)
		if (IReadFile* f = PakFileSystems[i]->openFile(filename))
			return f;
	for (std::size_t i = 0; i < UnZipFileSystems.size(); ++i)
		if (IReadFile* f = UnZipFileSystems[i]->openFile(filename))
			return f;
	return 0;
}

// Tries the whole name first and then shortens it one slash at a time. If "a/b.zip/c.txt" does not
// open as it stands, "a/b.zip" is tried next and "c.txt" is looked up in it. The caller receives
// the returned reference and has to drop it.
IReadFile* CFileSystem::createAndOpenFile(const char* filename)
{
	if (!filename)
		return 0;
	IReadFile* f = createAndOpenFileFromArchives(filename);
	if (!f)
		f = createReadFile(filename);
	if (f)
		return f;

	// A file inside zip files: find the longest leading part that opens.
	core::stringc outer(filename);
	std::size_t cut;
	while ((cut = outer.rfind('/')) != core::stringc::npos)
	{
		outer.resize(cut);
		f = createAndOpenFileFromArchives(outer.c_str());
		if (!f)
			f = createReadFile(outer.c_str());
		if (f)
			break;
	}
	if (!f)
		return 0;
	// Only the longest part that opens is considered; if it is no zip, the search ends instead of
	// trying shorter parts.
	if (!CZipReader::isValid(f))
	{
		f->drop();
		return 0;
	}

	const char* rest = filename + cut + 1;
	// Each round opens one component inside the current file as a zip, so every component but the
	// last must itself be a zip: "a.zip/b.zip/c.txt" goes through b.zip to c.txt. A component that
	// is not found leaves f null and ends the loop.
	while (f && *rest)
	{
		const char* next = std::strchr(rest, '/');
		const core::stringc component = next ? core::stringc(rest, next) : core::stringc(rest);
		CZipReader* reader = new (memory::EMH_DEFAULT) CZipReader(f, true, true);
		f->drop();
		f = 0;
		if (!reader)
			return 0;
		f = reader->openFile(component.c_str());
		reader->drop();
		rest = next ? next + 1 : rest + std::strlen(rest);
	}
	return f;
}

IReadFile* CFileSystem::createMemoryReadFile(void* memory, s32 len, const char* fileName, bool deleteMemoryWhenDropped)
{
	if (!memory)
		return 0;
	return io::createMemoryReadFile(memory, len, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::createAndWriteFile(const char* filename, bool append)
{
	return createWriteFile(filename, append);
}

bool CFileSystem::addZipFileArchive(const char* filename, bool ignoreCase, bool ignorePaths)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return false;
	CZipReader* zr = new (memory::EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths);
	file->drop();
	if (!zr)
		return false;
	zr->setFlags(zr->getFlags() | 1);
	ZipFileSystems.push_back(zr);
	return true;
}

bool CFileSystem::addPakFileArchive(const char* filename, bool ignoreCase, bool ignorePaths)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return false;
	CPakReader* pr = new (memory::EMH_DEFAULT) CPakReader(file, ignoreCase, ignorePaths);
	file->drop();
	if (!pr)
		return false;
	PakFileSystems.push_back(pr);
	return true;
}

bool CFileSystem::addFolderFileArchive(const char* filename, bool ignoreCase, bool ignorePaths)
{
	if (!filename)
		return false;
	for (std::size_t i = 0; i < UnZipFileSystems.size(); ++i)
		if (UnZipFileSystems[i]->getPath() == filename)
			return false;
	CUnZipReader* ur = new (memory::EMH_DEFAULT) CUnZipReader(this, filename, ignoreCase, ignorePaths);
	if (!ur)
		return false;
	UnZipFileSystems.push_back(ur);
	return true;
}

// Loads lines of the form stored:logical. The file is read whole, descrambled in place and
// accepted only if it then ends in the marker; otherwise no entry is added. Line "x1:ui/a.png"
// with prefix "p/" maps "ui/a.png" to "p/x1". Entries join those already loaded, and a repeated
// logical name takes the later value.
bool CFileSystem::addObfuscationFileMap(const char* filename, unsigned char key, core::stringc prefix)
{
	if (key == 0)
	{
		os::Printer::log("Name map key 0 cannot be used", filename ? filename : "", ELL_ERROR);
		return false;
	}
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return false;
	const long size = file->getSize();
	char* text = size >= 0 && size < 0x7fffffffL ? new (memory::EMH_DEFAULT) char[size + 1] : 0;
	const bool read = text && file->read(text, static_cast<u32>(size)) == size;
	file->drop();
	const std::size_t n = static_cast<std::size_t>(size);
	if (read)
		prep::descrambleNameMap(reinterpret_cast<u8*>(text), n, key);
	if (!read || n < prep::NameMapMarkerLength
		|| std::memcmp(text + n - prep::NameMapMarkerLength, prep::NameMapMarker, prep::NameMapMarkerLength) != 0)
	{
		os::Printer::log("Name map could not be restored", filename, ELL_ERROR);
		delete[] text;
		return false;
	}
	text[n] = 0;

	const char* p = text;
	const char* const end = text + n - prep::NameMapMarkerLength;
	while (p < end)
	{
		const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
		if (!colon)
			break;
		const char* lineEnd = static_cast<const char*>(
			std::memchr(colon + 1, '\n', static_cast<std::size_t>(end - colon - 1)));
		if (!lineEnd)
			lineEnd = end;
		const core::stringc stored(p, colon);
		const char* logicalEnd = lineEnd;
		// Maps written with CRLF lines.
		if (logicalEnd > colon + 1 && logicalEnd[-1] == '\r')
			--logicalEnd;
		const core::stringc logical(colon + 1, logicalEnd);
		p = lineEnd < end ? lineEnd + 1 : end;
		// Needed here because open checks the requested name, not the name the map gives back. One
		// refused entry does not stop the rest.
		if (!isConfinedName(stored.c_str()))
		{
			os::Printer::log("Name map entry outside the data folder refused", stored.c_str(), ELL_WARNING);
			continue;
		}
		ObfuscationMap[logical] = prefix + stored;
	}
	delete[] text;
	return true;
}

// Searches each kind from the newest mount back and removes a single match, so an archive mounted
// twice needs two calls. Zips and paks are matched by the name of their open file, folders by
// their path.
bool CFileSystem::removeFileArchive(const char* filename)
{
	if (!filename)
		return false;
	for (std::size_t i = ZipFileSystems.size(); i-- > 0;)
	{
		if (std::strcmp(ZipFileSystems[i]->getArchiveFile()->getFileName(), filename) == 0)
		{
			ZipFileSystems[i]->drop();
			ZipFileSystems.erase(ZipFileSystems.begin() + static_cast<long>(i));
			return true;
		}
	}
	for (std::size_t i = PakFileSystems.size(); i-- > 0;)
	{
		if (std::strcmp(PakFileSystems[i]->getArchiveFile()->getFileName(), filename) == 0)
		{
			PakFileSystems[i]->drop();
			PakFileSystems.erase(PakFileSystems.begin() + static_cast<long>(i));
			return true;
		}
	}
	for (std::size_t i = UnZipFileSystems.size(); i-- > 0;)
	{
		if (UnZipFileSystems[i]->getPath() == filename)
		{
			UnZipFileSystems[i]->drop();
			UnZipFileSystems.erase(UnZipFileSystems.begin() + static_cast<long>(i));
			return true;
		}
	}
	return false;
}

// Leaves the name map and the working directory untouched, as they are static and outlive this
// object.
void CFileSystem::clear()
{
	dropAll(ZipFileSystems);
	for (std::size_t i = 0; i < PakFileSystems.size(); ++i)
		PakFileSystems[i]->drop();
	PakFileSystems.clear();
	for (std::size_t i = 0; i < UnZipFileSystems.size(); ++i)
		UnZipFileSystems[i]->drop();
	UnZipFileSystems.clear();
}

bool CFileSystem::changeWorkingDirectoryTo(const char* newDirectory)
{
	if (!newDirectory)
		return false;
	// The length is tested before chdir and the copy made after it, so a refused or failed call
	// changes neither the process directory nor the stored name. At most 1023 characters fit
	// beside the terminator.
	if (std::strlen(newDirectory) >= sizeof(WorkingDirectory))
	{
		os::Printer::log("Working directory name too long", ELL_ERROR);
		return false;
	}
	if (::chdir(newDirectory) != 0)
		return false;
	std::strcpy(WorkingDirectory, newDirectory);
	return true;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives an empty string.
core::stringc CFileSystem::getFileDir(const core::stringc& filename) const
{
	const std::size_t sep = filename.find_last_of("/\\");
	if (sep == core::stringc::npos)
		return ".";
	return filename.substr(0, sep);
}

core::stringc CFileSystem::getFileBasename(const core::stringc& filename, bool keepExtension) const
{
	const std::size_t sep = filename.find_last_of("/\\");
	const std::size_t start = sep == core::stringc::npos ? 0 : sep + 1;
	std::size_t end = filename.size();
	if (!keepExtension)
	{
		const std::size_t dot = filename.rfind('.');
		// A dot before the last separator belongs to a folder: "v1.2/readme" gives "readme", while
		// "a/b.tga" gives "b".
		if (dot != core::stringc::npos && (sep == core::stringc::npos || dot > sep))
			end = dot;
	}
	return filename.substr(start, end - start);
}

IFileList* CFileSystem::createFileList() const
{
	return new (memory::EMH_DEFAULT) CFileList();
}

// Asks the archives in the order used for opening, then really opens the plain file, which closes
// again when the temporary pointer dies. Unlike createAndOpenFile, it does not look for a zip
// inside the path.
bool CFileSystem::existFile(const char* filename) const
{
	if (!filename)
		return false;
	for (std::size_t i = 0; i < ZipFileSystems.size(); ++i)
		if (ZipFileSystems[i]->findFile(filename) != -1)
			return true;
	for (std::size_t i = 0; i < PakFileSystems.size(); ++i)
		if (PakFileSystems[i]->findFile(filename) != -1)
			return true;
	for (std::size_t i = 0; i < UnZipFileSystems.size(); ++i)
		if (UnZipFileSystems[i]->findFile(filename) != -1)
			return true;
	return open(filename, "rb").get() != 0;
}

IZarXMLReader<wchar_t, IReferenceCounted>* CFileSystem::createXMLReader(const char* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return 0;
	IXMLReader* reader = createXMLReader(file);
	// The local reference is dropped whether or not a reader was made, so the reader has to hold
	// its own if it goes on using the file.
	file->drop();
	return reader;
}

IZarXMLReader<wchar_t, IReferenceCounted>* CFileSystem::createXMLReader(IReadFile* file)
{
	return file ? createIXMLReader(file) : 0;
}

IZarXMLReader<char, IReferenceCounted>* CFileSystem::createXMLReaderUTF8(const char* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return 0;
	IXMLReaderUTF8* reader = createXMLReaderUTF8(file);
	file->drop();
	return reader;
}

IZarXMLReader<char, IReferenceCounted>* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
	return file ? createIXMLReaderUTF8(file) : 0;
}

IXMLWriter* CFileSystem::createXMLWriter(const char* filename)
{
	IWriteFile* file = createAndWriteFile(filename, false);
	if (!file)
		return 0;
	IXMLWriter* writer = createXMLWriter(file);
	file->drop();
	return writer;
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
	return io::createXMLWriter(file);
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
	return createAttributes(driver);
}

IFileSystem* createFileSystem()
{
	return new (memory::EMH_DEFAULT) CFileSystem();
}

} // namespace io
} // namespace pelune
