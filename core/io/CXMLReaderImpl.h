#ifndef PELUNE_IO_CXMLREADERIMPL_H
#define PELUNE_IO_CXMLREADERIMPL_H

#include <string>
#include <vector>

#include "core/SAllocator.h"
#include "core/io/IFileReadCallBack.h"
#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace io
{

//! The pull reader: the whole text is read and converted to char_type at construction.
//! Names, values, text, comments and CDATA are cut out of that text in place (terminated
//! and decoded where they lie), so they stay valid for the reader's life.
//! Instantiated for char (8-bit reader) and wchar_t (wide reader).
template <class char_type, class super_class>
class CXMLReaderImpl : public IZarXMLReader<char_type, super_class>
{
public:
	typedef std::basic_string<char_type, std::char_traits<char_type>, core::SAllocator<char_type> > string_type;

	//! Reads the whole text from callback; deletes the callback when deleteCallBack is set.
	CXMLReaderImpl(IFileReadCallBack* callback, bool deleteCallBack = true);
	~CXMLReaderImpl() override;

	bool read() override;
	bool readToNextElement() override;
	E_XML_NODE_TYPE getNodeType() const override { return CurrentNodeType; }

	int getAttributeCount() const override { return static_cast<int>(AttributeCount); }
	const char_type* getAttributeName(int idx) const override
	{
		return static_cast<unsigned>(idx) < AttributeCount ? Attributes[idx].Name : 0;
	}
	const char_type* getAttributeValue(int idx) const override
	{
		return static_cast<unsigned>(idx) < AttributeCount ? Attributes[idx].Value : 0;
	}
	const char_type* getAttributeValue(const char_type* name) const override;
	const char_type* getAttributeValueSafe(const char_type* name) const override;
	int getAttributeValueAsInt(const char_type* name) const override;
	int getAttributeValueAsInt(int idx) const override;
	float getAttributeValueAsFloat(const char_type* name) const override;
	float getAttributeValueAsFloat(int idx) const override;

	const char_type* getNodeName() const override { return NodeName; }
	const char_type* getNodeData() const override { return NodeName; }
	bool isEmptyElement() const override { return IsEmptyElement; }

	E_XML_TEXT_FORMAT getSourceFormat() const override { return SourceFormat; }
	E_XML_TEXT_FORMAT getParserFormat() const override { return TargetFormat; }

private:
	struct SAttribute
	{
		const char_type* Name;
		const char_type* Value;
	};

	CXMLReaderImpl(const CXMLReaderImpl&) = delete;
	CXMLReaderImpl& operator=(const CXMLReaderImpl&) = delete;

	void readFile(IFileReadCallBack* callback);
	void convertTextData(void* buffer, int size);
	template <class src_char_type>
	void convertUnits(void* buffer, int size);

	bool parseCurrentNode();
	bool setText(char_type* start, char_type* end, char_type* firstEntity);
	void parseOpeningXMLElement();
	void parseClosingXMLElement();
	void ignoreDefinition();
	bool parseCDATA();
	void parseComment();
	SAttribute& appendAttribute();
	//! Decodes [firstEntity, end), whose first '&' is at firstEntity; returns the new end.
	char_type* replaceSpecialCharacters(char_type* firstEntity, char_type* end) const;
	const SAttribute* getAttributeByName(const char_type* name) const;

	void* TextData; // owned block holding the text
	char_type* P; // next character to parse
	char_type* TextBegin;
	s32 TextSize; // characters from TextBegin, the terminating zeros included
	char_type* TextLast; // the last of them; a node starts before it

	E_XML_NODE_TYPE CurrentNodeType;
	E_XML_TEXT_FORMAT SourceFormat;
	E_XML_TEXT_FORMAT TargetFormat;

	const char_type* NodeName; // into the text, or EmptyString
	string_type EmptyString;
	bool IsEmptyElement;
	bool TagPending; // P is on the terminator of a text node, which was a '<'

	// Slots are reused from node to node; only the first AttributeCount are current.
	std::vector<SAttribute, core::SAllocator<SAttribute> > Attributes;
	std::size_t AttributeCount;
};

extern template class CXMLReaderImpl<char, IReferenceCounted>;
extern template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

} // namespace io
} // namespace pelune

#endif
