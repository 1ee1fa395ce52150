/*
 * Encodes fonts as tags 10, 48 and 75 and font infos as tags 13 and 62. The glyph blocks are first
 * turned into finished shape bytes, because the offset tables come before the shapes and need
 * their sizes. Type 1 fonts then take the short path through firstFont, while types 2 and 3 share
 * laterFont, which picks field widths from the data before it writes anything.
 */
#include "FontWriter.h"

#include "ShapeWriter.h"
#include "SwfRecords.h"

namespace
{

void fontName(SwfBits& b, const DescriptionLine& line, const std::string& name)
{
	// The length is stored in a single byte in front of the name, with no terminator after it.
	if (name.size() > 255)
		fail(line, "a font name takes at most 255 bytes");
	b.u8(static_cast<unsigned>(name.size()));
	for (char c : name)
		b.u8(static_cast<uint8_t>(c));
}

} // namespace

//! font id N [type 1|2|3] [name "X"] [bold] [italic] [smalltext] [shiftjis] [ansi] [widecodes]
//! [wideoffsets] [language N] [layout] [ascent A] [descent D] [leading L], then `glyph` blocks
//! and `kerning` lines.
void FontWriter::defineFont(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body)
{
	auto o = options(head, 1, {"bold", "italic", "smalltext", "shiftjis", "ansi", "widecodes", "wideoffsets", "layout"});
	const long type = number(head, o.count("type") ? o["type"] : "1");
	if (type < 1 || type > 3)
		fail(head, "a font is of type 1, 2 or 3");
	std::vector<Kerning> kerning;
	// This call also fills kerning, so it has to come before the checks and writers that use it.
	const std::vector<Glyph> list = glyphs(body, kerning);
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(head, o["id"])));
	if (type == 1)
	{
		if (!kerning.empty())
			fail(head, "DefineFont has no layout");
		firstFont(b, list);
		writeTag(out, 10, b.Bytes, true);
		return;
	}
	laterFont(b, head, list, kerning, type == 3);
	writeTag(out, type == 3 ? 75 : 48, b.Bytes, true);
}

//! glyph [code C] [advance A] [bounds x0,x1,y0,y1] ... endglyph | kerning C1 C2 ADJ
std::vector<FontWriter::Glyph> FontWriter::glyphs(const std::vector<DescriptionLine>& body, std::vector<Kerning>& kerning)
{
	std::vector<Glyph> out;
	for (std::size_t i = 0; i < body.size(); ++i)
	{
		const DescriptionLine& l = body[i];
		// A kerning line with another word count is not taken here and fails below as an unknown
		// line.
		if (l.Words[0] == "kerning" && l.Words.size() == 4)
		{
			kerning.push_back({static_cast<unsigned>(number(l, l.Words[1])), static_cast<unsigned>(number(l, l.Words[2])),
				static_cast<int>(number(l, l.Words[3]))});
			continue;
		}
		if (l.Words[0] != "glyph")
			fail(l, "not a line of this font: " + l.Words[0]);
		auto o = options(l, 1, {});
		Glyph g;
		g.Code = static_cast<unsigned>(number(l, o.count("code") ? o["code"] : "0"));
		g.Advance = static_cast<int>(number(l, o.count("advance") ? o["advance"] : "0"));
		if (o.count("bounds"))
			g.Bounds = o["bounds"];
		// Each glyph gets its own ShapeWriter and buffer, so every shape starts at a byte boundary
		// and can be measured by itself.
		ShapeWriter shape(0);
		for (++i; i < body.size() && body[i].Words[0] != "endglyph"; ++i)
			shape.line(body[i]);
		if (i == body.size())
			fail(l, "missing endglyph");
		SwfBits s;
		shape.writeGlyph(s);
		g.Shape = s.Bytes;
		out.push_back(g);
	}
	return out;
}

//! DefineFont: an offset table of u16 from its own start, then the glyph shapes.
void FontWriter::firstFont(SwfBits& b, const std::vector<Glyph>& glyphs)
{
	// The first shape follows the table directly: two glyphs of 10 and 14 bytes get the offsets 4
	// and 14. The tag has no glyph count; a reader derives it from the first offset, here 4 / 2.
	std::size_t offset = glyphs.size() * 2;
	for (const Glyph& g : glyphs)
	{
		b.u16(static_cast<unsigned>(offset));
		offset += g.Shape.size();
	}
	for (const Glyph& g : glyphs)
		b.raw(g.Shape);
}

