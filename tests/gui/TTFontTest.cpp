/*
 * Loads DejaVu Sans through the GUI environment and checks how its fonts are shared, measured,
 * drawn and rasterised. Fonts come from the environment's registry, and glyphs are reached by
 * first turning a character into a glyph index. Expected widths are built from the measured letter
 * A, so that they follow the font file. Draw calls are read back from the rectangles the driver
 * records, and glyph bitmaps are compared with those an external Python script renders from the
 * same file.
 */
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/IReadFile.h"
#include "gui/CGUITTFont.h"
#include "gui/GUIUtf8.h"
#include "tests/gui/FontFixtures.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/Requirement.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

const char* const TTFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

//! A coverage bitmap cropped to its covered pixels.
struct STTCoverage
{
	// Both stay 0, with no pixels, for a bitmap in which nothing is covered.
	s32 Width = 0, Rows = 0;
	// One coverage byte per pixel, row after row without padding, so the size is Width * Rows.
	std::vector<u8> Pixels;
	u8 at(s32 x, s32 y) const
	{
		// Outside the bitmap the coverage is 0, which lets the Pillow comparison shift one bitmap
		// against the other without range checks of its own.
		return x < 0 || y < 0 || x >= Width || y >= Rows ? 0 : Pixels[static_cast<size_t>(y) * Width + x];
	}
};

// Finds the bounding box of the nonzero pixels in a first pass and copies it in a second. Covered
// columns 1 to 3 of a bitmap 5 wide give a Width of 3. The input must hold at least width * rows
// bytes.
STTCoverage ttCropped(const std::vector<u8>& pixels, s32 width, s32 rows)
{
	// The box starts inside out, so the first covered pixel sets all four bounds; x1 still at -1
	// afterwards means that none was found.
	s32 x0 = width, y0 = rows, x1 = -1, y1 = -1;
	for (s32 y = 0; y < rows; ++y)
		for (s32 x = 0; x < width; ++x)
			if (pixels[static_cast<size_t>(y) * width + x] != 0)
			{
				x0 = std::min(x0, x);
				y0 = std::min(y0, y);
				x1 = std::max(x1, x);
				y1 = std::max(y1, y);
			}
	STTCoverage c;
	// Without this return a blank bitmap would get the negative size -1 - width + 1.
	if (x1 < 0)
		return c;
	c.Width = x1 - x0 + 1;
	c.Rows = y1 - y0 + 1;
	for (s32 y = y0; y <= y1; ++y)
		for (s32 x = x0; x <= x1; ++x)
			c.Pixels.push_back(pixels[static_cast<size_t>(y) * width + x]);
	return c;
}

class TTFont : public test::WidgetFixture
{
protected:
	// The registry keeps the font: tests use the pointer without dropping it, and a repeated call
	// with the same size gives the same object.
	IGUITTFont* font(u32 size) { return Environment->getTTFont(TTFontFile, size); }
	// The cast is unchecked but keeps a null pointer null, so callers can still test the result
	// for a font that failed to open.
	CGUITTFont* concrete(u32 size) { return static_cast<CGUITTFont*>(font(size)); }
};

} // namespace

TEST_F(TTFont, TheRegistryShareFacesAndRemovesThemWithTheirLastFont)
{
	KV_REQUIRE(font(16)) << TTFontFile << " cannot be opened";
	// The same path in another case finds the same font rather than making a second one.
	EXPECT_EQ(font(16), Environment->getTTFont("/usr/share/fonts/truetype/dejavu/DEJAVUSANS.TTF", 16));
	// This also creates the size 24 font, which must exist for the refusals below: it still holds
	// the face after size 16 is gone.
	EXPECT_NE(font(16), font(24));
	EXPECT_FALSE(Environment->removeTTFontFace(TTFontFile));
	EXPECT_TRUE(Environment->removeTTFont(TTFontFile, 16));
	EXPECT_FALSE(Environment->removeTTFont(TTFontFile, 16));
	EXPECT_FALSE(Environment->removeTTFontFace(TTFontFile));
	EXPECT_TRUE(Environment->removeTTFont(TTFontFile, 24));
	// The last font took the face with it.
	EXPECT_FALSE(Environment->removeTTFontFace(TTFontFile));
	EXPECT_EQ(nullptr, Environment->getTTFont("no/such/font.ttf", 16));
}

