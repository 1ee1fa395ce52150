/*
 * Parses XML held in memory, for 8-bit and wide characters. The constructor loads the whole text,
 * converts it to the reader's character type and ends it with zeros; read then advances P node by
 * node. Names, values and texts are not copied: delimiters in the text are overwritten with zeros,
 * and NodeName and the attribute slots point into it, so those pointers last as long as the
 * reader. Most scans rely on the closing zeros instead of a length. Nothing checks that start and
 * end tags match.
 */
#include "core/io/CXMLReaderImpl.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Classes of the characters that end a name, looked up in one table.
enum E_CHARACTER_CLASS : unsigned char
{
	ECC_SPACE = 1,
	ECC_ENDS_ELEMENT_NAME = 2, // '>', whitespace or zero
	ECC_ENDS_ATTRIBUTE_NAME = 4 // '=', whitespace or zero
};

struct SCharacterClasses
{
	unsigned char Bits[256];
};

// Whitespace carries all three bits (7), zero 6, '>' 2 and '=' 4, so testing '=' for the end of an
// element name gives 4 & 2 = 0. Zero ends both kinds of name but is no whitespace, which stops the
// unbounded name scans at the end of the text.
constexpr SCharacterClasses makeCharacterClasses()
{
	SCharacterClasses c = {};
	const unsigned char spaceBits = ECC_SPACE | ECC_ENDS_ELEMENT_NAME | ECC_ENDS_ATTRIBUTE_NAME;
	c.Bits[static_cast<unsigned char>(' ')] = spaceBits;
	c.Bits[static_cast<unsigned char>('\t')] = spaceBits;
	c.Bits[static_cast<unsigned char>('\n')] = spaceBits;
	c.Bits[static_cast<unsigned char>('\r')] = spaceBits;
	c.Bits[0] = ECC_ENDS_ELEMENT_NAME | ECC_ENDS_ATTRIBUTE_NAME;
	c.Bits[static_cast<unsigned char>('>')] = ECC_ENDS_ELEMENT_NAME;
	c.Bits[static_cast<unsigned char>('=')] = ECC_ENDS_ATTRIBUTE_NAME;
	return c;
}

constexpr SCharacterClasses CharacterClasses = makeCharacterClasses();

//! Whether c is in one of the classes; wide characters past 255 are in none.
template <class T>
inline bool isIn(T c, unsigned char classes)
{
	// The unsigned form keeps a negative char from indexing before the table: byte 0xE9 is looked
	// up at 233.
	const auto u = static_cast<typename std::make_unsigned<T>::type>(c);
	return u < 256 && (CharacterClasses.Bits[u] & classes) != 0;
}

template <class T>
inline bool isWhiteSpace(T c)
{
	return isIn(c, ECC_SPACE);
}

// ASCII and UTF-8 count as little endian, so convertUnits swaps just the big-endian sources for
// the two targets the constructor sets.
inline bool isLittleEndianClass(E_XML_TEXT_FORMAT f) { return f != EXTF_UTF16_BE && f != EXTF_UTF32_BE; }

// The scans stop at a zero character as well: the text always ends with one. The 8-bit
// reader reads 16 characters at a time, which the zeros padding its text allow.
const std::size_t ScanPadding = 16;

//! The first a, b or zero from p.
template <class T>
inline T* findEither(T* p, T a, T b)
{
	while (*p != a && *p != b && *p)
		++p;
	return p;
}

#if defined(__SSE2__)
// Most runs end within a few characters, where a loop the branch predictor follows is
// sooner than waiting for a mask; longer ones go on 16 characters at a time.
template <>
inline char* findEither(char* p, char a, char b)
{
	const __m128i va = _mm_set1_epi8(a);
	const __m128i vb = _mm_set1_epi8(b);
	const __m128i zero = _mm_setzero_si128();
	for (char* first = p + 16; p != first; ++p)
		if (*p == a || *p == b || !*p)
			return p;
	for (;; p += 16)
	{
		const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
		const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, zero));
		const int mask = _mm_movemask_epi8(hit);
		// The lowest set bit is the earliest hit: matches at bytes 5 and 9 give a mask of 0x220,
		// and p + 5 is returned.
		if (mask)
			return p + __builtin_ctz(static_cast<unsigned>(mask));
	}
}
#endif

