/*
 * Turns the `text` and `edittext` descriptions into SWF text tags. A text block takes two passes:
 * the first parses each record line into a run and measures the bit widths its glyph indices and
 * advances need, the second writes the records with those widths. The widths stand in the tag
 * ahead of the records and apply to all of them, so no record can be written before the last one
 * is parsed. Each tag is built in its own buffer and handed to writeTag once complete.
 */
#include "TextWriter.h"

#include <algorithm>

#include "SwfRecords.h"

//! text id N [type 1|2] rect R [matrix M] [glyphbits N] [advancebits N], then
//! `record [font F height H] [color r,g,b[,a]] [x X] [y Y] [glyphs I:A,I:A,...]` lines.
void TextWriter::defineText(SwfBits& out, const DescriptionLine& head, const std::vector<DescriptionLine>& body)
{
	auto o = options(head, 1, {});
	const bool second = number(head, o.count("type") ? o["type"] : "1") == 2;
	std::vector<Run> runs;
	int glyphBits = 1, advanceBits = 1;
	for (const DescriptionLine& l : body)
	{
		if (l.Words[0] != "record")
			fail(l, "not a line of this text: " + l.Words[0]);
		Run run{l, {}};
		auto r = options(l, 1, {});
		for (const std::string& g : splitList(r.count("glyphs") ? r["glyphs"] : "", ','))
		{
			// Without a colon, find gives npos, so the whole word is the index and the advance is
			// 0: `5:120` is glyph 5 with advance 120, `5` is glyph 5 with advance 0.
			const std::size_t colon = g.find(':');
			const long index = number(l, g.substr(0, colon)), advance = colon == std::string::npos ? 0 : number(l, g.substr(colon + 1));
			run.Glyphs.emplace_back(index, advance);
			glyphBits = std::max(glyphBits, unsignedBits(static_cast<uint32_t>(index)));
			advanceBits = std::max(advanceBits, SwfBits::sbits(static_cast<int32_t>(advance)));
		}
		// textRecord stores the count in a single byte.
		if (run.Glyphs.size() > 255)
			fail(l, "a text record holds at most 255 glyphs");
		runs.push_back(run);
	}
	glyphBits = static_cast<int>(o.count("glyphbits") ? number(head, o["glyphbits"]) : glyphBits);
	advanceBits = static_cast<int>(o.count("advancebits") ? number(head, o["advancebits"]) : advanceBits);
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(head, o["id"])));
	rectRecord(b, head, o["rect"]);
	matrixRecord(b, numberList(o.count("matrix") ? o["matrix"] : ""));
	b.u8(static_cast<unsigned>(glyphBits)), b.u8(static_cast<unsigned>(advanceBits));
	for (const Run& run : runs)
		textRecord(b, run, second, glyphBits, advanceBits);
	// A zero byte where the next record's flags would stand ends the list.
	b.u8(0);
	writeTag(out, second ? 33 : 11, b.Bytes);
}

void TextWriter::textRecord(SwfBits& b, const Run& run, bool alpha, int glyphBits, int advanceBits)
{
	const DescriptionLine& l = run.Line;
	auto r = options(l, 1, {});
	if (r.count("font") != r.count("height"))
		fail(l, "a text record's font and height come together");
	// The flags name y before x, but the values below go x, then y; height shares the font flag
	// yet is written last. Font and height alone give 1000 1000, that is 0x88.
	b.ub(1, 1), b.ub(0, 3), b.ub(r.count("font"), 1), b.ub(r.count("color"), 1), b.ub(r.count("y"), 1), b.ub(r.count("x"), 1);
	if (r.count("font"))
		b.u16(static_cast<unsigned>(number(l, r["font"])));
	if (r.count("color"))
		colorRecord(b, l, r["color"], alpha);
	// The mask keeps a negative offset as 16-bit two's complement: -20 becomes 0xFFEC.
	if (r.count("x"))
		b.u16(static_cast<unsigned>(number(l, r["x"])) & 0xFFFF);
	if (r.count("y"))
		b.u16(static_cast<unsigned>(number(l, r["y"])) & 0xFFFF);
	if (r.count("height"))
		b.u16(static_cast<unsigned>(number(l, r["height"])));
	b.u8(static_cast<unsigned>(run.Glyphs.size()));
	for (const auto& g : run.Glyphs)
		b.ub(static_cast<uint32_t>(g.first), glyphBits), b.sb(static_cast<int32_t>(g.second), advanceBits);
	// Glyph entries are packed bits, while the next record has to start on a byte boundary.
	b.flush();
}

//! edittext id N rect R [font F] [fontclass "C"] [height H] [color r,g,b,a] [maxlength N] [align N]
//! [leftmargin N] [rightmargin N] [indent N] [leading N] [variable "v"] [text "t"] and the flags
//! wordwrap multiline password readonly autosize noselect border wasstatic html outlines.
void TextWriter::defineEditText(SwfBits& out, const DescriptionLine& line)
{
	auto o = options(line, 1, {"wordwrap", "multiline", "password", "readonly", "autosize", "noselect", "border",
		"wasstatic", "html", "outlines"});
	const bool layout = o.count("align") || o.count("leftmargin") || o.count("rightmargin") || o.count("indent")
		|| o.count("leading");
	auto value = [&](const char* key) { return static_cast<unsigned>(number(line, o.count(key) ? o[key] : "0")) & 0xFFFF; };
	SwfBits b;
	b.u16(static_cast<unsigned>(characterId(line, o["id"])));
	rectRecord(b, line, o["rect"]);
	b.ub(o.count("text"), 1), b.ub(o.count("wordwrap"), 1), b.ub(o.count("multiline"), 1), b.ub(o.count("password"), 1);
	b.ub(o.count("readonly"), 1), b.ub(o.count("color"), 1), b.ub(o.count("maxlength"), 1), b.ub(o.count("font"), 1);
	b.ub(o.count("fontclass"), 1), b.ub(o.count("autosize"), 1), b.ub(layout, 1), b.ub(o.count("noselect"), 1);
	b.ub(o.count("border"), 1), b.ub(o.count("wasstatic"), 1), b.ub(o.count("html"), 1), b.ub(o.count("outlines"), 1);
	if (o.count("font"))
		b.u16(value("font"));
	if (o.count("fontclass"))
		b.str(text(o["fontclass"]));
	if (o.count("font") || o.count("fontclass"))
		b.u16(value("height"));
	if (o.count("color"))
		colorRecord(b, line, o["color"], true);
	if (o.count("maxlength"))
		b.u16(value("maxlength"));
	// One of the five layout options is enough to write the whole group; the ones not given go out
	// as 0.
	if (layout)
		b.u8(value("align")), b.u16(value("leftmargin")), b.u16(value("rightmargin")), b.u16(value("indent")),
			b.u16(value("leading"));
	// The variable name has no flag, so its string is written even when the option is absent.
	b.str(o.count("variable") ? text(o["variable"]) : "");
	if (o.count("text"))
		b.str(text(o["text"]));
	writeTag(out, 37, b.Bytes);
}
