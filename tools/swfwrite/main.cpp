// swfwrite: builds a SWF file from a text description (see README.md).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "ButtonWriter.h"
#include "ClipActionWriter.h"
#include "DescriptionLine.h"
#include "DescriptionSource.h"
#include "FontWriter.h"
#include "MorphShapeWriter.h"
#include "ShapeWriter.h"
#include "SwfBits.h"
#include "SwfRecords.h"
#include "TextWriter.h"

namespace
{

// Walks the description lines once, with At as the shared cursor. run() writes the movie header
// and enters timeline(), which passes each line to command(); commands that own a block pull its
// lines through the same cursor, so when they return, the cursor stands behind the closing word.
// The methods hold references into Lines across those reads, so Lines must not change while run()
// is working.
class Writer
{
public:
	explicit Writer(std::vector<DescriptionLine> lines) : Lines(std::move(lines)) {}

	std::vector<uint8_t> run()
	{
		const DescriptionLine& head = next();
		if (head.Words.empty() || head.Words[0] != "movie")
			fail(head, "the first line must be 'movie'");
		auto o = options(head, 1, {"cws", "fws"});
		SwfBits body;
		rectRecord(body, head, o.count("size") ? o["size"] : "0,11000,0,8000");
		// The frame rate is 8.8 fixed point: 24 * 256 is 6144, or 0x1800.
		body.u16(static_cast<unsigned>(std::atof(o.count("rate") ? o["rate"].c_str() : "24") * 256));
		body.u16(static_cast<unsigned>(number(head, o.count("frames") ? o["frames"] : "1")));
		// Version has to be set before timeline(), because clipActions() hands it to the clip
		// action writer.
		Version = static_cast<int>(number(head, o.count("version") ? o["version"] : "8"));
		timeline(body, "");
		std::vector<uint8_t> file = {static_cast<uint8_t>(o.count("cws") ? 'C' : 'F'), 'W', 'S',
			static_cast<uint8_t>(Version)};
		// The header stores the uncompressed length, including its own 8 bytes, also for a
		// compressed movie. It is therefore taken from body before deflate; a `length` option
		// replaces it.
		uint32_t length = static_cast<uint32_t>(body.Bytes.size() + 8);
		if (o.count("length"))
			length = static_cast<uint32_t>(number(head, o["length"]));
		// The length goes out low byte first.
		for (int i = 0; i < 4; ++i)
			file.push_back(static_cast<uint8_t>(length >> (8 * i)));
		// Only what follows the first 8 bytes is compressed; a reader needs signature, version and
		// length in the clear.
		const std::vector<uint8_t> rest = o.count("cws") ? deflate(body.Bytes) : body.Bytes;
		file.insert(file.end(), rest.begin(), rest.end());
		return file;
	}

private:
	const DescriptionLine& next()
	{
		// The end marker is static because a reference to it is returned. At stops at the end of
		// Lines, so further calls keep yielding `eof`.
		static const DescriptionLine s_end = {0, {"eof"}};
		return At < Lines.size() ? Lines[At++] : s_end;
	}

	// Runs commands into out until closer, or until the lines end when closer is empty. It is
	// re-entered through command() and sprite(), and each level consumes its own `endsprite`. No
	// end tag is added here; an `end` line in the description writes it.
	void timeline(SwfBits& out, const std::string& closer)
	{
		for (;;)
		{
			const DescriptionLine& line = next();
			const std::string& cmd = line.Words[0];
			if (cmd == "eof")
			{
				if (!closer.empty())
					fail(line, "missing " + closer);
				return;
			}
			if (cmd == closer)
				return;
			command(out, line);
		}
	}

