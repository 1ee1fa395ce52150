// BMP, TGA, PNG and JPEG loaders against ImageMagick's and libjpeg's own decodes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ImageLoaderSupport.h"
#include "core/ByteReader.h"
#include "tests/support/LogCapture.h"
#include "video/texture/CImageLoaderBMP.h"
#include "video/texture/CImageLoaderJPG.h"
#include "video/texture/CImageLoaderPNG.h"
#include "video/texture/CImageLoaderTGA.h"

using namespace pelune;
using namespace pelune::video;
using pelune::test::SFile;

namespace
{

// Runs the BMP, TGA, PNG and JPEG loaders over fixture files and compares the decoded texels with
// reference decodes stored beside them. A test makes one loader, passes a table of files to
// runTable for the good cases, then feeds the same loader cut or altered copies of those files
// held in memory. expectRefused wants a null image and a logged error, while survivesDamage wants
// no more than that the loader returns. One loader instance serves a whole test, so a refused file
// must leave nothing behind that spoils the next load.
struct SLoaderDeleter
{
	// Loaders are reference counted, so the smart pointer gives back the creator's reference with
	// drop() where unique_ptr would by default call delete.
	void operator()(IImageLoader* l) const { l->drop(); }
};
typedef std::unique_ptr<IImageLoader, SLoaderDeleter> LoaderPtr;

// One row of a runTable table. File is used twice: as a path below the fixture folder and as the
// bare name for the extension test.
struct SCase
{
	const char* File;
	E_PIXEL_FORMAT Format;
	// Largest difference allowed per channel, counted after the 8-bit reference is reduced to the
	// format's bits. 0 asks for an exact match.
	u32 Tolerance;
};

class ImageLoaderBasic : public ::testing::Test
{
protected:
	// The ASSERT lines leave this helper alone, not the calling test: after a missing file or a
	// null image the remaining rows are skipped, but the test goes on with its other checks.
	void runTable(IImageLoader* loader, const std::string& dir, const SCase* cases, size_t count)
	{
		for (size_t i = 0; i < count; ++i)
		{
			const std::string path = dir + "/" + cases[i].File;
			// A new memory file for each row, so the loader starts at position 0. File stays null
			// when the path cannot be opened, which the next line catches.
			SFile f(path);
			ASSERT_TRUE(f.File) << path;
			EXPECT_TRUE(loader->isALoadableFileExtension(cases[i].File)) << cases[i].File;
			boost::intrusive_ptr<CImage> image = loader->loadImage(f.File);
			ASSERT_TRUE(image) << cases[i].File;
			EXPECT_EQ(image->getPixelFormat(), cases[i].Format) << cases[i].File;
			// The reference name is the full file name plus a suffix: b24.bmp is compared with
			// b24.bmp.rgba.
			test::expectTexels(*image, test::readBytes(path + ".rgba"), cases[i].Tolerance, cases[i].File);
		}
	}

	//! Truncations at several lengths and a few corrupted bytes never crash; the given
	//! lengths must give null with a log line.
	void expectRefused(IImageLoader* loader, const std::vector<unsigned char>& bytes, const char* name)
	{
		// Created before the load and local to the call, so the error count below belongs to this
		// one file.
		test::LogCapture log;
		SFile f(bytes, name);
		EXPECT_FALSE(loader->loadImage(f.File)) << name << " (" << bytes.size() << " bytes)";
		EXPECT_GT(log.count(ELL_ERROR), 0u) << name;
	}

