/*
 * Fills an attribute list from the nodes of a wide XML reader. read clears the list and walks the
 * nodes: a start tag goes to readAttributeFromXML, which adds one typed attribute or opens a
 * group, and a group's end tag closes it again. Depth follows the open groups and is reset per
 * call. The walk ends at the block's end tag, at the end of the text, or when groups nest too
 * deep.
 */
#include "core/io/CXMLAttributesReader.h"

#include <cwchar>

#include "core/attributes/AttributeText.h"
#include "core/attributes/IAttributes.h"
#include "core/StringConversions.h"
#include "core/os.h"

namespace pelune
{
namespace io
{

CXMLAttributesReader::CXMLAttributesReader(IXMLReader* reader, bool checkForElementName, const wchar_t* elementName)
	: Reader(reader), ElementCheck(checkForElementName), ElementName(elementName), Depth(0)
{
	if (Reader)
		Reader->grab();
}

CXMLAttributesReader::~CXMLAttributesReader()
{
	if (Reader)
		Reader->drop();
}

bool CXMLAttributesReader::read(IAttributes* attributes)
{
	if (!attributes)
		return false;
	// Cleared before the element check, so a failed check leaves the list empty and a null reader
	// succeeds with no attributes.
	attributes->clear();
	Depth = 0;
	if (!Reader)
		return true;

	const wchar_t* blockName = ElementName ? ElementName : L"attributes";
	if (ElementCheck && std::wcscmp(Reader->getNodeName(), blockName) != 0)
		return false;

	while (Reader->read())
	{
		switch (Reader->getNodeType())
		{
		case EXNT_START:
			if (!readAttributeFromXML(attributes))
				return false;
			break;
		case EXNT_END:
			// End nodes of plain attribute elements arrive here too and are passed over. A
			// self-closed group still pops, because CXMLReaderImpl reports an end node for it as
			// well.
			if (std::wcscmp(Reader->getNodeName(), blockName) == 0)
				return true;
			if (std::wcscmp(Reader->getNodeName(), L"group") == 0)
			{
				attributes->pop();
				if (Depth > 0)
					--Depth;
			}
			break;
		default:
			break;
		}
	}
	return true;
}

bool CXMLAttributesReader::readAttributeFromXML(IAttributes* attributes)
{
	const core::stringc name = core::stringw2stringc(Reader->getAttributeValue(L"name"));
	const wchar_t* value = Reader->getAttributeValue(L"value");
	const wchar_t* element = Reader->getNodeName();
	// n points into name, which must stay alive to the end of the method.
	const char* n = name.c_str();

	if (std::wcscmp(element, L"group") == 0)
	{
		// Depth counts the groups already open: the 256th nested group sees 255 and opens, the
		// 257th sees 256 and stops the whole read.
		if (Depth >= MaxGroupDepth)
		{
			os::Printer::log("Attribute groups nest too deep", ELL_ERROR);
			return false;
		}
		++Depth;
		attributes->push(n);
	}
	else if (std::wcscmp(element, L"enum") == 0)
		attributes->addEnum(n, core::stringw2stringc(value).c_str(), 0, false);
	else if (std::wcscmp(element, L"color") == 0)
		attributes->addStringAsColor(n, value, false);
	else if (std::wcscmp(element, L"colorf") == 0)
		attributes->addStringAsColorf(n, value, false);
	else if (std::wcscmp(element, L"float") == 0)
		attributes->addStringAsFloat(n, value, false);
	else if (std::wcscmp(element, L"int") == 0)
		attributes->addStringAsInt(n, value, false);
	else if (std::wcscmp(element, L"bool") == 0)
		attributes->addStringAsBool(n, value, false);
	else if (std::wcscmp(element, L"string") == 0)
		attributes->addString(n, value ? value : L"", false);
	else if (std::wcscmp(element, L"texture") == 0)
		attributes->addStringAsTexture(n, value, false);
	else if (std::wcscmp(element, L"vector3d") == 0)
		attributes->addStringAsVector3d(n, value, false);
	else if (std::wcscmp(element, L"vector4d") == 0)
		attributes->addStringAsVector4d(n, value, false);
	else if (std::wcscmp(element, L"position") == 0)
		attributes->addStringAsPosition2d(n, value, false);
	else if (std::wcscmp(element, L"rect") == 0)
		attributes->addStringAsRect(n, value, false);
	else if (std::wcscmp(element, L"matrix") == 0)
		attributes->addStringAsMatrix(n, value, false);
	else if (std::wcscmp(element, L"quaternion") == 0)
		attributes->addStringAsQuaternion(n, value, false);
	else if (std::wcscmp(element, L"box3d") == 0)
		attributes->addStringAsBox3d(n, value, false);
	else if (std::wcscmp(element, L"plane") == 0)
		attributes->addStringAsPlane3d(n, value, false);
	else if (std::wcscmp(element, L"triangle") == 0)
		attributes->addStringAsTriangle3d(n, value, false);
	else if (std::wcscmp(element, L"line2d") == 0)
		attributes->addStringAsLine2d(n, value, false);
	else if (std::wcscmp(element, L"line3d") == 0)
		attributes->addStringAsLine3d(n, value, false);
	else if (std::wcscmp(element, L"stringwarray") == 0)
	{
		// The count cannot exceed the attributes present; absent entries are left out.
		s32 count = Reader->getAttributeValueAsInt(L"count");
		// A count of 1000 on an element with five attributes loops five times. When all entries
		// are present the cap cuts nothing, as name and count are attributes too.
		if (count > Reader->getAttributeCount())
			count = Reader->getAttributeCount();
		core::array_stringw entries;
		for (s32 i = 0; i < count; ++i)
		{
			const core::stringw key = L"value" + core::stringc2stringw(detail::intToString(i));
			// Entries close up: with a count of 3 and just value0 and value2 present, the array
			// holds two strings.
			if (const wchar_t* entry = Reader->getAttributeValue(key.c_str()))
				entries.push_back(entry);
		}
		attributes->addArray(n, entries, false);
	}
	// An element of an unknown kind adds nothing and is no error.
	return true;
}

} // namespace io
} // namespace pelune
