/*
 * Turns one morph shape block into a finished tag. Fill and line styles are encoded to bytes as
 * their lines arrive, while the lines after start and end go to two ShapeWriter objects that hold
 * the edges. Once the body is read, the styles and both edge lists go into one buffer, whose
 * length just before the end edges becomes the offset in the tag. Styles must therefore come
 * before the first start or end line, and values that morph are written as start and then end.
 */
#include "MorphShapeWriter.h"

#include "ShapeWriter.h"
#include "StyleRecords.h"
#include "SwfRecords.h"

namespace
{

//! "a>b" as its two halves.
std::pair<std::string, std::string> morphPair(const DescriptionLine& line, const std::string& text)
{
	// Splits at the first '>', so "100>200" gives "100" and "200"; any later '>' stays in the
	// second half.
	const std::size_t at = text.find('>');
	if (at == std::string::npos)
		fail(line, "a morph value takes start>end: " + text);
	return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

void MorphShapeWriter::colorPair(SwfBits& b, const DescriptionLine& line, const std::string& pair)
{
	const auto colors = morphPair(line, pair);
	// Morph colours carry alpha in both versions, so a pair takes eight bytes.
	colorRecord(b, line, colors.first, true);
	colorRecord(b, line, colors.second, true);
}

//! solid START>END | linear|radial startmatrix M endmatrix M stops R:c>R:c;... |
//! bitmap id N [startmatrix M] [endmatrix M] [clipped] [nosmooth]
std::vector<uint8_t> MorphShapeWriter::fillStyle(const DescriptionLine& line, std::size_t from) const
{
	if (from >= line.Words.size())
		fail(line, "missing fill kind");
	const std::string& kind = line.Words[from];
	SwfBits b;
	if (kind == "solid")
	{
		if (from + 1 >= line.Words.size())
			fail(line, "a solid morph fill needs start>end colours");
		b.u8(0x00);
		colorPair(b, line, line.Words[from + 1]);
	}
	else if (kind == "linear" || kind == "radial")
	{
		auto o = options(line, from + 1, {});
		b.u8(kind == "linear" ? 0x10 : 0x12);
		matrixRecord(b, numberList(o["startmatrix"]));
		matrixRecord(b, numberList(o["endmatrix"]));
		const std::vector<std::string> stops = splitList(o["stops"], ';');
		if (stops.size() > 255)
			fail(line, "a morph gradient takes at most 255 stops");
		// The count has a byte to itself here, hence the limit of 255; a plain shape gradient
		// shares that byte with its spread and interpolation bits.
		b.u8(static_cast<unsigned>(stops.size()));
		for (const std::string& s : stops)
		{
			// Both ends have their own ratio: "0:255,0,0>64:0,0,255" becomes 00 FF 00 00 FF, then
			// 40 00 00 FF FF.
			const auto ends = morphPair(line, s);
			gradientStopRecord(b, line, ends.first, true);
			gradientStopRecord(b, line, ends.second, true);
		}
	}
	else if (kind == "bitmap")
		bitmapFill(b, line, from + 1, {"startmatrix", "endmatrix"});
	else
		fail(line, "unknown morph fill kind " + kind);
	return b.Bytes;
}

//! width S>E color C>C; type 2 adds [startcap C] [endcap C] [join J] [miter F] [nohscale]
//! [novscale] [hinting] [noclose] and, in place of the colours, [fill <morph fill>] last.
std::vector<uint8_t> MorphShapeWriter::lineStyle(const DescriptionLine& line) const
{
	LineStyleWords w = lineStyleWords(line);
	auto& o = w.Options;
	const auto widths = morphPair(line, o["width"]);
	SwfBits b;
	b.u16(static_cast<unsigned>(number(line, widths.first)));
	b.u16(static_cast<unsigned>(number(line, widths.second)));
	if (Version == 1)
	{
		// Looking up o["width"] has already put that key in the map, so a size of 2 leaves room
		// for one more option.
		if (w.HasFill || o.size() > 2)
			fail(line, "DefineMorphShape line styles take only width and color");
		colorPair(b, line, o["color"]);
		return b.Bytes;
	}
	lineStyle2Rest(
		b, line, w, [&](std::size_t at) { return fillStyle(line, at); },
		[&](const std::string& c) { colorPair(b, line, c); });
	return b.Bytes;
}

//! "morphshape id N [type 1|2] startrect R endrect R [startedgerect R] [endedgerect R]
//! [nonscaling] [scaling]", then fill and line lines, `start` and its records, `end` and its
//! records, up to "endmorph".
void MorphShapeWriter::defineMorphShape(SwfBits& out, const DescriptionLine& head,
	const std::vector<DescriptionLine>& body)
{
	auto o = options(head, 1, {"nonscaling", "scaling"});
	const long version = number(head, o.count("type") ? o["type"] : "1");
	if (version != 1 && version != 2)
		fail(head, "a morph shape is of type 1 or 2");
	MorphShapeWriter writer(static_cast<int>(version));
	std::vector<std::vector<uint8_t>> fills, lines;
	// Version 0 makes ShapeWriter refuse fill, line and newstyles inside the edge lists, so their
	// records can refer to the shared styles by index but add none.
	ShapeWriter start(0), end(0);
	// Stays null until start or end is seen; after that, lines go to the chosen writer, and a
	// repeated start or end goes on adding to the same list.
	ShapeWriter* records = nullptr;
	for (const DescriptionLine& l : body)
	{
		const std::string& w = l.Words[0];
		if (w == "start" || w == "end")
			records = w == "start" ? &start : &end;
		else if (records)
			records->line(l);
		else if (w == "fill")
			fills.push_back(writer.fillStyle(l, 1));
		else if (w == "line")
			lines.push_back(writer.lineStyle(l));
		else
			fail(l, "not a morph shape line before start: " + w);
	}
	SwfBits afterOffset;
	styleCountRecord(afterOffset, fills.size());
	for (const auto& f : fills)
		afterOffset.raw(f);
	styleCountRecord(afterOffset, lines.size());
	for (const auto& l : lines)
		afterOffset.raw(l);
	start.writeRecords(afterOffset, fills.size(), lines.size());
	// writeRecords flushes its last partial byte, so the size here is exactly where the end edges
	// begin. The offset counts from just after its own 32-bit field, which is why this part is
	// built in a separate buffer.
	const std::size_t endEdgesOffset = afterOffset.Bytes.size();
	// Gets the same style counts as the start edges, so indices have the same bit width in both
	// lists.
	end.writeRecords(afterOffset, fills.size(), lines.size());

	SwfBits b;
	b.u16(characterId(head, o["id"]));
	rectRecord(b, head, o["startrect"]);
	rectRecord(b, head, o["endrect"]);
	if (version == 2)
	{
		// Edge bounds that are not given fall back to the full bounds of the same end.
		rectRecord(b, head, o.count("startedgerect") ? o["startedgerect"] : o["startrect"]);
		rectRecord(b, head, o.count("endedgerect") ? o["endedgerect"] : o["endrect"]);
		// Six zero bits and two flags fill one byte, which keeps the offset that follows aligned.
		b.ub(0, 6), b.ub(o.count("nonscaling"), 1), b.ub(o.count("scaling"), 1);
	}
	b.u32(static_cast<uint32_t>(endEdgesOffset));
	b.raw(afterOffset.Bytes);
	writeTag(out, version == 2 ? 84 : 46, b.Bytes);
}