	// Return values are ignored because a damaged file may still decode to some picture; passing
	// means coming back from each call. bytes must not be empty, as its size is the divisor for
	// the damage positions.
	void survivesDamage(IImageLoader* loader, const std::vector<unsigned char>& bytes, const char* name)
	{
		// Gives at most 23 cuts spread over the file, starting with an empty one. For 1000 bytes
		// the step is 1 + 43 = 44, so the lengths are 0, 44, 88 and so on up to 968; the full
		// length is not reached.
		for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 23)
		{
			std::vector<unsigned char> t(bytes.begin(), bytes.begin() + long(cut));
			SFile f(t, name);
			loader->loadImage(f.File);
		}
		// The seeds are fixed, so a failing pattern comes back on the next run and can be traced
		// by its seed.
		for (u32 seed = 1; seed < 40; ++seed)
		{
			std::vector<unsigned char> t = bytes;
			// Unsigned arithmetic wraps, which is wanted here: it turns neighbouring seeds into
			// widely different starting states.
			u32 s = seed * 2654435761u;
			for (int k = 0; k < 4; ++k)
			{
				s = s * 1103515245u + 12345u;
				// The position comes from the bits above the lowest eight, which vary least in
				// such a generator, and the value from the top byte. With s = 0x12345678, 0x12 is
				// written at 0x123456 modulo the size. Two rounds may hit the same position, so up
				// to four bytes change.
				t[(s >> 8) % t.size()] = u8(s >> 24);
			}
			SFile f(t, name);
			loader->loadImage(f.File);
		}
	}
};

} // namespace

TEST_F(ImageLoaderBasic, BmpVariantsMatchImageMagick)
{
	const std::string dir = test::imageFixtures("bmp");
	LoaderPtr loader(createImageLoaderBMP());
	static const SCase cases[] = {
		{"b1.bmp", EPF_R5G5B5A1, 0},	   {"b4.bmp", EPF_R5G5B5A1, 0},		 {"b8.bmp", EPF_R5G5B5A1, 0},
		{"r8.bmp", EPF_R5G5B5A1, 0},	   {"r4.bmp", EPF_R5G5B5A1, 0},		 {"b16_565.bmp", EPF_R5G6B5, 0},
		{"b16_555.bmp", EPF_R5G5B5A1, 0},  {"b16_1555.bmp", EPF_R5G5B5A1, 0}, {"b16_4444.bmp", EPF_R4G4B4A4, 0},
		{"b24.bmp", EPF_R8G8B8, 0},		   {"b32_bf.bmp", EPF_B8G8R8A8, 0},	 {"b32.bmp", EPF_B8G8R8A8, 0},
	};
	runTable(loader.get(), dir, cases, sizeof(cases) / sizeof(cases[0]));

	// Signature test reads "BM"; the extension test looks anywhere in the name.
	SFile f(dir + "/b24.bmp");
	EXPECT_TRUE(loader->isALoadableFileFormat(f.File));
	// One name checks two rules: upper case is accepted, and the extension need not be at the end.
	EXPECT_TRUE(loader->isALoadableFileExtension("x.BMP.old"));
	EXPECT_FALSE(loader->isALoadableFileExtension("x.png"));
}

TEST_F(ImageLoaderBasic, BmpPaletteAndHeaderMasksDecideColoursAndAlpha)
{
	// ImageMagick's own 1-bit output lists white first; the 40-byte header variants give three
	// masks and no alpha mask, so the 5-5-5 one is opaque.
	const std::string dir = test::imageFixtures("bmp");
	LoaderPtr loader(createImageLoaderBMP());
	static const SCase cases[] = {
		{"b1w.bmp", EPF_R5G5B5A1, 0},
		{"b16_565_v3.bmp", EPF_R5G6B5, 0},
		{"b16_555_v3.bmp", EPF_R5G5B5A1, 0},
	};
	runTable(loader.get(), dir, cases, sizeof(cases) / sizeof(cases[0]));
	const std::vector<unsigned char> white = test::readBytes(dir + "/b1w.bmp");
	// Guards the four-byte read at offset 54, which touches bytes 54 to 57.
	ASSERT_GT(white.size(), 58u);
	// Offset 54 is the first palette entry after a 14-byte file header and a 40-byte info header.
	// The mask drops the entry's fourth byte, which carries no colour.
	EXPECT_EQ(0xFFFFFFu, core::readLE32(&white[54]) & 0xFFFFFF) << "the fixture must put white first";
	const std::vector<unsigned char> v3 = test::readBytes(dir + "/b16_555_v3.bmp");
	ASSERT_GT(v3.size(), 66u);
	EXPECT_EQ(40u, core::readLE32(&v3[14]));
	// 66 is 14 + 40 + 12: file header, info header and three four-byte masks. Together with the
	// header size of 40 this proves the fixture has no alpha mask, without which the opaque result
	// above would show nothing.
	EXPECT_EQ(66u, core::readLE32(&v3[10]));
}

