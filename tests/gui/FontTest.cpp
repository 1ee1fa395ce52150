/*
 * Loads bitmap fonts from small generated files and checks how glyphs are found, measured, hit and
 * drawn. ImageMagick or a text writer makes each fixture, the loaders open it through the engine's
 * file system, and the font fills its sprite bank from marker pixels or from an XML description.
 * Expected sizes come from adding glyph widths and line heights by hand. The loaders hand back a
 * font even when loading failed, and each test drops it.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/io/IReadFile.h"
#include "gui/CGUIFont.h"
#include "gui/IGUISpriteBank.h"
#include "tests/gui/FontFixtures.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

// NoCorners goes with a load that fails, while Unequal is logged for a load that still succeeds.
const char* const NoCorners = "Either no upper or lower corner pixels in the font file.";
const char* const Unequal = "The amount of upper corner pixels and the lower corner pixels is not equal";

//! A 16 x 16 marker image (textures are square): red upper-left corners, lime lower-right corners, black
//! background, white ink; glyph cells (0,0)-(3,4), (5,0)-(9,4) and (11,0)-(14,5).
std::string markerImage(const std::string& extra)
{
	// Pixels (0,0) and (1,0) supply the two marker colors. The red one also serves as the first
	// glyph's corner, but the lime one is not counted as a corner. That leaves three upper corners
	// and two lower ones, so the extra arguments must add (14,5) to complete the third glyph. They
	// are drawn in lime, the last fill color set.
	return "-size 16x16 xc:black -type TrueColor -fill red -draw 'point 0,0' -fill lime -draw 'point 1,0' "
		   "-fill white -draw 'point 1,2' -draw 'point 6,1' -draw 'point 12,3' "
		   "-fill red -draw 'point 5,0' -draw 'point 11,0' "
		   "-fill lime -draw 'point 3,4' -draw 'point 9,4' " +
		   extra + " BMP3:";
}

class BitmapFont : public test::GuiEnvironmentFixture
{
protected:
	//! A font loaded from a marker image made by ImageMagick.
	CGUIFont* loadImage(const std::string& file, const std::string& arguments, bool& loaded)
	{
		// EXPECT is used because ASSERT returns without a value and can't be used in a function
		// that returns a pointer.
		EXPECT_TRUE(test::makeImage(arguments, file));
		// The caller owns the font and has to drop it whatever loaded says.
		CGUIFont* font = new CGUIFont(Environment, file.c_str());
		io::IReadFile* f = FileSystem->createAndOpenFile(test::guiFixtureName(file).c_str());
		EXPECT_TRUE(f);
		loaded = f && font->load(f);
		if (f)
			f->drop();
		return font;
	}

	// Works like loadImage, but through an XML reader. Images named in the text must exist before
	// this call.
	CGUIFont* loadXML(const std::string& file, const std::string& xml, bool& loaded)
	{
		EXPECT_TRUE(test::writeText(file, xml));
		CGUIFont* font = new CGUIFont(Environment, file.c_str());
		io::IXMLReader* reader = FileSystem->createXMLReader(test::guiFixtureName(file).c_str());
		EXPECT_TRUE(reader);
		loaded = reader && font->load(reader);
		if (reader)
			reader->drop();
		return font;
	}
};

} // namespace

TEST_F(BitmapFont, ThreeMarkedGlyphsFromAnImage)
{
	test::LogCapture log;
	bool loaded = false;
	CGUIFont* font = loadImage("three.bmp", markerImage("-draw 'point 14,5'"), loaded);
	ASSERT_TRUE(loaded) << log.text();
	EXPECT_FALSE(log.contains(NoCorners));
	IGUISpriteBank* bank = font->getSpriteBank();
	ASSERT_EQ(3u, bank->getSprites().size());
	EXPECT_EQ(core::rect<s32>(0, 0, 3, 4), bank->getPositions()[0]);
	EXPECT_EQ(core::rect<s32>(5, 0, 9, 4), bank->getPositions()[1]);
	EXPECT_EQ(core::rect<s32>(11, 0, 14, 5), bank->getPositions()[2]);
	ASSERT_EQ(1u, bank->getTextureCount());
	ASSERT_TRUE(bank->getTexture(0)) << log.text();
	EXPECT_EQ(video::ETFT_NEAREST, bank->getTexture(0)->getMinFilter());

	// Glyph n is character 32 + n; the tallest glyph is 5 high; others take the space's.
	EXPECT_EQ(core::dimension2d<s32>(10, 5), font->getDimension(L" !\""));
	EXPECT_EQ(core::dimension2d<s32>(3, 5), font->getDimension(L"x"));
	EXPECT_EQ(1u, font->getSpriteNoFromChar(L"!"));
	font->setKerningWidth(2);
	// The kerning is added for each of the three characters: 10 + 3 x 2 = 16.
	EXPECT_EQ(core::dimension2d<s32>(16, 5), font->getDimension(L" !\""));
	font->drop();
}

// The first image has no lower corner besides the color sample. The second has four lower corners
// for three upper ones and is rejected. The third has only two and loads with an error in the log.
TEST_F(BitmapFont, MissingOrExtraMarkersGiveTheirMessages)
{
	const struct
	{
		const char* File;
		std::string Image;
		bool Loads;
		const char* Message;
	} cases[] = {
		{"none.bmp", "-size 16x16 xc:black -type TrueColor -fill red -draw 'point 0,0' -fill lime -draw 'point 1,0' BMP3:",
		 false, NoCorners},
		{"extra.bmp", markerImage("-draw 'point 14,5' -draw 'point 15,5'"), false, NoCorners},
		{"missing.bmp", markerImage(""), true, Unequal},
	};
	for (const auto& c : cases)
	{
		test::LogCapture log;
		bool loaded = false;
		CGUIFont* font = loadImage(c.File, c.Image, loaded);
		EXPECT_EQ(c.Loads, loaded) << c.File;
		EXPECT_TRUE(log.contains(c.Message, ELL_ERROR)) << c.File << "\n" << log.text();
		font->drop();
	}
}

// The width is that of the widest line, and each line is 5 high. A carriage return followed by a
// line feed is one break, but the reverse order is two: " \n\r!" has three lines, so it is 4 x 15.
// An empty text still has one line.
TEST_F(BitmapFont, LineBreaksMeasureOneLineEach)
{
	bool loaded = false;
	CGUIFont* font = loadImage("breaks.bmp", markerImage("-draw 'point 14,5'"), loaded);
	ASSERT_TRUE(loaded);
	const struct
	{
		const wchar_t* Text;
		core::dimension2d<s32> Size;
	} cases[] = {
		{L"", {0, 5}},          {L"  \r\n!", {6, 10}},    {L" \n\r!", {4, 15}},
		{L" \r!", {4, 10}},     {L"\n\n", {0, 15}},       {L"!!\r\n\r\n ", {8, 15}},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.Size, font->getDimension(c.Text)) << c.Text;
	font->drop();
}

// The glyphs end at 3, 7 and 10, and a position on an end still belongs to that glyph: 7 gives
// index 1 and 8 gives 2. Positions left of the text give 0; those beyond its end, or in an empty
// text, give -1.
TEST_F(BitmapFont, CharacterFromPosition)
{
	bool loaded = false;
	CGUIFont* font = loadImage("pos.bmp", markerImage("-draw 'point 14,5'"), loaded);
	ASSERT_TRUE(loaded);
	const struct
	{
		s32 X;
		s32 Index;
	} cases[] = {{-5, 0}, {0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {10, 2}, {11, -1}};
	for (const auto& c : cases)
		EXPECT_EQ(c.Index, font->getCharacterFromPos(L" !\"", c.X)) << c.X;
	EXPECT_EQ(-1, font->getCharacterFromPos(L"", 0));
	font->drop();
}

TEST_F(BitmapFont, XMLDescriptionKeepsTheFirstMappingOfARepeatedCharacter)
{
	ASSERT_TRUE(test::makeImage("-size 16x16 xc:white PNG32:", "glyphs.png"));
	const std::string xml = "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
							"<Texture index=\"0\" filename=\"" +
							test::guiFixtureName("glyphs.png") +
							"\" hasAlpha=\"true\" />\n"
							"<c c=\"A\" r=\"0,0,5,8\" u=\"1\" o=\"2\" i=\"0\" />\n"
							"<c c=\"B\" r=\" 5, ,0 , 9,8\" i=\"0\" />\n"
							"<c c=\"A\" r=\"9,0,12,6\" i=\"0\" />\n"
							"<c c=\" \" r=\"12,0,14,8\" i=\"0\" />\n"
							"</font>\n";
	bool loaded = false;
	CGUIFont* font = loadXML("font.xml", xml, loaded);
	ASSERT_TRUE(loaded);
	IGUISpriteBank* bank = font->getSpriteBank();
	EXPECT_EQ(4u, bank->getSprites().size());
	// Stray spaces and an empty field between commas are skipped, so the rectangle still reads as
	// 5, 0, 9, 8.
	EXPECT_EQ(core::rect<s32>(5, 0, 9, 8), bank->getPositions()[1]);
	// The glyph is 5 wide, and its u and o values add 1 and 2. The later entry for A makes a
	// fourth sprite but does not take over the character.
	EXPECT_EQ(core::dimension2d<s32>(8, 8), font->getDimension(L"A"));
	EXPECT_EQ(core::dimension2d<s32>(4, 8), font->getDimension(L"B"));
	EXPECT_EQ(core::dimension2d<s32>(2, 8), font->getDimension(L"z"));
	EXPECT_EQ(2 + 1, font->getKerningWidth(L"A", L"A"));
	EXPECT_EQ(0u, font->getSpriteNoFromChar(L"A"));
	font->drop();
}

// An index outside the range is refused before the bank grows to hold it; otherwise the huge value
// would demand a slot for every lower index.
TEST_F(BitmapFont, XMLTextureIndexIsCappedAndMissingTexturesAbort)
{
	ASSERT_TRUE(test::makeImage("-size 16x16 xc:white PNG32:", "glyphs.png"));
	const struct
	{
		const char* File;
		const char* Index;
		const char* Image;
		const char* Message;
	} cases[] = {
		{"huge.xml", "2000000000", "glyphs.png", "Font texture index 2000000000 is outside 0 to 255"},
		{"negative.xml", "-1", "glyphs.png", "is outside 0 to 255"},
		{"absent.xml", "1", "absent.png", "Unable to load all textures in the font, aborting"},
	};
	for (const auto& c : cases)
	{
		test::LogCapture log;
		bool loaded = true;
		const std::string texture = std::string("<Texture index=\"") + c.Index + "\" filename=\"" +
									test::guiFixtureName(c.Image) + "\" />";
		CGUIFont* font = loadXML(c.File, "<font type=\"bitmap\">" + texture + "</font>", loaded);
		EXPECT_FALSE(loaded) << c.File;
		EXPECT_TRUE(log.contains(c.Message, ELL_ERROR)) << c.File << "\n" << log.text();
		// The bound of two leaves room for slots 0 and 1 in the case with index 1, while showing
		// that the huge index created none.
		EXPECT_LE(font->getSpriteBank()->getTextureCount(), 2u);
		font->drop();
	}
}

TEST_F(BitmapFont, DrawPlacesEveryGlyphAfterTheLast)
{
	KV_REQUIRE_2D_DRIVER();
	bool loaded = false;
	CGUIFont* font = loadImage("draw.bmp", markerImage("-draw 'point 14,5'"), loaded);
	ASSERT_TRUE(loaded);
	// Only the rectangles of the draw below may be in the list, since they are checked by index.
	Driver->Rectangles.clear();
	// Centring gives 100 + (40 - 7) / 2 = 116 and 50 + (11 - 10) / 2 = 50 in whole numbers. From
	// there the widths 3, 4 and 3 place the glyphs at 116, 119 and 123.
	font->draw(L"\"!\n", core::rect<s32>(100, 50, 140, 61), video::SColor(255, 1, 2, 3), true, true);
	// Measured as two lines (7 x 10) and centred in 40 x 11, but drawn on one line with
	// the line feed as the space.
	ASSERT_EQ(3u, Driver->Rectangles.size());
	EXPECT_EQ(core::rect<s32>(116, 50, 119, 55), Driver->Rectangles[0].Destination);
	EXPECT_EQ(core::rect<s32>(11, 0, 14, 5), Driver->Rectangles[0].Source);
	// The bottom is 54, not 55, because each glyph keeps its own height, here 4, and is aligned at
	// the top.
	EXPECT_EQ(core::rect<s32>(119, 50, 123, 54), Driver->Rectangles[1].Destination);
	EXPECT_EQ(core::rect<s32>(123, 50, 126, 54), Driver->Rectangles[2].Destination);
	EXPECT_EQ(video::SColor(255, 1, 2, 3), Driver->Rectangles[0].UpperLeft);
	font->drop();
}
