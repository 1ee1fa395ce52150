/*
 * Walks a borrowed UTF-8 text by its lead bytes to count, locate and copy characters. The
 * constructor measures the text once; getCharIndexPoint rescans from the first byte on each call,
 * and charAt and getSubString start from the offset it returns.
 */
#include "menus/UTF8String.h"

#include <cstring>

UTF8String::UTF8String(const char* text)
	: m_text(text ? text : ""), m_byteLength(int(std::strlen(m_text))), m_charCount(0)
{
	m_charBuffer[0] = '\0';
	// Inside the text charSizeAt gives at least 1, so the loop ends.
	for (int offset = 0; offset < m_byteLength; offset += charSizeAt(offset))
		++m_charCount;
}

int UTF8String::getCharSize(char lead)
{
	// The cast fixes the sign whatever plain char is on the platform: 0xE3 becomes -29 and takes
	// the three-byte case.
	const signed char value = static_cast<signed char>(lead);
	if (value > 0)
		return 1;
	if (value >= -32 && value <= -17)
		return 3;
	if (value >= -16 && value < 0)
		return 4;
	return 2;
}

int UTF8String::charSizeAt(int offset) const
{
	if (offset < 0 || offset >= m_byteLength)
		return 0;
	const int size = getCharSize(m_text[offset]);
	const int left = m_byteLength - offset;
	return size < left ? size : left;
}

int UTF8String::getCharIndexPoint(int i) const
{
	if (i <= 0)
		return 0;
	int offset = 0;
	for (int k = 0; k < i && offset < m_byteLength; ++k)
		offset += charSizeAt(offset);
	return offset;
}

const char* UTF8String::charAt(int i)
{
	m_charBuffer[0] = '\0';
	if (i < 0 || i >= m_charCount)
		return m_charBuffer;
	const int offset = getCharIndexPoint(i);
	const int size = charSizeAt(offset);
	std::memcpy(m_charBuffer, m_text + offset, size_t(size));
	m_charBuffer[size] = '\0';
	return m_charBuffer;
}

char* UTF8String::copyBytes(int from, int to) const
{
	if (from < 0)
		from = 0;
	if (to > m_byteLength)
		to = m_byteLength;
	const int size = to > from ? to - from : 0;
	char* text = new char[size_t(size) + 1];
	if (size > 0)
		std::memcpy(text, m_text + from, size_t(size));
	text[size] = '\0';
	return text;
}

char* UTF8String::getSubString(int start, int n) const
{
	if (start < 0)
		return nullptr;
	if (n <= 0)
	{
		char* blank = new char[2];
		blank[0] = ' ';
		blank[1] = '\0';
		return blank;
	}
	// A start past the last character lands on the byte length, so the result is "" and not null.
	const int from = getCharIndexPoint(start);
	int to = from;
	for (int k = 0; k < n && to < m_byteLength; ++k)
		to += charSizeAt(to);
	return copyBytes(from, to);
}
