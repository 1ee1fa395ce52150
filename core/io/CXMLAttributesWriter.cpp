/*
 * Turns an attribute list into nested XML elements. write wraps the block in its outer element and
 * leaves the content to writeGroup, which writes the current group's attributes first and then
 * calls itself for the child groups. The list itself carries the current group as state, so the
 * recursion has to restore it on the way back.
 */
#include "core/io/CXMLAttributesWriter.h"

#include "core/attributes/AttributeText.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IXMLWriter.h"
#include "core/StringConversions.h"

namespace pelune
{
namespace io
{

CXMLAttributesWriter::CXMLAttributesWriter(IXMLWriter* writer, bool writeXMLHeader, const wchar_t* elementName)
	: Writer(writer), WriteHeader(writeXMLHeader), ElementName(elementName)
{
	if (Writer)
		Writer->grab();
}

CXMLAttributesWriter::~CXMLAttributesWriter()
{
	if (Writer)
		Writer->drop();
}

bool CXMLAttributesWriter::write(IAttributes* attributes)
{
	if (!Writer || !attributes)
		return false;
	const wchar_t* blockName = ElementName ? ElementName : L"attributes";
	if (WriteHeader)
		Writer->writeXMLHeader();
	Writer->writeElement(blockName, false);
	Writer->writeLineBreak();
	writeGroup(attributes);
	Writer->writeClosingTag(blockName);
	Writer->writeLineBreak();
	// Write errors are checked once, after the whole block has been sent.
	return !Writer->hasWriteError();
}

void CXMLAttributesWriter::writeGroup(IAttributes* attributes)
{
	// The name is copied before the child loop moves the current group, and the same copy decides
	// on the closing tag, so opening and closing match. An unnamed group adds no element of its
	// own.
	const core::stringw groupName = core::stringc2stringw(attributes->getGroupName());
	if (!groupName.empty())
	{
		Writer->writeElement(L"group", false, L"name", groupName.c_str());
		Writer->writeLineBreak();
	}

	for (s32 i = 0; i < attributes->getAttributeCount(); ++i)
	{
		const core::stringw name = core::stringc2stringw(attributes->getAttributeName(i));
		// An array becomes one element: entries "a" and "b" give name, count="2", value0="a" and
		// value1="b".
		if (attributes->getAttributeType(i) == EAK_STRINGWARRAY)
		{
			const core::array_stringw entries = attributes->getArray(i);
			stringw_array names;
			stringw_array values;
			names.push_back(L"name");
			values.push_back(name);
			names.push_back(L"count");
			values.push_back(core::stringc2stringw(detail::intToString(static_cast<s32>(entries.size()))));
			for (std::size_t e = 0; e < entries.size(); ++e)
			{
				names.push_back(L"value" + core::stringc2stringw(detail::intToString(static_cast<s32>(e))));
				values.push_back(entries[e]);
			}
			Writer->writeElement(attributes->getAttributeTypeString(i), true, names, values);
		}
		else
		{
			const core::stringw value = attributes->getStringW(i);
			Writer->writeElement(attributes->getAttributeTypeString(i), true, L"name", name.c_str(), L"value",
				value.c_str());
		}
		Writer->writeLineBreak();
	}

	const s32 groups = attributes->getGroupsCount();
	for (s32 j = 0; j < groups; ++j)
	{
		if (!attributes->setGroup(static_cast<u32>(j)))
			break;
		writeGroup(attributes);
		// Returns to the parent, so that the next index is again looked up among this group's
		// children.
		attributes->pop();
	}

	if (!groupName.empty())
	{
		Writer->writeClosingTag(L"group");
		Writer->writeLineBreak();
	}
}

} // namespace io
} // namespace pelune