TEST_F(TTFont, AdvancesFollowTheGlyphsTheSpaceWidthAndTheTracking)
{
	CGUITTFont* f = concrete(16);
	KV_REQUIRE(f) << TTFontFile << " cannot be opened";
	const CGUITTGlyph* a = f->getGlyph(f->getGlyphByValue('A'));
	ASSERT_NE(nullptr, a);
	// The width expected of an A without tracking: its bitmap plus the bearing on the left.
	const s32 glyphA = a->BitmapWidth + a->Left;
	ASSERT_GT(glyphA, 0);
	// A negative tracking reads back as 0.
	f->setTracking(-5);
	EXPECT_EQ(0, f->getTracking());
	const struct
	{
		const wchar_t* Text;
		// A space takes half the font size, 16 / 2 = 8, plus the tracking, but a space width that
		// is set replaces both: 5, not 8. The control character adds nothing even with tracking.
		// U+4E00 takes the full size of 16. "A A" with tracking 1 is two letters of glyphA + 1 and
		// a space of 8 + 1.
		s32 Tracking, SpaceWidth, Width;
	} cases[] = {
		{L"A", 0, 0, glyphA},
		{L"A", 2, 0, glyphA + 2},
		{L" ", 0, 0, 8},
		{L" ", 3, 0, 11},
		{L" ", 3, 5, 5},
		{L"\x01", 3, 0, 0},
		{L"\u4e00", 0, 0, 16},
		{L"\u4e00", 2, 0, 18},
		{L"A A", 1, 0, 2 * glyphA + 2 + 9},
	};
	for (const auto& c : cases)
	{
		f->setTracking(c.Tracking);
		f->setSpaceWidth(c.SpaceWidth);
		EXPECT_EQ(c.Width, f->getDimension(c.Text).Width) << c.Tracking << " " << c.SpaceWidth;
		EXPECT_EQ(16, f->getDimension(c.Text).Height);
	}
	// The positions below count in whole letters, which holds only without tracking.
	f->setTracking(0);
	f->setSpaceWidth(0);
	EXPECT_EQ(f->getDimension(L"A\u00e9\u4e00"), f->getDimension("A\xC3\xA9\xE4\xB8\x80"));
	// One pixel into the second letter gives index 1; one pixel past the third gives -1.
	EXPECT_EQ(1, f->getCharacterFromPos(L"AAA", glyphA + 1));
	EXPECT_EQ(-1, f->getCharacterFromPos(L"AAA", 3 * glyphA + 1));
}

TEST_F(TTFont, ATruncatedUtf8SequenceStopsAtTheTerminator)
{
	u32 code = 0;
	// The return value is the number of bytes consumed. A lead byte that announces three bytes but
	// meets the terminator counts for itself alone, so a caller stepping by it cannot jump over
	// the end.
	EXPECT_EQ(1u, decodeUtf8("\xE2", code));
	EXPECT_EQ(0u, decodeUtf8("", code));
	EXPECT_EQ(2u, decodeUtf8("\xE2\x82", code));
	EXPECT_EQ(3u, decodeUtf8("\xE2\x82\xAC", code));
	// 0x2 << 12, 0x02 << 6 and 0x2C add up to 0x20AC.
	EXPECT_EQ(0x20ACu, code);
	CGUITTFont* f = concrete(16);
	KV_REQUIRE(f) << TTFontFile << " cannot be opened";
	// Exactly the bytes and the terminator: the sequence's missing bytes lie past the buffer.
	std::unique_ptr<char[]> text(new char[3]{'A', '\xE2', 0});
	const core::dimension2d<s32> d = f->getDimension(text.get());
	EXPECT_EQ(f->getDimension(L"Ab").Width, d.Width);
}

TEST_F(TTFont, AFaceFromMemoryKeepsItsOwnCopyOfTheBytes)
{
	std::ifstream in(TTFontFile, std::ios::binary);
	KV_REQUIRE(in) << TTFontFile << " cannot be opened";
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	char* buffer = new char[bytes.size()];
	std::memcpy(buffer, bytes.data(), bytes.size());
	// The last argument leaves the buffer with the test, which frees it below.
	io::IReadFile* file = io::createMemoryReadFile(buffer, static_cast<long>(bytes.size()), "memory.ttf", false);
	IGUITTFont* f = Environment->getTTFont(file, 20);
	file->drop();
	// Zeroed before it is freed, so that a face still reading here fails even where freed memory
	// keeps its old content.
	std::memset(buffer, 0, bytes.size());
	delete[] buffer;
	ASSERT_NE(nullptr, f);
	EXPECT_GT(f->getDimension(L"Wg").Width, 20);
}

TEST_F(TTFont, TwoSizesRenderTexturesOfTheirOwn)
{
	CGUITTFont* small = concrete(16);
	CGUITTFont* large = concrete(24);
	KV_REQUIRE(small && large) << TTFontFile << " cannot be opened";
	const CGUITTGlyph* a = small->getGlyph(small->getGlyphByValue('A'));
	const CGUITTGlyph* b = large->getGlyph(large->getGlyphByValue('A'));
	ASSERT_TRUE(a->Texture && b->Texture);
	EXPECT_NE(a->Texture, b->Texture);
	EXPECT_STRNE(a->Texture->getName(), b->Texture->getName());
	EXPECT_LT(a->BitmapRows, b->BitmapRows);
	// Textures are square powers of two above the bitmap.
	EXPECT_EQ(b->TextureWidth, b->TextureHeight);
	// Strictly greater: a side of 16 calls for a texture of 32, not 16.
	EXPECT_GT(b->TextureWidth, std::max(b->BitmapWidth, b->BitmapRows));
}

