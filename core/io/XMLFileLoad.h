// Loading and saving a whole XML file, for the GUI and scene files.
#pragma once

#include <functional>

#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;

//! The messages of one kind of file: "Unable to open <kind> file" for a name, the same for
//! a missing file, "<Kind> is not a valid XML file".
struct SXMLFileMessages
{
	const char* OpenName;
	const char* OpenFile;
	const char* NotXML;
};

//! Opens the file of that name and hands it to load; logs and fails when it does not open.
bool loadXMLFile(IFileSystem* fileSystem, const char* fileName, const SXMLFileMessages& messages,
	const std::function<bool(IReadFile*)>& load);

//! Hands each node of the file's XML to readNode until it returns false; false then, and
//! (logged) when the file is missing or not XML.
bool readXMLFile(IFileSystem* fileSystem, IReadFile* file, const SXMLFileMessages& messages,
	const std::function<bool(IXMLReader*)>& readNode);

//! Creates the file of that name and hands it to save; false when it does not open.
bool saveXMLFile(IFileSystem* fileSystem, const char* fileName, const std::function<bool(IWriteFile*)>& save);

//! Writes the XML header to the file and hands an XML writer on it to write; false when
//! there is no file or writer, else what write returns.
bool writeXMLFile(IFileSystem* fileSystem, IWriteFile* file, const std::function<bool(IXMLWriter*)>& write);

} // namespace io
} // namespace pelune
