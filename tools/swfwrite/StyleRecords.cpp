#include "StyleRecords.h"

#include "SwfRecords.h"

const std::vector<std::string> k_line_style_flags = {"nohscale", "novscale", "hinting", "noclose"};

unsigned namedValue(const DescriptionLine& line, const std::string& w, const std::vector<const char*>& names)
{
	for (std::size_t i = 0; i < names.size(); ++i)
		if (sameWord(w, names[i]))
			return static_cast<unsigned>(i);
	return static_cast<unsigned>(number(line, w));
}

void styleCountRecord(SwfBits& b, std::size_t count)
{
	if (count > 0xFFFF)
		fail({0, {}}, "a shape holds at most 65535 styles of a kind");
	if (count >= 0xFF)
		b.u8(0xFF), b.u16(static_cast<unsigned>(count));
	else
		b.u8(static_cast<unsigned>(count));
}

void gradientStopRecord(SwfBits& b, const DescriptionLine& line, const std::string& stop, bool alpha)
{
	const std::size_t colon = stop.find(':');
	if (colon == std::string::npos)
		fail(line, "a stop takes ratio:r,g,b[,a]: " + stop);
	b.u8(static_cast<unsigned>(number(line, stop.substr(0, colon))));
	colorRecord(b, line, stop.substr(colon + 1), alpha);
}

void bitmapFillHead(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o)
{
	b.u8(0x40 | (o.count("clipped") ? 1 : 0) | (o.count("nosmooth") ? 2 : 0));
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
}

void lineStyle2Flags(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o, bool hasFill)
{
	const std::vector<const char*> caps = {"round", "none", "square"}, joins = {"round", "bevel", "miter"};
	const unsigned join = namedValue(line, o.count("join") ? o["join"] : "round", joins);
	b.ub(namedValue(line, o.count("startcap") ? o["startcap"] : "round", caps), 2), b.ub(join, 2);
	b.ub(hasFill, 1), b.ub(o.count("nohscale"), 1), b.ub(o.count("novscale"), 1), b.ub(o.count("hinting"), 1);
	b.ub(0, 5), b.ub(o.count("noclose"), 1);
	b.ub(namedValue(line, o.count("endcap") ? o["endcap"] : "round", caps), 2);
	if (join == 2)
		b.u16(static_cast<unsigned>(realNumber(line, o.count("miter") ? o["miter"] : "3") * 256) & 0xFFFF);
}
