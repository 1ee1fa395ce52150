/*
 * Keeps a driver's shader descriptions by name and moves them to and from ".shd" attribute files.
 * Loading searches the directories, fills an empty shader from the file found, and only then
 * registers it, so a failed load leaves the registry as it was. Saving runs the other way: the
 * shader fills an attribute set, which is written as XML under Directory. Both directions need a
 * file system set beforehand and return false without one. That file system should be set before
 * init too, because init takes the save directory from it.
 */
#include "video/material/IShaderManager.h"
#include "core/SIDedCollection.h"

#include <cstdio>
#include <cstring>

#include "core/ProcessBuffer.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace video
{

namespace
{
// Counts the terminating zero, so the longest path that fits has 249 characters.
const std::size_t PathCapacity = 250;

// Drops an engine object at scope end.
template <class T>
struct SDropper
{
	explicit SDropper(T* p) : P(p) {}
	~SDropper()
	{
		// Null is allowed, so a factory result can be wrapped first and tested afterwards.
		if (P)
			P->drop();
	}
	// A copy would drop the same object a second time.
	SDropper(const SDropper&) = delete;
	SDropper& operator=(const SDropper&) = delete;
	T* P;
};

// "%s/%s" (plus ".shd" when asked) into a scratch buffer; false when it does not fit.
bool formatPath(char* out, const char* directory, const char* name, bool addSuffix)
{
	// snprintf returns the full length without the zero, even when it cuts the text. "media" and
	// "water" with the suffix give "media/water.shd", n = 15; an n of 250 or more means the text
	// was cut.
	const int n = std::snprintf(out, PathCapacity, addSuffix ? "%s/%s.shd" : "%s/%s", directory, name);
	return n >= 0 && static_cast<std::size_t>(n) < PathCapacity;
}
} // namespace

IShaderManager::IShaderManager() : Driver(nullptr), FileSystem(nullptr), Directory(".")
{
}

IShaderManager::~IShaderManager()
{
}

void IShaderManager::init(IVideoDriver* driver, bool addToSearch)
{
	Driver = driver;
	// Without a file system Directory keeps its earlier value, "." after construction.
	if (FileSystem)
	{
		// An unset working directory is the current one; "" would make "/name" paths.
		const char* wd = FileSystem->getWorkingDirectory();
		Directory = wd && *wd ? wd : ".";
	}
	if (addToSearch)
		addSearchDirectory(Directory.c_str());
}

void IShaderManager::addSearchDirectory(const char* directory)
{
	if (!directory)
		return;
	// The comparison is by exact text, so "media" and "media/" are two entries. A repeated
	// directory keeps its old place, so adding it again does not raise its precedence in
	// loadShader.
	for (const core::stringc& d : SearchDirectories)
		if (d == directory)
			return;
	SearchDirectories.push_back(directory);
}

bool IShaderManager::hasShaderFileSuffix(const char* name)
{
	// A null name counts as length 0 and fails the test below. The match is case-sensitive, and
	// ".shd" alone passes.
	const std::size_t n = name ? std::strlen(name) : 0;
	return n >= 4 && std::strcmp(name + n - 4, ".shd") == 0;
}

u32 IShaderManager::removeUnusedShaders()
{
	return removeAll(false);
}

void IShaderManager::clearDriverSpecificResources()
{
	// Releasing removes no entry, so the iterator stays usable throughout the loop.
	for (const_iterator it = begin(); it != end(); ++it)
		get(it->second.Id)->releaseDriverSpecificResources();
}

bool IShaderManager::serializeShader(const boost::intrusive_ptr<IShader>& shader, const char* name)
{
	if (!shader || !name || !FileSystem)
		return false;
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	core::SScopedProcessArray<char> path;
	if (!path.allocate(PathCapacity) || !formatPath(path.get(), Directory.c_str(), name, !hasShaderFileSuffix(name)))
		return false;

	SDropper<io::IXMLWriter> writer(FileSystem->createXMLWriter(path.get()));
	if (!writer.P)
		return false;
	SDropper<io::IAttributes> attributes(FileSystem->createEmptyAttributes(Driver));
	if (!attributes.P)
		return false;
	// Declared after both droppers and so destroyed before them, while the XML writer it was given
	// is still held.
	io::CXMLAttributesWriter attributeWriter(writer.P, true, nullptr);
	shader->serializeAttributes(attributes.P);
	return attributeWriter.write(attributes.P);
}

bool IShaderManager::loadShader(const char* name)
{
	// Unlike serializeShader, loading does not add the suffix: "water" is refused, "water.shd" is
	// searched for.
	if (SearchDirectories.empty() || !FileSystem || !hasShaderFileSuffix(name))
		return false;
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	core::SScopedProcessArray<char> path;
	core::SScopedProcessArray<char> found;
	if (!path.allocate(PathCapacity) || !found.allocate(PathCapacity))
		return false;
	// An empty text marks "not found" until a directory yields the file.
	found[0] = 0;
	// There is no early exit, so later directories override earlier ones: with "a" and "b" both
	// holding x.shd, found ends as "b/x.shd". A path too long for the buffer is passed over.
	for (const core::stringc& directory : SearchDirectories)
		if (formatPath(path.get(), directory.c_str(), name, false) && FileSystem->existFile(path.get()))
			std::memcpy(found.get(), path.get(), PathCapacity);
	if (!found[0])
		return false;

	boost::intrusive_ptr<IShader> shader = createEmptyShader(name);
	if (!shader)
		return false;
	SDropper<io::IReadFile> file(FileSystem->createAndOpenFile(found.get()));
	if (!file.P)
		return false;
	// Declared after file, so the XML reader is dropped before the file it reads from.
	SDropper<io::IZarXMLReader<wchar_t, IReferenceCounted> > xml(FileSystem->createXMLReader(file.P));
	SDropper<io::IAttributes> attributes(FileSystem->createEmptyAttributes(Driver));
	if (!xml.P || !attributes.P)
		return false;
	io::CXMLAttributesReader reader(xml.P, false, nullptr);
	reader.read(attributes.P);
	shader->deserializeAttributes(attributes.P);

	// A file carrying the name of a registered shader must not replace or shadow it.
	const char* loadedName = shader->getName().c_str();
	// The key is the name after deserializing, which may differ from the file name passed in. On
	// refusal the local pointer releases the new shader at return.
	return *loadedName && insert(loadedName, shader, false) != core::InvalidId16;
}

} // namespace video
} // namespace pelune