TEST_F(TTFont, DrawingIsOpaqueUnlessTransparencyIsOnAndDrawsTheOutlineFirst)
{
	CGUITTFont* f = concrete(16);
	KV_REQUIRE(f) << TTFontFile << " cannot be opened";
	const video::SColor half(128, 10, 20, 30);
	Driver->Rectangles.clear();
	f->draw(L"AB", core::rect<s32>(0, 0, 200, 40), half);
	ASSERT_EQ(2u, Driver->Rectangles.size());
	// With transparency off the alpha of 128 is drawn as 255, while the colour stays.
	EXPECT_EQ(video::SColor(255, 10, 20, 30), Driver->Rectangles[0].UpperLeft);
	f->setTransparency(true);
	Driver->Rectangles.clear();
	f->draw("AB", core::rect<s32>(0, 0, 200, 40), half);
	ASSERT_EQ(2u, Driver->Rectangles.size());
	EXPECT_EQ(half, Driver->Rectangles[0].UpperLeft);

	f->setBorder(1, video::SColor(255, 0, 0, 255));
	Driver->Rectangles.clear();
	f->draw("AB", core::rect<s32>(0, 0, 200, 40), half);
	// Two letters, each with an outline and a fill, make four rectangles; an outline comes first
	// and a fill last.
	ASSERT_EQ(4u, Driver->Rectangles.size());
	EXPECT_EQ(video::SColor(255, 0, 0, 255), Driver->Rectangles[0].UpperLeft);
	EXPECT_EQ(half, Driver->Rectangles[3].UpperLeft);
}

TEST_F(TTFont, GlyphBitmapsMatchPillowsRenderingOfTheSameFace)
{
	const u32 size = 24;
	CGUITTFont* f = concrete(size);
	KV_REQUIRE(f) << TTFontFile << " cannot be opened";
	// The script gets the codes in this order and the loop below reads its results in the same
	// order.
	const std::vector<u32> codes = {'A', 'g', 'W', '@', 'k', '8', 0xE9};
	const std::string out = test::guiFixturePath("pil_glyphs.txt");
	std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gui_glyphs.py " + std::string(TTFontFile) +
						  " " + std::to_string(size) + " '" + out + "'";
	for (u32 c : codes)
		command += " " + std::to_string(c);
	KV_REQUIRE(std::system(command.c_str()) == 0) << "python3-pil cannot render: " << command;

	std::ifstream in(out);
	for (u32 code : codes)
	{
		u32 read = 0;
		s32 width = 0, rows = 0;
		std::string hex;
		ASSERT_TRUE(in >> read >> width >> rows) << code;
		// An empty glyph is read without a hex field; asking for one would swallow the next
		// glyph's code.
		if (width * rows > 0)
			in >> hex;
		ASSERT_EQ(code, read);
		std::vector<u8> pixels;
		// Two hex digits make one pixel: "ff80" gives 255 and 128.
		for (size_t i = 0; i + 1 < hex.size(); i += 2)
			pixels.push_back(static_cast<u8>(std::stoi(hex.substr(i, 2), nullptr, 16)));
		const STTCoverage reference = ttCropped(pixels, width, rows);

		const CGUITTGlyph* g = f->getGlyph(f->getGlyphByValue(code));
		ASSERT_NE(nullptr, g) << code;
		// Cropping both sides removes the margins, in which the two renderers may differ.
		const STTCoverage ours = ttCropped(g->Coverage, g->BitmapWidth, g->BitmapRows);
		// Pillow hints its outlines, our glyphs are unhinted: the boxes agree within two pixels,
		// the ink within 8 %, and the pixels, at the best offset of up to a pixel, mostly.
		EXPECT_NEAR(reference.Width, ours.Width, 2) << code;
		EXPECT_NEAR(reference.Rows, ours.Rows, 2) << code;
		long inkOurs = 0, inkReference = 0;
		for (u8 p : ours.Pixels)
			inkOurs += p;
		for (u8 p : reference.Pixels)
			inkReference += p;
		EXPECT_NEAR(static_cast<double>(inkReference), static_cast<double>(inkOurs), 0.08 * inkReference) << code;
		long best = -1;
		for (s32 dy = -1; dy <= 1; ++dy)
			for (s32 dx = -1; dx <= 1; ++dx)
			{
				long difference = 0;
				// The range goes one pixel past the larger bitmap on each side, so ink that the
				// offset pushes over an edge still counts as a difference.
				for (s32 y = -1; y <= std::max(ours.Rows, reference.Rows); ++y)
					for (s32 x = -1; x <= std::max(ours.Width, reference.Width); ++x)
						difference += std::abs(static_cast<int>(ours.at(x + dx, y + dy)) -
											   static_cast<int>(reference.at(x, y)));
				best = best < 0 ? difference : std::min(best, difference);
			}
		// The summed difference at the best of the nine offsets must stay below half the
		// reference's ink.
		EXPECT_LT(best, inkReference / 2) << code;
	}
}
