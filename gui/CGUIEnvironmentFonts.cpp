// The environment's font registries: bitmap fonts by file name and TrueType faces and fonts.
#include "gui/CGUIEnvironment.h"

#include <cwchar>

#include "core/StringConversions.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IZarXMLReader.h"
#include "core/os.h"
#include "gui/CGUIFont.h"
#include "gui/CGUITTFace.h"
#include "gui/CGUITTFont.h"

namespace pelune
{
namespace gui
{

// Gives null both when no reader can be created and when no bitmap font could be read, which lets
// getFont go on to try the file as an image. A font that is returned still carries the reference
// from new, and that passes to the caller.
IGUIFont* CGUIEnvironment::loadFontFromXML(const core::stringc& filename, const core::stringc& key)
{
	io::IXMLReader* xml = FileSystem->createXMLReader(filename.c_str());
	if (!xml)
		return nullptr;
	CGUIFont* font = nullptr;
	while (xml->read())
	{
		if (xml->getNodeType() != io::EXNT_START || std::wcscmp(xml->getNodeName(), L"font") != 0)
			continue;
		const wchar_t* type = xml->getAttributeValueSafe(L"type");
		if (std::wcscmp(type, L"bitmap") == 0)
		{
			font = new CGUIFont(this, filename.c_str());
			// Texture names in the XML can be relative to the font's own folder, so the working
			// directory moves there for the load. It is put back before the result is tested, so a
			// failed load restores it too.
			const core::stringc previous = FileSystem->getWorkingDirectory();
			FileSystem->changeWorkingDirectoryTo(FileSystem->getFileDir(filename).c_str());
			const bool loaded = font->load(xml);
			FileSystem->changeWorkingDirectoryTo(previous.c_str());
			if (!loaded)
			{
				font->drop();
				font = nullptr;
			}
		}
		else if (std::wcscmp(type, L"vector") == 0)
			os::Printer::log("Unable to load font, XML vector fonts are not supported yet", key.c_str(), ELL_ERROR);
		// The first font element settles the outcome; later ones are not looked at.
		break;
	}
	xml->drop();
	return font;
}

IGUIFont* CGUIEnvironment::getFont(const char* filename)
{
	const core::stringc key = lowerName(filename);
	for (const SFont& f : Fonts)
		if (f.Name == key)
			return f.Font;
	if (!FileSystem || !FileSystem->existFile(key.c_str()))
	{
		os::Printer::log("Could not load font because the file does not exist", key.c_str(), ELL_ERROR);
		return nullptr;
	}
	IGUIFont* font = loadFontFromXML(core::stringc(filename), key);
	if (!font)
	{
		CGUIFont* image = new CGUIFont(this, key.c_str());
		if (!image->load(key.c_str()))
		{
			image->drop();
			return nullptr;
		}
		font = image;
	}
	// The registry keeps the reference from new and callers receive the pointer without a grab.
	// Failed loads are not stored, so a later call tries again.
	const SFont entry = {key, font};
	Fonts.push_back(entry);
	return font;
}

// A face already registered under the name wins, and filename and file are then ignored. Otherwise
// an open file is preferred, then the file system, and the plain path comes last.
CGUITTFace* CGUIEnvironment::ttFace(const core::stringc& name, const char* filename, io::IReadFile* file)
{
	for (const STTFace& f : TTFaces)
		if (f.Name == name)
			return f.Face;
	CGUITTFace* face = new CGUITTFace();
	bool loaded = false;
	if (file)
		loaded = face->load(file);
	else if (io::IReadFile* opened = FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr)
	{
		// Through the file system, so names resolve in the asset folder and the archives.
		loaded = face->load(opened);
		// This drops the file opened here; one passed in by the caller stays the caller's to
		// release.
		opened->drop();
	}
	else
		loaded = face->load(filename);
	if (!loaded)
	{
		face->drop();
		return nullptr;
	}
	const STTFace entry = {name, face};
	TTFaces.push_back(entry);
	return face;
}

// Name and size together identify a font while the face is shared: one name at sizes 12 and 20
// makes two TTFonts entries over one TTFaces entry.
IGUITTFont* CGUIEnvironment::ttFont(const core::stringc& name, const char* filename, io::IReadFile* file, u32 size)
{
	CGUITTFace* face = ttFace(name, filename, file);
	if (!face)
		return nullptr;
	for (const STTFont& f : TTFonts)
		if (f.Name == name && f.Size == size)
			return f.Font;
	CGUITTFont* font = new CGUITTFont(Driver);
	if (!font->attach(face, size))
	{
		font->drop();
		return nullptr;
	}
	const STTFont entry = {name, size, font};
	TTFonts.push_back(entry);
	return font;
}

IGUITTFont* CGUIEnvironment::getTTFont(const char* filename, u32 size)
{
	return ttFont(lowerName(filename), filename ? filename : "", nullptr, size);
}

IGUITTFont* CGUIEnvironment::getTTFont(io::IReadFile* file, u32 size)
{
	if (!file)
		return nullptr;
	return ttFont(lowerName(file->getFileName()), file->getFileName(), file, size);
}

bool CGUIEnvironment::removeTTFont(const core::stringc& name, u32 size)
{
	bool known = false;
	for (const STTFace& f : TTFaces)
		known = known || f.Name == name;
	if (!known)
		return false;
	for (auto it = TTFonts.begin(); it != TTFonts.end(); ++it)
		if (it->Name == name && it->Size == size)
		{
			it->Font->drop();
			TTFonts.erase(it);
			// Has to follow the erase, because removeTTFontFace refuses while TTFonts still holds
			// this name. With sizes 12 and 20 loaded, removing 12 keeps the face and removing 20
			// releases it too.
			removeTTFontFace(name);
			return true;
		}
	return false;
}

bool CGUIEnvironment::removeTTFont(const char* filename, u32 size) { return removeTTFont(lowerName(filename), size); }

bool CGUIEnvironment::removeTTFont(io::IReadFile* file, u32 size)
{
	return removeTTFont(lowerName(file ? file->getFileName() : nullptr), size);
}

bool CGUIEnvironment::removeTTFontFace(const core::stringc& name)
{
	// False here means the face is still in use by a font of some size; false at the end means it
	// was not registered.
	for (const STTFont& f : TTFonts)
		if (f.Name == name)
			return false;
	for (auto it = TTFaces.begin(); it != TTFaces.end(); ++it)
		if (it->Name == name)
		{
			it->Face->drop();
			TTFaces.erase(it);
			return true;
		}
	return false;
}

bool CGUIEnvironment::removeTTFontFace(const char* filename) { return removeTTFontFace(lowerName(filename)); }

bool CGUIEnvironment::removeTTFontFace(io::IReadFile* file)
{
	return removeTTFontFace(lowerName(file ? file->getFileName() : nullptr));
}

} // namespace gui
} // namespace pelune
