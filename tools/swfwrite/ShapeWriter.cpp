/*
 * Collects the styles and records of one outline from description lines and then writes them as a
 * bit-packed shape. line() encodes styles to bytes at once but keeps records as values, because
 * the width of a style index depends on how many styles are in force when the record is written.
 * The three write methods differ in what they put before the records and in the starting index
 * widths; they share records() for the rest. Version decides which styles are allowed and whether
 * colours have alpha. Lines must arrive in drawing order, since new styles attach to the last
 * record.
 */
#include "ShapeWriter.h"

#include <algorithm>

#include "StyleRecords.h"
#include "SwfRecords.h"

void ShapeWriter::line(const DescriptionLine& line)
{
	const std::string& w = line.Words[0];
	if (w == "fill")
	{
		// Version 0 also serves the edge lists of a morph shape, whose styles are written
		// elsewhere.
		if (Version == 0)
			fail(line, "a glyph has no styles of its own");
		openStyles(line).Fills.push_back(fillStyle(line, 1));
	}
	else if (w == "line")
	{
		if (Version == 0)
			fail(line, "a glyph has no styles of its own");
		openStyles(line).Lines.push_back(lineStyle(line));
	}
	else if (w == "style")
		styleRecord(line);
	else if (w == "edge" && line.Words.size() == 2)
		edge(line, line.Words[1]);
	else if (w == "edges" && line.Words.size() == 2)
		for (const std::string& e : splitList(line.Words[1], ';'))
			edge(line, e);
	else if (w == "curve" && line.Words.size() == 2)
	{
		const std::vector<double> d = numberList(line.Words[1]);
		if (d.size() != 4)
			fail(line, "a curve takes controldx,controldy,anchordx,anchordy");
		Record r;
		r.Kind = 'c';
		r.LineNumber = line.Number;
		// The cast drops fractions towards zero, so 10.7 becomes 10 and -10.7 becomes -10.
		for (int i = 0; i < 4; ++i)
			r.D[i] = static_cast<int>(d[i]);
		Records.push_back(r);
	}
	else
		fail(line, "not a shape line: " + w);
}

//! Styles before the first record belong to the shape; later ones to a `style newstyles` record
//! that no edge has followed yet.
ShapeWriter::Styles& ShapeWriter::openStyles(const DescriptionLine& line)
{
	if (Records.empty())
		return First;
	if (Records.back().Kind != 's' || !Records.back().NewStyles)
		fail(line, "styles after the first record need a 'style newstyles' line before them");
	// Refers into the Records vector, so it must be used before another record is added, as line()
	// does.
	return Records.back().Set;
}

//! solid r,g,b[,a] | linear|radial|focal matrix M stops R:r,g,b[,a];... [spread S] [interp I] [focus F]
//! | bitmap id N [matrix M] [clipped] [nosmooth]
std::vector<uint8_t> ShapeWriter::fillStyle(const DescriptionLine& line, std::size_t from) const
{
	if (from >= line.Words.size())
		fail(line, "missing fill kind");
	const std::string& kind = line.Words[from];
	SwfBits b;
	if (kind == "solid")
	{
		if (from + 1 >= line.Words.size())
			fail(line, "a solid fill needs a colour");
		b.u8(0x00), colorRecord(b, line, line.Words[from + 1], hasAlpha());
	}
	else if (kind == "linear" || kind == "radial" || kind == "focal")
	{
		auto o = options(line, from + 1, {});
		const bool focal = kind == "focal";
		if (focal && Version < 4)
			fail(line, "focal gradients need DefineShape4");
		b.u8(kind == "linear" ? 0x10 : focal ? 0x13 : 0x12);
		matrixRecord(b, numberList(o["matrix"]));
		const std::vector<std::string> stops = splitList(o["stops"], ';');
		if (stops.empty() || stops.size() > 15)
			fail(line, "a gradient takes 1 to 15 stops");
		// Spread, interpolation and stop count share one byte, hence the limit of 15 stops:
		// reflect, linear and 3 stops give 01 01 0011, or 0x53.
		b.ub(namedValue(line, o.count("spread") ? o["spread"] : "pad", {"pad", "reflect", "repeat"}), 2);
		b.ub(namedValue(line, o.count("interp") ? o["interp"] : "normal", {"normal", "linear"}), 2);
		b.ub(static_cast<uint32_t>(stops.size()), 4);
		for (const std::string& s : stops)
			gradientStopRecord(b, line, s, hasAlpha());
		// The focus is a signed 8.8 value: 0.5 gives 128 and -0.5 gives -128, stored as 0xFF80. It
		// passes through int because casting a negative double straight to unsigned is undefined.
		if (focal)
			b.u16(static_cast<unsigned>(static_cast<int>(realNumber(line, o.count("focus") ? o["focus"] : "0") * 256)) & 0xFFFF);
	}
	else if (kind == "bitmap")
		bitmapFill(b, line, from + 1, {"matrix"});
	else
		fail(line, "unknown fill kind " + kind);
	// Bytes holds completed bytes and leaves out pending bits, so a branch must end on a byte
	// boundary or its tail is lost.
	return b.Bytes;
}

