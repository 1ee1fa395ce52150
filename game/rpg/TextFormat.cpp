#include "game/rpg/TextFormat.h"

std::string FormatText(const std::string& format, std::initializer_list<std::string> args)
{
	std::string out;
	out.reserve(format.size());
	const std::string* next = args.begin();
	for (std::size_t i = 0; i < format.size(); ++i)
	{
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