//! The first c or zero from p.
template <class T>
inline T* findOrZero(T* p, T c)
{
	return findEither(p, c, c);
}

//! The first c in [p, end), or end.
template <class T>
inline T* findIn(T* p, T* end, T c)
{
	while (p != end && *p != c)
		++p;
	return p;
}

template <>
inline char* findIn(char* p, char* end, char c)
{
	void* at = std::memchr(p, c, static_cast<std::size_t>(end - p));
	return at ? static_cast<char*>(at) : end;
}

template <>
inline wchar_t* findIn(wchar_t* p, wchar_t* end, wchar_t c)
{
	wchar_t* at = std::wmemchr(p, c, static_cast<std::size_t>(end - p));
	return at ? at : end;
}

//! The length of the entity at the '&' at p (which ends before end) and its character in
//! decoded; zero if none of the five starts there.
template <class T>
inline std::size_t entityLength(const T* p, const T* end, T& decoded)
{
	const std::size_t left = static_cast<std::size_t>(end - p);
	// Reading p[1] relies on the caller leaving at least three characters; the checks on left keep
	// the longer comparisons inside the range.
	switch (p[1])
	{
	case 'a':
		if (left >= 5 && p[2] == 'm' && p[3] == 'p' && p[4] == ';')
		{
			decoded = '&';
			return 5;
		}
		if (left >= 6 && p[2] == 'p' && p[3] == 'o' && p[4] == 's' && p[5] == ';')
		{
			decoded = '\'';
			return 6;
		}
		return 0;
	case 'l':
	case 'g':
		if (left >= 4 && p[2] == 't' && p[3] == ';')
		{
			decoded = p[1] == 'l' ? '<' : '>';
			return 4;
		}
		return 0;
	case 'q':
		if (left >= 6 && p[2] == 'u' && p[3] == 'o' && p[4] == 't' && p[5] == ';')
		{
			decoded = '"';
			return 6;
		}
		return 0;
	// Other references, numeric ones included, stay in the text as written.
	default:
		return 0;
	}
}