//! width W color r,g,b[,a]; DefineShape4 adds [startcap C] [endcap C] [join J] [miter F] [nohscale]
//! [novscale] [hinting] [noclose] and, in place of the colour, [fill <fill style>] as the last words.
std::vector<uint8_t> ShapeWriter::lineStyle(const DescriptionLine& line) const
{
	LineStyleWords w = lineStyleWords(line);
	auto& o = w.Options;
	SwfBits b;
	b.u16(static_cast<unsigned>(number(line, o["width"])));
	if (Version < 4)
	{
		if (w.HasFill || o.size() > 2)
			fail(line, "line styles before DefineShape4 take only width and color");
		colorRecord(b, line, o["color"], hasAlpha());
		return b.Bytes;
	}
	// With HasFill set the first callback encodes the words after "fill"; otherwise the second
	// writes the colour.
	lineStyle2Rest(
		b, line, w, [&](std::size_t at) { return fillStyle(line, at); },
		[&](const std::string& c) { colorRecord(b, line, c, true); });
	return b.Bytes;
}

//! style [newstyles] [move x,y] [fill0 N] [fill1 N] [line N]
void ShapeWriter::styleRecord(const DescriptionLine& line)
{
	auto o = options(line, 1, {"newstyles"});
	Record r;
	r.Kind = 's';
	r.LineNumber = line.Number;
	if (o.count("move"))
	{
		const std::vector<double> m = numberList(o["move"]);
		if (m.size() != 2)
			fail(line, "move takes x,y");
		r.Move = true, r.X = static_cast<int>(m[0]), r.Y = static_cast<int>(m[1]);
	}
	// -1 marks an index that was not given. It must stay distinct from 0, which is a real index
	// meaning no style and has to be written.
	r.Fill0 = o.count("fill0") ? number(line, o["fill0"]) : -1;
	r.Fill1 = o.count("fill1") ? number(line, o["fill1"]) : -1;
	r.Line = o.count("line") ? number(line, o["line"]) : -1;
	r.NewStyles = o.count("newstyles") > 0;
	if (r.NewStyles && Version < 2)
		fail(line, "new styles inside a shape need DefineShape2 or later");
	if (!r.Move && r.Fill0 < 0 && r.Fill1 < 0 && r.Line < 0 && !r.NewStyles)
		fail(line, "a style record that changes nothing would read as the end record");
	Records.push_back(r);
}

void ShapeWriter::edge(const DescriptionLine& line, const std::string& csv)
{
	const std::vector<double> d = numberList(csv);
	if (d.size() != 2)
		fail(line, "an edge takes dx,dy: " + csv);
	Record r;
	r.Kind = 'e';
	r.LineNumber = line.Number;
	r.D[0] = static_cast<int>(d[0]), r.D[1] = static_cast<int>(d[1]);
	Records.push_back(r);
}

void ShapeWriter::styleArrays(SwfBits& b, const Styles& s) const
{
	for (const auto* list : {&s.Fills, &s.Lines})
	{
		// A count byte of 0xFF announces a 16-bit count, a form that version 1 lacks. Line number
		// 0 is passed because the error concerns the whole array, not one line.
		if (list->size() >= 0xFF && Version < 2)
			fail({0, {}}, "DefineShape holds at most 254 styles of a kind");
		styleCountRecord(b, list->size());
		for (const std::vector<uint8_t>& style : *list)
			b.raw(style);
	}
}

void ShapeWriter::writeWithStyles(SwfBits& out) const
{
	styleArrays(out, First);
	// Index 0 means no style and the styles count from 1, so the field must hold the count itself:
	// 3 fills need 2 bits, 4 fills need 3.
	const int fillBits = unsignedBits(static_cast<uint32_t>(First.Fills.size()));
	const int lineBits = unsignedBits(static_cast<uint32_t>(First.Lines.size()));
	out.ub(fillBits, 4), out.ub(lineBits, 4);
	records(out, fillBits, lineBits);
}

