/*
 * Implements a bitmap font whose glyphs are sprites in a sprite bank. Loading either reads glyph
 * rectangles from XML or finds them by scanning an image for marker pixels. Both ways fill Areas
 * with glyph metrics and CharacterMap with the area index for a character, then set WrongCharacter
 * and MaxHeight. Measuring, hit testing and drawing walk the text through the same lookup, so they
 * depend on a load having finished first.
 */
#include "gui/CGUIFont.h"

#include <cstring>
#include <cwchar>

#include "core/StringConversions.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISpriteBank.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/TextureLoading.h"

namespace pelune
{
namespace gui
{

namespace
{

const char* const NoCornersMessage =
	"Either no upper or lower corner pixels in the font file. If this font was made using the newly font tool, "
	"please load the XML file instead. If not, the font may be corrupted.";
const char* const UnequalCornersMessage =
	"The amount of upper corner pixels and the lower corner pixels is not equal, font file may be corrupted.";

//! Reads up to four unsigned decimals separated by runs of commas and spaces.
core::rect<s32> parseRectangle(const wchar_t* text)
{
	s32 v[4] = {0, 0, 0, 0};
	for (s32 i = 0; i < 4 && text && *text; ++i)
	{
		// "10, 20, 18, 36" gives (10, 20, 18, 36), a glyph 8 wide and 16 high. Numbers that are
		// missing stay 0. A character that is neither separator nor digit is never stepped over,
		// so the remaining values become 0 and the limit of four ends the loop.
		while (*text == L',' || *text == L' ')
			++text;
		u32 n = 0;
		while (*text >= L'0' && *text <= L'9')
			n = n * 10 + static_cast<u32>(*text++ - L'0');
		v[i] = static_cast<s32>(n);
	}
	return core::rect<s32>(v[0], v[1], v[2], v[3]);
}

} // namespace

CGUIFont::CGUIFont(IGUIEnvironment* environment, const char* fileName)
	: Driver(nullptr), SpriteBank(nullptr), Environment(environment), WrongCharacter(0), MaxHeight(0),
	  GlobalKerningWidth(0), GlobalKerningHeight(0)
{
	// Without an environment both pointers stay null, and each load function then returns false.
	if (!environment)
		return;
	Driver = environment->getVideoDriver();
	if (Driver)
		Driver->grab();
	SpriteBank = environment->addEmptySpriteBank(fileName);
	if (SpriteBank)
		SpriteBank->grab();
}

CGUIFont::~CGUIFont()
{
	if (Driver)
		Driver->drop();
	if (SpriteBank)
		SpriteBank->drop();
}

bool CGUIFont::load(const char* fileName)
{
	if (!Driver)
		return false;
	return loadTexture(Driver->getTextureManager()->createImageFromFile(fileName), fileName);
}

bool CGUIFont::load(io::IReadFile* file)
{
	if (!Driver || !file)
		return false;
	return loadTexture(Driver->getTextureManager()->createImageFromFile(file), file->getFileName());
}

// Carries on from the reader's current position, which is just past the font element when
// loadFontFromXML calls it, and reads to the end. One texture that fails makes the whole load
// fail.
bool CGUIFont::load(io::IXMLReader* xml)
{
	if (!SpriteBank || !xml)
		return false;
	while (xml->read())
	{
		if (xml->getNodeType() != io::EXNT_START)
			continue;
		if (std::wcscmp(xml->getNodeName(), L"Texture") == 0)
		{
			if (!readXMLTexture(xml))
				return false;
		}
		else if (std::wcscmp(xml->getNodeName(), L"c") == 0)
			readXMLGlyph(xml);
	}
	// Has to wait until the glyphs are known. If the font has no space, the lookup returns the
	// present WrongCharacter, which is 0 from the constructor, so the first area stands in for
	// unknown characters.
	WrongCharacter = getAreaFromCharacter(L' ');
	setMaxHeight();
	return true;
}

bool CGUIFont::readXMLTexture(io::IXMLReader* xml)
{
	const core::stringc fileName = core::stringw2stringc(xml->getAttributeValueSafe(L"filename"));
	const s32 index = xml->getAttributeValueAsInt(L"index");
	// The index sizes the bank's texture list: an outside file must not make it huge.
	if (index < 0 || index >= MaxTextures)
	{
		os::Printer::logf(ELL_ERROR, "Font texture index %d is outside 0 to %d, aborting", index, MaxTextures - 1);
		return false;
	}
	// Keying is switched on just by the exact text "false"; any other value leaves the texture as
	// loaded.
	const bool keyed = std::wcscmp(xml->getAttributeValueSafe(L"hasAlpha"), L"false") == 0;

	// Pads with empty slots so that textures may arrive in any order: index 2 on an empty bank
	// adds three slots, and the texture then goes into the last one.
	while (SpriteBank->getTextureCount() < static_cast<u32>(index) + 1)
		SpriteBank->addTexture(IGUISpriteBank::TexturePtr());
	{
		// The block limits the changed mipmap option to this one texture load.
		video::SScopedDriverOption noMipMaps(Driver, video::EVDO_TEXTURE_MIPMAPS);
		boost::intrusive_ptr<video::ITexture> texture =
			Driver ? Driver->getTextureManager()->getTexture(fileName.c_str()) : nullptr;
		if (texture)
		{
			// Nearest filtering keeps neighbouring glyphs in the sheet from bleeding into each
			// other.
			texture->setMinFilter(video::ETFT_NEAREST);
			texture->setMagFilter(video::ETFT_NEAREST);
		}
		SpriteBank->setTexture(static_cast<u32>(index), texture);
	}
	boost::intrusive_ptr<video::ITexture> texture = SpriteBank->getTexture(static_cast<u32>(index));
	if (!texture)
	{
		os::Printer::log("Unable to load all textures in the font, aborting", ELL_ERROR);
		return false;
	}
	if (keyed)
		video::texture_loading::makeColorKeyTexture(texture, core::position2d<s32>(0, 0));
	return true;
}

void CGUIFont::readXMLGlyph(io::IXMLReader* xml)
{
	const wchar_t* c = xml->getAttributeValueSafe(L"c");
	const core::rect<s32> r = parseRectangle(xml->getAttributeValueSafe(L"r"));
	// A character met again keeps its first glyph; the new glyph is still appended.
	CharacterMap.insert(std::make_pair(c[0], static_cast<u32>(Areas.size())));
	addGlyph(r, static_cast<u32>(xml->getAttributeValueAsInt(L"i")), xml->getAttributeValueAsInt(L"u"),
			 xml->getAttributeValueAsInt(L"o"));
}

// Appends one rectangle, one sprite and one area. Needs SpriteBank to be set, which load has
// checked before any glyph is read.
void CGUIFont::addGlyph(const core::rect<s32>& r, u32 texture, s32 underhang, s32 overhang)
{
	std::vector<core::rect<s32> >& rectangles = SpriteBank->getPositions();
	std::vector<SGUISprite>& sprites = SpriteBank->getSprites();
	SGUISprite sprite;
	// Both indices are taken from the sizes before the push, so they name the entries about to be
	// added: with two glyphs present, the third gets rectangle 2 and sprite 2.
	sprite.Frames.push_back(SGUISpriteFrame{texture, static_cast<u32>(rectangles.size())});
	sprite.frameTime = 0;
	const SFontArea area = {underhang, overhang, r.getWidth(), static_cast<u32>(sprites.size())};
	sprites.push_back(sprite);
	rectangles.push_back(r);
	Areas.push_back(area);
}

// Finds glyph rectangles by marker colours and returns how many were completed. The first three
// pixels are the legend: upper-left marker, lower-right marker and background. Markers and
// background are overwritten with 0 in the image itself. The bank is expected to be empty, since n
// counts from 0 and indexes its rectangles directly.
template <class Pixel>
u32 CGUIFont::readPositions(video::CImage& image)
{
	Pixel* p = static_cast<Pixel*>(image.getData());
	if (!p)
	{
		os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
		return 0;
	}
	const s32 width = image.getDimension().Width;
	const s32 height = image.getDimension().Height;
	// The pitch is in bytes and rows may be padded, so rows are stepped by pitch in pixels and not
	// by width.
	const u32 pitch = image.getPitch() / sizeof(Pixel);
	// The legend needs three pixels in the first row.
	if (width < 3 || height < 1)
		return 0;

	// 16-bit images mark the upper-left corner with the alpha bit set.
	if (sizeof(Pixel) == 2)
		p[0] = static_cast<Pixel>(p[0] | 1);
	const Pixel upperLeft = p[0];
	const Pixel lowerRight = p[1];
	const Pixel background = p[2];
	// Keeps the legend's own lower-right sample from being taken for the end of a glyph. The
	// upper-left sample stays, because pixel (0, 0) also opens the first glyph.
	p[1] = background;

	std::vector<core::rect<s32> >& rectangles = SpriteBank->getPositions();
	u32 n = 0;
	for (s32 y = 0; y < height; ++y)
	{
		Pixel* row = p + static_cast<std::size_t>(y) * pitch;
		for (s32 x = 0; x < width; ++x)
		{
			if (row[x] == upperLeft)
			{
				row[x] = 0;
				// The lower-right corner is provisional until its marker is met.
				rectangles.push_back(core::rect<s32>(x, y, x, y));
			}
			else if (row[x] == lowerRight)
			{
				// Corners pair up by scan order, row by row: the nth lower-right marker closes the
				// nth upper-left one. A closing marker with no open rectangle ends the scan with
				// 0.
				if (rectangles.size() <= n)
					return 0;
				row[x] = 0;
				rectangles[n].LowerRightCorner = core::position2d<s32>(x, y);
				SGUISprite sprite;
				sprite.Frames.push_back(SGUISpriteFrame{0, n});
				SpriteBank->getSprites().push_back(sprite);
				const SFontArea area = {0, 0, rectangles[n].getWidth(), n};
				Areas.push_back(area);
				// Characters are numbered from the space onwards: glyph 0 is code 32 and glyph 33
				// is code 65, the letter A.
				CharacterMap[static_cast<wchar_t>(32 + n)] = n;
				++n;
			}
			else if (row[x] == background)
				row[x] = 0;
		}
	}
	return n;
}

bool CGUIFont::loadTexture(const boost::intrusive_ptr<video::CImage>& source, const char* name)
{
	if (!source || !SpriteBank)
		return false;

	boost::intrusive_ptr<video::CImage> image = source;
	u32 n = 0;
	switch (source->getPixelFormat())
	{
	case video::EPF_A1R5G5B5:
	case video::EPF_R5G6B5:
		// The scan clears pixels to 0 to make them transparent, which needs an alpha channel. In
		// R5G5B5A1 alpha is the lowest bit, and the marker test in readPositions relies on that.
		// Formats that need no conversion are scanned in place, so the source image is changed.
		image = new video::CImage(video::EPF_R5G5B5A1, source);
		n = readPositions<u16>(*image);
		break;
	case video::EPF_R5G5B5A1:
		n = readPositions<u16>(*image);
		break;
	case video::EPF_R8G8B8:
		image = new video::CImage(video::EPF_A8R8G8B8, source);
		n = readPositions<u32>(*image);
		break;
	case video::EPF_A8R8G8B8:
	case video::EPF_B8G8R8A8:
	case video::EPF_R8G8B8A8:
		n = readPositions<u32>(*image);
		break;
	default:
		os::Printer::log("CGUIFont::loadTexture : unsupported image type", ELL_ERROR);
		return false;
	}

	WrongCharacter = getAreaFromCharacter(L' ');

	const std::size_t sprites = SpriteBank->getSprites().size();
	// Unequal corner counts are logged but do not fail the load; the completed pairs remain
	// usable.
	if (n == 0 || sprites == 0)
		os::Printer::log(NoCornersMessage, ELL_ERROR);
	else if (SpriteBank->getPositions().size() != n)
		os::Printer::log(UnequalCornersMessage, ELL_ERROR);

	bool result = false;
	if (sprites && n)
	{
		// Added after the scan so that the texture is made from the cleared pixels. The sprites
		// refer to texture 0, so this has to be the bank's first texture.
		SpriteBank->addTexture(makeTexture(image, name));
		result = true;
	}
	setMaxHeight();
	return result;
}

boost::intrusive_ptr<video::ITexture> CGUIFont::makeTexture(const boost::intrusive_ptr<video::CImage>& image,
															 const char* name)
{
	if (!Driver)
		return nullptr;
	video::SScopedDriverOption noMipMaps(Driver, video::EVDO_TEXTURE_MIPMAPS);
	boost::intrusive_ptr<video::ITexture> texture = Driver->getTextureManager()->addTexture(name, image, true);
	if (texture)
	{
		texture->setMinFilter(video::ETFT_NEAREST);
		texture->setMagFilter(video::ETFT_NEAREST);
	}
	return texture;
}

// The tallest rectangle serves as the line height in getDimension.
void CGUIFont::setMaxHeight()
{
	MaxHeight = 0;
	if (!SpriteBank)
		return;
	for (const core::rect<s32>& r : SpriteBank->getPositions())
		if (r.getHeight() > MaxHeight)
			MaxHeight = r.getHeight();
}

// An unmapped character falls back to WrongCharacter. That index can still be out of range when
// there are no areas, so callers check it against Areas.size().
u32 CGUIFont::getAreaFromCharacter(wchar_t c) const
{
	const std::map<wchar_t, u32>::const_iterator it = CharacterMap.find(c);
	return it != CharacterMap.end() ? it->second : WrongCharacter;
}

u32 CGUIFont::getSpriteNoFromChar(const wchar_t* c) const
{
	const u32 a = getAreaFromCharacter(*c);
	return a < Areas.size() ? Areas[a].spriteno : 0;
}

// Adds this letter's overhang and the previous letter's underhang to the global value: 1 with -1
// and 2 gives 2. Without thisLetter, the previous one is ignored.
s32 CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
	s32 k = GlobalKerningWidth;
	if (thisLetter)
	{
		const u32 a = getAreaFromCharacter(*thisLetter);
		if (a < Areas.size())
			k += Areas[a].overhang;
		if (previousLetter)
		{
			const u32 b = getAreaFromCharacter(*previousLetter);
			if (b < Areas.size())
				k += Areas[b].underhang;
		}
	}
	return k;
}

core::dimension2d<s32> CGUIFont::getDimension(const wchar_t* text) const
{
	core::dimension2d<s32> dim(0, 0);
	s32 line = 0;
	const auto endLine = [&]() {
		dim.Height += MaxHeight;
		if (line > dim.Width)
			dim.Width = line;
		line = 0;
	};
	for (const wchar_t* p = text; p && *p; ++p)
	{
		if (*p == L'\r' || *p == L'\n')
		{
			// A carriage return followed by a line feed counts as one break.
			if (p[0] == L'\r' && p[1] == L'\n')
				++p;
			endLine();
			continue;
		}
		const u32 a = getAreaFromCharacter(*p);
		if (a < Areas.size())
			line += Areas[a].underhang + Areas[a].width + Areas[a].overhang;
		line += GlobalKerningWidth;
	}
	// Closes the last line, which has no break of its own; empty or null text therefore measures 0
	// wide and one line high. With glyphs 8 wide, no kerning and MaxHeight 16, "ab\nc" gives 16 by
	// 32.
	endLine();
	return dim;
}

void CGUIFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter,
					bool vcenter, const core::rect<s32>* clip)
{
	if (!Driver || !SpriteBank || !text)
		return;
	core::position2d<s32> pen = position.UpperLeftCorner;
	if (hcenter || vcenter)
	{
		// Measured just when centring is asked for. Text 40 wide in a rectangle 100 wide moves the
		// pen right by (100 - 40) >> 1 = 30.
		const core::dimension2d<s32> size = getDimension(text);
		if (hcenter)
			pen.X += (position.getWidth() - size.Width) >> 1;
		if (vcenter)
			pen.Y += (position.getHeight() - size.Height) >> 1;
	}
	for (const wchar_t* p = text; *p; ++p)
	{
		const u32 a = getAreaFromCharacter(*p);
		if (a >= Areas.size())
			continue;
		const SFontArea& area = Areas[a];
		// Underhang shifts the pen before the glyph and overhang after it. The total advance
		// matches what getDimension adds per character, which keeps centred text in place.
		pen.X += area.underhang;
		SpriteBank->draw2DSprite(area.spriteno, pen, clip, color, 0, 0, true, false);
		pen.X += area.width + area.overhang + GlobalKerningWidth;
	}
}

// Returns the first character whose right edge reaches pixelX: with glyphs 8 wide, pixelX 10
// passes 8 and stops at 16, giving index 1. A position beyond the text, or null or empty text,
// gives -1.
s32 CGUIFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
	s32 x = 0;
	for (s32 i = 0; text && text[i]; ++i)
	{
		const u32 a = getAreaFromCharacter(text[i]);
		if (a < Areas.size())
			x += Areas[a].underhang + Areas[a].width + Areas[a].overhang;
		if (x >= pixelX)
			return i;
	}
	return -1;
}

} // namespace gui
} // namespace pelune