//! The 8-bit form of a value, for the number parsers.
inline const char* narrowed(const char* s, core::stringc&) { return s; }
inline const char* narrowed(const wchar_t* s, core::stringc& out)
{
	// The returned pointer belongs to out, so callers must keep it alive while they parse.
	out = core::stringw2stringc(s);
	return out.c_str();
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
	: TextData(0), P(0), TextBegin(0), TextSize(0), TextLast(0), CurrentNodeType(EXNT_NONE), SourceFormat(EXTF_ASCII),
	  TargetFormat(sizeof(char_type) == 1 ? EXTF_UTF8 : EXTF_UTF32_LE), NodeName(0),
	  IsEmptyElement(false), TagPending(false), AttributeCount(0)
{
	NodeName = EmptyString.c_str();
	if (!callback)
		return;
	readFile(callback);
	if (deleteCallBack)
		delete callback;
	P = TextBegin;
	// Points at the last closing zero: a 10-byte text read as 8-bit has TextSize 14 and TextLast
	// at index 13.
	if (TextBegin)
		TextLast = TextBegin + TextSize - 1;
}

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::~CXMLReaderImpl()
{
	// TextData is the start of the allocation; TextBegin may lie one unit further in, past a
	// byte-order mark.
	PeluneFree(TextData);
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::readFile(IFileReadCallBack* callback)
{
	int size = callback->getSize();
	if (size < 0)
		return;
	// Leaves room for the later size + 4, which is computed as an int.
	if (size > INT_MAX - 16)
	{
		os::Printer::log("XML text too large", ELL_ERROR);
		return;
	}
	// At least four zero bytes and the scan padding follow the text; the block is rounded to
	// whole 32-bit units.
	const std::size_t blockSize = (static_cast<std::size_t>(size) + 4 + ScanPadding + 3) & ~static_cast<std::size_t>(3);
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
	// The size is cut to what arrived before the clearing below, so the rest of the block reads as
	// zeros.
	if (got < size)
	{
		os::Printer::log("XML text read short", ELL_WARNING);
		size = got;
	}
	std::memset(static_cast<char*>(buffer) + size, 0, blockSize - static_cast<std::size_t>(size));
	// Ownership of the buffer passes on: it is kept as TextData or freed there.
	convertTextData(buffer, size);
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::convertTextData(void* buffer, int size)
{
	const unsigned char* b = static_cast<const unsigned char*>(buffer);
	// The 32-bit little-endian mark begins with the 16-bit one, FF FE, so the longer marks are
	// tested first.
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
			TextBegin = static_cast<char_type*>(buffer);
			TextSize = size + 4;
		}
		else
		{
			const std::size_t n = static_cast<std::size_t>(size) + 4;
			char_type* text = static_cast<char_type*>(PeluneAlloc(n * sizeof(char_type), memory::EMH_DEFAULT));
			if (text)
			{
				// Bytes are widened with their sign: 0xE9 becomes a value past 255 when taken as
				// unsigned, which isIn puts in no class, while its low byte stays 0xE9.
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
	// One unit is taken off for the byte-order mark. Ten bytes of UTF-16 give (10 + 4) / 2 - 1 = 6
	// units: four of text and two zeros.
	const std::size_t n = (static_cast<std::size_t>(size) + 4) / w - 1;
	src_char_type* units = reinterpret_cast<src_char_type*>(static_cast<char*>(buffer) + w);
	// Happens, for example, when the file is just FF FE: its zero padding makes it look like the
	// 32-bit mark, and (2 + 4) / 4 - 1 is 0.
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
		TextBegin = reinterpret_cast<char_type*>(units);
		TextSize = static_cast<s32>(n);
		return;
	}
	// The converted text is a new block, so it needs scan padding of its own, which TextSize
	// leaves out.
	char_type* text = static_cast<char_type*>(PeluneAlloc((n + ScanPadding) * sizeof(char_type), memory::EMH_DEFAULT));
	if (text)
	{
		for (std::size_t i = 0; i < n; ++i)
			text[i] = unitOf<char_type>(units[i]);
		std::fill(text + n, text + n + ScanPadding, char_type(0));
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
bool CXMLReaderImpl<char_type, super_class>::read()
{
	// A self-closed element is reported twice: the start node came from the last call, and this
	// one adds its end node without moving P or changing NodeName.
	if (IsEmptyElement)
	{
		CurrentNodeType = EXNT_END;
		IsEmptyElement = false;
		AttributeCount = 0;
		return true;
	}
	// Both are null without text.
	return P < TextLast && (*P != 0 || TagPending) && parseCurrentNode();
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readToNextElement()
{
	while (read())
		if (CurrentNodeType == EXNT_START)
			return true;
	return false;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::parseCurrentNode()
{
	// P stands on the '<' that ended the last text node and may now hold a zero, so searching for
	// it again would fail.
	if (TagPending)
		TagPending = false;
	else
	{
		char_type* start = P;
		// One scan finds the tag or the first entity; without an entity it equals the new P, which
		// tells setText that nothing needs decoding.
		char_type* entity = findEither(P, static_cast<char_type>('<'), static_cast<char_type>('&'));
		P = *entity == '&' ? findOrZero(entity, static_cast<char_type>('<')) : entity;
		// Text after the last tag produces no node.
		if (!*P)
			return false;
		if (P != start && setText(start, P, entity))
			return true;
	}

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
		// parseCDATA declines without moving P, so the other '!' forms, a DOCTYPE among them, are
		// reported as comments.
		if (!parseCDATA())
			parseComment();
		break;
	default:
		parseOpeningXMLElement();
		break;
	}
	return true;
}

// A text node is terminated on the '<' that ends it; TagPending remembers that one.
template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::setText(char_type* start, char_type* end, char_type* firstEntity)
{
	// Short runs of whitespace between tags are not text.
	if (end - start < 3)
	{
		// A line break and one tab (2 characters) are dropped; a line break and two tabs (3)
		// become a text node.
		bool onlyWhiteSpace = true;
		for (const char_type* q = start; q != end; ++q)
			if (!isWhiteSpace(*q))
				onlyWhiteSpace = false;
		if (onlyWhiteSpace)
			return false;
	}
	*(firstEntity != end ? replaceSpecialCharacters(firstEntity, end) : end) = 0;
	// Needed whether the zero replaced the '<' or, after decoding, fell short of it: the next call
	// starts from this same '<'.
	TagPending = true;
	NodeName = start;
	CurrentNodeType = EXNT_TEXT;
	return true;
}

template <class char_type, class super_class>
typename CXMLReaderImpl<char_type, super_class>::SAttribute& CXMLReaderImpl<char_type, super_class>::appendAttribute()
{
	// Slots of earlier elements are reused, so AttributeCount and not Attributes.size() tells how
	// many are valid.
	if (AttributeCount == Attributes.size())
		Attributes.emplace_back();
	return Attributes[AttributeCount++];
}

// Each name or value is terminated where it lies once the scan is past its end: the
// character overwritten (a quote, '=', whitespace or '>') has then been read. The scan
// runs on a local cursor, which the compiler keeps in a register.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseOpeningXMLElement()
{
	CurrentNodeType = EXNT_START;
	IsEmptyElement = false;
	AttributeCount = 0;

	char_type* p = P;
	char_type* startName = p;
	while (!isIn(*p, ECC_ENDS_ELEMENT_NAME))
		++p;
	char_type* endName = p;

	while (*p != '>')
	{
		if (!*p)
			break;
		if (isWhiteSpace(*p))
		{
			++p;
			continue;
		}
		if (*p == '/')
		{
			++p;
			IsEmptyElement = true;
			break;
		}

		char_type* attributeNameBegin = p;
		while (!isIn(*p, ECC_ENDS_ATTRIBUTE_NAME))
			++p;
		// For a = "1" the name ends at the space, and the search for a quote then passes over the
		// '='.
		char_type* attributeNameEnd = p;
		// The quote mostly follows the '=' straight away.
		if (*p && *++p != '"' && *p != '\'')
			p = findEither(p, static_cast<char_type>('"'), static_cast<char_type>('\''));
		if (!*p)
		{
			// Input cut off inside an attribute leaves P on the closing zero, so the next read
			// returns false.
			P = p;
			return;
		}
		// Only the same quote ends the value, so "it's" keeps its apostrophe.
		const char_type quote = *p;
		char_type* valueBegin = p + 1;
		char_type* entity = findEither(valueBegin, quote, static_cast<char_type>('&'));
		p = *entity == '&' ? findOrZero(entity, quote) : entity;
		if (!*p)
		{
			P = p;
			return;
		}
		char_type* valueEnd = p;
		++p;

		*attributeNameEnd = 0;
		*(*entity == '&' ? replaceSpecialCharacters(entity, valueEnd) : valueEnd) = 0;
		SAttribute& a = appendAttribute();
		a.Name = attributeNameBegin;
		a.Value = valueBegin;
	}

	// Without a space before the slash, as in <a/>, the name scan ran up to '>' and took the slash
	// along; it is cut off here.
	if (endName > startName && *(endName - 1) == '/')
	{
		--endName;
		IsEmptyElement = true;
	}
	if (*p)
		++p;
	P = p;
	*endName = 0;
	NodeName = startName;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseClosingXMLElement()
{
	CurrentNodeType = EXNT_END;
	IsEmptyElement = false;
	AttributeCount = 0;

	++P;
	char_type* begin = P;
	// The name is all that stands before '>', spaces included.
	P = findOrZero(P, static_cast<char_type>('>'));
	char_type* end = P;
	if (*P)
		++P;
	*end = 0;
	NodeName = begin;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::ignoreDefinition()
{
	CurrentNodeType = EXNT_INSTRUCTION;
	// The first '>' ends the instruction; NodeName keeps its earlier value.
	P = findOrZero(P, static_cast<char_type>('>'));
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

	char_type* begin = P;
	while (*P)
	{
		// The tests run left to right, so a zero stops them before they read beyond the text.
		// Entities in the section are left undecoded.
		if (P[0] == ']' && P[1] == ']' && P[2] == '>')
		{
			*P = 0;
			P += 3;
			NodeName = begin;
			return true;
		}
		++P;
	}
	NodeName = EmptyString.c_str();
	return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
	CurrentNodeType = EXNT_COMMENT;
	char_type* bang = P;
	++P;
	// The comment's own '<' counts as 1, so a whole tag inside does not end it: a nested <b> takes
	// the count to 2 and back to 1.
	int count = 1;
	for (;; ++P)
	{
		P = findEither(P, static_cast<char_type>('<'), static_cast<char_type>('>'));
		if (!*P || (*P == '>' && --count == 0))
			break;
		if (*P == '<')
			++count;
	}
	// The text runs from the third character after '!' to two before the final '>'
	// (or to the end of an unterminated comment).
	char_type* begin = bang + 3;
	char_type* end = *P ? P - 2 : P;
	// In <!> the '>' lies at bang + 1, short of begin and past end; both are moved onto it, which
	// gives an empty text.
	if (begin > P)
		begin = P;
	if (end < begin)
		end = begin;
	// P moves on first, since end may be the '>' itself.
	if (*P)
		++P;
	*end = 0;
	NodeName = begin;
}

// Decoding only shortens the text, so it is written over itself.
template <class char_type, class super_class>
char_type* CXMLReaderImpl<char_type, super_class>::replaceSpecialCharacters(char_type* pos, char_type* end) const
{
	if (pos == end)
		return end;

	char_type* out = pos;
	const char_type* old = pos;
	// Shifts an undecoded run down to out; source and target can overlap, hence move and not copy.
	const auto keep = [&out](const char_type* from, const char_type* to) {
		const std::size_t n = static_cast<std::size_t>(to - from);
		std::char_traits<char_type>::move(out, from, n);
		out += n;
	};
	// For &lt;b&gt; the loop writes '<', then the run b, then '>', so nine characters become
	// three. Scanning resumes behind the entity, so decoded output is not decoded again: &amp;lt;
	// gives &lt;. With fewer than three characters left no entity fits, the shortest having four.
	while (pos != end && pos < end - 2)
	{
		char_type decoded;
		const std::size_t length = entityLength(pos, end, decoded);
		if (length)
		{
			keep(old, pos);
			*out++ = decoded;
			pos += length;
		}
		else
		{
			keep(old, pos + 1);
			++pos;
		}
		old = pos;
		pos = findIn(pos, end, static_cast<char_type>('&'));
	}
	keep(old, end);
	return out;
}

template <class char_type, class super_class>
const typename CXMLReaderImpl<char_type, super_class>::SAttribute*
CXMLReaderImpl<char_type, super_class>::getAttributeByName(const char_type* name) const
{
	if (!name)
		return 0;
	for (std::size_t i = 0; i < AttributeCount; ++i)
	{
		const char_type* n = Attributes[i].Name;
		const char_type* q = name;
		while (*n && *n == *q)
			++n, ++q;
		// Equal only if both strings ended together: "ab" against "abc" compares zero with 'c'.
		// With duplicate names the first one wins.
		if (*n == *q)
			return &Attributes[i];
	}
	return 0;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(const char_type* name) const
{
	const SAttribute* a = getAttributeByName(name);
	return a ? a->Value : 0;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueSafe(const char_type* name) const
{
	const SAttribute* a = getAttributeByName(name);
	return a ? a->Value : EmptyString.c_str();
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(const char_type* name) const
{
	// The value passes through a float, so 16777217 arrives as 16777216.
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
	core::stringc narrow;
	const double d = std::atof(narrowed(a->Value, narrow));
	// Converting a double beyond float's range is undefined, so 1e40 is turned into infinity
	// explicitly.
	if (d > FLT_MAX)
		return HUGE_VALF;
	if (d < -FLT_MAX)
		return -HUGE_VALF;
	return static_cast<float>(d);
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int idx) const
{
	// As unsigned, -1 becomes 4294967295, so one comparison rejects negative and too large
	// indices.
	if (static_cast<unsigned>(idx) >= AttributeCount)
		return 0.f;
	core::stringc narrow;
	return core::fast_atof(narrowed(Attributes[idx].Value, narrow));
}

// The member bodies are defined in this source file, so other files can link just these two
// instantiations.
template class CXMLReaderImpl<char, IReferenceCounted>;
template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

IXMLReader* createIXMLReader(IReadFile* file)
{
	if (!file)
		return 0;
	CZarXMLFileReadCallBack* callback = new (memory::EMH_DEFAULT) CZarXMLFileReadCallBack(file);
	if (!callback)
		return 0;
	// The reader deletes the callback once it has loaded the text. A failed load still gives a
	// reader, whose first read returns false.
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
