/*
 * Expands placeholders in one left-to-right scan over the format alone, so a '%' inside an
 * inserted value is never read as a placeholder.
 */
#include "game/rpg/TextFormat.h"

std::string FormatText(const std::string& format, std::initializer_list<std::string> args)
{
	std::string out;
	out.reserve(format.size());
	const std::string* next = args.begin();
	for (std::size_t i = 0; i < format.size(); ++i)
	{
		// A '%' that ends the format has no partner and is copied as it is.
		if (format[i] != '%' || i + 1 == format.size())
		{
			out += format[i];
			continue;
		}
		const char c = format[i + 1];
		if (c == 's')
		{
			if (next != args.end())
				out += *next++;
			++i;
		}
		else if (c == '%')
		{
			out += '%';
			++i;
		}
		else
			out += '%';
	}
	return out;
}

std::size_t Utf8CutSize(const std::string& text, std::size_t maxBytes)
{
	if (text.size() <= maxBytes)
		return text.size();
	// Steps back while the first byte to be dropped is a continuation byte (10xxxxxx): a lone
	// three-byte character cut at 2 gives 0.
	while (maxBytes > 0 && (static_cast<unsigned char>(text[maxBytes]) & 0xC0) == 0x80)
		--maxBytes;
	return maxBytes;
}

std::string FormatTextCut(const char* format, const std::string& value, std::size_t maxBytes, ETextLaterFill later)
{
	std::string out;
	bool filled = false;
	for (const char* p = format ? format : ""; *p; ++p)
	{
		if (p[0] == '%' && p[1] == '%')
		{
			out += '%';
			++p;
		}
		else if (p[0] == '%' && p[1] == 's' && (!filled || later == ETextLaterFill::Drop))
		{
			if (!filled)
				out += value;
			filled = true;
			++p;
		}
		else
			out += *p;
	}
	// Cut after filling, so the limit covers the whole text, not just the value.
	out.resize(Utf8CutSize(out, maxBytes));
	return out;
}