TEST_F(ImageLoaderBasic, BmpHardening)
{
	const std::string dir = test::imageFixtures("bmp");
	LoaderPtr loader(createImageLoaderBMP());
	// A 13 x 7 picture of three bytes per texel: 39 bytes a row, padded to 40, so 280 bytes of
	// pixels. Taking 10 off the end leaves the last stored row incomplete.
	const std::vector<unsigned char> b24 = test::readBytes(dir + "/b24.bmp");
	const std::vector<unsigned char> b8 = test::readBytes(dir + "/b8.bmp");

	// Pixel data shorter than padded rows x height.
	expectRefused(loader.get(), std::vector<unsigned char>(b24.begin(), b24.end() - 10), "short.bmp");
	// Data offset below the header and past the file.
	std::vector<unsigned char> t = b24;
	core::writeLE32(&t[10], 20);
	expectRefused(loader.get(), t, "offset.bmp");
	t = b24;
	core::writeLE32(&t[10], 100000);
	expectRefused(loader.get(), t, "offset2.bmp");
	// Zero, negative and huge widths.
	for (s32 width : {0, -13, 0x7fffffff})
	{
		t = b24;
		core::writeLE32(&t[18], u32(width));
		expectRefused(loader.get(), t, "width.bmp");
	}
	// Compression 4 and above.
	t = b24;
	core::writeLE32(&t[30], 4);
	{
		// Captured by hand instead of through expectRefused, because the exact message shows that
		// the compression field caused the refusal.
		test::LogCapture log;
		SFile f(t, "c4.bmp");
		EXPECT_FALSE(loader->loadImage(f.File));
		EXPECT_TRUE(log.contains("Compression mode not supported."));
	}
	// An 8-bit bitmap without palette words: indices past the palette give opaque black.
	t = b8;
	const u32 offset = core::readLE32(&b8[10]);
	// Removes everything between the headers and the pixels, then points the data offset at 54, so
	// the indices are intact but no palette entry is left for them.
	t.erase(t.begin() + 54, t.begin() + offset);
	core::writeLE32(&t[10], 54);
	{
		SFile f(t, "nopal.bmp");
		boost::intrusive_ptr<CImage> image = loader->loadImage(f.File);
		ASSERT_TRUE(image);
		// In R5G5B5A1 alpha is the lowest bit, so 0x0001 is black with alpha set. The first texel
		// is the one checked.
		EXPECT_EQ(*static_cast<const u16*>(image->getData()), 0x0001) << std::hex << image->getPixel(3, 3).color;
	}
	// Top-down rows (negative height) give the same picture.
	t = b24;
	// Row bytes rounded up to a multiple of four: (39 + 3) & ~3 = 40.
	const u32 pitch = (13 * 3 + 3) & ~3u;
	core::writeLE32(&t[22], u32(-7));
	// Row 0 takes stored row 6, row 1 takes row 5, and so on. Reversing the rows and negating the
	// height cancel out, so the unchanged reference of b24.bmp still applies.
	for (u32 y = 0; y < 7; ++y)
		std::memcpy(&t[54 + y * pitch], &b24[54 + (6 - y) * pitch], pitch);
	{
		SFile f(t, "td.bmp");
		boost::intrusive_ptr<CImage> image = loader->loadImage(f.File);
		ASSERT_TRUE(image);
		test::expectTexels(*image, test::readBytes(dir + "/b24.bmp.rgba"), 0, "top-down");
	}
	// A run-length stream without its end-of-bitmap escape stops at the end of the data.
	std::vector<unsigned char> r8 = test::readBytes(dir + "/r8.bmp");
	{
		t = r8;
		t.resize(t.size() - 2);
		SFile f(t, "noend.bmp");
		// Run-length data that ends early is accepted here, unlike the short uncompressed rows at
		// the top of this test.
		EXPECT_TRUE(loader->loadImage(f.File));
	}
	for (const char* name : {"b1.bmp", "b4.bmp", "b8.bmp", "r4.bmp", "r8.bmp", "b16_565.bmp", "b32_bf.bmp"})
		survivesDamage(loader.get(), test::readBytes(dir + "/" + name), name);
}

