// TGA, PNG and JPEG writers: read back by ImageMagick and by our loaders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageLoaderSupport.h"
#include "core/io/IWriteFile.h"
#include "tests/support/LogCapture.h"
#include "video/texture/CImageLoaderJPG.h"
#include "video/texture/CImageLoaderPNG.h"
#include "video/texture/CImageLoaderTGA.h"
#include "video/texture/CImageWriterJPG.h"
#include "video/texture/CImageWriterPNG.h"
#include "video/texture/CImageWriterTGA.h"

using namespace pelune;
using namespace pelune::video;
using pelune::test::SFile;

namespace
{

//! Collects the written bytes; fails writes past Limit.
class CMemoryWriteFile : public io::IWriteFile
{
public:
	// The default limit is the largest size_t value, which in practice means no limit.
	explicit CMemoryWriteFile(const char* name, size_t limit = size_t(-1)) : Name(name), Limit(limit) {}
	// Stores what still fits and returns that number, as a full disk would. With a limit of 100
	// and 90 bytes held, writing 20 stores 10 and returns 10, and the next write returns 0. A
	// writer has to compare the result with the count it asked for. Bytes never grows beyond
	// Limit.
	s32 write(const void* buffer, u32 count) override
	{
		const size_t room = Bytes.size() < Limit ? Limit - Bytes.size() : 0;
		const size_t n = count < room ? count : room;
		Bytes.insert(Bytes.end(), static_cast<const u8*>(buffer), static_cast<const u8*>(buffer) + n);
		return s32(n);
	}
	void flush() override {}
	// Refused, so a writer under test has to produce its output strictly front to back and cannot
	// return to patch a header.
	bool seek(long, bool) override { return false; }
	long getPos() const override { return long(Bytes.size()); }
	const char* getFileName() const override { return Name.c_str(); }
	const char* getFullPath() const override { return Name.c_str(); }

	std::vector<unsigned char> Bytes;

private:
	std::string Name;
	size_t Limit;
};

// Unequal sides reveal swapped dimensions, and 13 texels of three bytes make 39, not a multiple of
// four, so unwanted row padding shows up.
const u32 W = 13, H = 7;

//! R8G8B8A8 pattern texels.
std::vector<unsigned char> pattern()
{
	std::vector<unsigned char> p(W * H * 4);
	for (u32 y = 0; y < H; ++y)
		for (u32 x = 0; x < W; ++x)
		{
			unsigned char* t = &p[(y * W + x) * 4];
			// No channel wraps in a byte: with x up to 12 and y up to 6, red reaches 234, green
			// 222 and blue 201, while alpha falls to 117. The channels change at different rates
			// along x and y, so swapped channels or flipped rows change the data.
			t[0] = u8(x * 19 + y);
			t[1] = u8(y * 37);
			t[2] = u8((x + y) * 11 + 3);
			t[3] = u8(255 - x * 9 - y * 5);
		}
	return p;
}

boost::intrusive_ptr<CImage> makeImage(E_PIXEL_FORMAT format)
{
	boost::intrusive_ptr<CImage> image(new CImage(format, core::dimension2d<int>{int(W), int(H)}));
	const std::vector<unsigned char> p = pattern();
	// EXPECT and not ASSERT, because ASSERT returns without a value and can be used in void
	// functions only.
	EXPECT_TRUE(pixel_format::convert(EPF_R8G8B8A8, p.data(), 0, format, image->getData(), 0, W, H, false));
	return image;
}

//! ImageMagick's 8-bit RGBA decode of written bytes.
std::vector<unsigned char> decodeWithImageMagick(const std::vector<unsigned char>& bytes, const std::string& ext)
{
	// The process id keeps test processes running side by side from overwriting each other's
	// files. substr(1) removes the dot of the extension, giving names such as img-writer-123-tga.
	const std::string base =
		std::string(KV_BINARY_DIR) + "/fixtures/img-writer-" + std::to_string(getpid()) + "-" + ext.substr(1);
	std::filesystem::create_directories(std::string(KV_BINARY_DIR) + "/fixtures");
	test::writeBytes(base + ext, bytes);
	// -auto-orient applies the row order recorded in the file, so the output starts with the top
	// row. The raw result has four bytes per texel, 13 x 7 x 4 = 364 in all, which is the size
	// expectTexels asks for.
	const std::string cmd = "/usr/bin/convert '" + base + ext + "' -auto-orient -depth 8 rgba:'" + base + ".rgba'";
	EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
	std::vector<unsigned char> out = test::readBytes(base + ".rgba");
	// Removed also after a failed conversion, so a later call using the same names cannot read old
	// output.
	std::remove((base + ext).c_str());
	std::remove((base + ".rgba").c_str());
	return out;
}

// Holds the creator's reference to a loader or writer and drops it when the scope ends. The
// pointer must not be null.
template <class T>
struct SRef
{
	explicit SRef(T* p) : P(p) {}
	~SRef() { P->drop(); }
	T* operator->() const { return P; }
	T* P;
};

} // namespace