void ShapeWriter::writeGlyph(SwfBits& out) const
{
	// One fill bit allows fill indices 0 and 1; with zero line bits, a line index other than 0
	// fails in index().
	out.ub(1, 4), out.ub(0, 4);
	records(out, 1, 0);
}

void ShapeWriter::writeRecords(SwfBits& out, std::size_t fills, std::size_t lines) const
{
	const int fillBits = unsignedBits(static_cast<uint32_t>(fills));
	const int lineBits = unsignedBits(static_cast<uint32_t>(lines));
	out.ub(fillBits, 4), out.ub(lineBits, 4);
	records(out, fillBits, lineBits);
}

// The two widths are local copies that change as newstyles records go by, so they always describe
// the styles in force at the current record.
void ShapeWriter::records(SwfBits& b, int fillBits, int lineBits) const
{
	for (const Record& r : Records)
	{
		if (r.Kind == 's')
		{
			// The flags run from new styles down to move, but the data they announce follows in
			// the opposite order: move, fill0, fill1, line, new styles.
			b.ub(0, 1), b.ub(r.NewStyles, 1), b.ub(r.Line >= 0, 1), b.ub(r.Fill1 >= 0, 1), b.ub(r.Fill0 >= 0, 1);
			b.ub(r.Move, 1);
			if (r.Move)
			{
				// Both coordinates share the wider width: a move to 100,-20 uses 8 bits for each.
				const int n = std::max(SwfBits::sbits(r.X), SwfBits::sbits(r.Y));
				b.ub(n, 5), b.sb(r.X, n), b.sb(r.Y, n);
			}
			// Indices take the widths in force before this record's new styles.
			index(b, r, r.Fill0, fillBits);
			index(b, r, r.Fill1, fillBits);
			index(b, r, r.Line, lineBits);
			if (r.NewStyles)
			{
				// The arrays start on a byte boundary, because writing their count flushes the
				// bits of the indices before them.
				styleArrays(b, r.Set);
				fillBits = unsignedBits(static_cast<uint32_t>(r.Set.Fills.size()));
				lineBits = unsignedBits(static_cast<uint32_t>(r.Set.Lines.size()));
				b.ub(fillBits, 4), b.ub(lineBits, 4);
			}
		}
		else if (r.Kind == 'e')
		{
			const int dx = r.D[0], dy = r.D[1];
			// The width is stored less 2 in four bits, which gives the range 2 to 17.
			const int n = std::max(2, std::max(SwfBits::sbits(dx), SwfBits::sbits(dy)));
			if (n > 17)
				fail({r.LineNumber, {}}, "an edge is longer than 17 bits");
			// An edge along one axis stores a direction bit and one delta. For 100,0 the width is
			// 8, so the record takes 16 bits; a zero-length edge is written as vertical.
			const bool general = dx != 0 && dy != 0;
			b.ub(1, 1), b.ub(1, 1), b.ub(n - 2, 4), b.ub(general, 1);
			if (general)
				b.sb(dx, n), b.sb(dy, n);
			else
				b.ub(dx == 0, 1), b.sb(dx == 0 ? dy : dx, n);
		}
		else
		{
			// A curve has no short form, so its four deltas share the width of the largest.
			int n = 2;
			for (int v : r.D)
				n = std::max(n, SwfBits::sbits(v));
			if (n > 17)
				fail({r.LineNumber, {}}, "a curve is longer than 17 bits");
			b.ub(1, 1), b.ub(0, 1), b.ub(n - 2, 4);
			for (int v : r.D)
				b.sb(v, n);
		}
	}
	// A zero type bit and five clear flags end the list, which is why styleRecord refuses a record
	// that changes nothing.
	b.ub(0, 6);
	b.flush();
}

void ShapeWriter::index(SwfBits& b, const Record& r, long value, int bits)
{
	if (value < 0)
		return;
	// What is left after the shift is the part that does not fit: in 2 bits, 3 passes and 4 fails.
	// With 0 bits any value but 0 fails.
	if (static_cast<unsigned long>(value) >> bits)
		fail({r.LineNumber, {}}, "style index " + std::to_string(value) + " does not fit in " + std::to_string(bits) + " bits");
	b.ub(static_cast<uint32_t>(value), bits);
}
