/*
 * Encodes the pieces of fill and line styles that plain and morph shapes share. For a line style,
 * lineStyleWords first separates the line's own options from the words of a trailing fill, and
 * lineStyle2Flags then packs those options into bits. Option words go through namedValue, so a
 * number can stand in for a name. Output is appended to the caller's SwfBits.
 */
#include "StyleRecords.h"

#include "SwfRecords.h"

namespace style_records
{
// The flags a line style's options may hold.
const std::vector<std::string> lineFlags = {"nohscale", "novscale", "hinting", "noclose"};
} // namespace style_records

unsigned namedValue(const DescriptionLine& line, const std::string& w, const std::vector<const char*>& names)
{
	// The order of names is the encoding: with pad, reflect, repeat, the word "reflect" gives 1.
	for (std::size_t i = 0; i < names.size(); ++i)
		if (sameWord(w, names[i]))
			return static_cast<unsigned>(i);
	return static_cast<unsigned>(number(line, w));
}

void styleCountRecord(SwfBits& b, std::size_t count)
{
	if (count > 0xFFFF)
		fail({0, {}}, "a shape holds at most 65535 styles of a kind");
	// 0xFF marks the long form, so a count of 255 itself must use it: 254 is FE, while 255 is FF
	// FF 00.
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

void bitmapFill(SwfBits& b, const DescriptionLine& line, std::size_t from, const std::vector<const char*>& matrices)
{
	auto o = options(line, from, {"clipped", "nosmooth"});
	// The low two bits modify the bitmap type, so clipped and nosmooth together give 0x43.
	b.u8(0x40 | (o.count("clipped") ? 1 : 0) | (o.count("nosmooth") ? 2 : 0));
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
	for (const char* m : matrices)
		matrixRecord(b, numberList(o.count(m) ? o[m] : ""));
}

LineStyleWords lineStyleWords(const DescriptionLine& line)
{
	const std::size_t fillAt = wordIndex(line, "fill");
	// Options stop before "fill" so that the fill's words are not read as line options. In "line
	// width 20 fill solid 255,0,0" FillAt is 3, and the fill is read from word 4.
	return {options(wordsBefore(line, fillAt), 1, style_records::lineFlags), fillAt, fillAt != line.Words.size()};
}

void lineStyle2Flags(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o, bool hasFill)
{
	const std::vector<const char*> caps = {"round", "none", "square"}, joins = {"round", "bevel", "miter"};
	const unsigned join = namedValue(line, o.count("join") ? o["join"] : "round", joins);
	b.ub(namedValue(line, o.count("startcap") ? o["startcap"] : "round", caps), 2), b.ub(join, 2);
	b.ub(hasFill, 1), b.ub(o.count("nohscale"), 1), b.ub(o.count("novscale"), 1), b.ub(o.count("hinting"), 1);
	// The five zero bits bring the flags to exactly 16, so what follows starts on a byte boundary.
	b.ub(0, 5), b.ub(o.count("noclose"), 1);
	b.ub(namedValue(line, o.count("endcap") ? o["endcap"] : "round", caps), 2);
	// The miter limit is present just for this join, and testing the resolved value lets a plain 2
	// count as miter. It is 8.8 fixed point, so the default 3 becomes 0x0300.
	if (join == 2)
		b.u16(static_cast<unsigned>(realNumber(line, o.count("miter") ? o["miter"] : "3") * 256) & 0xFFFF);
}
