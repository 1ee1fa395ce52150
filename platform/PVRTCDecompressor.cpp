/*
 * Decodes PVRTC texture data of 4 or 2 bits per pixel into 8-bit RGBA rows. PVRTCDecompress first
 * unpacks each 8-byte block into two colours and a weight per pixel, laid out on a grid of whole
 * blocks. For 2 bpp it then fills in the pixels that stored no weight, and last it blends the
 * colours by weight. The blocks must all be unpacked first, because a pixel also draws on
 * neighbouring blocks.
 */
#include "platform/PVRTCDecompressor.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace pelune
{
namespace
{

struct SColour
{
	int c[4]; // red, green, blue, alpha, 8 bits each
};

struct SBlock
{
	SColour A;
	SColour B;
};

// These repeat the high bits in the low ones so that full scale reaches 255: expand5(31) is 248 |
// 7.
int expand5(int v) { return (v << 3) | (v >> 2); }
int expand4(int v) { return (v << 4) | v; }
int expand3(int v) { return (v << 5) | (v << 2) | (v >> 1); }

// Colour A sits in bits 1-15 of the colour word (its blue has one bit less), colour B in 16-31.
SColour decodeColourA(uint32_t w)
{
	SColour r;
	if (w & 0x8000)
	{
		r.c[0] = expand5((w >> 10) & 0x1f);
		r.c[1] = expand5((w >> 5) & 0x1f);
		const int b = (w >> 1) & 0xf;
		// The four blue bits are widened to five the same way: 9 (1001) becomes 19 (10011).
		r.c[2] = expand5((b << 1) | (b >> 3));
		r.c[3] = 255;
	}
	else
	{
		r.c[0] = expand4((w >> 8) & 0xf);
		r.c[1] = expand4((w >> 4) & 0xf);
		r.c[2] = expand3((w >> 1) & 0x7);
		// Three alpha bits get a zero below them, so this form reaches at most expand4(14), which
		// is 238.
		r.c[3] = expand4(((w >> 12) & 0x7) << 1);
	}
	return r;
}

SColour decodeColourB(uint32_t w)
{
	SColour r;
	// Colour B has its own opacity flag, so one block can pair an opaque colour with a translucent
	// one.
	if (w & 0x80000000u)
	{
		r.c[0] = expand5((w >> 26) & 0x1f);
		r.c[1] = expand5((w >> 21) & 0x1f);
		r.c[2] = expand5((w >> 16) & 0x1f);
		r.c[3] = 255;
	}
	else
	{
		r.c[0] = expand4((w >> 24) & 0xf);
		r.c[1] = expand4((w >> 20) & 0xf);
		r.c[2] = expand4((w >> 16) & 0xf);
		r.c[3] = expand4(((w >> 28) & 0x7) << 1);
	}
	return r;
}

// Morton order: y bits below x bits while both sides have them, then the larger side's high bits.
uint32_t twiddle(uint32_t x, uint32_t y, uint32_t sizeX, uint32_t sizeY)
{
	const uint32_t minSide = sizeX < sizeY ? sizeX : sizeY;
	uint32_t result = 0, bit = 1, dst = 1, shift = 0;
	while (bit < minSide)
	{
		if (y & bit)
			result |= dst;
		if (x & bit)
			result |= dst << 1;
		bit <<= 1;
		dst <<= 2;
		++shift;
	}
	// Only the longer side can have bits left here. For x 5, y 1 in 8x2 blocks the loop gives 3,
	// the rest is 2, and the index is 3 | (2 << 2) = 11.
	const uint32_t rest = (x > y ? x : y) >> shift;
	return result | (rest << (2 * shift));
}

uint32_t readLE32(const unsigned char* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

const int ModulationWeights[4] = {0, 3, 5, 8};
const int Interpolate = -1;
// 4 bpp punch-through value 2: half way between the colours, fully transparent.
const int PunchThrough = 9;

// Modulation weights (0..8) of one block's pixels; 2 bpp interpolated pixels get Interpolate
// and their block's mode (1: four neighbours, 2: left and right, 3: up and down) in modes.
void unpackModulation(uint32_t bits, bool modeFlag, bool twoBit, int* weights, int* modes, int stride)
{
	if (!twoBit)
	{
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 4; ++x, bits >>= 2)
			{
				const int v = bits & 3;
				weights[y * stride + x] = modeFlag ? (v == 0 ? 0 : v == 1 ? 4 : v == 2 ? PunchThrough : 8) : ModulationWeights[v];
			}
		return;
	}
	if (!modeFlag)
	{
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 8; ++x, bits >>= 1)
				weights[y * stride + x] = (bits & 1) ? 8 : 0;
		return;
	}
	int mode = 1;
	// Mode bits are borrowed from pixel weights. If bit 0 is set, bit 20 picks the direction, and
	// the pixel at (4, 2) gets bit 21 copied over it, leaving it a weight of 0 or 8.
	if (bits & 1)
	{
		mode = (bits & (1u << 20)) ? 3 : 2;
		bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
	}
	// Bit 0 served as the flag, so the first pixel also repeats its high bit and gets 0 or 8.
	bits = (bits & 2) ? (bits | 1u) : (bits & ~1u);
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 8; ++x)
		{
			modes[y * stride + x] = mode;
			// Only every other pixel, as on a chessboard, has a weight: 16 pixels of 2 bits use up
			// the 32 bits.
			if (((x ^ y) & 1) == 0)
			{
				weights[y * stride + x] = ModulationWeights[bits & 3];
				bits >>= 2;
			}
			else
				weights[y * stride + x] = Interpolate;
		}
}

} // namespace