TEST(ImageWriter, TgaRoundTrips)
{
	SRef<IImageWriter> writer(createImageWriterTGA());
	SRef<IImageLoader> loader(createImageLoaderTGA());
	// Depth and Descriptor are the expected header bytes. In the descriptor 0x20 marks rows stored
	// from the top, and the low four bits count alpha bits, one in the 16-bit rows. Loaded is the
	// format our loader returns, which is not the source format: both 16-bit sources come back as
	// A1R5G5B5, and L8 is widened to 32 bits.
	const struct
	{
		E_PIXEL_FORMAT Format;
		u8 Depth, Descriptor;
		E_PIXEL_FORMAT Loaded;
	} cases[] = {
		{EPF_R8G8B8A8, 32, 0x20, EPF_A8R8G8B8}, {EPF_R8G8B8, 24, 0x20, EPF_R8G8B8},
		{EPF_R5G5B5A1, 16, 0x21, EPF_A1R5G5B5}, {EPF_R5G6B5, 16, 0x21, EPF_A1R5G5B5},
		{EPF_L8, 32, 0x20, EPF_A8R8G8B8},
	};
	for (const auto& c : cases)
	{
		const std::string what = getPixelFormatName(c.Format);
		boost::intrusive_ptr<CImage> image = makeImage(c.Format);
		CMemoryWriteFile out("x.tga");
		ASSERT_TRUE(writer->writeImage(&out, image, 0)) << what;
		// An 18-byte header and a 26-byte footer are the least a file can have; the fixed offsets
		// read below depend on it.
		ASSERT_GE(out.Bytes.size(), 18u + 26u);
		EXPECT_EQ(out.Bytes[16], c.Depth) << what;
		EXPECT_EQ(out.Bytes[17], c.Descriptor) << what;
		// The text has 17 characters, and the string's closing zero is the 18th byte compared. It
		// must be the very end of the file.
		EXPECT_EQ(0, std::memcmp(&out.Bytes[out.Bytes.size() - 18], "TRUEVISION-XFILE.", 18)) << what;

		// ImageMagick sees our picture, in the written depth.
		boost::intrusive_ptr<CImage> inWritten(
			new CImage(c.Depth == 16 ? EPF_A1R5G5B5 : c.Depth == 24 ? EPF_R8G8B8 : EPF_R8G8B8A8,
					   core::dimension2d<int>{int(W), int(H)}));
		// The source is first brought to the written depth, so the loss of that step is part of
		// the expectation. R5G6B5, for example, gives up one green bit in A1R5G5B5.
		ASSERT_TRUE(pixel_format::convert(c.Format, image->getData(), 0, inWritten->getPixelFormat(),
										  inWritten->getData(), 0, W, H, false));
		test::expectTexels(*inWritten, decodeWithImageMagick(out.Bytes, ".tga"), 0, what + " via ImageMagick");

		// Our loader gives back the same texels.
		SFile in(out.Bytes, "x.tga");
		EXPECT_TRUE(loader->isALoadableFileFormat(in.File));
		in.File->seek(0);
		boost::intrusive_ptr<CImage> back = loader->loadImage(in.File);
		ASSERT_TRUE(back) << what;
		EXPECT_EQ(back->getPixelFormat(), c.Loaded);
		boost::intrusive_ptr<CImage> expected(new CImage(c.Loaded, core::dimension2d<int>{int(W), int(H)}));
		// Converts from the written form and not from the source image, so the expectation has
		// been through the same loss as the file.
		ASSERT_TRUE(pixel_format::convert(inWritten->getPixelFormat(), inWritten->getData(), 0, c.Loaded,
										  expected->getData(), 0, W, H, false));
		EXPECT_EQ(0, std::memcmp(back->getData(), expected->getData(), expected->getDataSize())) << what;
	}
	EXPECT_TRUE(writer->isAWriteableFileExtension("shot.TGA"));
	EXPECT_FALSE(writer->isAWriteableFileExtension("shot.png"));
	// 13 x 7 texels of three bytes are 273 bytes, far above the limit of 100, so a write comes
	// back short and the writer must report it.
	CMemoryWriteFile shortFile("x.tga", 100);
	EXPECT_FALSE(writer->writeImage(&shortFile, makeImage(EPF_R8G8B8), 0));
}

