#ifndef PELUNE_IO_IZARXMLREADER_H
#define PELUNE_IO_IZARXMLREADER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace io
{

class IReadFile;

enum E_XML_NODE_TYPE
{
	EXNT_NONE = 0,
	EXNT_START = 1,
	EXNT_END = 2,
	EXNT_TEXT = 3,
	EXNT_COMMENT = 4,
	EXNT_CDATA = 5,
	EXNT_INSTRUCTION = 6
};

enum E_XML_TEXT_FORMAT
{
	EXTF_ASCII = 0,
	EXTF_UTF8 = 1,
	EXTF_UTF16_BE = 2,
	EXTF_UTF16_LE = 3,
	EXTF_UTF32_BE = 4,
	EXTF_UTF32_LE = 5
};

//! Pull reader over one XML text: each read() moves to the next node. Returned strings
//! belong to the reader and stay valid until the next read() or its destruction.
template <class char_type, class super_class>
class IZarXMLReader : public super_class
{
public:
	//! Moves to the next node; false at the end of the text.
	virtual bool read() = 0;
	//! Reads until an element start (true) or the end of the text (false).
	virtual bool readToNextElement() = 0;
	virtual E_XML_NODE_TYPE getNodeType() const = 0;

	//! Attributes of the last element start.
	virtual int getAttributeCount() const = 0;
	//! Null when idx is out of range.
	virtual const char_type* getAttributeName(int idx) const = 0;
	virtual const char_type* getAttributeValue(int idx) const = 0;
	//! First attribute of that name; null when none matches.
	virtual const char_type* getAttributeValue(const char_type* name) const = 0;
	//! As getAttributeValue, but an empty string when none matches.
	virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
	//! The float value truncated toward zero and saturated to the int range.
	virtual int getAttributeValueAsInt(const char_type* name) const = 0;
	virtual int getAttributeValueAsInt(int idx) const = 0;
	//! By name through the C library's atof, by index through the engine's fast parse.
	virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
	virtual float getAttributeValueAsFloat(int idx) const = 0;

	//! Element name, or the text of a text, comment or CDATA node.
	virtual const char_type* getNodeName() const = 0;
	virtual const char_type* getNodeData() const = 0;
	//! True while the current element start was written as an empty-element tag.
	virtual bool isEmptyElement() const = 0;

	virtual E_XML_TEXT_FORMAT getSourceFormat() const = 0;
	virtual E_XML_TEXT_FORMAT getParserFormat() const = 0;
};

typedef IZarXMLReader<wchar_t, IReferenceCounted> IXMLReader;
typedef IZarXMLReader<char, IReferenceCounted> IXMLReaderUTF8;

//! Wide reader over the whole file (the file may be dropped at once); null for a null file.
IXMLReader* createIXMLReader(IReadFile* file);
//! 8-bit reader over the whole file; null for a null file.
IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file);

} // namespace io
} // namespace pelune

#endif