	// Writes the tag for one line. Small tags are built in b right here, with the comma operator
	// keeping the field order and writeTag last; the larger ones go to a method or writer class
	// that is also given out.
	void command(SwfBits& out, const DescriptionLine& line)
	{
		const std::string& cmd = line.Words[0];
		SwfBits b;
		// Relies on fail not returning, since the word is indexed right after it.
		auto arg = [&](std::size_t i) -> const std::string& {
			if (i >= line.Words.size())
				fail(line, "too few words");
			return line.Words[i];
		};
		if (cmd == "show")
			writeTag(out, 1, {});
		else if (cmd == "end")
			writeTag(out, 0, {});
		else if (cmd == "background")
			b.u8(number(line, arg(1))), b.u8(number(line, arg(2))), b.u8(number(line, arg(3))), writeTag(out, 9, b.Bytes);
		else if (cmd == "label")
			b.str(text(arg(1))), writeTag(out, 43, b.Bytes);
		else if (cmd == "tag" || cmd == "longtag")
			writeTag(out, static_cast<int>(number(line, arg(1))), hexBytes(line, 2), cmd == "longtag");
		else if (cmd == "place")
			place1(out, line);
		else if (cmd == "place2" || cmd == "place3")
			place23(out, line, cmd == "place3" ? 70 : 26);
		else if (cmd == "remove")
		{
			auto o = options(line, 1, {});
			b.u16(characterId(line, o["id"])), b.u16(number(line, o["depth"])), writeTag(out, 5, b.Bytes);
		}
		else if (cmd == "remove2")
			b.u16(number(line, arg(1))), writeTag(out, 28, b.Bytes);
		else if (cmd == "sprite")
			sprite(out, line);
		else if (cmd == "export" || cmd == "symbolclass")
			pairs(out, line, 1, cmd == "export" ? 56 : 76);
		else if (cmd == "import")
		{
			// The file name has to precede the pair count in the import tag, so it travels to
			// pairs() as a prefix.
			b.str(text(arg(1)));
			pairs(out, line, 2, 57, &b);
		}
		else if (cmd == "lossless")
			lossless(out, line);
		else if (cmd == "native")
			native(out, line);
		else if (cmd == "jpeg")
			jpeg(out, line);
		else if (cmd == "sound")
			sound(out, line);
		else if (cmd == "startsound")
			soundInfoRecord(b, line, arg(1) + (line.Words.size() > 2 && arg(2) == "stop" ? "/stop" : "")),
				writeTag(out, 15, b.Bytes);
		else if (cmd == "streamhead")
			streamHead(out, line);
		else if (cmd == "streamblock")
			writeTag(out, 19, hexBytes(line, 1));
		else if (cmd == "shape")
			shape(out, line);
		else if (cmd == "doaction" || cmd == "doinitaction")
			doAction(out, line);
		else if (cmd == "morphshape")
			MorphShapeWriter::defineMorphShape(out, line, blockLines(line, "endmorph"));
		else if (cmd == "button")
			ButtonWriter::defineButton(out, line, blockLines(line, "endbutton"));
		else if (cmd == "buttonsound")
			ButtonWriter::buttonSound(out, line);
		else if (cmd == "buttoncxform")
			ButtonWriter::buttonCxform(out, line);
		else if (cmd == "font")
			FontWriter::defineFont(out, line, blockLines(line, "endfont"));
		else if (cmd == "fontinfo")
			FontWriter::defineFontInfo(out, line);
		else if (cmd == "text")
			TextWriter::defineText(out, line, blockLines(line, "endtext"));
		else if (cmd == "edittext")
			TextWriter::defineEditText(out, line);
		else
			fail(line, "unknown command " + cmd);
	}

	//! "doaction [noend]" or "doinitaction SPRITE [noend]", then actions up to "endactions".
	void doAction(SwfBits& out, const DescriptionLine& line)
	{
		const bool init = line.Words[0] == "doinitaction";
		// For doinitaction, word 1 is the sprite id, so its options start one word later.
		auto o = options(line, init ? 2 : 1, {"noend"});
		SwfBits b;
		if (init)
			b.u16(characterId(line, line.Words.size() > 1 ? line.Words[1] : ""));
		b.raw(ActionAssembler::assemble(blockLines(line, "endactions"), !o.count("noend")));
		writeTag(out, init ? 59 : 12, b.Bytes);
	}