TEST(ImageWriter, PngKeepsColoursInEveryLayout)
{
	SRef<IImageWriter> writer(createImageWriterPNG());
	SRef<IImageLoader> loader(createImageLoaderPNG());
	const std::vector<unsigned char> p = pattern();
	const struct
	{
		E_PIXEL_FORMAT Format;
		u8 ColorType;
		bool Alpha;
		// High bits per channel that survive the source format. Green of R5G6B5 has one more and
		// is handled in the loop.
		u32 Bits;
	} cases[] = {
		{EPF_R8G8B8A8, 6, true, 8}, {EPF_B8G8R8A8, 6, true, 8}, {EPF_A8R8G8B8, 6, true, 8},
		{EPF_A8B8G8R8, 6, true, 8}, {EPF_R8G8B8, 2, false, 8},	{EPF_B8G8R8, 2, false, 8},
		{EPF_R5G6B5, 2, false, 5},	{EPF_R4G4B4A4, 6, true, 4},
	};
	for (const auto& c : cases)
	{
		const std::string what = getPixelFormatName(c.Format);
		CMemoryWriteFile out("x.png");
		ASSERT_TRUE(writer->writeImage(&out, makeImage(c.Format), 0)) << what;
		ASSERT_GT(out.Bytes.size(), 26u);
		// The eight-byte signature, eight bytes of chunk length and type, and four each for width
		// and height put the bit depth at offset 24 and the colour type at 25.
		EXPECT_EQ(out.Bytes[24], 8) << what;
		EXPECT_EQ(out.Bytes[25], c.ColorType) << what;
		const std::vector<unsigned char> im = decodeWithImageMagick(out.Bytes, ".png");
		ASSERT_EQ(im.size(), p.size()) << what;
		for (size_t i = 0; i < p.size(); ++i)
		{
			const bool alphaByte = (i % 4) == 3;
			if (alphaByte && !c.Alpha)
				continue;
			const u32 bits = c.Format == EPF_R5G6B5 && (i % 4) == 1 ? 6 : c.Bits;
			// Compares just the bits the source format could hold: at five bits 0xD7 becomes 0x1A.
			// The lower bits depend on how a narrow channel is widened to eight and are left out.
			ASSERT_EQ(im[i] >> (8 - bits), p[i] >> (8 - bits)) << what << " byte " << i;
		}
		SFile in(out.Bytes, "x.png");
		// Checks merely that our loader accepts the file; its colours were compared through
		// ImageMagick above.
		EXPECT_TRUE(loader->loadImage(in.File)) << what;
	}

	// 16-bit luminance is written big-endian.
	boost::intrusive_ptr<CImage> l16(new CImage(EPF_L16, core::dimension2d<int>{2, 1}));
	static_cast<u16*>(l16->getData())[0] = 0x1234;
	static_cast<u16*>(l16->getData())[1] = 0xfedc;
	CMemoryWriteFile out("l16.png");
	ASSERT_TRUE(writer->writeImage(&out, l16, 0));
	EXPECT_EQ(out.Bytes[24], 16);
	EXPECT_EQ(out.Bytes[25], 0);
	const std::string base = std::string(KV_BINARY_DIR) + "/fixtures/img-l16-" + std::to_string(getpid());
	test::writeBytes(base + ".png", out.Bytes);
	// Asks for two bytes per texel, high byte first, so the result does not depend on the
	// machine's byte order and 0x1234 must come out as 0x12 0x34.
	const std::string cmd = "/usr/bin/convert '" + base + ".png' -depth 16 -endian MSB gray:'" + base + ".gray'";
	ASSERT_EQ(std::system(cmd.c_str()), 0);
	const std::vector<unsigned char> grey = test::readBytes(base + ".gray");
	std::remove((base + ".png").c_str());
	std::remove((base + ".gray").c_str());
	EXPECT_EQ(grey, (std::vector<unsigned char>{0x12, 0x34, 0xfe, 0xdc}));

	{
		test::LogCapture log;
		CMemoryWriteFile a8("a8.png");
		EXPECT_FALSE(writer->writeImage(&a8, makeImage(EPF_A8), 0));
		EXPECT_TRUE(log.contains("PGNWriter: can only handle fixed bit width RGB/L+A formats"));
	}
	{
		test::LogCapture log;
		// The signature and the header chunk take 8 + 25 = 33 bytes, so the limit of 40 is reached
		// inside a later chunk.
		CMemoryWriteFile full("full.png", 40);
		EXPECT_FALSE(writer->writeImage(&full, makeImage(EPF_R8G8B8A8), 0));
		EXPECT_TRUE(log.contains("PNG FATAL ERROR"));
	}
	EXPECT_TRUE(writer->isAWriteableFileExtension("a.PNG"));
}

