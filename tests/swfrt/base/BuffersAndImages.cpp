/*
 * Checks the byte buffers, images and JPEG entry points of swfrt against values worked out by
 * hand. Buffer tests look at capacity, ownership and refused sizes, using the TestHeap counters to
 * see leaks and the number of allocations. Image tests check row pitch, halving, hashing and a TGA
 * file that the external convert program must read back to the same pixels. The JPEG tests expect
 * null wherever a real decoder would be needed, and feed rows through GradientDecoder to test the
 * filling of an image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "swfrt/base/image.h"
#include "swfrt/base/jpeg_input.h"
#include "swfrt/base/jpeg_output.h"
#include "swfrt/base/jpeg_readers.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/membuf.h"
#include "tests/swfrt/base/TestHeap.h"

using swfrt::test::TestHeap;

namespace
{
namespace buffersandimages {

using namespace swfrt;

// A file that cannot be opened gives an empty string, so callers check the size before they index
// into it.
std::string readWhole(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

//! A decoder that hands out rows of a known gradient.
class GradientDecoder : public jpeg::input
{
public:
	int started = 0;
	int finished = 0;
	int row = 0;

	void start_image() override { ++started; }
	void finish_image() override { ++finished; }
	int get_height() const override { return 2; }
	int get_width() const override { return 3; }
	void read_scanline(uint8_t* rgb) override
	{
		// Nine bytes are 3 texels of 3 channels, and each value tells its row and place: byte 4 of
		// row 1 is 104.
		for (int i = 0; i < 9; ++i)
			rgb[i] = static_cast<uint8_t>(row * 100 + i);
		++row;
	}
};

TEST(SwfMembuf, CapacityStepsOf256Bytes)
{
	struct Case
	{
		int n;
		int capacity;
	};
	// Zero bytes still take one step, 256 fits its step exactly and 257 needs the next.
	const Case cases[] = {{0, 256}, {1, 256}, {255, 256}, {256, 256}, {257, 512}, {1000, 1024}};
	for (const Case& c : cases)
		EXPECT_EQ(c.capacity, membuf::capacity(c.n)) << c.n;

	membuf buffer;
	buffer.append("abc", 3);
	EXPECT_EQ(256, buffer.get_capacity());
	buffer.resize(300);
	EXPECT_EQ(512, buffer.get_capacity());
	// Shrinking drops the rounding: 300 bytes had room for 512 and now have exactly 300.
	buffer.shrink();
	EXPECT_EQ(300, buffer.get_capacity());
	EXPECT_EQ(0, std::memcmp(buffer.data(), "abc", 3));
}

TEST(SwfMembuf, AppendsCopiesComparesAndWrapsReadOnly)
{
	// Compared after the inner scope has closed, when all the buffers made in it are gone.
	const long before = TestHeap::liveBlocks();
	{
		membuf text(kx_string("hello"));
		EXPECT_EQ(5, text.size());
		text.append(kx_string(", "));
		membuf tail(static_cast<const void*>("world"), 5);
		text.append(tail);
		EXPECT_EQ(0, std::memcmp(text.data(), "hello, world", 12));
		text.append(text.data(), 5);
		EXPECT_EQ(0, std::memcmp(text.data(), "hello, worldhello", 17)) << "appending its own bytes";

		membuf copy(text);
		EXPECT_TRUE(copy == text);
		char bytes[] = "read only";
		membuf wrapped(membuf::READ_ONLY, bytes, 9);
		EXPECT_TRUE(wrapped.is_read_only());
		EXPECT_FALSE(wrapped.append("x", 1));
		EXPECT_EQ(9, wrapped.size());
		// Assignment from a read-only wrapper makes a writable copy with its own bytes, hence the
		// different data pointer below.
		copy = wrapped;
		EXPECT_TRUE(copy == wrapped);
		EXPECT_FALSE(copy.is_read_only());
		EXPECT_NE(copy.data(), wrapped.data());
		EXPECT_TRUE(copy != text);
		// Rounding 2147483647 up to a multiple of 256 gives 2^31, which does not fit an int; the
		// refusal must leave the 9 bytes in place.
		EXPECT_FALSE(copy.resize(0x7FFFFFFF));
		EXPECT_FALSE(copy.append("x", -1));
		EXPECT_EQ(9, copy.size());
		EXPECT_EQ(0, membuf(membuf::READ_ONLY, bytes, -4).size());
	}
	EXPECT_EQ(before, TestHeap::liveBlocks()) << "wrapped bytes are never freed";
}

TEST(SwfMembuf, LargeBuffersGrowGeometrically)
{
	membuf buffer;
	char chunk[100];
	std::memset(chunk, 'p', sizeof(chunk));
	// Read once the buffer exists, so the difference counts the allocations of the loop.
	const long before = TestHeap::allocations();
	for (int i = 0; i < 100000; ++i)
		buffer.append(chunk, sizeof(chunk));
	EXPECT_EQ(10000000, buffer.size());
	EXPECT_LT(TestHeap::allocations() - before, 600) << "10 MB in 256-byte steps would take 39063 copies";
	EXPECT_EQ('p', static_cast<const char*>(buffer.data())[9999999]);
}

TEST(SwfImages, PitchPerClass)
{
	struct Case
	{
		int width;
		int rgb;
		int rgba;
		int alpha;
	};
	// RGB rows are padded to a multiple of 4, so 5 texels take 15 bytes and a pitch of 16; RGBA
	// rows are multiples already, and alpha rows get no padding.
	const Case cases[] = {{5, 16, 20, 5}, {4, 12, 16, 4}, {1, 4, 4, 1}, {3, 12, 12, 3}};
	for (const Case& c : cases)
	{
		image_rgb* rgb = create_rgb(c.width, 2);
		image_rgba* rgba = create_rgba(c.width, 2);
		image_alpha* alpha = create_alpha(c.width, 2);
		EXPECT_EQ(c.rgb, rgb->m_pitch) << c.width;
		EXPECT_EQ(c.rgba, rgba->m_pitch) << c.width;
		EXPECT_EQ(c.alpha, alpha->m_pitch) << c.width;
		EXPECT_EQ(image_base::RGB, rgb->m_type);
		EXPECT_EQ(image_base::RGBA, rgba->m_type);
		EXPECT_EQ(image_base::ALPHA, alpha->m_type);
		EXPECT_EQ(rgb->m_data + c.rgb, scanline(rgb, 1));
		delete rgb;
		delete rgba;
		delete alpha;
	}
	EXPECT_EQ(nullptr, create_rgba(-1, 4));
	EXPECT_EQ(nullptr, create_rgba(1 << 30, 1)) << "a row past 2^31 bytes";
	// Each row is a mere 65536 bytes, but 65536 of them make 2^32, so the whole size has to be
	// checked as well as the row.
	EXPECT_EQ(nullptr, create_alpha(1 << 16, 1 << 16));
}

TEST(SwfImages, NextMipLevelAveragesEvenImagesOnly)
{
	image_rgba* odd = create_rgba(3, 4);
	for (int i = 0; i < 48; ++i)
		odd->m_data[i] = static_cast<uint8_t>(i);
	// The width of 3 is odd, so only the size and pitch change, 3 by 4 becoming 1 by 2, while all
	// 48 bytes stay as they were.
	make_next_miplevel(odd);
	EXPECT_EQ(1, odd->m_width);
	EXPECT_EQ(2, odd->m_height);
	EXPECT_EQ(4, odd->m_pitch);
	for (int i = 0; i < 48; ++i)
		EXPECT_EQ(i, odd->m_data[i]) << "no resampling";
	delete odd;

	image_rgba* one = create_rgba(1, 1);
	one->set_pixel(0, 0, 1, 2, 3, 4);
	// A side of 1 stays 1 instead of halving to 0.
	make_next_miplevel(one);
	EXPECT_EQ(1, one->m_width);
	EXPECT_EQ(0, std::memcmp(one->m_data, "\x01\x02\x03\x04", 4));
	delete one;

	image_rgb* even = create_rgb(4, 2);
	const uint8_t rows[2][12] = {{0, 10, 20, 4, 14, 24, 100, 0, 255, 101, 3, 255}, {8, 18, 28, 12, 22, 33, 102, 1, 255, 103, 2, 251}};
	std::memcpy(scanline(even, 0), rows[0], 12);
	std::memcpy(scanline(even, 1), rows[1], 12);
	make_next_miplevel(even);
	EXPECT_EQ(2, even->m_width);
	EXPECT_EQ(1, even->m_height);
	EXPECT_EQ(8, even->m_pitch);
	// Each channel is the mean of a 2 by 2 block, rounded down: the first red is (0 + 4 + 8 + 12)
	// / 4 = 6, the first blue 105 / 4 = 26. Six bytes are compared because the last two of the
	// 8-byte row are padding.
	const uint8_t expected[6] = {6, 16, 26, 101, 1, 254};
	EXPECT_EQ(0, std::memcmp(even->m_data, expected, 6));
	delete even;
}

TEST(SwfImages, AlphaHashAndEquality)
{
	image_alpha* a = create_alpha(2, 1);
	image_alpha* b = create_alpha(2, 1);
	a->set_pixel(0, 0, 1);
	a->set_pixel(1, 0, 2);
	b->set_pixel(0, 0, 1);
	b->set_pixel(1, 0, 2);
	EXPECT_TRUE(*a == *b);
	// 5381 then the width bytes 0,0,0,2, the height bytes 0,0,0,1, the pixels from the last.
	uint32_t h = 5381;
	// Working the hash out here pins the byte order, which comparing two computed hashes could not
	// do.
	for (uint32_t byte : {0u, 0u, 0u, 2u, 0u, 0u, 0u, 1u, 2u, 1u})
		h = (h * 33) ^ byte;
	EXPECT_EQ(h, a->compute_hash());
	b->set_pixel(1, 0, 3);
	EXPECT_TRUE(*a != *b);
	EXPECT_NE(a->compute_hash(), b->compute_hash());
	delete a;
	delete b;
}

TEST(SwfImages, TgaIsReadByImageMagickToTheSamePixels)
{
	const int width = 5;
	const int height = 3;
	image_rgba* image = create_rgba(width, height);
	// Each colour channel follows its own formula, so swapped channels or flipped rows give
	// different pixels.
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			image->set_pixel(x, y, static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), static_cast<uint8_t>(x + y * 7), 255);
	const std::string tga = std::string(KV_BINARY_DIR) + "/swfrt_image.tga";
	const std::string raw = std::string(KV_BINARY_DIR) + "/swfrt_image.rgba";
	{
		// The inner scope ends the writer before the file is read back, so no bytes are still
		// waiting in its buffer.
		kx_file out(std::fopen(tga.c_str(), "wb"), true);
		write_tga(&out, image);
	}
	const std::string bytes = readWhole(tga);
	ASSERT_EQ(18u + width * height * 4, bytes.size());
	EXPECT_EQ(2, bytes[2]);
	EXPECT_EQ(32, bytes[16]);
	EXPECT_EQ(0, bytes[17]);
	// Index 36 passes the 18 header bytes and four 4-byte pixels to the red of x = 4, which is
	// 200. The cast is needed because 200 may be negative as a char.
	EXPECT_EQ(static_cast<char>(4 * 50), bytes[18 + 4 * 4 + 2]) << "the first pixel written is the bottom row's, in B, G, R, A";

	// The file says its rows run from the bottom up; auto-orient turns them the right way.
	const std::string command = "/usr/bin/convert '" + tga + "' -auto-orient -depth 8 'rgba:" + raw + "'";
	ASSERT_EQ(0, std::system(command.c_str()));
	const std::string pixels = readWhole(raw);
	ASSERT_EQ(static_cast<std::size_t>(width * height * 4), pixels.size());
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			for (int c = 0; c < 4; ++c)
				EXPECT_EQ(scanline(image, y)[4 * x + c], static_cast<uint8_t>(pixels[(y * width + x) * 4 + c])) << x << "," << y;
	delete image;
}

TEST(SwfJpeg, NoDecoderSoEveryReaderGivesNoImage)
{
	char data[4] = {'\xff', '\xd8', '\xff', '\xd9'};
	kx_file in(kx_file::memory_buffer, 4, data);
	EXPECT_EQ(nullptr, jpeg::input::create(&in));
	EXPECT_EQ(nullptr, jpeg::input::create_swf_jpeg2_header_only(&in));
	EXPECT_EQ(nullptr, jpeg::output::create(&in, 4, 4, 90));
	EXPECT_EQ(nullptr, read_jpeg(&in));
	EXPECT_EQ(nullptr, read_swf_jpeg2(&in));
	EXPECT_EQ(nullptr, read_swf_jpeg3(&in));
	EXPECT_EQ(nullptr, read_jpeg("no/such/picture.jpg"));
	const std::string existing = std::string(KV_BINARY_DIR) + "/swfrt_not_decoded.jpg";
	// An empty file is created so that the path does open, unlike the missing one above.
	std::fclose(std::fopen(existing.c_str(), "wb"));
	EXPECT_EQ(nullptr, read_jpeg(existing.c_str()));
}

TEST(SwfJpeg, DecoderRowsFillAnRgbImageBetweenStartAndFinish)
{
	GradientDecoder decoder;
	image_rgb* image = read_swf_jpeg2_with_tables(&decoder);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(1, decoder.started);
	EXPECT_EQ(1, decoder.finished);
	EXPECT_EQ(3, image->m_width);
	// The last byte of row 0 and byte 4 of row 1 show that rows land in order and start a pitch
	// apart, 12 bytes, though the decoder writes 9.
	EXPECT_EQ(8, scanline(image, 0)[8]);
	EXPECT_EQ(104, scanline(image, 1)[4]);
	delete image;
}

} // namespace buffersandimages
} // namespace
