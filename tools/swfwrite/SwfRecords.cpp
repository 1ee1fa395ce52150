/*
 * Writes the basic records that larger tags are built from, and compresses finished data with
 * zlib. The record functions append to the caller's SwfBits and keep no state of their own.
 * Rectangles, matrices and colour transforms measure their values first, write the shared bit
 * width, then the values, and flush so that the next record starts on a whole byte. A tag is
 * written last, since its header needs the length of the finished body.
 */
#include "SwfRecords.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

void writeTag(SwfBits& out, int type, const std::vector<uint8_t>& body, bool forceLong)
{
	// The low six bits hold the length, and 63 there means that a 32-bit length follows. A body of
	// 62 bytes is thus the longest that fits the short header.
	if (body.size() < 63 && !forceLong)
		out.u16(static_cast<unsigned>(type << 6 | body.size()));
	else
	{
		out.u16(static_cast<unsigned>(type << 6 | 63));
		out.u32(static_cast<uint32_t>(body.size()));
	}
	out.raw(body);
}

void rectRecord(SwfBits& b, int x0, int x1, int y0, int y1)
{
	// All four values share the width of the largest: 0,100,0,50 needs 8 bits each, so 5 + 32 bits
	// are padded to 5 bytes.
	int n = 1;
	for (int v : {x0, x1, y0, y1})
		n = std::max(n, SwfBits::sbits(v));
	b.ub(n, 5);
	for (int v : {x0, x1, y0, y1})
		b.sb(v, n);
	b.flush();
}

void rectRecord(SwfBits& b, const DescriptionLine& line, const std::string& csv)
{
	const std::vector<double> r = numberList(csv);
	if (r.size() != 4)
		fail(line, "a rectangle takes x0,x1,y0,y1: " + csv);
	rectRecord(b, static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]));
}

void matrixRecord(SwfBits& b, const std::vector<double>& m)
{
	const int tx = m.size() > 0 ? static_cast<int>(m[0]) : 0, ty = m.size() > 1 ? static_cast<int>(m[1]) : 0;
	if (m.size() >= 4)
	{
		// Scales are 16.16 fixed point: 1.0 becomes 65536, which needs 18 bits with its sign.
		// Fewer than four numbers mean no scale, and fewer than six no rotation, with a 0 bit in
		// place of each.
		const int sx = static_cast<int>(m[2] * 65536), sy = static_cast<int>(m[3] * 65536);
		const int n = std::max(SwfBits::sbits(sx), SwfBits::sbits(sy));
		b.ub(1, 1), b.ub(n, 5), b.sb(sx, n), b.sb(sy, n);
	}
	else
		b.ub(0, 1);
	if (m.size() >= 6)
	{
		const int r0 = static_cast<int>(m[4] * 65536), r1 = static_cast<int>(m[5] * 65536);
		const int n = std::max(SwfBits::sbits(r0), SwfBits::sbits(r1));
		b.ub(1, 1), b.ub(n, 5), b.sb(r0, n), b.sb(r1, n);
	}
	else
		b.ub(0, 1);
	// The translation has no presence flag; a width of 0 says that both parts are zero.
	const int n = (tx || ty) ? std::max(SwfBits::sbits(tx), SwfBits::sbits(ty)) : 0;
	b.ub(n, 5);
	if (n)
		b.sb(tx, n), b.sb(ty, n);
	b.flush();
}

void cxformRecord(SwfBits& b, const std::vector<double>& v, bool alpha)
{
	// The number of channels sets where the additive terms begin: index 4 with alpha, index 3
	// without. The list must therefore match the alpha argument.
	const std::size_t c = alpha ? 4 : 3;
	int n = 1;
	for (double x : v)
		n = std::max(n, SwfBits::sbits(static_cast<int>(x)));
	b.ub(1, 1), b.ub(1, 1), b.ub(n, 4);
	for (std::size_t i = 0; i < 2 * c; ++i)
		b.sb(i < v.size() ? static_cast<int>(v[i]) : (i < c ? 256 : 0), n);
	b.flush();
}