TEST_F(ImageLoaderBasic, TgaVariantsMatchImageMagick)
{
	const std::string dir = test::imageFixtures("tga");
	LoaderPtr loader(createImageLoaderTGA());
	static const SCase cases[] = {
		{"t2_bu.tga", EPF_R8G8B8, 0},  {"t2_td.tga", EPF_R8G8B8, 0},	{"t10_bu.tga", EPF_R8G8B8, 0},
		{"t10_td.tga", EPF_R8G8B8, 0}, {"t10_a.tga", EPF_A8R8G8B8, 0}, {"t2_a.tga", EPF_A8R8G8B8, 0},
	};
	runTable(loader.get(), dir, cases, sizeof(cases) / sizeof(cases[0]));

	// Only a file with the footer is recognised by its bytes.
	SFile plain(dir + "/t2_bu.tga"), footer(dir + "/footer.dat");
	// This same file loaded through the table above, so a false answer here does not mean that
	// loadImage would refuse it.
	EXPECT_FALSE(loader->isALoadableFileFormat(plain.File));
	EXPECT_TRUE(loader->isALoadableFileFormat(footer.File));
	// The load has to begin at the header, wherever the format test left the position.
	footer.File->seek(0);
	boost::intrusive_ptr<CImage> image = loader->loadImage(footer.File);
	ASSERT_TRUE(image);
	test::expectTexels(*image, test::readBytes(dir + "/t2_bu.tga.rgba"), 0, "footer");

	for (const char* name : {"t1.tga", "t3.tga"})
	{
		// One capture per file, so the message of t1.tga cannot satisfy the check for t3.tga.
		test::LogCapture log;
		EXPECT_FALSE(test::loadWith(loader.get(), dir + "/" + name)) << name;
		EXPECT_TRUE(log.contains("Unsupported TGA")) << name;
	}
	const std::vector<unsigned char> rle = test::readBytes(dir + "/t10_a.tga");
	expectRefused(loader.get(), std::vector<unsigned char>(rle.begin(), rle.begin() + long(rle.size() / 2)),
				  "half.tga");
	const std::vector<unsigned char> raw = test::readBytes(dir + "/t2_a.tga");
	// Four bytes are one texel of this 32-bit format: a single missing texel is enough for a
	// refusal.
	expectRefused(loader.get(), std::vector<unsigned char>(raw.begin(), raw.end() - 4), "short.tga");
	survivesDamage(loader.get(), rle, "t10_a.tga");
	survivesDamage(loader.get(), raw, "t2_a.tga");
}

