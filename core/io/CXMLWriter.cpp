#include "core/io/CXMLWriter.h"

#include <cwchar>
#include <new>

#include "core/MemoryHooks.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"

namespace pelune
{
namespace io
{

namespace
{

struct SXMLWSChar
{
	wchar_t Character;
	const wchar_t* Escape;
};

const SXMLWSChar XMLWSChar[] = {{L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {0, 0}};

} // namespace

CXMLWriter::CXMLWriter(IWriteFile* file) : File(file), Tabs(0), TextWrittenLast(false), WriteError(false)
{
	if (File)
		File->grab();
}

CXMLWriter::~CXMLWriter()
{
	if (File)
		File->drop();
}

void CXMLWriter::reportError(const char* what)
{
	// One line per writer: a full disk fails every later write too.
	if (!WriteError)
		os::Printer::log(what, File->getFileName(), ELL_ERROR);
	WriteError = true;
}

void CXMLWriter::writeBytes(const void* data, u32 size)
{
	if (File->write(data, size) != static_cast<s32>(size))
		reportError("Could not write XML file");
}

void CXMLWriter::write(const wchar_t* text, std::size_t length)
{
	writeBytes(text, static_cast<u32>(length * sizeof(wchar_t)));
}

void CXMLWriter::write(const wchar_t* text) { write(text, std::wcslen(text)); }

void CXMLWriter::writeTabs()
{
	for (s32 i = 0; i < Tabs; ++i)
		write(L"\t", 1);
}

void CXMLWriter::writeXMLHeader()
{
	if (!File)
		return;
	const u32 bom = 0xFEFF;
	const u8 bytes[4] = {static_cast<u8>(bom & 0xFF), static_cast<u8>((bom >> 8) & 0xFF), 0, 0};
	writeBytes(bytes, 4);
	write(L"<?xml version=\"1.0\"?>");
	writeLineBreak();
	TextWrittenLast = false;
}

bool CXMLWriter::beginElement(const wchar_t* name)
{
	if (!File || !name)
		return false;
	writeTabs();
	write(L"<", 1);
	write(name);
	return true;
}

void CXMLWriter::endStartTag(bool empty)
{
	if (empty)
		write(L" />", 3);
	else
	{
		write(L">", 1);
		++Tabs;
	}
	TextWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
	const wchar_t* attr1Value, const wchar_t* attr2Name, const wchar_t* attr2Value, const wchar_t* attr3Name,
	const wchar_t* attr3Value, const wchar_t* attr4Name, const wchar_t* attr4Value, const wchar_t* attr5Name,
	const wchar_t* attr5Value)
{
	if (!beginElement(name))
		return;
	writeAttribute(attr1Name, attr1Value);
	writeAttribute(attr2Name, attr2Value);
	writeAttribute(attr3Name, attr3Value);
	writeAttribute(attr4Name, attr4Value);
	writeAttribute(attr5Name, attr5Value);
	endStartTag(empty);
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const stringw_array& names,
	const stringw_array& values)
{
	if (!beginElement(name))
		return;
	for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
		writeAttribute(names[i].c_str(), values[i].c_str());
	endStartTag(empty);
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
	if (!File || !name || !value)
		return;
	write(L" ", 1);
	write(name);
	write(L"=\"", 2);
	writeText(value);
	write(L"\"", 1);
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
	if (!File || !comment)
		return;
	write(L"<!--", 4);
	writeText(comment);
	write(L"-->", 3);
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
	if (!File || !name)
		return;
	--Tabs;
	if (Tabs > 0 && !TextWrittenLast)
		writeTabs();
	write(L"</", 2);
	write(name);
	write(L">", 1);
	File->flush();
	TextWrittenLast = false;
}

void CXMLWriter::writeText(const wchar_t* text)
{
	if (!File || !text)
		return;
	core::stringw s;
	s.reserve(std::wcslen(text));
	for (const wchar_t* p = text; *p; ++p)
	{
		const SXMLWSChar* e = XMLWSChar;
		while (e->Character && e->Character != *p)
			++e;
		if (e->Character)
			s += e->Escape;
		else
			s += *p;
	}
	write(s.data(), s.size());
	TextWrittenLast = true;
}

void CXMLWriter::writeLineBreak()
{
	if (!File)
		return;
	write(L"\n", 1);
}

IXMLWriter* createXMLWriter(IWriteFile* file) { return new (memory::EMH_DEFAULT) CXMLWriter(file); }

} // namespace io
} // namespace pelune
