// The environment's GUI files: an element tree with the environment's settings as XML.
#include "gui/CGUIEnvironment.h"

#include <cwchar>

#include <boost/intrusive_ptr.hpp>

#include "core/StringConversions.h"
#include "core/attributes/IAttributes.h"
#include "core/io/CXMLAttributesReader.h"
#include "core/io/CXMLAttributesWriter.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"
#include "core/io/XMLFileLoad.h"
#include "core/os.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

// Saving and loading share these names, so changing one makes existing GUI files unreadable.
const wchar_t* const GUIFileRootTag = L"pelune_gui";
const wchar_t* const GUIFileElementTag = L"element";
const wchar_t* const GUIFileTypeAttribute = L"type";

} // namespace

bool CGUIEnvironment::saveGUI(const char* filename, IGUIElement* start)
{
	return io::saveXMLFile(FileSystem, filename, [this, start](io::IWriteFile* file) { return saveGUI(file, start); });
}

bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start)
{
	return io::writeXMLFile(FileSystem, file, [this, start](io::IXMLWriter* writer) {
		// A null start saves the whole tree from the root, including the skin settings.
		writeGUIElement(writer, start ? start : this);
		return !writer->hasWriteError();
	});
}

// Writes an element and then, between its tags, its children, by calling itself.
void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element)
{
	if (!element || !writer || !FileSystem)
		return;
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	element->serializeAttributes(attributes);
	// An element without attributes gets no tag of its own, but its children are still written and
	// so appear under the nearest ancestor that has one.
	const bool open = attributes->getAttributeCount() != 0;
	const wchar_t* tag = element == this ? GUIFileRootTag : GUIFileElementTag;
	if (open)
	{
		// The root tag carries no type, because loading applies it to the existing environment and
		// creates nothing.
		if (element == this)
			writer->writeElement(tag, false);
		else
		{
			const char* typeName = element->getTypeName();
			const core::stringw type = core::stringc2stringw(typeName ? typeName : "");
			writer->writeElement(tag, false, GUIFileTypeAttribute, type.c_str());
		}
		writer->writeLineBreak();
		writer->writeLineBreak();
		io::CXMLAttributesWriter attributeWriter(writer, false);
		attributeWriter.write(attributes);
		writer->writeLineBreak();
	}
	// Skipping a sub-element also skips what lies below it; such parts belong to their owner and
	// are not saved on their own.
	for (IGUIElement* child : element->getChildren())
		if (!child->isSubElement())
			writeGUIElement(writer, child);
	if (open)
	{
		// Written under the same condition as the opening tag, which keeps the tags balanced.
		writer->writeClosingTag(tag);
		writer->writeLineBreak();
		writer->writeLineBreak();
	}
	attributes->drop();
}

namespace guifiles
{
const io::SXMLFileMessages Messages = {"Unable to open gui file", "Unable to open GUI file", "GUI is not a valid XML file"};
} // namespace guifiles

bool CGUIEnvironment::loadGUI(const char* filename, IGUIElement* parent)
{
	return io::loadXMLFile(FileSystem, filename, guifiles::Messages,
		[this, parent](io::IReadFile* file) { return loadGUI(file, parent); });
}

bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent)
{
	return io::readXMLFile(FileSystem, file, guifiles::Messages,
		[this, parent](io::IXMLReader* reader) { return readGUIElement(reader, parent, 0); });
}

// Returns nothing, so a caller learns of nesting that is too deep only from the log.
void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* parent)
{
	readGUIElement(reader, parent, 0);
}

void CGUIEnvironment::readGUIAttributes(io::IXMLReader* reader, IGUIElement* target)
{
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	io::CXMLAttributesReader attributeReader(reader, true);
	// Read even when there is no target, for instance after an unknown type, so that the reader
	// moves past this section.
	attributeReader.read(attributes);
	if (target)
		target->deserializeAttributes(attributes);
	attributes->drop();
}