TEST_F(ImageLoaderBasic, PngColourTypesMatchImageMagick)
{
	const std::string dir = test::imageFixtures("png");
	LoaderPtr loader(createImageLoaderPNG());
	// Two layouts are expected, with and without alpha, whatever colour type or depth the file
	// has. The references have 8 bits per channel, so deeper files must be reduced exactly as
	// ImageMagick does it.
	static const SCase cases[] = {
		{"grey1.png", EPF_R8G8B8, 0},	 {"grey2.png", EPF_R8G8B8, 0},	 {"grey4.png", EPF_R8G8B8, 0},
		{"grey8.png", EPF_R8G8B8, 0},	 {"grey16.png", EPF_R8G8B8, 0},	 {"greytrns.png", EPF_R8G8B8A8, 0},
		{"pal.png", EPF_R8G8B8, 0},		 {"paltrns.png", EPF_R8G8B8A8, 0}, {"rgba16.png", EPF_R8G8B8A8, 0},
		{"rgba8.png", EPF_R8G8B8A8, 0},	 {"rgb8.png", EPF_R8G8B8, 0},	 {"greya.png", EPF_R8G8B8A8, 0},
	};
	runTable(loader.get(), dir, cases, sizeof(cases) / sizeof(cases[0]));

	EXPECT_TRUE(loader->isALoadableFileExtension("a.b.PNG"));
	// The ending alone counts here, whereas the BMP loader accepts its extension anywhere in the
	// name.
	EXPECT_FALSE(loader->isALoadableFileExtension("a.png.bak"));
	EXPECT_FALSE(loader->isALoadableFileExtension("png"));

	const std::vector<unsigned char> png = test::readBytes(dir + "/rgba8.png");
	{
		test::LogCapture log;
		// The closing IEND chunk takes 12 bytes, so removing 30 also cuts 18 bytes from what comes
		// before it.
		SFile f(std::vector<unsigned char>(png.begin(), png.begin() + long(png.size() - 30)), "cut.png");
		EXPECT_FALSE(loader->loadImage(f.File));
		EXPECT_TRUE(log.contains("PNG FATAL ERROR"));
	}
	// Five bytes are fewer than the eight of the PNG signature.
	expectRefused(loader.get(), std::vector<unsigned char>(png.begin(), png.begin() + 5), "tiny.png");
	std::vector<unsigned char> t = png;
	// Replaces the 'P' of the signature and leaves the rest intact, so the refusal rests on the
	// signature.
	t[1] = 'X';
	expectRefused(loader.get(), t, "sig.png");
	survivesDamage(loader.get(), png, "rgba8.png");
	survivesDamage(loader.get(), test::readBytes(dir + "/paltrns.png"), "paltrns.png");
}

TEST_F(ImageLoaderBasic, JpegMatchesDjpegWithinOneStep)
{
	const std::string dir = test::imageFixtures("jpg");
	LoaderPtr loader(createImageLoaderJPG());
	// Against djpeg with plain upsampling, as the loader asks: within one step.
	static const SCase cases[] = {
		{"base.jpg", EPF_R8G8B8, 1},
		{"prog.jpg", EPF_R8G8B8, 1},
		{"grey.jpg", EPF_R8G8B8, 1},
	};
	runTable(loader.get(), dir, cases, sizeof(cases) / sizeof(cases[0]));

	SFile base(dir + "/base.jpg"), exif(dir + "/exif.jpeg");
	EXPECT_TRUE(loader->isALoadableFileFormat(base.File));
	// The name test refuses .jpeg, although the JPEG writer's own name test accepts it.
	EXPECT_FALSE(loader->isALoadableFileExtension("photo.jpeg"));
	EXPECT_TRUE(loader->isALoadableFileExtension("photo.JPG"));

	{
		test::LogCapture log;
		// A truncated picture must give null, not the rows decoded up to the break.
		EXPECT_FALSE(test::loadWith(loader.get(), dir + "/trunc.jpg"));
		EXPECT_TRUE(log.contains("JPEG FATAL ERROR"));
	}
	const std::vector<unsigned char> jpg = test::readBytes(dir + "/base.jpg");
	expectRefused(loader.get(), std::vector<unsigned char>(jpg.begin(), jpg.begin() + 20), "head.jpg");
	// 200 equal bytes contain no JPEG start marker, so there is no header to find.
	expectRefused(loader.get(), std::vector<unsigned char>(200, 0x5a), "noise.jpg");
	survivesDamage(loader.get(), jpg, "base.jpg");
	survivesDamage(loader.get(), test::readBytes(dir + "/prog.jpg"), "prog.jpg");
}
