/*
 * Checks the pixel converter in three ways: small images against written-out results, a gradient
 * against files made by a separate Python script, and the row loops against
 * detail::convertByTables. The comparison tests take the table path as the reference, then run the
 * same bytes through each vector set the processor has and, in most of them, through convert. Many
 * destinations are filled with a value such as 0xcd first, so that bytes skipped or wrongly
 * touched show up. A pitch of 0 stands for rows without padding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LogCapture.h"
#include "video/texture/FastPixelConversion.h"
#include "video/texture/PixelFormat.h"

namespace
{
namespace pixelconversion {

using namespace pelune;
using namespace pelune::video;
using namespace pelune::video::pixel_format;
// The pixel loops' internals (the vertex attributes have a detail namespace too).
namespace detail = pixel_format::detail;

typedef std::vector<u8> Bytes;

// Converts a 1 x 1 image and returns the destination block. The 0xcd filling stays in any byte
// left unwritten, so a short write fails the caller's comparison. EXPECT_TRUE is needed because
// the ASSERT macros can't be used in a function that returns a value.
Bytes convertOne(E_PIXEL_FORMAT from, Bytes src, E_PIXEL_FORMAT to)
{
	Bytes dst(getBytesPerBlock(to), 0xcd);
	EXPECT_TRUE(convert(from, src.data(), 0, to, dst.data(), 0, 1, 1, false))
		<< getPixelFormatName(from) << " -> " << getPixelFormatName(to);
	return dst;
}

Bytes le16(u16 v) { return Bytes{u8(v), u8(v >> 8)}; }
Bytes le32(u32 v) { return Bytes{u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)}; }

struct SPixelCase
{
	E_PIXEL_FORMAT From;
	Bytes Src;
	E_PIXEL_FORMAT To;
	Bytes Expected;
};

TEST(PixelConversion, SinglePixelsAreBitExact)
{
	// Widening repeats a channel's top bits in the new low bits: five-bit 0x10 becomes 0x10 << 3 |
	// 0x10 >> 2 = 0x84, and four-bit 1 becomes the ten-bit 0x044. Narrowing drops low bits without
	// rounding, so five-bit 3 becomes four-bit 1, and B8G8R8 {1, 2, 3} becomes 0 in R5G6B5. A
	// missing alpha is filled with ones, which is 3 in two bits. Grey 128 comes out as luminance
	// 127, while white must still reach 255.
	const SPixelCase cases[] = {
		// Packed channel converters.
		{EPF_R5G6B5, le16(0xffff), EPF_A8R8G8B8, {0xff, 0xff, 0xff, 0xff}},
		{EPF_R5G6B5, le16(0xf800), EPF_A8R8G8B8, {0xff, 0xff, 0, 0}},
		{EPF_R5G6B5, le16(0x10 << 11), EPF_R8G8B8A8, {0x84, 0, 0, 0xff}},
		{EPF_A8R8G8B8, {0x12, 0xab, 0xcd, 0xef}, EPF_R5G6B5, le16((0xab >> 3) << 11 | (0xcd >> 2) << 5 | 0xef >> 3)},
		{EPF_A1R5G5B5, le16(0x8000 | 0x1f << 10), EPF_A4R4G4B4, le16(0xff00)},
		{EPF_A1R5G5B5, le16(0x7fff), EPF_A4R4G4B4, le16(0x0fff)},
		{EPF_A1R5G5B5, le16(0x03 << 10), EPF_A4R4G4B4, le16(0x0100)},
		{EPF_A4R4G4B4, le16(0x9a5c), EPF_A8R8G8B8, {0x99, 0xaa, 0x55, 0xcc}},
		{EPF_A4R4G4B4, le16(0x8f00), EPF_A2B10G10R10, le32(0x3ff | (2u << 30))},
		{EPF_A4R4G4B4, le16(0x4100), EPF_A2B10G10R10, le32(0x044 | (1u << 30))},
		{EPF_L8, {0xb7}, EPF_R5G6B5, le16((0xb7 >> 3) << 11 | (0xb7 >> 2) << 5 | 0xb7 >> 3)},
		{EPF_L16, le16(0xab12), EPF_L8, {0xab}},
		{EPF_L8, {0x42}, EPF_R8G8B8A8, {0x42, 0x42, 0x42, 0xff}},
		{EPF_A8, {0x42}, EPF_R8G8B8A8, {0x42, 0x42, 0x42, 0x42}},
		{EPF_R8G8B8, {1, 2, 3}, EPF_R8G8B8A8, {1, 2, 3, 0xff}},
		{EPF_R8G8B8, {0xff, 0x80, 0x01}, EPF_A2B10G10R10, le32(0x3ff | (0x202u << 10) | (0x004u << 20) | (3u << 30))},
		{EPF_R5G6B5, le16(0xffff), EPF_R8G8B8, {0xff, 0xff, 0xff}},
		{EPF_B8G8R8, {1, 2, 3}, EPF_R5G6B5, le16(0)},
		{EPF_A8R8G8B8, {0x80, 0x10, 0x20, 0x30}, EPF_A2B10G10R10,
		 le32((0x10u << 2 | 0x10 >> 6) | (0x20u << 2 | 0x20 >> 6) << 10 | (0x30u << 2 | 0x30 >> 6) << 20 | 2u << 30)},
		// Element exchange.
		{EPF_B8G8R8A8, {1, 2, 3, 4}, EPF_R8G8B8A8, {3, 2, 1, 4}},
		{EPF_R8G8B8A8, {1, 2, 3, 4}, EPF_R8G8B8, {1, 2, 3}},
		{EPF_A8L8, {9, 7}, EPF_R8G8B8A8, {7, 7, 7, 9}},
		{EPF_L8, {5}, EPF_R8G8B8, {5, 5, 5}},
		{EPF_A8L8, {9, 7}, EPF_L8A8, {7, 9}},
		// Luminance.
		{EPF_R8G8B8A8, {255, 255, 255, 3}, EPF_L8, {255}},
		{EPF_R8G8B8A8, {128, 128, 128, 3}, EPF_L8, {127}},
		{EPF_R4G4B4A4, le16(0xfff8), EPF_L8A8, {255, 136}},
		{EPF_R4G4B4A4, le16(0xfff8), EPF_A8L8, {136, 255}},
		{EPF_R5G6B5, le16(0xffff), EPF_L8A8, {255, 255}},
		{EPF_DEPTH16, le16(0x1234), EPF_L8, {0}},
		{EPF_R8G8B8, {255, 255, 255}, EPF_L16, le16(65535)},
	};
	for (const SPixelCase& c : cases)
		EXPECT_EQ(convertOne(c.From, c.Src, c.To), c.Expected)
			<< getPixelFormatName(c.From) << " -> " << getPixelFormatName(c.To);
}

TEST(PixelConversion, FloatExchangeAndRefusals)
{
	// The values lie outside 0 to 1, so clamping would show, and are exact in binary, which allows
	// plain equality. The fourth has no place in EPF_RGB32F and is dropped.
	const float rgba[4] = {1.5f, -2.f, 3.25f, 9.f};
	float rgb[3] = {};
	ASSERT_TRUE(convert(EPF_RGBA32F, rgba, 0, EPF_RGB32F, rgb, 0, 1, 1, false));
	EXPECT_EQ(rgb[0], 1.5f);
	EXPECT_EQ(rgb[1], -2.f);
	EXPECT_EQ(rgb[2], 3.25f);

	struct SRefusal
	{
		E_PIXEL_FORMAT From, To;
		u32 SrcPitch;
		const char* Message;
	};
	const SRefusal refusals[] = {
		{EPF_RGB32F, EPF_RGBA32F, 0, "handling floating point conversion"},
		{EPF_COMPRESSED_RGBA_S3TC_DXT5, EPF_R8G8B8A8, 0, "decompression of DXT formats not implemented"},
		{EPF_COMPRESSED_ATC_RGB, EPF_R8G8B8A8, 0, "decompressing ATC formats not supported"},
		{EPF_COMPRESSED_ATC_RGBA, EPF_R8G8B8A8, 7, "with non \"natural\" pitch size"},
		{EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_R8G8B8A8, 7, "with non \"natural\" pitch size"},
		{EPF_R8G8B8A8, EPF_COMPRESSED_RGB_PVRTC_4BPP, 0, "Compressed destination format not supported"},
		{EPF_RGBA32F, EPF_L8, 0, "conversion to luminance from float format not implemented yet"},
		{EPF_A8, EPF_L8, 0, "conversion to luminance from float format not implemented yet"},
	};
	for (const SRefusal& r : refusals)
	{
		test::LogCapture log;
		// 256 bytes hold 8 x 8 pixels of 4 bytes but not the 768 bytes of an EPF_RGB32F image, so
		// a refusal must come before pixels are read or written.
		Bytes src(256, 0x11), dst(256, 0x5a);
		EXPECT_FALSE(convert(r.From, src.data(), r.SrcPitch, r.To, dst.data(), 0, 8, 8, false));
		EXPECT_TRUE(log.contains(r.Message, ELL_ERROR)) << log.text();
		EXPECT_EQ(dst, Bytes(256, 0x5a));
	}
	{
		// One-channel destinations of an exchange fail silently.
		test::LogCapture log;
		u8 src = 1, dst = 0;
		EXPECT_FALSE(convert(EPF_L8, &src, 0, EPF_STENCIL8, &dst, 0, 1, 1, false));
		EXPECT_TRUE(log.lines().empty());
	}
	{
		test::LogCapture log;
		Bytes img(64, 1);
		// With pitches of 8 and 16 in one buffer, destination row 1 would start at byte 16, where
		// source row 2 starts, and overwrite it before it is read.
		EXPECT_FALSE(convert(EPF_L8, img.data(), 8, EPF_L8, img.data(), 16, 8, 4, true));
		EXPECT_TRUE(log.contains("in-place conversion with different pitch"));
		EXPECT_FALSE(convert(EPF_L8, img.data(), 0, EPF_R5G6B5, img.data(), 0, 4, 4, false));
		EXPECT_TRUE(log.contains("in place conversion with different format pitches not supported"));
		Bytes flipped(64, 2);
		// Reversing block rows would leave the four pixel rows inside each DXT1 block in their old
		// order, so a flip is refused even between separate buffers.
		EXPECT_FALSE(convert(EPF_COMPRESSED_RGB_S3TC_DXT1, img.data(), 0, EPF_COMPRESSED_RGB_S3TC_DXT1, flipped.data(),
							 0, 8, 8, true));
		EXPECT_TRUE(log.contains("flipping compressed pixel format not supported"));
	}
}

std::vector<u32> rowsOf(const Bytes& img, u32 pitch, u32 height)
{
	std::vector<u32> ids;
	for (u32 y = 0; y < height; ++y)
		ids.push_back(img[y * pitch]);
	return ids;
}

TEST(PixelConversion, CopiesAndFlips)
{
	Bytes src(5 * 8);
	// Row y starts with 10 * y, so the first bytes read 0, 10, 20, 30, 40 and identify the rows
	// after a flip.
	for (u32 i = 0; i < src.size(); ++i)
		src[i] = u8(i / 8 * 10 + i % 8);
	Bytes dst(src.size(), 0);
	ASSERT_TRUE(convert(EPF_L16, src.data(), 0, EPF_L16, dst.data(), 0, 4, 5, false));
	EXPECT_EQ(dst, src);
	ASSERT_TRUE(convert(EPF_L16, src.data(), 0, EPF_L16, dst.data(), 0, 4, 5, true));
	EXPECT_EQ(rowsOf(dst, 8, 5), (std::vector<u32>{40, 30, 20, 10, 0}));
	// Pitches differ: rows of 6 bytes into rows of 8, the padding left alone.
	Bytes padded(5 * 8, 0xee);
	// Three pixels of 2 bytes fill bytes 0 to 5 of each row; copying the full pitch would
	// overwrite the 0xee in byte 6.
	ASSERT_TRUE(convert(EPF_L16, src.data(), 8, EPF_L16, padded.data(), 8, 3, 5, true));
	EXPECT_EQ(padded[6], 0xee);
	EXPECT_EQ(rowsOf(padded, 8, 5), (std::vector<u32>{40, 30, 20, 10, 0}));
	EXPECT_TRUE(convert(EPF_L16, src.data(), 0, EPF_L16, dst.data(), 0, 4, 0, false));

	// In place, odd height: rows 0/4 and 1/3 swap, row 2 stays.
	Bytes inPlace = src;
	ASSERT_TRUE(convert(EPF_L16, inPlace.data(), 0, EPF_L16, inPlace.data(), 0, 4, 5, true));
	EXPECT_EQ(rowsOf(inPlace, 8, 5), (std::vector<u32>{40, 30, 20, 10, 0}));
	EXPECT_EQ(inPlace[2 * 8 + 7], src[2 * 8 + 7]);

	// Block formats copy whole block rows only.
	Bytes blocks(2 * 16, 0x33), out(2 * 16, 0);
	// Two blocks of 16 bytes make a block row of 32 bytes. A height of 6 holds one whole block
	// row, 6 / 4 = 1, which is exactly what the buffers have room for. The height of 2 further
	// down holds none: that call succeeds and writes nothing.
	ASSERT_TRUE(convert(EPF_COMPRESSED_RGBA_S3TC_DXT5, blocks.data(), 0, EPF_COMPRESSED_RGBA_S3TC_DXT5, out.data(), 0,
						8, 6, false));
	EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), Bytes(32, 0x33));
	Bytes none(32, 0);
	ASSERT_TRUE(convert(EPF_COMPRESSED_RGBA_S3TC_DXT5, blocks.data(), 0, EPF_COMPRESSED_RGBA_S3TC_DXT5, none.data(), 0,
						8, 2, false));
	EXPECT_EQ(none, Bytes(32, 0));
}

TEST(PixelConversion, InPlaceConvertsWithOddHeights)
{
	// R5G6B5 -> A1R5G5B5 in place with a flip: each row converted once, exchanged.
	const u32 w = 3, h = 5;
	std::vector<u16> img(w * h), expect(w * h);
	// 0x0841 is 1 in red, 1 in the upper five bits of green and 1 in blue. Pixel i therefore holds
	// i + 1 in each, from 1 to 15, which fits without a carry and makes each pixel recognisable.
	for (u32 i = 0; i < img.size(); ++i)
		img[i] = u16(0x0841 * (i + 1));
	for (u32 y = 0; y < h; ++y)
		for (u32 x = 0; x < w; ++x)
		{
			// Worked out before the call, since convert overwrites img. For v = 0x0841 the result
			// is 0x8000 | 0x0400 | 0x0020 | 1 = 0x8421; green loses its lowest bit.
			const u16 v = img[y * w + x];
			expect[(h - 1 - y) * w + x] = u16(0x8000 | ((v >> 11) << 10) | (((v >> 6) & 0x1f) << 5) | (v & 0x1f));
		}
	// The middle of five rows has no partner to exchange with but still needs converting; a loop
	// over row pairs alone would leave it in EPF_R5G6B5.
	ASSERT_TRUE(convert(EPF_R5G6B5, img.data(), 0, EPF_A1R5G5B5, img.data(), 0, w, h, true));
	EXPECT_EQ(img, expect);

	// Element exchange in place: odd height with a flip, then without.
	Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	ASSERT_TRUE(convert(EPF_B8G8R8A8, px.data(), 0, EPF_R8G8B8A8, px.data(), 0, 1, 3, true));
	EXPECT_EQ(px, (Bytes{11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}));
	ASSERT_TRUE(convert(EPF_R8G8B8A8, px.data(), 0, EPF_B8G8R8A8, px.data(), 0, 3, 1, false));
	EXPECT_EQ(px, (Bytes{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));

	// Luminance in place from 16 bits.
	std::vector<u16> lum = {0xffff, 0x0000, 0xffff};
	ASSERT_TRUE(convert(EPF_R5G6B5, lum.data(), 0, EPF_L8A8, lum.data(), 0, 1, 3, true));
	// On a little-endian machine the luminance is the low byte of each word and the alpha the high
	// byte. Black therefore reads 0xff00: luminance 0 beside the filled-in opaque alpha.
	EXPECT_EQ(lum, (std::vector<u16>{0xffff, 0xff00, 0xffff}));
}

// Binary mode stops newline translation, and stream buffer iterators don't skip white space as
// formatted reading would. A file that can't be opened gives an empty result, which the callers'
// comparisons reject.
Bytes readFile(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(PixelConversion, GradientMatchesIndependentReference)
{
	const std::string dir = KV_BINARY_DIR "/fixtures/pixel_gradient";
	const std::string cmd = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/pixel_gradient.py " + dir;
	// A non-zero status ends the test here, before files left by an earlier run could be compared.
	ASSERT_EQ(std::system(cmd.c_str()), 0);
	const Bytes src = readFile(dir + "/gradient_rgba.bin");
	ASSERT_EQ(src.size(), 64u * 64 * 4);

	Bytes p565(64 * 64 * 2), back(64 * 64 * 4), l8(64 * 64), l8a8(64 * 64 * 2);
	ASSERT_TRUE(convert(EPF_R8G8B8A8, src.data(), 0, EPF_R5G6B5, p565.data(), 0, 64, 64, false));
	ASSERT_TRUE(convert(EPF_R5G6B5, p565.data(), 0, EPF_R8G8B8A8, back.data(), 0, 64, 64, false));
	ASSERT_TRUE(convert(EPF_R8G8B8A8, src.data(), 0, EPF_L8, l8.data(), 0, 64, 64, false));
	ASSERT_TRUE(convert(EPF_R8G8B8A8, src.data(), 0, EPF_L8A8, l8a8.data(), 0, 64, 64, false));
	EXPECT_EQ(p565, readFile(dir + "/gradient_565.bin"));
	EXPECT_EQ(back, readFile(dir + "/gradient_565_rgba.bin"));
	EXPECT_EQ(l8, readFile(dir + "/gradient_l8.bin"));
	EXPECT_EQ(l8a8, readFile(dir + "/gradient_l8a8.bin"));
}

TEST(PixelConversion, Palettes)
{
	const u32 palette[16] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
							 0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf};
	// One-bit indices are read from the highest bit down: 0xA5 is 1, 0, 1, 0, 0, 1, 0, 1, and the
	// ninth pixel is the top bit of 0x80.
	const u8 bits1[2] = {0xA5, 0x80};
	u32 out[9] = {};
	ASSERT_TRUE(unpackPalettized(bits1, 2, 1, EPF_R8G8B8A8, palette, out, 0, 9, 1, false));
	EXPECT_EQ(std::vector<u32>(out, out + 9),
			  (std::vector<u32>{0xa1, 0xa0, 0xa1, 0xa0, 0xa0, 0xa1, 0xa0, 0xa1, 0xa1}));

	// 4-bit indices, width 3: each row restarts at the high half of its first byte; flipped.
	const u8 bits4[4] = {0xA5, 0x3f, 0x12, 0x30};
	u8 pal8[16];
	for (u32 i = 0; i < 16; ++i)
		pal8[i] = u8(i * 3);
	u8 lum[6] = {};
	// Row 0 holds the indices 10, 5, 3 and row 1 holds 1, 2, 3; the low half of 0x3f is skipped.
	// Palette entries are three times the index, so the rows become 30, 15, 9 and 3, 6, 9, and the
	// flip puts the second one first.
	ASSERT_TRUE(unpackPalettized(bits4, 2, 4, EPF_L8, pal8, lum, 3, 3, 2, true));
	EXPECT_EQ(Bytes(lum, lum + 6), (Bytes{3, 6, 9, 30, 15, 9}));

	test::LogCapture log;
	EXPECT_FALSE(unpackPalettized(bits4, 2, 3, EPF_L8, pal8, lum, 3, 3, 2, false));
	EXPECT_TRUE(log.contains("invalid bpp value"));
	EXPECT_FALSE(unpackPalettized(bits4, 2, 4, EPF_R8G8B8, pal8, lum, 3, 3, 2, false));
	EXPECT_TRUE(log.contains("palette format not supported"));
	EXPECT_FALSE(unpackPalettized(lum, 2, 4, EPF_L8, pal8, lum, 3, 3, 2, false));
	EXPECT_TRUE(log.contains("in-place unpacking of palettized image not supported"));
}

TEST(PixelConversion, PVRTCDecodesDirectOrThroughTheSlowPath)
{
	// 8 x 8 pixels of 4 bpp: four blocks of one opaque colour, modulation 0 (colour A).
	std::vector<u8> blocks(32);
	// The low 16 bits hold colour A: the opaque flag, red 31, green 0 and four bits of blue at 15.
	// The decoder blends the colours of neighbouring blocks, so four equal blocks give each pixel
	// the same answer, full red and blue.
	const u32 colour = 0x8000 | (31u << 10) | (0u << 5) | (0xfu << 1);
	// Each block is 8 bytes: four of modulation, left zero to select colour A, then the colour
	// word.
	for (u32 i = 0; i < 4; ++i)
		std::memcpy(&blocks[i * 8 + 4], &colour, 4);
	{
		test::LogCapture log;
		std::vector<u32> rgba(64);
		ASSERT_TRUE(convert(EPF_COMPRESSED_RGB_PVRTC_4BPP, blocks.data(), 0, EPF_R8G8B8A8, rgba.data(), 0, 8, 8, false));
		EXPECT_EQ(rgba[63], 0xffff00ffu);
		EXPECT_FALSE(log.contains("slow path decompression"));
	}
	test::LogCapture log;
	std::vector<u16> p565(64);
	// A destination other than EPF_R8G8B8A8 here takes the slower route and must log it. Full red
	// and blue give 31 << 11 | 31 = 0xf81f.
	ASSERT_TRUE(convert(EPF_COMPRESSED_RGB_PVRTC_4BPP, blocks.data(), 0, EPF_R5G6B5, p565.data(), 0, 8, 8, true));
	EXPECT_EQ(p565[0], 0xf81f);
	EXPECT_TRUE(log.contains("slow path decompression", ELL_WARNING));
}

TEST(PixelConversion, EveryFormatPairStaysInsideItsBuffers)
{
	// Run under the sanitizers: no pair may shift by 32 or more or touch bytes outside the images.
	test::LogCapture log;
	const u32 w = 5, h = 3;
	for (u32 s = 0; s < EPF_UNKNOWN; ++s)
		for (u32 d = 0; d < EPF_UNKNOWN; ++d)
		{
			const E_PIXEL_FORMAT from = E_PIXEL_FORMAT(s), to = E_PIXEL_FORMAT(d);
			// One byte beyond the computed size is a guard: 0xa7 in the source and 0 in the
			// destination, so a copy running one byte too far changes it.
			std::vector<u8> src(computeSizeInBytes(from, w, h) + 1, 0xa7);
			std::vector<u8> dst(computeSizeInBytes(to, w, h) + 1, 0);
			// The result is ignored because some pairs are refused; what counts is that the call
			// stays within the images either way.
			for (bool flip : {false, true})
				convert(from, src.data(), 0, to, dst.data(), 0, w, h, flip);
			EXPECT_EQ(dst.back(), 0) << getPixelFormatName(from) << " -> " << getPixelFormatName(to);
		}
}

//! Every source pixel through each loop the processor runs and through the channel tables
//! alone; then through convert, whole, row by row with padded pitches and a flip, and in
//! place where the sizes allow.
void expectFastPathMatchesTables(E_PIXEL_FORMAT from, const Bytes& src, u32 width, E_PIXEL_FORMAT to)
{
	const std::string what = std::string(getPixelFormatName(from)) + " -> " + getPixelFormatName(to);
	const u32 sb = getBytesPerBlock(from), db = getBytesPerBlock(to);
	// src must be tight, and its size decides the height: 131072 bytes of 2-byte pixels at width
	// 256 make 256 rows.
	const u32 height = u32(src.size() / sb / width);
	Bytes tables(size_t(width) * height * db, 0xab);
	// The reference is filled with 0xab and the other buffers with 0xcd, so a byte that both paths
	// leave unwritten still differs.
	ASSERT_TRUE(detail::convertByTables(from, src.data(), 0, to, tables.data(), 0, width, height, false)) << what;
	for (detail::EVectorSet set : {detail::EVS_PLAIN, detail::EVS_AVX2, detail::EVS_AVX512})
	{
		if (!detail::hasVectorSet(set))
			continue;
		const detail::RowConverter row = detail::findRowConverter(from, to, set);
		ASSERT_TRUE(row) << what;
		Bytes fast(tables.size(), 0xcd);
		// A row converter takes a pixel count and no pitch, so the tight image is run through as a
		// single row.
		row(src.data(), fast.data(), width * height);
		for (size_t i = 0; i < fast.size(); i += db)
			if (std::memcmp(&fast[i], &tables[i], db) != 0)
			{
				ADD_FAILURE() << what << " (vector set " << set << "): pixel " << i / db << " differs";
				break;
			}
	}
	Bytes whole(tables.size(), 0xcd);
	ASSERT_TRUE(convert(from, src.data(), 0, to, whole.data(), 0, width, height, false)) << what;
	EXPECT_EQ(whole, tables) << what;

	// 37 is no multiple of 4, 8 or 16, and the odd padding of 3 and 5 bytes shifts the alignment
	// from row to row.
	const u32 w = 37, h = 5, sp = w * sb + 3, dp = w * db + 5;
	Bytes padded(size_t(sp) * h);
	for (size_t i = 0; i < padded.size(); ++i)
		padded[i] = src[i % src.size()];
	// Both start as 0x11, so comparing the whole buffers also catches a fast path that writes into
	// the padding.
	Bytes a(size_t(dp) * h, 0x11), b(a.size(), 0x11);
	ASSERT_TRUE(convert(from, padded.data(), sp, to, a.data(), dp, w, h, true)) << what;
	ASSERT_TRUE(detail::convertByTables(from, padded.data(), sp, to, b.data(), dp, w, h, true)) << what;
	EXPECT_EQ(a, b) << what << " (pitches, flipped)";

	if (sb == db)
	{
		Bytes in = src;
		ASSERT_TRUE(convert(from, in.data(), 0, to, in.data(), 0, width, height, false)) << what;
		EXPECT_EQ(in, tables) << what << " (in place)";
	}
}

const E_PIXEL_FORMAT ByteOrders[] = {EPF_R8G8B8A8, EPF_B8G8R8A8, EPF_A8R8G8B8, EPF_A8B8G8R8};
const E_PIXEL_FORMAT Words16[] = {EPF_R5G6B5, EPF_A4R4G4B4, EPF_R4G4B4A4, EPF_A1R5G5B5, EPF_R5G5B5A1};

// Fills count * 4 bytes from a xorshift generator, one step per byte. The fixed seed gives the
// same pixels in each run, so a failure can be repeated. It must not be 0, since the shifts would
// keep the state at 0.
Bytes randomWords32(size_t count)
{
	Bytes v(count * 4);
	u32 x = 0x2545F491u;
	for (u8& b : v)
	{
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		b = u8(x >> 7);
	}
	return v;
}

TEST(PixelConversion, FastPathsFromSixteenBitsMatchTheTablesForEveryValue)
{
	Bytes all(65536 * 2);
	// Value v sits at pixel v, so the pixel number in a failure message is the 16-bit value
	// itself.
	for (u32 v = 0; v < 65536; ++v)
	{
		all[v * 2] = u8(v);
		all[v * 2 + 1] = u8(v >> 8);
	}
	for (E_PIXEL_FORMAT from : Words16)
		for (E_PIXEL_FORMAT to : ByteOrders)
		{
			EXPECT_TRUE(detail::findRowConverter(from, to)) << getPixelFormatName(from) << getPixelFormatName(to);
			expectFastPathMatchesTables(from, all, 256, to);
		}
}

TEST(PixelConversion, FastPathsFromEightBitChannelsMatchTheTablesOnRandomPixels)
{
	const Bytes random = randomWords32(256 * 256);
	Bytes extremes;
	// Edge values for a byte: both ends, one step from each end, and the two sides of the middle.
	// The last two set one byte against the other three, to show a channel leaking into its
	// neighbour.
	for (u32 v : {0u, 0xFFFFFFFFu, 0x80808080u, 0x7F7F7F7Fu, 0x01010101u, 0xFEFEFEFEu, 0xFF000000u, 0x00FFFFFFu})
		for (int i = 0; i < 4; ++i)
			extremes.push_back(u8(v >> (8 * i)));
	for (E_PIXEL_FORMAT from : ByteOrders)
	{
		std::vector<E_PIXEL_FORMAT> targets(std::begin(Words16), std::end(Words16));
		for (E_PIXEL_FORMAT to : ByteOrders)
			if (to != from)
				targets.push_back(to);
		targets.push_back(EPF_L8);
		for (E_PIXEL_FORMAT to : targets)
		{
			EXPECT_TRUE(detail::findRowConverter(from, to)) << getPixelFormatName(from) << getPixelFormatName(to);
			expectFastPathMatchesTables(from, random, 256, to);
			expectFastPathMatchesTables(from, extremes, 8, to);
		}
	}
	// Every grey level and every single channel, for the luminance rounding.
	Bytes ramps;
	// Four rows of 256 pixels. For c below 3, byte c and byte 3 rise together and the others stay
	// 0: c = 1 and v = 200 give 0, 200, 0, 200, which in EPF_R8G8B8A8 is green with its alpha. For
	// c = 3 the four bytes are equal, which is grey.
	for (u32 c = 0; c < 4; ++c)
		for (u32 v = 0; v < 256; ++v)
			for (u32 k = 0; k < 4; ++k)
				ramps.push_back(u8(c == 3 ? v : (k == c || k == 3 ? v : 0)));
	for (E_PIXEL_FORMAT from : ByteOrders)
		expectFastPathMatchesTables(from, ramps, 256, EPF_L8);
}

TEST(PixelConversion, ByteOrderExchangesHoldForWidthsOffTheVectorSize)
{
	// The loops move 4, 8 or 16 pixels a vector: sizes around and between those, and none.
	const struct
	{
		u32 Width, Height;
	} sizes[] = {{0, 3}, {1, 1}, {3, 1}, {5, 3}, {7, 2}, {9, 1}, {15, 1}, {17, 3}, {31, 2}, {33, 1}, {63, 1}, {65, 2}};
	const Bytes random = randomWords32(65 * 3);
	for (E_PIXEL_FORMAT from : ByteOrders)
		for (E_PIXEL_FORMAT to : ByteOrders)
		{
			if (from == to)
				continue;
			for (const auto& size : sizes)
			{
				const u32 pixels = size.Width * size.Height;
				const std::string what = std::string(getPixelFormatName(from)) + " -> " + getPixelFormatName(to) +
										 " at " + std::to_string(size.Width) + " x " + std::to_string(size.Height);
				// Buffers of exactly the image's size, so that a vector read or written past the
				// last pixel is caught.
				const Bytes src(random.begin(), random.begin() + size_t(pixels) * 4);
				Bytes tables(src.size(), 0xab);
				ASSERT_TRUE(detail::convertByTables(from, src.data(), 0, to, tables.data(), 0, size.Width, size.Height,
													false))
					<< what;
				for (detail::EVectorSet set : {detail::EVS_PLAIN, detail::EVS_AVX2, detail::EVS_AVX512})
				{
					if (!detail::hasVectorSet(set))
						continue;
					const detail::RowConverter row = detail::findRowConverter(from, to, set);
					Bytes out(src.size(), 0xcd);
					row(src.data(), out.data(), pixels);
					EXPECT_EQ(out, tables) << what << " (vector set " << set << ")";
					Bytes in = src;
					// With one buffer for both sides, a loop that wrote over pixels it had not yet
					// read would convert them twice.
					row(in.data(), in.data(), pixels);
					EXPECT_EQ(in, tables) << what << " (vector set " << set << ", in place)";
					// For an empty image pixels - 1 would wrap to 4294967295.
					if (pixels < 2)
						continue;
					// One pixel fewer in a buffer of full size: the last 4 bytes must keep 0xcd,
					// which catches a final vector written whole.
					Bytes shorter(src.size(), 0xcd);
					row(src.data(), shorter.data(), pixels - 1);
					EXPECT_TRUE(std::equal(shorter.begin(), shorter.end() - 4, tables.begin()))
						<< what << " (vector set " << set << ", one pixel short)";
					EXPECT_EQ(Bytes(shorter.end() - 4, shorter.end()), Bytes(4, 0xcd))
						<< what << " (vector set " << set << ", one pixel short)";
				}
				Bytes whole(src.size(), 0xcd);
				ASSERT_TRUE(convert(from, src.data(), 0, to, whole.data(), 0, size.Width, size.Height, false)) << what;
				EXPECT_EQ(whole, tables) << what;
				Bytes in = src;
				ASSERT_TRUE(convert(from, in.data(), 0, to, in.data(), 0, size.Width, size.Height, false)) << what;
				EXPECT_EQ(in, tables) << what << " (in place)";
			}
		}
}

TEST(PixelConversion, FastPathsHoldFromEveryByteOfACacheLine)
{
	// The loops start their vectors on a cache line of the wider side: every start within a
	// line, on and off a pixel boundary, for both buffers, with nothing written outside.
	const u32 pixels = 100, line = 64;
	const Bytes random = randomWords32(pixels);
	std::vector<std::pair<E_PIXEL_FORMAT, E_PIXEL_FORMAT>> pairs;
	for (E_PIXEL_FORMAT from : ByteOrders)
	{
		// Both directions for the 16-bit formats; with the byte orders and EPF_L8 this makes 4 *
		// (10 + 3 + 1) = 56 pairs.
		for (E_PIXEL_FORMAT to : Words16)
			pairs.push_back({from, to}), pairs.push_back({to, from});
		for (E_PIXEL_FORMAT to : ByteOrders)
			if (to != from)
				pairs.push_back({from, to});
		pairs.push_back({from, EPF_L8});
	}
	for (const auto& pair : pairs)
	{
		const E_PIXEL_FORMAT from = pair.first, to = pair.second;
		const u32 sb = getBytesPerBlock(from), db = getBytesPerBlock(to);
		const Bytes src(random.begin(), random.begin() + size_t(pixels) * sb);
		Bytes tables(size_t(pixels) * db);
		ASSERT_TRUE(detail::convertByTables(from, src.data(), 0, to, tables.data(), 0, pixels, 1, false));
		for (detail::EVectorSet set : {detail::EVS_PLAIN, detail::EVS_AVX2, detail::EVS_AVX512})
		{
			if (!detail::hasVectorSet(set))
				continue;
			const detail::RowConverter row = detail::findRowConverter(from, to, set);
			ASSERT_TRUE(row);
			for (u32 offset = 0; offset <= line; ++offset)
			{
				const std::string what = std::string(getPixelFormatName(from)) + " -> " + getPixelFormatName(to) +
										 " (vector set " + std::to_string(set) + ", offset " + std::to_string(offset) + ")";
				// The source, the destination or both start that far into a line; the bytes
				// around the destination are watched.
				const u32 other = (offset * 7 + 3) % line;
				// In the third case offset 9 gives other = 66 % 64 = 2. The two differ by offset *
				// 6 + 3 before the remainder, which is odd, so source and destination never share
				// a position within a line there.
				for (const auto& starts :
					 {std::make_pair(offset, 0u), std::make_pair(0u, offset), std::make_pair(offset, other)})
				{
					Bytes inBlock(line + starts.first + src.size());
					// Steps to the next line boundary, then starts.first bytes further. A block
					// beginning 16 bytes into a line needs a step of 48; one beginning on a line
					// gets the full 64. The extra line in the block's size covers either.
					u8* in = inBlock.data() + (line - reinterpret_cast<uintptr_t>(inBlock.data()) % line) + starts.first;
					std::memcpy(in, src.data(), src.size());
					Bytes outBlock(line + starts.second + tables.size(), 0xcd);
					u8* out = outBlock.data() + (line - reinterpret_cast<uintptr_t>(outBlock.data()) % line) + starts.second;
					row(in, out, pixels);
					EXPECT_TRUE(std::equal(tables.begin(), tables.end(), out)) << what;
					EXPECT_TRUE(std::all_of(outBlock.data(), out, [](u8 b) { return b == 0xcd; })) << what;
					// What remains past the end is 64 minus the step to the boundary, so the range
					// is empty after a full step.
					EXPECT_TRUE(std::all_of(out + tables.size(), outBlock.data() + outBlock.size(),
											[](u8 b) { return b == 0xcd; }))
						<< what;
				}
			}
		}
	}
}

} // namespace pixelconversion
} // namespace
