#ifndef PELUNE_IO_CXMLATTRIBUTESREADER_H
#define PELUNE_IO_CXMLATTRIBUTESREADER_H

#include "core/io/IAttributesReader.h"
#include "core/io/IZarXMLReader.h"

namespace pelune
{
namespace io
{

//! Reads an "attributes" block (one element per attribute, "group" elements for nested
//! groups) from a wide XML reader, leaving the reader on the block's end tag.
class CXMLAttributesReader : public IAttributesReader
{
public:
	//! With checkForElementName the reader must stand on the block's element already.
	//! elementName is not copied; null means "attributes".
	CXMLAttributesReader(IXMLReader* reader, bool checkForElementName, const wchar_t* elementName = 0);
	~CXMLAttributesReader() override;

	//! Clears and fills attributes; false when the element check fails or the groups nest
	//! deeper than the reader accepts.
	bool read(IAttributes* attributes) override;

	//! Deepest group nesting accepted.
	static const int MaxGroupDepth = 256;

private:
	CXMLAttributesReader(const CXMLAttributesReader&) = delete;
	CXMLAttributesReader& operator=(const CXMLAttributesReader&) = delete;

	//! False when a group would nest too deep.
	bool readAttributeFromXML(IAttributes* attributes);

	IXMLReader* Reader;
	bool ElementCheck;
	const wchar_t* ElementName;
	int Depth;
};

} // namespace io
} // namespace pelune

#endif