// Handles the node the reader stands on and reads on to its closing tag. False comes only from the
// depth limit and is passed up through the outer calls, which ends the load.
bool CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* parent, u32 depth)
{
	if (!reader)
		return true;
	const io::E_XML_NODE_TYPE type = reader->getNodeType();
	if (type == io::EXNT_NONE || type == io::EXNT_END || type > io::EXNT_INSTRUCTION)
		return true;
	// The outermost call has depth 0, so depth 64 is still read and depth 65 fails.
	if (depth > MaxGUIFileDepth)
	{
		os::Printer::logf(ELL_ERROR, "GUI file nests elements deeper than %u levels", MaxGUIFileDepth);
		return false;
	}

	IGUIElement* target = nullptr;
	const bool isStart = type == io::EXNT_START;
	// The root tag stands for the environment only when the caller gave no parent.
	if (isStart && !parent && std::wcscmp(reader->getNodeName(), GUIFileRootTag) == 0)
		target = this;
	else if (isStart && std::wcscmp(reader->getNodeName(), GUIFileElementTag) == 0)
	{
		const core::stringc typeName = core::stringw2stringc(reader->getAttributeValueSafe(GUIFileTypeAttribute));
		// The element is created at its start tag, before its attributes are known, so that nested
		// elements have a parent to go to. An unknown type is logged and reading goes on.
		target = addGUIElement(typeName.c_str(), parent);
		if (!target)
			os::Printer::log("Could not create GUI element of unknown type", typeName.c_str(), ELL_INFORMATION);
	}
	// Reading on may take the element out of the tree (a pop-up menu closes once another one
	// takes the focus): this reference keeps it, with its children, until its part is read.
	const boost::intrusive_ptr<IGUIElement> held(target);

	while (reader->read())
	{
		const wchar_t* name = reader->getNodeName();
		// A nested call reads its own closing tag, so in an element holding one other element the
		// first closing tag ends the inner call and the second ends this loop. Closing tags with
		// other names are passed over.
		const bool nested = std::wcscmp(name, GUIFileElementTag) == 0 || std::wcscmp(name, GUIFileRootTag) == 0;
		if (reader->getNodeType() == io::EXNT_START)
		{
			if (std::wcscmp(name, L"attributes") == 0)
				readGUIAttributes(reader, target);
			else if (nested)
			{
				// Elements created before the failure stay in the tree.
				if (!readGUIElement(reader, target, depth + 1))
					return false;
			}
			else
				os::Printer::log("Found unknown element in pelune GUI file", core::stringw2stringc(name).c_str(),
								 ELL_INFORMATION);
		}
		else if (reader->getNodeType() == io::EXNT_END && nested)
			break;
	}
	return true;
}

void CGUIEnvironment::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// With no skin nothing is added, so writeGUIElement sees an empty list and leaves out the root
	// tag.
	if (!CurrentSkin)
		return;
	out->addEnum("Skin", CurrentSkin->getType(), GUISkinTypeNames);
	CurrentSkin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (in->existsAttribute("Skin"))
	{
		const s32 type = in->getEnum("Skin", GUISkinTypeNames);
		// The range test must come before the cast to the enum. A skin that already has the wanted
		// type is kept, and only its attributes change.
		if (type >= 0 && type < EGST_COUNT && (!CurrentSkin || CurrentSkin->getType() != type))
		{
			IGUISkin* skin = createSkin(static_cast<EGUI_SKIN_TYPE>(type));
			setSkin(skin);
			skin->drop();
		}
	}
	// Comes after the switch, so the values read from the file reach the new skin and not the one
	// it replaced.
	if (CurrentSkin)
		CurrentSkin->deserializeAttributes(in, options);
	// The size of the root always follows the render target, not the file.
	RelativeRect = AbsoluteRect = renderTargetRect();
}

} // namespace gui
} // namespace pelune