	//! The lines after the opener up to its closing word.
	std::vector<DescriptionLine> blockLines(const DescriptionLine& opener, const std::string& closer)
	{
		std::vector<DescriptionLine> lines;
		for (;;)
		{
			// The first line that begins with closer ends the block; openers inside it are not
			// counted. A missing closer is reported at the opener, because the end marker carries
			// line number 0.
			const DescriptionLine& l = next();
			if (l.Words[0] == "eof")
				fail(opener, "missing " + closer);
			if (l.Words[0] == closer)
				return lines;
			lines.push_back(l);
		}
	}

	void pairs(SwfBits& out, const DescriptionLine& line, std::size_t from, int type, SwfBits* prefix = nullptr)
	{
		SwfBits b;
		if (prefix)
			b = *prefix;
		// Words are taken two at a time, an id and a name. `export 1 a 2 b` has 5 words, so with
		// from 1 the count is 2. The subtraction cannot wrap: a command line has at least its
		// first word, and import has already fetched word 1.
		const std::size_t count = (line.Words.size() - from) / 2;
		b.u16(static_cast<unsigned>(count));
		for (std::size_t i = 0; i < count; ++i)
			b.u16(characterId(line, line.Words[from + 2 * i])), b.str(text(line.Words[from + 2 * i + 1]));
		writeTag(out, type, b.Bytes);
	}

	void place1(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {});
		SwfBits b;
		b.u16(characterId(line, o["id"])), b.u16(number(line, o["depth"]));
		matrixRecord(b, numberList(o.count("matrix") ? o["matrix"] : ""));
		// This tag has no flag for the colour transform; a reader tells its presence from the
		// bytes left in the tag. It is the form without alpha, unlike the one in place23().
		if (o.count("cxform"))
			cxformRecord(b, numberList(o["cxform"]), false);
		writeTag(out, 4, b.Bytes);
	}

	void place23(SwfBits& out, const DescriptionLine& line, int type)
	{
		auto o = options(line, 1, {"move", "cache", "actions", "clipactions"});
		SwfBits b;
		// The flag byte tells a reader which fields follow, and the fields below have their own
		// fixed order, so both must be kept in step. A line with only id, depth and matrix gives
		// 0000 0110, or 6. Depth has no flag, since it is written for every placement.
		b.ub(o.count("actions") || o.count("clipactions"), 1), b.ub(o.count("clipdepth"), 1), b.ub(o.count("name"), 1);
		b.ub(o.count("ratio"), 1), b.ub(o.count("cxform"), 1), b.ub(o.count("matrix"), 1), b.ub(o.count("id"), 1);
		b.ub(o.count("move"), 1);
		// place3 has a second flag byte, which announces class, cache and blend.
		if (type == 70)
			b.ub(0, 3), b.ub(0, 1), b.ub(o.count("class"), 1), b.ub(o.count("cache"), 1), b.ub(o.count("blend"), 1),
				b.ub(0, 1);
		b.u16(number(line, o["depth"]));
		if (o.count("class"))
			b.str(text(o["class"]));
		if (o.count("id"))
			b.u16(characterId(line, o["id"]));
		if (o.count("matrix"))
			matrixRecord(b, numberList(o["matrix"]));
		if (o.count("cxform"))
			cxformRecord(b, numberList(o["cxform"]), true);
		if (o.count("ratio"))
			b.u16(number(line, o["ratio"]));
		if (o.count("name"))
			b.str(text(o["name"]));
		if (o.count("clipdepth"))
			b.u16(number(line, o["clipdepth"]));
		if (o.count("blend"))
			b.u8(number(line, o["blend"]));
		if (o.count("cache"))
			b.u8(1);
		// Clip actions come last, after the fields that the flag bits announce. For `clipactions`
		// this step also reads the following lines up to `endplace`.
		if (o.count("actions") || o.count("clipactions"))
			clipActions(b, line, o);
		writeTag(out, type, b.Bytes);
	}

