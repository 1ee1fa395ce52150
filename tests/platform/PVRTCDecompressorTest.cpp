#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/PVRTCDecompressor.h"

using namespace pelune;

namespace
{

// Morton index of a block, y bits below x bits (square grids).
uint32_t morton(uint32_t x, uint32_t y)
{
	uint32_t r = 0;
	for (uint32_t b = 0; b < 16; ++b)
		r |= ((y >> b) & 1) << (2 * b) | ((x >> b) & 1) << (2 * b + 1);
	return r;
}

void putBlock(std::vector<uint8_t>& data, uint32_t index, uint32_t modulation, uint32_t colour)
{
	for (int i = 0; i < 4; ++i)
	{
		data[index * 8 + i] = uint8_t(modulation >> (8 * i));
		data[index * 8 + 4 + i] = uint8_t(colour >> (8 * i));
	}
}

// Opaque colour word: A as 5:5:4 in bits 1-15, B as 5:5:5 in bits 16-31.
uint32_t opaque(uint32_t r5, uint32_t g5, uint32_t b5, uint32_t modeBit = 0)
{
	const uint32_t a = 0x8000 | (r5 << 10) | (g5 << 5) | ((b5 >> 1) << 1);
	const uint32_t b = 0x8000 | (r5 << 10) | (g5 << 5) | b5;
	return a | (b << 16) | modeBit;
}

uint8_t expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }

TEST(PVRTCDecompressor, ConstantBlocksDecodeToTheirColour)
{
	for (int twoBit = 0; twoBit < 2; ++twoBit)
		for (uint32_t mode = 0; mode < 2; ++mode)
		{
			SCOPED_TRACE(twoBit * 2 + mode);
			const int w = twoBit ? 32 : 16, h = 16;
			const uint32_t blocks = (w / (twoBit ? 8 : 4)) * (h / 4);
			std::vector<uint8_t> data(blocks * 8);
			// Modulation 0x55555555: 4 bpp value 1 (a blend of equal colours), 2 bpp direct bits.
			for (uint32_t i = 0; i < blocks; ++i)
				putBlock(data, i, 0x55555555, opaque(20, 10, 6, mode));
			std::vector<uint8_t> out(size_t(w) * h * 4, 0x77);
			PVRTCDecompress(data.data(), twoBit, w, h, out.data());
			for (size_t p = 0; p < out.size(); p += 4)
			{
				ASSERT_EQ(out[p], expand5(20)) << p;
				ASSERT_EQ(out[p + 1], expand5(10));
				ASSERT_EQ(out[p + 2], expand5(6));
				ASSERT_EQ(out[p + 3], 255);
			}
		}
}

TEST(PVRTCDecompressor, TransparentColoursAndPunchThrough)
{
	// Translucent colour A: alpha 3 bits (12-14), RGB 4:4:3; modulation 0 everywhere.
	std::vector<uint8_t> data(4 * 8);
	const uint32_t a = (5u << 12) | (0xf << 8) | (0x0 << 4) | (0x7 << 1);
	for (uint32_t i = 0; i < 4; ++i)
		putBlock(data, i, 0, a);
	std::vector<uint8_t> out(8 * 8 * 4);
	PVRTCDecompress(data.data(), 0, 8, 8, out.data());
	EXPECT_EQ(out[0], 255);
	EXPECT_EQ(out[1], 0);
	EXPECT_EQ(out[2], 255);
	EXPECT_EQ(out[3], (10 << 4) | 10);

	// Punch-through (mode bit set, 4 bpp): value 2 makes a pixel fully transparent.
	for (uint32_t i = 0; i < 4; ++i)
		putBlock(data, i, 0xaaaaaaaa, opaque(31, 31, 31, 1));
	PVRTCDecompress(data.data(), 0, 8, 8, out.data());
	EXPECT_EQ(out[3], 0);
	EXPECT_EQ(out[0], 255);
}

TEST(PVRTCDecompressor, CheckerboardHasNoSeams)
{
	// Alternating black and white blocks: colours blend between block centres, so adjacent
	// pixels never jump by more than one step of the bilinear ramp, across block edges too.
	for (int twoBit = 0; twoBit < 2; ++twoBit)
	{
		SCOPED_TRACE(twoBit);
		const int bw = twoBit ? 8 : 4, w = 8 * bw, h = 32;
		std::vector<uint8_t> data(64 * 8);
		for (uint32_t by = 0; by < 8; ++by)
			for (uint32_t bx = 0; bx < 8; ++bx)
				putBlock(data, morton(bx, by), 0, ((bx ^ by) & 1) ? opaque(31, 31, 31) : opaque(0, 0, 0));
		std::vector<uint8_t> out(size_t(w) * h * 4);
		PVRTCDecompress(data.data(), twoBit, w, h, out.data());
		const int maxStep = 255 / bw + 2;
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
			{
				const int v = out[(size_t(y) * w + x) * 4];
				const int right = out[(size_t(y) * w + (x + 1) % w) * 4];
				const int down = out[(size_t((y + 1) % h) * w + x) * 4];
				ASSERT_LE(std::abs(v - right), maxStep) << x << "," << y;
				ASSERT_LE(std::abs(v - down), 255 / 4 + 2) << x << "," << y;
			}
		// A block centre holds its own colour.
		EXPECT_EQ(out[(size_t(2) * w + bw / 2) * 4], 0);
		EXPECT_EQ(out[(size_t(2) * w + bw + bw / 2) * 4], 255);
	}
}

TEST(PVRTCDecompressor, TinyAndOddSizesStayInsideTheData)
{
	std::vector<uint8_t> data(32, 0xff);
	std::vector<uint8_t> out(5 * 3 * 4);
	PVRTCDecompress(data.data(), 0, 5, 3, out.data());
	std::vector<uint8_t> one(4);
	PVRTCDecompress(data.data(), 1, 1, 1, one.data());
	PVRTCDecompress(nullptr, 1, 1, 1, one.data());
	PVRTCDecompress(data.data(), 1, 0, 4, one.data());
}

} // namespace