// The output buffer must hold width * height * 4 bytes; null pointers or sizes below 1 leave it
// untouched.
void PVRTCDecompress(const void* data, int do2bitMode, int width, int height, unsigned char* out)
{
	if (!data || !out || width <= 0 || height <= 0)
		return;
	const bool twoBit = do2bitMode != 0;
	const int bw = twoBit ? 8 : 4;
	const int bh = 4;
	const int usedX = (width + bw - 1) / bw, usedY = (height + bh - 1) / bh;
	const int blocksX = usedX < 2 ? 2 : usedX, blocksY = usedY < 2 ? 2 : usedY;
	// The caller's data must be at least this long. Even a 1x1 image needs 32 bytes, for the
	// smallest grid of 2x2 blocks.
	const uint64_t available = uint64_t(usedX) * usedY * 8 < 32 ? 32 : uint64_t(usedX) * usedY * 8;
	const unsigned char* src = static_cast<const unsigned char*>(data);

	const int gridW = blocksX * bw, gridH = blocksY * bh;
	std::vector<SBlock> blocks(size_t(blocksX) * blocksY);
	std::vector<int> weights(size_t(gridW) * gridH);
	std::vector<int> modes(twoBit ? size_t(gridW) * gridH : 0);

	for (int by = 0; by < blocksY; ++by)
		for (int bx = 0; bx < blocksX; ++bx)
		{
			const uint64_t offset = uint64_t(twiddle(bx, by, blocksX, blocksY)) * 8;
			uint32_t mod = 0, col = 0;
			// Indexes can pass the end when sides are not powers of two: in 3x3 blocks, (2, 2) has
			// index 12, offset 96, but there are 72 bytes. Such blocks decode from zero words.
			if (offset + 8 <= available)
			{
				mod = readLE32(src + offset);
				col = readLE32(src + offset + 4);
			}
			SBlock& b = blocks[size_t(by) * blocksX + bx];
			b.A = decodeColourA(col);
			b.B = decodeColourB(col);
			const bool modeFlag = (col & 1) != 0;
			const size_t at = size_t(by) * bh * gridW + size_t(bx) * bw;
			unpackModulation(mod, modeFlag, twoBit, &weights[at], twoBit ? &modes[at] : nullptr, gridW);
		}

	if (twoBit)
	{
		// Interpolated pixels read their stored neighbours, wrapping around the image.
		std::vector<int> stored(weights);
		auto at = [&](int x, int y) {
			x = (x + gridW) % gridW;
			y = (y + gridH) % gridH;
			return stored[size_t(y) * gridW + x];
		};
		// The direct neighbours of an unfilled pixel have the other parity and hold stored weights
		// in each mode, so the Interpolate marker never enters an average.
		for (int y = 0; y < gridH; ++y)
			for (int x = 0; x < gridW; ++x)
			{
				const size_t i = size_t(y) * gridW + x;
				if (stored[i] != Interpolate)
					continue;
				switch (modes[i])
				{
				case 2:
					weights[i] = (at(x - 1, y) + at(x + 1, y) + 1) / 2;
					break;
				case 3:
					weights[i] = (at(x, y - 1) + at(x, y + 1) + 1) / 2;
					break;
				default:
					weights[i] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2) / 4;
					break;
				}
			}
	}

	// Each block's two colours sit at its centre; a pixel blends the four nearest centres.
	const int totalShift = twoBit ? 5 : 4; // bw x bh weights sum to 32 or 16
	const int half = 1 << (totalShift - 1);
	for (int y = 0; y < height; ++y)
	{
		const int v = y - bh / 2;
		// Rounds down for negative values too, where plain division would round towards zero. Row
		// 0 gives v -2, by0 -1 and fy 2, and r0 wraps to the last block row.
		const int by0 = (v >= 0 ? v / bh : (v - bh + 1) / bh);
		const int fy = v - by0 * bh;
		const int r0 = (by0 + blocksY) % blocksY, r1 = (by0 + 1) % blocksY;
		unsigned char* row = out + size_t(y) * width * 4;
		for (int x = 0; x < width; ++x)
		{
			const int u = x - bw / 2;
			const int bx0 = (u >= 0 ? u / bw : (u - bw + 1) / bw);
			const int fx = u - bx0 * bw;
			const int c0 = (bx0 + blocksX) % blocksX, c1 = (bx0 + 1) % blocksX;
			const SBlock& p = blocks[size_t(r0) * blocksX + c0];
			const SBlock& q = blocks[size_t(r0) * blocksX + c1];
			const SBlock& r = blocks[size_t(r1) * blocksX + c0];
			const SBlock& s = blocks[size_t(r1) * blocksX + c1];
			const int wp = (bw - fx) * (bh - fy), wq = fx * (bh - fy), wr = (bw - fx) * fy, ws = fx * fy;

			const size_t mi = size_t(y) * gridW + x;
			const bool transparent = weights[mi] == PunchThrough;
			// The marker 9 is no weight, so such a pixel mixes both colours evenly before its
			// alpha is cleared.
			const int m = transparent ? 4 : weights[mi];
			unsigned char* o = row + size_t(x) * 4;
			for (int c = 0; c < 4; ++c)
			{
				const int a = (p.A.c[c] * wp + q.A.c[c] * wq + r.A.c[c] * wr + s.A.c[c] * ws + half) >> totalShift;
				const int b = (p.B.c[c] * wp + q.B.c[c] * wq + r.B.c[c] * wr + s.B.c[c] * ws + half) >> totalShift;
				// Blends in eighths with rounding: a 100, b 200 and m 3 give 1104 >> 3 = 138.
				o[c] = static_cast<unsigned char>((a * (8 - m) + b * m + 4) >> 3);
			}
			if (transparent)
				o[3] = 0;
		}
	}
}

} // namespace pelune