	//! "actions events FLAGS code HEX [lengthdelta N]" on the line: one event of the given bytes;
	//! "clipactions" on the line: the event blocks that follow, up to "endplace".
	void clipActions(SwfBits& b, const DescriptionLine& line, std::map<std::string, std::string>& o)
	{
		std::vector<ClipActionWriter::Event> events;
		if (o.count("clipactions"))
			events = ClipActionWriter::parse(blockLines(line, "endplace"));
		else
		{
			// The inline form makes exactly one event; events falls back to "1" and code to a
			// single zero byte.
			ClipActionWriter::Event e;
			e.Flags = ClipActionWriter::flags(line, o.count("events") ? o["events"] : "1");
			e.Code = hexWord(line, o.count("code") ? o["code"] : "00");
			e.LengthDelta = o.count("lengthdelta") ? number(line, o["lengthdelta"]) : 0;
			events.push_back(e);
		}
		ClipActionWriter::write(b, events, Version);
	}

	void sprite(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {});
		// The nested timeline gets its own buffer, because a tag's length must be known before its
		// content can be placed in out.
		SwfBits b;
		b.u16(characterId(line, o["id"]));
		// The frame count is taken from the option, or is 1; the `show` lines inside are not
		// counted.
		b.u16(number(line, o.count("frames") ? o["frames"] : "1"));
		timeline(b, "endsprite");
		writeTag(out, 39, b.Bytes);
	}

	//! pixels as hex RRGGBBAA words, row by row.
	void lossless(SwfBits& out, const DescriptionLine& line)
	{
		// Expands the input to four bytes per pixel in px, converts that to the requested format
		// in data, and stores the result deflated. Format 3 builds a colour table with one index
		// per pixel; the other formats write the pixels directly.
		auto o = options(line, 1, {"alpha"});
		const bool alpha = o.count("alpha") > 0;
		const int format = static_cast<int>(number(line, o["format"]));
		const int w = static_cast<int>(number(line, o["width"])), h = static_cast<int>(number(line, o["height"]));
		std::vector<uint8_t> px;
		if (o.count("file"))
		{
			std::ifstream in(text(o["file"]), std::ios::binary);
			px.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
		else
		{
			// hexBytes works on the words of a line, so the pixel list becomes a line of its own
			// with commas turned into spaces. The empty first word takes the place of a command,
			// and the original number and source are kept for messages.
			DescriptionLine pixels = {line.Number, {"", o["pixels"]}, line.Source};
			for (char& c : pixels.Words[1])
				c = c == ',' ? ' ' : c;
			pixels.Words = splitWords(" " + pixels.Words[1]);
			pixels.Words.insert(pixels.Words.begin(), "");
			px = hexBytes(pixels, 1);
		}
		// The loops below index px without further checks, so it must hold w * h * 4 bytes; a 2 by
		// 3 image needs 24. Surplus pixels are ignored. An unreadable file leaves px empty and is
		// caught here too, unless the image has no area.
		if (px.size() < static_cast<std::size_t>(w) * h * 4)
			fail(line, "too few pixels");
		std::vector<uint8_t> data;
		if (format == 3)
		{
			std::vector<uint32_t> table;
			std::vector<uint8_t> indices;
			for (int y = 0; y < h; ++y)
			{
				for (int x = 0; x < w; ++x)
				{
					const uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
					// Red ends up in the low byte, so the table can later be written by shifting
					// right. The last byte is widened before its shift by 24, which could overflow
					// a signed int.
					const uint32_t c = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
					// Colours enter the table in order of first appearance, and a repeated colour
					// reuses its entry. The comparison includes alpha, so two colours differing
					// only there get separate entries even when alpha is not written. An index is
					// one byte, which limits an image to 256 distinct colours.
					std::size_t k = 0;
					while (k < table.size() && table[k] != c)
						++k;
					if (k == table.size())
						table.push_back(c);
					indices.push_back(static_cast<uint8_t>(k));
				}
				// Rows of indices are padded to a multiple of 4 bytes. Testing the total size
				// works because every earlier row already ended on such a boundary: a width of 5
				// adds 3 zeros.
				while (indices.size() % 4)
					indices.push_back(0);
			}
			for (uint32_t c : table)
				for (int i = 0; i < (alpha ? 4 : 3); ++i)
					data.push_back(static_cast<uint8_t>(c >> (8 * i)));
			data.insert(data.end(), indices.begin(), indices.end());
			// Replaces a tablesize given on the line, so the byte written below matches the real
			// table.
			o["tablesize"] = std::to_string(table.size());
		}
		else
			for (int y = 0; y < h; ++y)
			{
				for (int x = 0; x < w; ++x)
				{
					const uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
					if (format == 4)
					{
						const unsigned v = (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3);
						data.push_back(static_cast<uint8_t>(v)), data.push_back(static_cast<uint8_t>(v >> 8));
					}
					else
					{
						// Pixels are stored alpha first, with the colours premultiplied: 200 at
						// alpha 128 becomes 200 * 128 / 255 = 100. Without the alpha option the
						// first byte is 255 and the colours stay as they are.
						const unsigned a = alpha ? p[3] : 255;
						data.push_back(static_cast<uint8_t>(a));
						for (int i = 0; i < 3; ++i)
							data.push_back(static_cast<uint8_t>(alpha ? p[i] * a / 255 : p[i]));
					}
				}
				while (format == 4 && data.size() % 4)
					data.push_back(0);
			}
		SwfBits b;
		b.u16(characterId(line, o["id"])), b.u8(format), b.u16(w), b.u16(h);
		// One less than the size is stored, so that 256 entries fit in a byte as 255.
		if (format == 3)
			b.u8(number(line, o["tablesize"]) - 1);
		b.raw(deflate(data));
		writeTag(out, alpha ? 36 : 20, b.Bytes, true);
	}

	void native(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {"compressed"});
		DescriptionLine dataLine = {line.Number, {"", o["data"]}, line.Source};
		std::vector<uint8_t> data = hexBytes(dataLine, 1);
		SwfBits b;
		b.u16(characterId(line, o["id"])), b.u16(number(line, o["width"])), b.u16(number(line, o["height"]));
		b.u8(o.count("compressed") ? 1 : 0);
		// The length defaults to the size before compression, so it has to come from data and not
		// from the deflated bytes.
		b.u32(static_cast<uint32_t>(o.count("length") ? number(line, o["length"]) : static_cast<long>(data.size())));
		b.raw(o.count("compressed") ? deflate(data) : data);
		writeTag(out, 200, b.Bytes, true);
	}

	void jpeg(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {});
		const int type = static_cast<int>(number(line, o.count("tag") ? o["tag"] : "21"));
		std::vector<uint8_t> data;
		if (o.count("file"))
		{
			std::ifstream in(text(o["file"]), std::ios::binary);
			data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
		SwfBits b;
		b.u16(characterId(line, o["id"]));
		// Tag 35 states how many bytes of JPEG data precede its alpha data. The file's bytes are
		// all counted as JPEG data, and no alpha data is added after them.
		if (type == 35)
			b.u32(static_cast<uint32_t>(data.size()));
		b.raw(data);
		writeTag(out, type, b.Bytes, true);
	}

	void sound(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {"stereo", "16bit"});
		DescriptionLine dataLine = {line.Number, {"", o["data"]}, line.Source};
		SwfBits b;
		b.u16(characterId(line, o["id"]));
		// Format, rate, sample size and channels share one byte: format 2, rate 3, 16bit and
		// stereo give 0010 1111, or 0x2F. The sample count below comes from the option and is not
		// derived from the data.
		b.ub(number(line, o["format"]), 4), b.ub(number(line, o.count("rate") ? o["rate"] : "0"), 2);
		b.ub(o.count("16bit"), 1), b.ub(o.count("stereo"), 1);
		b.u32(static_cast<uint32_t>(number(line, o["count"])));
		b.raw(hexBytes(dataLine, 1));
		writeTag(out, 14, b.Bytes, true);
	}

	void streamHead(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {"stereo", "16bit"});
		const int format = static_cast<int>(number(line, o["format"]));
		SwfBits b;
		b.u8(0);
		b.ub(format, 4), b.ub(number(line, o.count("rate") ? o["rate"] : "0"), 2), b.ub(o.count("16bit"), 1);
		b.ub(o.count("stereo"), 1);
		b.u16(number(line, o["count"]));
		// Format 2 is MP3, whose stream head carries an extra 16-bit latency field.
		if (format == 2)
			b.u16(0);
		writeTag(out, o.count("tag") ? static_cast<int>(number(line, o["tag"])) : 18, b.Bytes);
	}

	//! "shape id N [type 1-4] rect R [edgerect R] [winding] [nonscaling] [scaling]" and its lines up
	//! to "endshape"; with "fill r,g,b[,a] edges dx,dy;..." on the same line, one filled outline.
	void shape(SwfBits& out, const DescriptionLine& line)
	{
		auto o = options(line, 1, {"winding", "nonscaling", "scaling"});
		const long version = number(line, o.count("type") ? o["type"] : "1");
		// The check also guards the types table below, whose entry 0 is a filler.
		if (version < 1 || version > 4)
			fail(line, "a shape is of type 1 to 4");
		ShapeWriter shape(static_cast<int>(version));
		if (o.count("edges"))
		{
			// The one-line form is turned into the three lines a block would contain, in the same
			// order: define a fill, select it as fill 1, draw the edges. No `endshape` is read in
			// this case.
			shape.line({line.Number, {"fill", "solid", o.count("fill") ? o["fill"] : "255,0,0,255"}, line.Source});
			shape.line({line.Number, {"style", "fill1", "1"}, line.Source});
			shape.line({line.Number, {"edges", o["edges"]}, line.Source});
		}
		else
			for (const DescriptionLine& l : blockLines(line, "endshape"))
				shape.line(l);
		const int types[5] = {0, 2, 22, 32, 83};
		SwfBits b;
		b.u16(characterId(line, o["id"]));
		rectRecord(b, line, o["rect"]);
		if (version == 4)
		{
			// Type 4 has a second rectangle, which falls back to the first, and a byte of flags.
			rectRecord(b, line, o.count("edgerect") ? o["edgerect"] : o["rect"]);
			b.ub(0, 5), b.ub(o.count("winding"), 1), b.ub(o.count("nonscaling"), 1), b.ub(o.count("scaling"), 1);
		}
		shape.writeWithStyles(b);
		writeTag(out, types[version], b.Bytes);
	}

	std::vector<DescriptionLine> Lines;
	std::size_t At = 0;
	int Version = 8;
};

} // namespace