void FontWriter::laterFont(SwfBits& b, const DescriptionLine& head, const std::vector<Glyph>& glyphs,
	const std::vector<Kerning>& kerning, bool third)
{
	// The flag list must match the one in defineFont, or options would pair the words of the same
	// line differently.
	auto o = options(head, 1, {"bold", "italic", "smalltext", "shiftjis", "ansi", "widecodes", "wideoffsets", "layout"});
	// One width serves the whole code table: a single code above 0xFF makes all of them 16 bits,
	// and type 3 has no narrow form.
	bool wideCodes = third || o.count("widecodes");
	for (const Glyph& g : glyphs)
		wideCodes = wideCodes || g.Code > 0xFF;
	std::size_t shapes = 0;
	for (const Glyph& g : glyphs)
		shapes += g.Shape.size();
	// The sum is the largest value the table would hold with 2-byte entries, namely the offset of
	// the code table. Beyond 0xFFFF the entries grow to 4 bytes.
	const bool wideOffsets = o.count("wideoffsets") || (glyphs.size() + 1) * 2 + shapes > 0xFFFF;
	// Any metric or kerning line switches the layout on. An advance or bounds of a glyph does not,
	// and without layout these are left out.
	const bool layout = o.count("layout") || o.count("ascent") || o.count("descent") || o.count("leading") || !kerning.empty();
	// Eight single bits fill exactly one byte, and their order is fixed by the format.
	b.ub(layout, 1), b.ub(o.count("shiftjis"), 1), b.ub(o.count("smalltext"), 1), b.ub(o.count("ansi"), 1);
	b.ub(wideOffsets, 1), b.ub(wideCodes, 1), b.ub(o.count("italic"), 1), b.ub(o.count("bold"), 1);
	b.u8(static_cast<unsigned>(number(head, o.count("language") ? o["language"] : "0")));
	fontName(b, head, o.count("name") ? text(o["name"]) : "");
	b.u16(static_cast<unsigned>(glyphs.size()));
	// Offsets, and the code table's offset after them, count from the table's start.
	const std::size_t width = wideOffsets ? 4 : 2;
	// The table has one entry more than there are glyphs: three glyphs with 2-byte entries start
	// at 8.
	std::size_t offset = (glyphs.size() + 1) * width;
	auto put = [&](std::size_t v) { wideOffsets ? b.u32(static_cast<uint32_t>(v)) : b.u16(static_cast<unsigned>(v)); };
	for (const Glyph& g : glyphs)
	{
		put(offset);
		offset += g.Shape.size();
	}
	// After the last shape, offset is where the code table begins; with three shapes of 10 bytes
	// it is 8 + 30 = 38.
	put(offset);
	for (const Glyph& g : glyphs)
		b.raw(g.Shape);
	// Codes, advances and bounds are parallel to the shapes, so each loop must run over the glyphs
	// in the same order.
	for (const Glyph& g : glyphs)
		wideCodes ? b.u16(g.Code) : b.u8(g.Code);
	if (!layout)
		return;
	b.u16(static_cast<unsigned>(number(head, o.count("ascent") ? o["ascent"] : "0")));
	b.u16(static_cast<unsigned>(number(head, o.count("descent") ? o["descent"] : "0")));
	// The mask keeps the low 16 bits of a negative value in two's complement: -20 is written as
	// 0xFFEC.
	b.u16(static_cast<unsigned>(number(head, o.count("leading") ? o["leading"] : "0")) & 0xFFFF);
	for (const Glyph& g : glyphs)
		b.u16(static_cast<unsigned>(g.Advance) & 0xFFFF);
	for (const Glyph& g : glyphs)
		rectRecord(b, head, g.Bounds);
	b.u16(static_cast<unsigned>(kerning.size()));
	for (const Kerning& k : kerning)
	{
		// Kerning codes have the same width as the code table, as the one flag covers both.
		wideCodes ? (b.u16(k.First), b.u16(k.Second)) : (b.u8(k.First), b.u8(k.Second));
		b.u16(static_cast<unsigned>(k.Adjustment) & 0xFFFF);
	}
}

//! fontinfo id F [version 2] [name "X"] [smalltext] [shiftjis] [ansi] [italic] [bold] [widecodes]
//! [language N] codes C,C,...
void FontWriter::defineFontInfo(SwfBits& out, const DescriptionLine& line)
{
	auto o = options(line, 1, {"bold", "italic", "smalltext", "shiftjis", "ansi", "widecodes"});
	const bool second = number(line, o.count("version") ? o["version"] : "1") == 2;
	const std::vector<double> codes = numberList(o.count("codes") ? o["codes"] : "");
	// Version 2 has wide codes only; in version 1 one code above 0xFF is enough to widen them all.
	bool wide = second || o.count("widecodes");
	for (double c : codes)
		wide = wide || c > 0xFF;
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
	fontName(b, line, o.count("name") ? text(o["name"]) : "");
	// Two reserved bits and six flags make one byte. Small text comes before Shift-JIS here, the
	// reverse of the order in laterFont.
	b.ub(0, 2), b.ub(o.count("smalltext"), 1), b.ub(o.count("shiftjis"), 1), b.ub(o.count("ansi"), 1);
	b.ub(o.count("italic"), 1), b.ub(o.count("bold"), 1), b.ub(wide, 1);
	if (second)
		b.u8(static_cast<unsigned>(number(line, o.count("language") ? o["language"] : "0")));
	// No count is written, and the codes belong to the font's glyphs by position, so their order
	// must be that of the glyphs.
	for (double c : codes)
		wide ? b.u16(static_cast<unsigned>(c)) : b.u8(static_cast<unsigned>(c));
	writeTag(out, second ? 62 : 13, b.Bytes);
}
