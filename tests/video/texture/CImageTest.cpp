/*
 * Checks CImage against colours and raw bytes worked out by hand: pixel access and fill, mip
 * chains, converting copies, lines, rectangles, blits with clipping, and box filter scaling.
 * Images come from make() or directly from a constructor when a mip chain or foreign data is
 * needed. Not every format supports every operation, so results are read through getPixel() where
 * it works and otherwise from memory through word() and half(). Several tests pin down what is
 * refused or ignored, and these expectations differ from format to format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "video/texture/CImage.h"
#include "video/texture/PixelFormat.h"

namespace
{
namespace cimage {

using namespace pelune;
using namespace pelune::video;
using core::dimension2d;
using core::position2d;
using core::rect;

typedef boost::intrusive_ptr<CImage> ImagePtr;

ImagePtr make(E_PIXEL_FORMAT format, int w, int h) { return ImagePtr(new CImage(format, dimension2d<int>(w, h))); }

// Reads a pixel's four bytes as they lie in memory, stepping rows by the pitch. It is meant for
// 32-bit formats and does not check x and y. memcpy avoids an unaligned read.
u32 word(const ImagePtr& img, u32 x, u32 y)
{
	u32 v = 0;
	std::memcpy(&v, static_cast<u8*>(img->getData()) + y * img->getPitch() + x * 4, 4);
	return v;
}

// The same for 16-bit formats, with two bytes per pixel.
u16 half(const ImagePtr& img, u32 x, u32 y)
{
	u16 v = 0;
	std::memcpy(&v, static_cast<u8*>(img->getData()) + y * img->getPitch() + x * 2, 2);
	return v;
}

TEST(CImage, PixelsAndFill)
{
	ImagePtr img = make(EPF_R5G6B5, 3, 1);
	// Two 16-bit pixels, 0xffff and 0x0000. The length is passed explicitly because the string
	// contains zero bytes.
	std::memcpy(img->getData(), "\xff\xff\x00\x00", 4);
	EXPECT_EQ(img->getPixel(0, 0), SColor(255, 255, 255, 255));
	EXPECT_EQ(img->getPixel(1, 0), SColor(255, 0, 0, 0));
	// x 3 is one past the last column, and reading outside gives zero.
	EXPECT_EQ(img->getPixel(3, 0), SColor(0));
	img->fill(SColor(0, 0xff, 0, 0x10));
	// Red 0xff keeps its top five bits, 31 << 11 = 0xf800, and blue 0x10 becomes 16 >> 3 = 2,
	// together 0xf802.
	EXPECT_EQ(half(img, 0, 0), 0xf802);
	EXPECT_EQ(half(img, 2, 0), 0xf802);

	ImagePtr a1 = make(EPF_A1R5G5B5, 1, 1);
	// In memory order this is 0x7fff: all colour bits set and the alpha bit clear.
	std::memcpy(a1->getData(), "\xff\x7f", 2);
	EXPECT_EQ(a1->getPixel(0, 0), SColor(0, 255, 255, 255));

	const SColor c(10, 20, 30, 40);
	ImagePtr argb = make(EPF_A8R8G8B8, 2, 2);
	argb->setPixel(1, 1, c);
	EXPECT_EQ(argb->getPixel(1, 1), c);
	argb->setPixel(2, 0, c); // outside: ignored
	ImagePtr rgba = make(EPF_R8G8B8A8, 1, 1);
	rgba->setPixel(0, 0, c);
	// For R8G8B8A8, setPixel() stores the colour word as it is, while getPixel() does not read the
	// format and gives zero. B8G8R8A8 below is the reverse: it can be read, but setPixel() leaves
	// it unchanged.
	EXPECT_EQ(word(rgba, 0, 0), c.color);
	EXPECT_EQ(rgba->getPixel(0, 0), SColor(0));
	ImagePtr bgra = make(EPF_B8G8R8A8, 1, 1);
	bgra->fill(c);
	EXPECT_EQ(bgra->getPixel(0, 0), c);
	bgra->setPixel(0, 0, SColor(1, 2, 3, 4));
	EXPECT_EQ(bgra->getPixel(0, 0), c);
}

TEST(CImage, MipChainsAndDimensions)
{
	// 8 x 4 has the levels 4 x 2, 2 x 1 and 1 x 1; the base image is not counted. The pointer
	// array ends with a null.
	ImagePtr img(new CImage(EPF_A8R8G8B8, dimension2d<int>(8, 4), true));
	ASSERT_EQ(img->getMipLevelCount(), 3u);
	void** levels = img->getMipMapsData();
	ASSERT_NE(levels, nullptr);
	EXPECT_EQ(levels[3], nullptr);
	const u32 sizes[3] = {4 * 2 * 4, 2 * 1 * 4, 1 * 1 * 4};
	// The bytes of a new chain are 15 times the level's index: 0, then 15, then 30.
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(std::vector<u8>(static_cast<u8*>(levels[i]), static_cast<u8*>(levels[i]) + sizes[i]),
				  std::vector<u8>(sizes[i], u8(15 * i)));
	ImagePtr one(new CImage(EPF_L8, dimension2d<int>(1, 1), true));
	// A 1 x 1 image has no smaller level, but the array still exists and holds just the closing
	// null.
	EXPECT_EQ(one->getMipLevelCount(), 0u);
	EXPECT_EQ(one->getMipMapsData()[0], nullptr);

	ImagePtr wide = make(EPF_L8, 16, 4);
	// 16 >> 3 is 2, and 4 >> 3 would be 0 but is held at 1. Level 40, beyond the width of an int,
	// still gives 1 x 1.
	EXPECT_EQ(wide->getDimension(3), dimension2d<int>(2, 1));
	EXPECT_EQ(wide->getDimension(40), dimension2d<int>(1, 1));

	// Levels inside one block: 8x8 DXT1 has 32 + 8 + 8 + 8 bytes.
	std::vector<u8> block(56, 7);
	// DXT1 takes 8 bytes per 4 x 4 block, and a smaller level still fills a whole block. The third
	// level therefore starts at 32 + 8 + 8 = 48.
	ImagePtr dxt(new CImage(EPF_COMPRESSED_RGB_S3TC_DXT1, dimension2d<int>(8, 8), block.data(), 56, 3, false, true));
	ASSERT_EQ(dxt->getMipLevelCount(), 3u);
	EXPECT_EQ(static_cast<u8*>(dxt->getMipMapsData()[0]) - static_cast<u8*>(dxt->getData()), 32);
	EXPECT_EQ(static_cast<u8*>(dxt->getMipMapsData()[2]) - static_cast<u8*>(dxt->getData()), 48);
	EXPECT_EQ(dxt->getMipMapsData()[3], nullptr);
}

TEST(CImage, ConvertingCopyConvertsEveryLevel)
{
	ImagePtr src(new CImage(EPF_A8R8G8B8, dimension2d<int>(4, 2), true));
	src->fill(SColor(255, 0xff, 0, 0));
	// A8R8G8B8 lies in memory as alpha, red, green, blue. Making only the mip levels green, after
	// a red fill, tells them apart from the base.
	for (u32 i = 0; i < src->getMipLevelCount(); ++i)
		std::memcpy(src->getMipMapsData()[i], "\xff\x00\xff\x00", 4); // first pixel green
	ImagePtr copy(new CImage(EPF_R8G8B8A8, src));
	ASSERT_EQ(copy->getPixelFormat(), EPF_R8G8B8A8);
	// Red as the bytes ff 00 00 ff, read as a little-endian word. The green of the last level
	// becomes 0xff00ff00 in the same way.
	EXPECT_EQ(word(copy, 3, 1), 0xff0000ffu);
	ASSERT_EQ(copy->getMipLevelCount(), 2u);
	u32 first = 0;
	std::memcpy(&first, copy->getMipMapsData()[1], 4);
	EXPECT_EQ(first, 0xff00ff00u);

	// Converting to a compressed format is refused without an exception. The object exists but is
	// empty, so a caller has to check the format or the data pointer.
	ImagePtr refused(new CImage(EPF_COMPRESSED_RGB_S3TC_DXT1, src));
	EXPECT_EQ(refused->getPixelFormat(), EPF_UNKNOWN);
	EXPECT_EQ(refused->getDimension(), dimension2d<int>(0, 0));
	EXPECT_EQ(refused->getData(), nullptr);
	EXPECT_EQ(refused->getMipMapsData(), nullptr);

	// A region reaching outside the source keeps its size; the outside part is zero.
	ImagePtr region(new CImage(src, position2d<int>(3, 1), dimension2d<int>(2, 2)));
	EXPECT_EQ(region->getDimension(), dimension2d<int>(2, 2));
	EXPECT_EQ(region->getPixel(0, 0), SColor(255, 0xff, 0, 0));
	EXPECT_EQ(word(region, 1, 0), 0u);
	EXPECT_EQ(word(region, 0, 1), 0u);
}

TEST(CImage, Lines)
{
	struct SLine
	{
		position2d<int> From, To;
		// The end point is left out, so a line from a point to itself writes nothing. This also
		// holds for the end after clipping: from x -10 to 10 the line is cut to 0..7 and stops at
		// 6. From (2, 12) to (2, 5) it starts at y 7 and writes rows 7 and 6, which are 58 and 50.
		std::vector<int> Lit; // x + 8 y of every pixel written
	};
	const SLine lines[] = {
		{{0, 0}, {3, 0}, {0, 1, 2}},
		{{5, 5}, {5, 5}, {}},
		{{-9, 1}, {-2, 3}, {}},
		{{-10, 2}, {10, 2}, {16, 17, 18, 19, 20, 21, 22}},
		{{0, 0}, {3, 3}, {0, 9, 18}},
		{{2, 7}, {2, 12}, {}},
		{{2, 12}, {2, 5}, {50, 58}},
	};
	for (const SLine& l : lines)
	{
		ImagePtr img = make(EPF_A8R8G8B8, 8, 8);
		// Clearing to zero makes any nonzero word a written pixel. The scan goes upwards, so the
		// lists are in ascending order whatever the line's direction.
		img->fill(SColor(0));
		img->drawLine(l.From, l.To, SColor(255, 1, 2, 3));
		std::vector<int> lit;
		for (int i = 0; i < 64; ++i)
			if (word(img, i % 8, i / 8))
				lit.push_back(i);
		EXPECT_EQ(lit, l.Lit) << l.From.X << "," << l.From.Y << " -> " << l.To.X << "," << l.To.Y;
	}
	ImagePtr blend = make(EPF_A8R8G8B8, 2, 1);
	blend->fill(SColor(255, 0, 0, 0));
	blend->drawLine(position2d<int>(0, 0), position2d<int>(1, 0), SColor(128, 255, 255, 255));
	// Alpha 128 mixes white half and half into black, and the result is opaque.
	EXPECT_EQ(blend->getPixel(0, 0), SColor(255, 128, 128, 128));
	ImagePtr other = make(EPF_R8G8B8A8, 2, 1);
	other->fill(SColor(0));
	other->drawLine(position2d<int>(0, 0), position2d<int>(1, 0), SColor(255, 1, 1, 1));
	// Lines are not drawn into R8G8B8A8, and the image stays as it was.
	EXPECT_EQ(word(other, 0, 0), 0u);
}

TEST(CImage, RectanglesAndBlits)
{
	ImagePtr bgra = make(EPF_B8G8R8A8, 2, 2);
	bgra->fill(SColor(0, 0, 0, 0));
	// An opaque rectangle is refused for B8G8R8A8, while the translucent one after it is drawn.
	// The last check on this image, at (1, 1), shows that the refused call wrote nothing.
	EXPECT_FALSE(bgra->drawRectangle(rect<int>(0, 0, 2, 2), SColor(255, 9, 9, 9)));
	EXPECT_TRUE(bgra->drawRectangle(rect<int>(0, 0, 1, 2), SColor(128, 255, 0, 0)));
	EXPECT_EQ(bgra->getPixel(0, 1), SColor(255, 127, 0, 0));
	EXPECT_EQ(bgra->getPixel(1, 1), SColor(0, 0, 0, 0));

	ImagePtr a16 = make(EPF_A1R5G5B5, 5, 3);
	a16->fill(SColor(0));
	// The right and bottom edges are exclusive and the rectangle is cut to the image, so x 1 to 3
	// and y 1 to 2 are filled. 0xfc00 is the alpha bit 0x8000 plus full red 0x7c00.
	EXPECT_TRUE(a16->drawRectangle(rect<int>(1, 1, 4, 9), SColor(255, 255, 0, 0)));
	EXPECT_EQ(half(a16, 1, 1), 0xfc00);
	EXPECT_EQ(half(a16, 3, 2), 0xfc00);
	EXPECT_EQ(half(a16, 4, 1), 0);
	EXPECT_EQ(half(a16, 1, 0), 0);
	// Starts at x 6 in an image 5 wide, so nothing is left after clipping and the call returns
	// false.
	EXPECT_FALSE(a16->drawRectangle(rect<int>(6, 0, 8, 2), SColor(255, 1, 1, 1)));

	// Texture blend: alpha 0 keeps the destination colour (alpha 255), alpha 255 copies the source.
	ImagePtr src = make(EPF_A8R8G8B8, 2, 1);
	src->setPixel(0, 0, SColor(0, 200, 100, 50));
	src->setPixel(1, 0, SColor(255, 1, 2, 3));
	ImagePtr dst = make(EPF_A8R8G8B8, 3, 3);
	dst->fill(SColor(7, 40, 50, 60));
	EXPECT_TRUE(src->copyToWithAlpha(dst, position2d<int>(1, 2), rect<int>(0, 0, 2, 1), SColor(255, 255, 255, 255)));
	EXPECT_EQ(dst->getPixel(1, 2), SColor(255, 40, 50, 60));
	EXPECT_EQ(dst->getPixel(2, 2), SColor(255, 1, 2, 3));
	EXPECT_EQ(dst->getPixel(0, 2), SColor(7, 40, 50, 60));
	// Modulated by a colour: each byte times the colour's byte / 256.
	EXPECT_TRUE(src->copyToWithAlpha(dst, position2d<int>(0, 0), rect<int>(1, 0, 2, 1), SColor(255, 128, 255, 0)));
	// From the source pixel 1, 2, 3: red 1 * 128 / 256 = 0, green 2 * 255 / 256 = 1, blue 3 * 0 /
	// 256 = 0.
	EXPECT_EQ(dst->getPixel(0, 0), SColor(255, 0, 1, 0));
	EXPECT_FALSE(src->copyToWithAlpha(make(EPF_R8G8B8A8, 2, 2), position2d<int>(0, 0), rect<int>(0, 0, 2, 1),
									  SColor(255, 255, 255, 255)));

	// 16-bit texture blend of a one-pixel-wide rectangle.
	ImagePtr s16 = make(EPF_A1R5G5B5, 1, 2);
	// The source pixels are 0x801f, blue with the alpha bit, and 0x7c00, red without it. The
	// destination holds 0x03e0 and 0x83e0, green without and with the bit.
	std::memcpy(s16->getData(), "\x1f\x80\x00\x7c", 4);
	ImagePtr d16 = make(EPF_A1R5G5B5, 1, 2);
	std::memcpy(d16->getData(), "\xe0\x03\xe0\x83", 4);
	EXPECT_TRUE(s16->copyToWithAlpha(d16, position2d<int>(0, 0), rect<int>(0, 0, 1, 2), SColor(255, 255, 255, 255)));
	EXPECT_EQ(half(d16, 0, 0), 0x801f);
	// With the source's alpha bit clear, the result is 0x7c00 + 0x03e0: red and green together,
	// without an alpha bit.
	EXPECT_EQ(half(d16, 0, 1), 0x7fe0);
}

TEST(CImage, CopyToClipsAndLevels)
{
	ImagePtr src = make(EPF_L8, 4, 4);
	for (u32 i = 0; i < 16; ++i)
		static_cast<u8*>(src->getData())[i] = u8(i);
	ImagePtr dst = make(EPF_L8, 4, 4);
	std::memset(dst->getData(), 0xff, 16);
	src->copyTo(dst, position2d<int>(-2, -3), rect<int>(0, 0, 4, 4));
	// The offset moves two columns and three rows out of the image, so the first byte kept is
	// source (2, 3), 3 * 4 + 2 = 14. Only 14 and 15 land; the 0xff bytes around them must survive.
	EXPECT_EQ(static_cast<u8*>(dst->getData())[0], 14);
	EXPECT_EQ(static_cast<u8*>(dst->getData())[1], 15);
	EXPECT_EQ(static_cast<u8*>(dst->getData())[2], 0xff);
	EXPECT_EQ(static_cast<u8*>(dst->getData())[4], 0xff);

	ImagePtr chain(new CImage(EPF_R8G8B8A8, dimension2d<int>(16, 1), true));
	ASSERT_EQ(chain->getMipLevelCount(), 4u);
	const std::vector<u8> before(static_cast<u8*>(chain->getMipMapsData()[3]),
								 static_cast<u8*>(chain->getMipMapsData()[3]) + 4);
	// The chain ends at level 4, so a copy to level 5 must write nothing, not even to the last
	// level.
	src->copyTo(chain, position2d<int>(0, 0), 5);
	EXPECT_EQ(std::vector<u8>(static_cast<u8*>(chain->getMipMapsData()[3]),
							  static_cast<u8*>(chain->getMipMapsData()[3]) + 4),
			  before);
	// Level 2 is entry 1 of the mip array, 4 x 1 pixels. Source row 1 starts with the value 4,
	// which lands at x 1 as opaque grey.
	src->copyTo(chain, position2d<int>(1, 0), rect<int>(0, 1, 4, 2), nullptr, 2);
	EXPECT_EQ(word(ImagePtr(new CImage(EPF_R8G8B8A8, dimension2d<int>(4, 1), chain->getMipMapsData()[1], true, false)),
				   1, 0),
			  0xff040404u);
}

TEST(CImage, BoxFilterScaling)
{
	ImagePtr src = make(EPF_R8G8B8A8, 4, 4);
	for (u32 y = 0; y < 4; ++y)
		for (u32 x = 0; x < 4; ++x)
			src->setPixel(x, y, SColor(255, x * 10 + y, 0, 100));
	ImagePtr half2 = make(EPF_R8G8B8A8, 2, 2);
	src->copyToScaling(half2);
	EXPECT_EQ(half2->getPixel(0, 0), SColor(0)); // R8G8B8A8 pixels are not read back
	// Red is the mean of 0, 10, 1 and 11, which is 5.5 cut to 5. In the opposite corner 22, 32, 23
	// and 33 give 27.5, cut to 27.
	EXPECT_EQ(word(half2, 0, 0), SColor(255, 5, 0, 100).color);
	EXPECT_EQ(word(half2, 1, 1), SColor(255, 27, 0, 100).color);

	ImagePtr row = make(EPF_A8R8G8B8, 3, 1);
	row->setPixel(0, 0, SColor(255, 10, 0, 0));
	row->setPixel(1, 0, SColor(255, 100, 0, 0));
	row->setPixel(2, 0, SColor(255, 200, 0, 0));
	u8 out[8] = {};
	row->copyToScaling(out, 2, 1, EPF_A8R8G8B8);
	// Each target pixel covers 1.5 source pixels, so the middle one counts half on either side: 60
	// / 1.5 = 40 and 250 / 1.5 = 166.67, cut to 166. Byte 1 is red because alpha comes first.
	EXPECT_EQ(out[1], u8((10 + 0.5 * 100) / 1.5));
	EXPECT_EQ(out[5], u8((0.5 * 100 + 200) / 1.5));
	EXPECT_EQ(out[4], 255);

	// Same size: a plain conversion; with a bias the filter adds it before dividing.
	u8 same[12] = {};
	row->copyToScaling(same, 3, 1, EPF_A8R8G8B8);
	EXPECT_EQ(std::vector<u8>({same[1], same[5], same[9], same[0]}), (std::vector<u8>{10, 100, 200, 255}));
	row->copyToScaling(same, 3, 1, EPF_A8R8G8B8, 0, 3);
	// The bias reaches every channel, alpha too: 255 + 3 = 258 wraps to 2 in a byte, and green
	// goes from 0 to 3.
	EXPECT_EQ(std::vector<u8>({same[1], same[5], same[9], same[2], same[0]}), (std::vector<u8>{13, 103, 203, 3, 2}));

	// Upscaling a 3 x 3 image to 7 x 7 ends its spans at the last row and column.
	ImagePtr small = make(EPF_A8R8G8B8, 3, 3);
	// One even colour makes any weight taken from beyond the edge visible. The last target pixel
	// covers 6 * 3 / 7 = 2.57 up to 3, exactly the end of the source.
	small->fill(SColor(255, 9, 9, 9));
	ImagePtr big = make(EPF_A8R8G8B8, 7, 7);
	small->copyToScaling(big);
	EXPECT_EQ(big->getPixel(6, 6), SColor(255, 9, 9, 9));
	EXPECT_EQ(big->getPixel(3, 5), SColor(255, 9, 9, 9));
}

} // namespace cimage
} // namespace