//! A make rule naming every file the movie was read from, for the build's dependency scan.
static bool writeDepfile(const std::string& path, const std::string& target, const std::vector<std::string>& files)
{
	std::ofstream out(path);
	auto escaped = [](const std::string& name) {
		std::string e;
		for (char c : name)
			e += c == ' ' ? std::string("\\ ") : std::string(1, c);
		return e;
	};
	out << escaped(target) << ":";
	for (const std::string& f : files)
		out << " " << escaped(f);
	out << "\n";
	return static_cast<bool>(out);
}

int main(int argc, char** argv)
{
	std::string depfile;
	// Drops the option and its value, so that argv[1] and argv[2] are the movie and the output in
	// both forms. The depfile name must be read before argv moves.
	if (argc == 5 && std::string(argv[1]) == "--depfile")
		depfile = argv[2], argv += 2, argc -= 2;
	if (argc != 3)
	{
		std::fprintf(stderr, "usage: swfwrite [--depfile deps.d] <movie.txt> <out.swf>\n");
		return 2;
	}
	DescriptionSource source;
	const std::vector<DescriptionLine> lines = source.read(argv[1]);
	// The whole movie is built in memory before the output file is opened, so an existing file is
	// not truncated until run() has returned.
	const std::vector<uint8_t> file = Writer(lines).run();
	std::ofstream out(argv[2], std::ios::binary);
	out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
	if (!out)
		return 1;
	return depfile.empty() || writeDepfile(depfile, argv[2], source.files()) ? 0 : 1;
}