TEST(ImageWriter, JpegQualityExtensionsAndWriteErrors)
{
	SRef<IImageWriter> writer(createImageWriterJPG());
	SRef<IImageLoader> loader(createImageLoaderJPG());
	const std::vector<unsigned char> p = pattern();

	CMemoryWriteFile q0("a.jpg"), q75("b.jpg");
	ASSERT_TRUE(writer->writeImage(&q0, makeImage(EPF_R8G8B8A8), 0));
	ASSERT_TRUE(writer->writeImage(&q75, makeImage(EPF_R8G8B8A8), 75));
	// Quality 0 stands for 75. Comparing whole files also requires that the output depends on
	// nothing but picture and quality.
	EXPECT_EQ(q0.Bytes, q75.Bytes);

	CMemoryWriteFile best("c.jpg");
	ASSERT_TRUE(writer->writeImage(&best, makeImage(EPF_R8G8B8A8), 100));
	const std::vector<unsigned char> im = decodeWithImageMagick(best.Bytes, ".jpg");
	ASSERT_EQ(im.size(), p.size());
	// Alpha is dropped (ImageMagick reports it opaque); colours within JPEG's loss at quality 100.
	for (size_t i = 0; i < p.size(); ++i)
	{
		if (i % 4 == 3)
			EXPECT_EQ(im[i], 255);
		else
			EXPECT_NEAR(int(im[i]), int(p[i]), 24) << i;
	}
	SFile in(best.Bytes, "c.jpg");
	boost::intrusive_ptr<CImage> back = loader->loadImage(in.File);
	ASSERT_TRUE(back);
	EXPECT_EQ(back->getPixelFormat(), EPF_R8G8B8);

	for (const char* name : {"a.jpg", "a.jpeg", "a.JPG", "a.JPEG"})
		EXPECT_TRUE(writer->isAWriteableFileExtension(name)) << name;
	// The extension must be at the end, have its dot, and be entirely lower or entirely upper
	// case, which is why a.Jpg is refused.
	for (const char* name : {"a.jpeg.tmp", "jpg", "a.Jpg", "a.png"})
		EXPECT_FALSE(writer->isAWriteableFileExtension(name)) << name;

	// A failing file ends the compression and returns false (the process goes on).
	test::LogCapture log;
	// One 8-bit quantisation table already needs 64 bytes and Huffman tables come on top, so no
	// picture from this writer fits into 100.
	CMemoryWriteFile full("full.jpg", 100);
	EXPECT_FALSE(writer->writeImage(&full, makeImage(EPF_R8G8B8), 90));
	EXPECT_TRUE(log.contains("JPEG FATAL ERROR"));
	boost::intrusive_ptr<CImage> dxt(new CImage(EPF_COMPRESSED_RGBA_S3TC_DXT1, core::dimension2d<int>{4, 4}));
	// This file has no limit, so the refusal comes from the block-compressed format and not from a
	// short write.
	CMemoryWriteFile none("d.jpg");
	EXPECT_FALSE(writer->writeImage(&none, dxt, 0));
}
