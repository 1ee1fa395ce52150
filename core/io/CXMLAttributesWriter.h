#ifndef PELUNE_IO_CXMLATTRIBUTESWRITER_H
#define PELUNE_IO_CXMLATTRIBUTESWRITER_H

#include "core/io/IAttributesWriter.h"

namespace pelune
{
namespace io
{

class IXMLWriter;

//! Writes an attribute list as an "attributes" block through an XML writer.
class CXMLAttributesWriter : public IAttributesWriter
{
public:
	//! With writeXMLHeader the block starts with the byte-order mark and declaration.
	//! elementName is not copied; null means "attributes".
	CXMLAttributesWriter(IXMLWriter* writer, bool writeXMLHeader, const wchar_t* elementName = 0);
	~CXMLAttributesWriter() override;

	//! Writes the current group and its children; false when the file reported a failed write.
	bool write(IAttributes* attributes) override;

private:
	CXMLAttributesWriter(const CXMLAttributesWriter&) = delete;
	CXMLAttributesWriter& operator=(const CXMLAttributesWriter&) = delete;

	void writeGroup(IAttributes* attributes);

	IXMLWriter* Writer;
	bool WriteHeader;
	const wchar_t* ElementName;
};

} // namespace io
} // namespace pelune

#endif
