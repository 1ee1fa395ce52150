/*
 * Fills a TinyXML document from memory or from a named file. LoadFromFile gathers the bytes from
 * the first source that has them and passes them to LoadFromBuffer, which evens out the line ends
 * and parses. Failures show up as the document's own error state.
 */
#include "game/data/TiXmlDocumentLoad.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/io/CFile.h"
#include "core/io/CFileSystem.h"
#include "game/data/DataFiles.h"
#include "game/data/KResource.h"

using namespace pelune;

namespace
{
namespace xmlload {

const char* const ScriptPack = "script.pack";

bool readWhole(FILE* f, std::vector<char>& data)
{
	if (std::fseek(f, 0, SEEK_END) != 0)
		return false;
	const long size = std::ftell(f);
	if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0)
		return false;
	data.resize(static_cast<std::size_t>(size));
	// Shrinks the buffer to what was really read, and skips fread for an empty file.
	data.resize(data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f));
	return !std::ferror(f);
}

//! The file's bytes, header change undone when it came through the engine file system.
bool readFile(const char* name, std::vector<char>& data)
{
	const bool engine = DataFiles::UsesEngineFileSystem();
	io::CFilePtr file;
	if (engine)
		file = io::CFileSystem::open(name, "rb");
	// Recorded before the fallback, since only bytes from the engine file system need their header
	// restored.
	const bool restore = file != nullptr;
	if (!file)
		file = io::CFile::openPath(name, "rb", false);
	if (!file || !readWhole(file->getStream(), data))
		return false;
	if (restore)
		KResource::ReInterpretBuffer(reinterpret_cast<u8*>(data.data()), 0, data.size());
	return true;
}

} // namespace xmlload

} // namespace

bool LoadFromBuffer(TiXmlDocument& document, const char* bytes, long length, TiXmlEncoding encoding)
{
	document.Clear();
	document.ClearError();
	// Also catches sources that gave nothing, which arrive as null or length 0.
	if (length < 1 || !bytes)
	{
		document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, 0, 0, TIXML_ENCODING_UNKNOWN);
		return false;
	}
	std::string text;
	text.reserve(static_cast<std::size_t>(length));
	for (long i = 0; i < length; ++i)
	{
		if (bytes[i] != '\r')
		{
			text += bytes[i];
			continue;
		}
		text += '\n';
		// Skips the LF of a pair, so "a\r\nb\rc" becomes "a\nb\nc".
		if (i + 1 < length && bytes[i + 1] == '\n')
			++i;
	}
	document.Parse(text.c_str(), 0, encoding);
	return !document.Error();
}

bool LoadFromFile(TiXmlDocument& document, const char* name, TiXmlEncoding)
{
	std::vector<char> data;
	// A file that exists but is empty counts as read, so the script pack is not tried.
	if (name && xmlload::readFile(name, data))
		return LoadFromBuffer(document, data.data(), static_cast<long>(data.size()), TIXML_ENCODING_UNKNOWN);
	u32 length = 0;
	const std::unique_ptr<char[]> packed(name ? KResource::getResource(xmlload::ScriptPack, name, length) : nullptr);
	return LoadFromBuffer(document, packed.get(), static_cast<long>(length), TIXML_ENCODING_UNKNOWN);
}
