/*
 * Converts between UTF-8 bytes and code points, and copies text with small byte replacements. The
 * decoder takes the length from the lead byte, adds six bits from each continuation byte, then
 * checks the result; the encoder builds the same layout from the other end. The formatter works on
 * single bytes and calls neither. Positions live in the caller's cursor or index, so no state is
 * kept between calls.
 */
#include "swfrt/base/utf8.h"

namespace swfrt
{

namespace
{

// Smallest value each sequence length may carry; anything below is an overlong form.
const uint32_t k_min_value[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// Returns 0, with payload untouched, for a byte that starts no multi-byte sequence, such as a
// continuation byte, 0xFE or 0xFF.
int sequence_length(unsigned char lead, uint32_t* payload)
{
	if ((lead & 0xE0) == 0xC0)
		return *payload = lead & 0x1F, 2;
	if ((lead & 0xF0) == 0xE0)
		return *payload = lead & 0x0F, 3;
	if ((lead & 0xF8) == 0xF0)
		return *payload = lead & 0x07, 4;
	if ((lead & 0xFC) == 0xF8)
		return *payload = lead & 0x03, 5;
	if ((lead & 0xFE) == 0xFC)
		return *payload = lead & 0x01, 6;
	return 0;
}

bool is_valid(uint32_t c, int length)
{
	if (c < k_min_value[length])
		return false;
	if (length == 3)
		return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
	return true;
}

bool is_punctuation(char c)
{
	return c == '!' || c == ':' || c == ';' || c == '?';
}

} // namespace

uint32_t decode_next_unicode_character(const char** cursor)
{
	const unsigned char lead = static_cast<unsigned char>(**cursor);
	if (lead == 0)
		return 0;
	++*cursor;
	if (lead < 0x80)
		return lead;
	uint32_t c = 0;
	const int length = sequence_length(lead, &c);
	if (length == 0)
		return 0xFFFD;
	for (int i = 1; i < length; ++i)
	{
		const unsigned char next = static_cast<unsigned char>(**cursor);
		// A terminator inside a sequence ends the text: the cursor stays on it, so the next call
		// returns 0 too.
		if (next == 0)
			return 0;
		if ((next & 0xC0) != 0x80)
			return 0xFFFD;
		c = (c << 6) | (next & 0x3F);
		++*cursor;
	}
	return is_valid(c, length) ? c : 0xFFFD;
}

void encode_unicode_character(char* buffer, int* index, uint32_t c)
{
	if (c >= 0x80000000u)
		return;
	int length = 6;
	unsigned char lead = 0xFC;
	if (c < 0x80)
	{
		buffer[(*index)++] = static_cast<char>(c);
		return;
	}
	if (c < 0x800)
		length = 2, lead = 0xC0;
	else if (c < 0x10000)
		length = 3, lead = 0xE0;
	else if (c < 0x200000)
		length = 4, lead = 0xF0;
	else if (c < 0x4000000)
		length = 5, lead = 0xF8;
	// Filled from the last byte back, so what remains of c belongs to the lead byte: 0xE9 gives
	// 0xA9, leaves 3, and 0xC0 | 3 makes 0xC3.
	for (int i = length - 1; i > 0; --i)
	{
		buffer[*index + i] = static_cast<char>(0x80 | (c & 0x3F));
		c >>= 6;
	}
	buffer[*index] = static_cast<char>(lead | c);
	*index += length;
}

bool format_utf_text(const char* source, char* target, std::size_t target_size, int marker)
{
	if (target_size == 0)
		return false;
	std::size_t out = 0;
	for (const char* s = source; *s; ++s)
	{
		const bool no_break = *s == ' ' && is_punctuation(s[1]);
		const std::size_t bytes = no_break ? 2 : 1;
		// One byte is kept for the terminator: with target_size 3 a no-break space fits at out 0
		// but not at out 1.
		if (out + bytes >= target_size)
		{
			target[out] = 0;
			return false;
		}
		if (no_break)
		{
			target[out++] = static_cast<char>(0xC2);
			target[out++] = static_cast<char>(0xA0);
		}
		else
		{
			const bool marked = static_cast<unsigned char>(*s) == static_cast<unsigned char>(marker);
			target[out++] = marked ? '\x11' : *s;
		}
	}
	target[out] = 0;
	return true;
}

} // namespace swfrt