void colorRecord(SwfBits& b, const DescriptionLine& line, const std::string& csv, bool alpha)
{
	const std::vector<double> c = numberList(csv);
	if (c.size() < 3 || c.size() > 4)
		fail(line, "a colour takes r,g,b[,a]: " + csv);
	// A missing alpha is written as 255, and a given one is dropped when the record has no room
	// for it.
	for (std::size_t i = 0; i < (alpha ? 4u : 3u); ++i)
		b.u8(static_cast<unsigned>(i < c.size() ? c[i] : 255) & 0xFF);
}

void soundInfoRecord(SwfBits& b, const DescriptionLine& line, const std::string& spec)
{
	const std::vector<std::string> parts = splitList(spec, '/');
	if (parts.empty())
		fail(line, "a sound needs an id");
	b.u16(static_cast<unsigned>(characterId(line, parts[0])));
	bool stop = false, noMultiple = false;
	// -1 means not given, so that 0 can still be written as a real value.
	long in = -1, out = -1, loops = -1;
	std::vector<std::vector<double>> envelope;
	for (std::size_t i = 1; i < parts.size(); ++i)
	{
		const std::string& p = parts[i];
		const std::string key = p.substr(0, p.find('=')), value = p.find('=') == std::string::npos ? "" : p.substr(p.find('=') + 1);
		if (key == "stop")
			stop = true;
		else if (key == "nomultiple")
			noMultiple = true;
		else if (key == "in")
			in = number(line, value);
		else if (key == "out")
			out = number(line, value);
		else if (key == "loops")
			loops = number(line, value);
		else if (key == "env")
			for (std::string point : splitList(value, '+'))
			{
				// Colons become commas so that numberList can split the point; point is a copy, so
				// the parsed text stays as it was.
				std::replace(point.begin(), point.end(), ':', ',');
				envelope.push_back(numberList(point));
			}
		else
			fail(line, "unknown sound setting " + p);
	}
	// These eight bits tell the reader which fields follow, and the fields come in the order in,
	// out, loops, envelope. For "stop/loops=3" the byte is 0x24, followed by 03 00.
	b.ub(0, 2), b.ub(stop, 1), b.ub(noMultiple, 1), b.ub(!envelope.empty(), 1), b.ub(loops >= 0, 1), b.ub(out >= 0, 1),
		b.ub(in >= 0, 1);
	if (in >= 0)
		b.u32(static_cast<uint32_t>(in));
	if (out >= 0)
		b.u32(static_cast<uint32_t>(out));
	if (loops >= 0)
		b.u16(static_cast<unsigned>(loops));
	if (!envelope.empty())
	{
		b.u8(static_cast<unsigned>(envelope.size()));
		for (const std::vector<double>& e : envelope)
		{
			if (e.size() != 3)
				fail(line, "an envelope point takes pos:left:right");
			b.u32(static_cast<uint32_t>(e[0])), b.u16(static_cast<unsigned>(e[1])), b.u16(static_cast<unsigned>(e[2]));
		}
	}
}

int unsignedBits(uint32_t v)
{
	// Counts shifts until nothing is left: 0 gives 0, 3 gives 2 and 4 gives 3. Testing n first
	// avoids a shift by 32, which is undefined.
	int n = 0;
	while (n < 32 && (v >> n))
		++n;
	return n;
}

std::vector<uint8_t> deflate(const std::vector<uint8_t>& in)
{
	// compressBound gives the largest size the result can have; compress2 then puts the real
	// length in size, and resize trims to it. The result is a zlib stream with its header and
	// checksum, not bare deflate data.
	uLongf size = compressBound(static_cast<uLong>(in.size()));
	std::vector<uint8_t> out(size);
	compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9);
	out.resize(size);
	return out;
}
