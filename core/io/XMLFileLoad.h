// Loading a whole XML file node by node, for the readers of the GUI and scene files.
#pragma once

#include <functional>

#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace io
{
class IFileSystem;
class IReadFile;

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

} // namespace io
} // namespace pelune
