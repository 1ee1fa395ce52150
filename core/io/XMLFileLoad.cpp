/*
 * Wraps the open, use and drop steps of XML files around callbacks that do the format-specific
 * work. The two functions taking a name own the file they open and drop it after the callback; the
 * two taking a file drop just the reader or writer they create. A caller can therefore nest
 * readXMLFile inside the load callback, or writeXMLFile inside save.
 */
#include "core/io/XMLFileLoad.h"

#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/IXMLWriter.h"
#include "core/os.h"

namespace pelune
{
namespace io
{

bool loadXMLFile(IFileSystem* fileSystem, const char* fileName, const SXMLFileMessages& messages,
	const std::function<bool(IReadFile*)>& load)
{
	IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(fileName) : nullptr;
	if (!file)
	{
		os::Printer::log(messages.OpenName, fileName ? fileName : "", ELL_ERROR);
		return false;
	}
	// The callback borrows the file and must grab it to keep it longer.
	const bool loaded = load(file);
	file->drop();
	return loaded;
}

bool readXMLFile(IFileSystem* fileSystem, IReadFile* file, const SXMLFileMessages& messages,
	const std::function<bool(IXMLReader*)>& readNode)
{
	if (!file || !fileSystem)
	{
		os::Printer::log(messages.OpenFile, ELL_ERROR);
		return false;
	}
	IXMLReader* reader = fileSystem->createXMLReader(file);
	if (!reader)
	{
		os::Printer::log(messages.NotXML, file->getFileName(), ELL_ERROR);
		return false;
	}
	bool loaded = true;
	// Testing loaded first stops the reader at the refused node. A text without nodes yields true.
	while (loaded && reader->read())
		loaded = readNode(reader);
	reader->drop();
	return loaded;
}

bool saveXMLFile(IFileSystem* fileSystem, const char* fileName, const std::function<bool(IWriteFile*)>& save)
{
	IWriteFile* file = fileSystem ? fileSystem->createAndWriteFile(fileName, false) : nullptr;
	if (!file)
		return false;
	const bool saved = save(file);
	file->drop();
	return saved;
}

bool writeXMLFile(IFileSystem* fileSystem, IWriteFile* file, const std::function<bool(IXMLWriter*)>& write)
{
	if (!file || !fileSystem)
		return false;
	IXMLWriter* writer = fileSystem->createXMLWriter(file);
	if (!writer)
		return false;
	writer->writeXMLHeader();
	const bool written = write(writer);
	writer->drop();
	return written;
}

} // namespace io
} // namespace pelune
