#include "core/io/CXMLReaderImpl.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/MemoryHooks.h"
#include "core/byteswap.h"
#include "core/coreMath.h"
#include "core/io/CZarXMLFileReadCallBack.h"
#include "core/StringConversions.h"
#include "core/fast_atof.h"
#include "core/os.h"

namespace pelune
{
namespace io
{

namespace
{

template <class T>
inline bool isWhiteSpace(T c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isLittleEndianClass(E_XML_TEXT_FORMAT f) { return f != EXTF_UTF16_BE && f != EXTF_UTF32_BE; }

template <class string_type>
inline core::stringc narrowed(const string_type& s);

template <>
inline core::stringc narrowed(const std::basic_string<char, std::char_traits<char>, core::SAllocator<char> >& s)
{
	return s;
}

template <>
inline core::stringc narrowed(const core::stringw& s)
{
	return core::string2stringc(s);
}

template <class T>
inline T unitOf(u16 v);
template <>
inline char unitOf<char>(u16 v) { return static_cast<char>(v & 0xFF); }
template <>
inline wchar_t unitOf<wchar_t>(u16 v) { return static_cast<wchar_t>(v); }

template <class T>
inline T unitOf(u32 v);
template <>
inline char unitOf<char>(u32 v) { return static_cast<char>(v & 0xFF); }
template <>
inline wchar_t unitOf<wchar_t>(u32 v) { return static_cast<wchar_t>(v); }

} // namespace

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::CXMLReaderImpl(IFileReadCallBack* callback, bool deleteCallBack)
	: TextData(0), P(0), TextBegin(0), TextSize(0), CurrentNodeType(EXNT_NONE), SourceFormat(EXTF_ASCII),
	  TargetFormat(sizeof(char_type) == 1 ? EXTF_UTF8 : EXTF_UTF32_LE), IsEmptyElement(false), AttributeCount(0)
{
	if (!callback)
		return;
	readFile(callback);
	if (deleteCallBack)
		delete callback;
	createSpecialCharacterList();
	P = TextBegin;
}

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::~CXMLReaderImpl()
{
	PeluneFree(TextData);
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::readFile(IFileReadCallBack* callback)
{
	int size = callback->getSize();
	if (size < 0)
		return;
	if (size > INT_MAX - 16)
	{
		os::Printer::log("XML text too large", ELL_ERROR);
		return;
	}
	// Four zero bytes follow the text; the block is rounded to whole 32-bit units.
	const std::size_t blockSize = (static_cast<std::size_t>(size) + 4 + 3) & ~static_cast<std::size_t>(3);
	void* buffer = PeluneAlloc(blockSize, memory::EMH_DEFAULT);
	if (!buffer)
	{
		os::Printer::log("Out of memory reading XML text", ELL_ERROR);
		return;
	}
	int got = size > 0 ? callback->read(buffer, size) : 0;
	if (got > size)
		got = size;
	if (got <= 0)
	{
		PeluneFree(buffer);
		return;
	}
	if (got < size)
	{
		os::Printer::log("XML text read short", ELL_WARNING);
		size = got;
	}
	std::memset(static_cast<char*>(buffer) + size, 0, blockSize - static_cast<std::size_t>(size));
	convertTextData(buffer, size);
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::convertTextData(void* buffer, int size)
{
	const unsigned char* b = static_cast<const unsigned char*>(buffer);
	if (b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
		SourceFormat = EXTF_UTF32_BE;
	else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
		SourceFormat = EXTF_UTF32_LE;
	else if (b[0] == 0xFE && b[1] == 0xFF)
		SourceFormat = EXTF_UTF16_BE;
	else if (b[0] == 0xFF && b[1] == 0xFE)
		SourceFormat = EXTF_UTF16_LE;
	else
		SourceFormat = EXTF_ASCII;

	switch (SourceFormat)
	{
	case EXTF_UTF16_BE:
	case EXTF_UTF16_LE:
		convertUnits<u16>(buffer, size);
		break;
	case EXTF_UTF32_BE:
	case EXTF_UTF32_LE:
		convertUnits<u32>(buffer, size);
		break;
	default:
		if (sizeof(char_type) == 1)
		{
			TextData = buffer;
			TextBegin = static_cast<const char_type*>(buffer);
			TextSize = size + 4;
		}
		else
		{
			const std::size_t n = static_cast<std::size_t>(size) + 4;
			char_type* text = static_cast<char_type*>(PeluneAlloc(n * sizeof(char_type), memory::EMH_DEFAULT));
			if (text)
			{
				const signed char* s = static_cast<const signed char*>(buffer);
				for (std::size_t i = 0; i < n; ++i)
					text[i] = static_cast<char_type>(s[i]);
				TextData = text;
				TextBegin = text;
				TextSize = static_cast<s32>(n);
			}
			PeluneFree(buffer);
		}
		break;
	}
}

template <class char_type, class super_class>
template <class src_char_type>
void CXMLReaderImpl<char_type, super_class>::convertUnits(void* buffer, int size)
{
	const std::size_t w = sizeof(src_char_type);
	const std::size_t n = (static_cast<std::size_t>(size) + 4) / w - 1;
	src_char_type* units = reinterpret_cast<src_char_type*>(static_cast<char*>(buffer) + w);
	if (n == 0)
	{
		PeluneFree(buffer);
		return;
	}
	if (isLittleEndianClass(SourceFormat) != isLittleEndianClass(TargetFormat))
		for (std::size_t i = 0; i < n && units[i]; ++i)
			units[i] = os::byteswap(units[i]);
	// A trailing partial unit is cut so that the text always ends with a zero.
	units[n - 1] = 0;

	if (sizeof(src_char_type) == sizeof(char_type))
	{
		TextData = buffer;
		TextBegin = reinterpret_cast<const char_type*>(units);
		TextSize = static_cast<s32>(n);
		return;
	}
	char_type* text = static_cast<char_type*>(PeluneAlloc(n * sizeof(char_type), memory::EMH_DEFAULT));
	if (text)
	{
		for (std::size_t i = 0; i < n; ++i)
			text[i] = unitOf<char_type>(units[i]);
		TextData = text;
		TextBegin = text;
		TextSize = static_cast<s32>(n);
	}
	else
	{
		os::Printer::log("Out of memory reading XML text", ELL_ERROR);
	}
	PeluneFree(buffer);
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::createSpecialCharacterList()
{
	static const char* const entities[5] = {"&amp;", "<lt;", ">gt;", "\"quot;", "'apos;"};
	SpecialCharacters.reserve(5);
	for (const char* e : entities)
	{
		string_type s;
		for (; *e; ++e)
			s += static_cast<char_type>(*e);
		SpecialCharacters.push_back(s);
	}
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::read()
{
	if (IsEmptyElement)
	{
		CurrentNodeType = EXNT_END;
		IsEmptyElement = false;
		AttributeCount = 0;
		return true;
	}
	if (P && (P - TextBegin) < TextSize - 1 && *P != 0)
		return parseCurrentNode();
	return false;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readToNextElement()
{
	while (read())
		if (CurrentNodeType == EXNT_START)
			return true;
	return false;
}

// Every scan below stops at a zero character: the text always ends with one.
template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::parseCurrentNode()
{
	const char_type* start = P;
	while (*P != '<' && *P)
		++P;
	if (!*P)
		return false;
	if (P != start && setText(start, P))
		return true;

	++P;
	switch (*P)
	{
	case '/':
		parseClosingXMLElement();
		break;
	case '?':
		ignoreDefinition();
		break;
	case '!':
		if (!parseCDATA())
			parseComment();
		break;
	default:
		parseOpeningXMLElement();
		break;
	}
	return true;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::setText(const char_type* start, const char_type* end)
{
	// Short runs of whitespace between tags are not text.
	if (end - start < 3)
	{
		bool onlyWhiteSpace = true;
		for (const char_type* q = start; q != end; ++q)
			if (!isWhiteSpace(*q))
				onlyWhiteSpace = false;
		if (onlyWhiteSpace)
			return false;
	}
	replaceSpecialCharacters(start, end, NodeName);
	CurrentNodeType = EXNT_TEXT;
	return true;
}

template <class char_type, class super_class>
typename CXMLReaderImpl<char_type, super_class>::SAttribute& CXMLReaderImpl<char_type, super_class>::appendAttribute()
{
	if (AttributeCount == Attributes.size())
		Attributes.emplace_back();
	return Attributes[AttributeCount++];
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseOpeningXMLElement()
{
	CurrentNodeType = EXNT_START;
	IsEmptyElement = false;
	AttributeCount = 0;

	const char_type* startName = P;
	while (*P != '>' && !isWhiteSpace(*P) && *P)
		++P;
	const char_type* endName = P;

	while (*P != '>')
	{
		if (!*P)
			break;
		if (isWhiteSpace(*P))
		{
			++P;
			continue;
		}
		if (*P == '/')
		{
			++P;
			IsEmptyElement = true;
			break;
		}

		const char_type* attributeNameBegin = P;
		while (!isWhiteSpace(*P) && *P != '=' && *P)
			++P;
		if (!*P)
			return;
		const char_type* attributeNameEnd = P;
		++P;

		while (*P != '"' && *P != '\'' && *P)
			++P;
		if (!*P)
			return;
		const char_type quote = *P;
		++P;
		const char_type* valueBegin = P;
		while (*P != quote && *P)
			++P;
		if (!*P)
			return;
		const char_type* valueEnd = P;
		++P;

		SAttribute& a = appendAttribute();
		a.Name.assign(attributeNameBegin, attributeNameEnd);
		replaceSpecialCharacters(valueBegin, valueEnd, a.Value);
	}

	if (endName > startName && *(endName - 1) == '/')
	{
		--endName;
		IsEmptyElement = true;
	}
	NodeName.assign(startName, endName);
	if (*P)
		++P;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseClosingXMLElement()
{
	CurrentNodeType = EXNT_END;
	IsEmptyElement = false;
	AttributeCount = 0;

	++P;
	const char_type* begin = P;
	while (*P != '>' && *P)
		++P;
	NodeName.assign(begin, P);
	if (*P)
		++P;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::ignoreDefinition()
{
	CurrentNodeType = EXNT_INSTRUCTION;
	while (*P != '>' && *P)
		++P;
	if (*P)
		++P;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::parseCDATA()
{
	if (*(P + 1) != '[')
		return false;
	CurrentNodeType = EXNT_CDATA;

	// Step over "![CDATA[" without comparing it.
	for (int i = 0; i < 8; ++i)
	{
		if (!*P)
			return true;
		++P;
	}
	if (!*P)
		return true;

	const char_type* begin = P;
	while (*P)
	{
		if (P[0] == ']' && P[1] == ']' && P[2] == '>')
		{
			NodeName.assign(begin, P);
			P += 3;
			return true;
		}
		++P;
	}
	NodeName.clear();
	return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
	CurrentNodeType = EXNT_COMMENT;
	const char_type* bang = P;
	++P;
	int count = 1;
	while (*P)
	{
		if (*P == '<')
			++count;
		else if (*P == '>' && --count == 0)
			break;
		++P;
	}
	// The text runs from the third character after '!' to two before the final '>'
	// (or to the end of an unterminated comment).
	const char_type* begin = bang + 3;
	const char_type* end = *P ? P - 2 : P;
	if (begin > P)
		begin = P;
	if (end < begin)
		end = begin;
	NodeName.assign(begin, end);
	if (*P)
		++P;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::replaceSpecialCharacters(
	const char_type* begin, const char_type* end, string_type& out) const
{
	const char_type* pos = begin;
	while (pos != end && *pos != '&')
		++pos;
	if (pos == end)
	{
		out.assign(begin, end);
		return;
	}

	out.clear();
	const char_type* old = begin;
	while (pos != end && pos < end - 2)
	{
		bool matched = false;
		for (const string_type& entry : SpecialCharacters)
		{
			const std::size_t nameLength = entry.size() - 1;
			if (static_cast<std::size_t>(end - pos - 1) < nameLength)
				continue;
			if (std::char_traits<char_type>::compare(pos + 1, entry.data() + 1, nameLength) == 0)
			{
				out.append(old, pos);
				out += entry[0];
				pos += entry.size();
				matched = true;
				break;
			}
		}
		if (!matched)
		{
			out.append(old, pos + 1);
			++pos;
		}
		old = pos;
		while (pos != end && *pos != '&')
			++pos;
	}
	out.append(old, end);
}

template <class char_type, class super_class>
const typename CXMLReaderImpl<char_type, super_class>::SAttribute*
CXMLReaderImpl<char_type, super_class>::getAttributeByName(const char_type* name) const
{
	if (!name)
		return 0;
	const std::size_t length = std::char_traits<char_type>::length(name);
	for (std::size_t i = 0; i < AttributeCount; ++i)
	{
		const string_type& n = Attributes[i].Name;
		if (n.size() == length && std::char_traits<char_type>::compare(n.data(), name, length) == 0)
			return &Attributes[i];
	}
	return 0;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeName(int idx) const
{
	if (static_cast<unsigned>(idx) >= AttributeCount)
		return 0;
	return Attributes[idx].Name.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int idx) const
{
	if (static_cast<unsigned>(idx) >= AttributeCount)
		return 0;
	return Attributes[idx].Value.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(const char_type* name) const
{
	const SAttribute* a = getAttributeByName(name);
	return a ? a->Value.c_str() : 0;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueSafe(const char_type* name) const
{
	const SAttribute* a = getAttributeByName(name);
	return a ? a->Value.c_str() : EmptyString.c_str();
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(const char_type* name) const
{
	return core::truncateToInt(getAttributeValueAsFloat(name));
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(int idx) const
{
	return core::truncateToInt(getAttributeValueAsFloat(idx));
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(const char_type* name) const
{
	const SAttribute* a = getAttributeByName(name);
	if (!a)
		return 0.f;
	const double d = std::atof(narrowed(a->Value).c_str());
	if (d > FLT_MAX)
		return HUGE_VALF;
	if (d < -FLT_MAX)
		return -HUGE_VALF;
	return static_cast<float>(d);
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int idx) const
{
	if (static_cast<unsigned>(idx) >= AttributeCount)
		return 0.f;
	return core::fast_atof(narrowed(Attributes[idx].Value).c_str());
}

template class CXMLReaderImpl<char, IReferenceCounted>;
template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

IXMLReader* createIXMLReader(IReadFile* file)
{
	if (!file)
		return 0;
	CZarXMLFileReadCallBack* callback = new (memory::EMH_DEFAULT) CZarXMLFileReadCallBack(file);
	if (!callback)
		return 0;
	IXMLReader* reader = new (memory::EMH_DEFAULT) CXMLReaderImpl<wchar_t, IReferenceCounted>(callback, true);
	if (!reader)
		delete callback;
	return reader;
}

IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file)
{
	if (!file)
		return 0;
	CZarXMLFileReadCallBack* callback = new (memory::EMH_DEFAULT) CZarXMLFileReadCallBack(file);
	if (!callback)
		return 0;
	IXMLReaderUTF8* reader = new (memory::EMH_DEFAULT) CXMLReaderImpl<char, IReferenceCounted>(callback, true);
	if (!reader)
		delete callback;
	return reader;
}

} // namespace io
} // namespace pelune
