#ifndef PELUNE_IO_CXMLWRITER_H
#define PELUNE_IO_CXMLWRITER_H

#include "core/io/IXMLWriter.h"

namespace pelune
{
namespace io
{

//! XML as UTF-32 little-endian: one 32-bit unit per character, tab-indented by depth.
class CXMLWriter : public IXMLWriter
{
public:
	explicit CXMLWriter(IWriteFile* file);
	~CXMLWriter() override;

	void writeXMLHeader() override;
	void writeElement(const wchar_t* name, bool empty = false, const wchar_t* attr1Name = 0,
		const wchar_t* attr1Value = 0, const wchar_t* attr2Name = 0, const wchar_t* attr2Value = 0,
		const wchar_t* attr3Name = 0, const wchar_t* attr3Value = 0, const wchar_t* attr4Name = 0,
		const wchar_t* attr4Value = 0, const wchar_t* attr5Name = 0, const wchar_t* attr5Value = 0) override;
	void writeElement(const wchar_t* name, bool empty, const stringw_array& names,
		const stringw_array& values) override;
	void writeComment(const wchar_t* comment) override;
	void writeClosingTag(const wchar_t* name) override;
	void writeText(const wchar_t* text) override;
	void writeLineBreak() override;
	bool hasWriteError() const override { return WriteError; }

	//! " name=\"value\"" with the value escaped; nothing when either is null.
	void writeAttribute(const wchar_t* name, const wchar_t* value);

private:
	CXMLWriter(const CXMLWriter&) = delete;
	CXMLWriter& operator=(const CXMLWriter&) = delete;

	void writeBytes(const void* data, u32 size);
	void write(const wchar_t* text, std::size_t length);
	void write(const wchar_t* text);
	void writeTabs();
	//! Indents and writes "<name"; false (nothing written) without a file or name.
	bool beginElement(const wchar_t* name);
	//! Closes the start tag, entering the element unless it is empty.
	void endStartTag(bool empty);
	void reportError(const char* what);

	IWriteFile* File;
	s32 Tabs;
	bool TextWrittenLast;
	bool WriteError;
};

} // namespace io
} // namespace pelune

#endif
