/*
 * Holds an image in main memory with optional mip levels, and does the drawing, copying and
 * scaling on it. initData sets pitch and size and allocates what a constructor has not supplied,
 * so constructors store adopted memory first and call it afterwards. Levels are either separate
 * allocations, marked by HasMipMaps, or pointers into the main block, and freeData goes by that
 * mark. Rectangle fills and alpha copies pass through blit, which clips, fills in a job and runs a
 * routine chosen by format. copyTo and the scaler use pixel_format::convert instead, so source and
 * target formats may differ.
 */
#include "video/texture/CImage.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{
namespace
{

using core::dimension2d;
using core::position2d;
using core::rect;

// Negative sides count as 0, which keeps later casts to u32 from making huge sizes of them.
int clampSide(int v) { return v > 0 ? v : 0; }

// Halves each side level times but not below 1: 10x3 at level 2 is 2x1. Sides of 0 or less come
// back unchanged. Shifting an int by 32 or more is undefined, so such levels go straight to 1.
dimension2d<int> levelSize(const dimension2d<int>& size, u32 level)
{
	auto side = [level](int v) {
		if (v <= 0)
			return v;
		const int s = level >= 32 ? 0 : v >> level;
		return s ? s : 1;
	};
	return dimension2d<int>(side(size.Width), side(size.Height));
}

// The number of levels below the base until both sides are 1: 8x2 goes 4x1, 2x1, 1x1 and gives 3.
// An empty or 1x1 image gives 0.
u32 countHalvings(dimension2d<int> size)
{
	u32 count = 0;
	while (size.Width > 1 || size.Height > 1)
	{
		if (size.Width > 1)
			size.Width >>= 1;
		if (size.Height > 1)
			size.Height >>= 1;
		++count;
	}
	return count;
}

// Bytes of a level with an allocation of its own, its rows packed without gaps. The level counts
// from the base, so the first smaller one is 1.
u32 separateLevelBytes(E_PIXEL_FORMAT format, const dimension2d<int>& size, u32 level)
{
	const dimension2d<int> d = levelSize(size, level);
	return u32(clampSide(d.Width)) * u32(clampSide(d.Height)) * pixel_format::getBytesPerBlock(format);
}

// In an A8R8G8B8 word alpha is the lowest byte. rotr8 brings it to the top, where blend32 and
// textureBlend32 expect it, and rotl8 puts it back.
inline u32 rotr8(u32 v) { return (v >> 8) | (v << 24); }
inline u32 rotl8(u32 v) { return (v << 8) | (v >> 24); }

// Moves d towards c by f/32. Red and blue share one multiplication because the gap between them
// holds the spill, and the masks cut it off; green goes alone. For green 0 to 31 at f = 16 the
// result is 15. The alpha bit is in neither mask, so it comes out clear.
inline u16 blend16(u32 d, u32 c, u32 f)
{
	const u32 rb = ((d & 0x7C1F) + ((((c & 0x7C1F) - (d & 0x7C1F)) * f) >> 5)) & 0x7C1F;
	const u32 g = ((d & 0x03E0) + ((((c & 0x03E0) - (d & 0x03E0)) * f) >> 5)) & 0x03E0;
	return u16(rb | g);
}

// The same scheme with f out of 256, so 256 gives c exactly: from 0 to 200 at f = 128 gives 100. A
// negative difference wraps in u32 and the masks drop the excess bits. The top byte is set to 255
// whatever the inputs hold.
inline u32 blend32(u32 d, u32 c, u32 f)
{
	const u32 rb = ((d & 0x00FF00FF) + ((((c & 0x00FF00FF) - (d & 0x00FF00FF)) * f) >> 8)) & 0x00FF00FF;
	const u32 g = ((d & 0x0000FF00) + ((((c & 0x0000FF00) - (d & 0x0000FF00)) * f) >> 8)) & 0x0000FF00;
	return 0xFF000000 | rb | g;
}

// With the source alpha bit set, the mask leaves only the destination's alpha bit and the result
// is s. With it clear, the destination colour stays and s is ORed in, so a transparent source
// pixel should have zero colour bits.
inline u16 composite16(u16 s, u16 d) { return u16((d & ((s & 0x8000) ? 0x8000 : 0x7FFF)) | s); }

// Alpha keeps only its top bit, so 128 and above count as opaque; the colours keep their upper
// five bits. Opaque red gives 0x8000 | 0x7C00 = 0xFC00.
inline u16 pack16(u32 a, u32 r, u32 g, u32 b)
{
	return u16(((a & 0x80) << 8) | ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}

// These helpers go through memcpy because pixel rows need not be aligned for u16 or u32, and a
// cast pointer would break the aliasing rules.
inline u16 load16(const u8* p)
{
	u16 v;
	std::memcpy(&v, p, 2);
	return v;
}
inline void store16(u8* p, u16 v) { std::memcpy(p, &v, 2); }
inline u32 load32(const u8* p)
{
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}
inline void store32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

//! Packs a colour in a format's byte order: A8R8G8B8 A,R,G,B; B8G8R8A8 B,G,R,A; else R,G,B,A.
u32 packColour(E_PIXEL_FORMAT format, const SColor& c)
{
	const u32 a = c.getAlpha(), r = c.getRed(), g = c.getGreen(), b = c.getBlue();
	if (format == EPF_A8R8G8B8)
		return a | (r << 8) | (g << 16) | (b << 24);
	if (format == EPF_B8G8R8A8)
		return b | (g << 8) | (r << 16) | (a << 24);
	return c.color;
}

//! Channels of a colour word packed by packColour.
void unpackColour(E_PIXEL_FORMAT format, u32 w, u32& a, u32& r, u32& g, u32& b)
{
	// Undoes packColour for the same format. A1R5G5B5 takes the last branch, since packColour
	// returns the R,G,B,A word for it too.
	const u32 b0 = w & 0xff, b1 = (w >> 8) & 0xff, b2 = (w >> 16) & 0xff, b3 = w >> 24;
	if (format == EPF_A8R8G8B8)
	{
		a = b0, r = b1, g = b2, b = b3;
	}
	else if (format == EPF_B8G8R8A8)
	{
		b = b0, g = b1, r = b2, a = b3;
	}
	else
	{
		r = b0, g = b1, b = b2, a = b3;
	}
}

} // namespace

// The order matters: blit takes operations from BLITTER_TEXTURE_ALPHA_BLEND upwards as needing a
// source image, and those below as fills.
enum eBlitter
{
	BLITTER_INVALID = 0,
	BLITTER_COLOR = 1,
	BLITTER_COLOR_ALPHA = 2,
	BLITTER_TEXTURE_ALPHA_BLEND = 3,
	BLITTER_TEXTURE_ALPHA_COLOR_BLEND = 4
};

// One clipped blit, ready to run. Pitches and pixel sizes are in bytes, width and height in
// pixels, and src and dst already point at the first pixel. argb is in the destination's byte
// order, alpha runs from 0 to 255 and alpha5 from 0 to 31. For fills without a source image src is
// null.
struct SBlitJob
{
	rect<int> Dest;
	rect<int> Source;
	u32 argb;
	u32 alpha;
	u16 argb16;
	u16 alpha5;
	const u8* src;
	u8* dst;
	u32 width;
	u32 height;
	u32 srcPitch;
	u32 dstPitch;
	u32 srcPixelMul;
	u32 dstPixelMul;
};

namespace
{

// Writes two pixels per 32-bit word and eight words per block. A width of 37 is 18 words: two
// blocks, two single words, and a last 16-bit store for the odd pixel.
void executeBlit_Color_16_to_16(const SBlitJob* job)
{
	const u32 word = u32(job->argb16) | (u32(job->argb16) << 16);
	u8* row = job->dst;
	for (u32 y = 0; y < job->height; ++y, row += job->dstPitch)
	{
		const u32 words = job->width / 2;
		u8* d = row;
		u32 i = 0;
		for (; i + 8 <= words; i += 8, d += 32)
			for (u32 k = 0; k < 8; ++k)
				store32(d + k * 4, word);
		for (; i < words; ++i, d += 4)
			store32(d, word);
		if (job->width & 1)
			store16(d, job->argb16);
	}
}

// The colour is stored unchanged, as it arrives in the destination's byte order.
void executeBlit_Color_32_to_32(const SBlitJob* job)
{
	u8* row = job->dst;
	for (u32 y = 0; y < job->height; ++y, row += job->dstPitch)
	{
		u8* d = row;
		u32 i = 0;
		for (; i + 8 <= job->width; i += 8, d += 32)
			for (u32 k = 0; k < 8; ++k)
				store32(d + k * 4, job->argb);
		for (; i < job->width; ++i, d += 4)
			store32(d, job->argb);
	}
}

// The factor reaches at most 31 of 32, so some of the old pixel stays even at the top value;
// drawRectangle sends alpha 255 to the plain fill for that reason to matter less here.
void executeBlit_ColorAlpha_16_to_16(const SBlitJob* job)
{
	u8* row = job->dst;
	for (u32 y = 0; y < job->height; ++y, row += job->dstPitch)
		for (u32 x = 0; x < job->width; ++x)
			store16(row + x * 2, blend16(load16(row + x * 2), job->argb16, job->alpha5));
}

template <bool AlphaFirst>
void executeBlit_ColorAlpha_32_to_32(const SBlitJob* job)
{
	// The fill colour is rotated once, outside the loops; each destination pixel is rotated,
	// blended and rotated back.
	const u32 c = AlphaFirst ? rotr8(job->argb) : job->argb;
	u8* row = job->dst;
	for (u32 y = 0; y < job->height; ++y, row += job->dstPitch)
		for (u32 x = 0; x < job->width; ++x)
		{
			u8* p = row + x * 4;
			const u32 d = AlphaFirst ? rotr8(load32(p)) : load32(p);
			const u32 r = blend32(d, c, job->alpha);
			store32(p, AlphaFirst ? rotl8(r) : r);
		}
}

void executeBlit_TextureBlend_16_to_16(const SBlitJob* job)
{
	const u8* srow = job->src;
	u8* drow = job->dst;
	for (u32 y = 0; y < job->height; ++y, srow += job->srcPitch, drow += job->dstPitch)
	{
		u32 x = 0;
		for (; x + 2 <= job->width; x += 2)
		{
			const u32 s = load32(srow + x * 2);
			// Builds the composite16 masks for two pixels at once. Each alpha bit becomes 1 or 0
			// and is added to 0x7FFF, giving 0x8000 or 0x7FFF without a carry into the other half:
			// upper pixel opaque, lower clear gives 0x80007FFF.
			const u32 mask = ((s & 0x80008000) >> 15) + 0x7FFF7FFF;
			store32(drow + x * 2, (load32(drow + x * 2) & mask) | s);
		}
		if (x < job->width)
			store16(drow + x * 2, composite16(load16(srow + x * 2), load16(drow + x * 2)));
	}
}

template <bool AlphaFirst>
inline u32 textureBlend32(u32 sPixel, u32 dPixel)
{
	// Both pixels are brought to alpha in the top byte, so the cases below serve either byte
	// order.
	const u32 s = AlphaFirst ? rotr8(sPixel) : sPixel;
	const u32 d = AlphaFirst ? rotr8(dPixel) : dPixel;
	const u32 a = s >> 24;
	u32 r;
	// Alpha 0 keeps the destination colour, 255 copies the source, and values between are blended
	// with a + (a >> 7), so 128 becomes 129 of 256. In all three cases the result's alpha is 255.
	if (a == 0)
		r = d | 0xFF000000;
	else if (a == 255)
		r = s;
	else
		r = blend32(d, s, a + (a >> 7));
	return AlphaFirst ? rotl8(r) : r;
}

template <bool AlphaFirst>
void executeBlit_TextureBlend_32_to_32(const SBlitJob* job)
{
	const u8* srow = job->src;
	u8* drow = job->dst;
	for (u32 y = 0; y < job->height; ++y, srow += job->srcPitch, drow += job->dstPitch)
		for (u32 x = 0; x < job->width; ++x)
			store32(drow + x * 4, textureBlend32<AlphaFirst>(load32(srow + x * 4), load32(drow + x * 4)));
}

void executeBlit_TextureBlendColor_16_to_16(const SBlitJob* job)
{
	const u32 c = job->argb16;
	const u8* srow = job->src;
	u8* drow = job->dst;
	for (u32 y = 0; y < job->height; ++y, srow += job->srcPitch, drow += job->dstPitch)
		for (u32 x = 0; x < job->width; ++x)
		{
			const u32 s = load16(srow + x * 2);
			// Multiplies the fields in place and keeps the upper five bits of each ten-bit
			// product. Red ends at bits 25 to 29 and moves down by 15, green at 15 to 19 and moves
			// down by 10. Blue 31 times 16 is 496, and 496 >> 5 gives 15. Alpha stays set only if
			// both have it.
			const u32 m = ((((s & 0x7C00) * (c & 0x7C00)) & 0x3E000000) >> 15) |
						  ((((s & 0x03E0) * (c & 0x03E0)) & 0x000F8000) >> 10) | (((s & 0x001F) * (c & 0x001F)) >> 5) |
						  (s & c & 0x8000);
			store16(drow + x * 2, composite16(u16(m), load16(drow + x * 2)));
		}
}

template <bool AlphaFirst>
void executeBlit_TextureBlendColor_32_to_32(const SBlitJob* job)
{
	const u32 c = job->argb;
	const u8* srow = job->src;
	u8* drow = job->dst;
	for (u32 y = 0; y < job->height; ++y, srow += job->srcPitch, drow += job->dstPitch)
		for (u32 x = 0; x < job->width; ++x)
		{
			const u32 s = load32(srow + x * 4);
			u32 m = 0;
			// Each byte, alpha included, becomes the product of both shifted down by 8, so 255
			// times 255 gives 254. Source and colour must share one byte order for the channels to
			// line up.
			for (u32 k = 0; k < 32; k += 8)
				m |= ((((s >> k) & 0xff) * ((c >> k) & 0xff)) >> 8) << k;
			store32(drow + x * 4, textureBlend32<AlphaFirst>(m, load32(drow + x * 4)));
		}
}

typedef void (*tExecuteBlit)(const SBlitJob*);

// Returns null where no routine fits, which makes blit return false. The texture operations work
// between equal formats only. B8G8R8A8 and R8G8B8A8 can share the blending routines, because both
// have alpha in the top byte and the three colour channels are treated alike.
tExecuteBlit chooseBlitter(eBlitter operation, E_PIXEL_FORMAT d, E_PIXEL_FORMAT s)
{
	const bool first = d == EPF_A8R8G8B8;
	const bool last = d == EPF_B8G8R8A8 || d == EPF_R8G8B8A8;
	switch (operation)
	{
	case BLITTER_COLOR:
		if (d == EPF_A1R5G5B5)
			return executeBlit_Color_16_to_16;
		if (d == EPF_A8R8G8B8 || d == EPF_R8G8B8A8)
			return executeBlit_Color_32_to_32;
		return nullptr;
	case BLITTER_COLOR_ALPHA:
		if (d == EPF_A1R5G5B5)
			return executeBlit_ColorAlpha_16_to_16;
		return first ? executeBlit_ColorAlpha_32_to_32<true> : last ? executeBlit_ColorAlpha_32_to_32<false> : nullptr;
	case BLITTER_TEXTURE_ALPHA_BLEND:
		if (s != d)
			return nullptr;
		if (d == EPF_A1R5G5B5)
			return executeBlit_TextureBlend_16_to_16;
		return first ? executeBlit_TextureBlend_32_to_32<true> : last ? executeBlit_TextureBlend_32_to_32<false> : nullptr;
	case BLITTER_TEXTURE_ALPHA_COLOR_BLEND:
		if (s != d)
			return nullptr;
		if (d == EPF_A1R5G5B5)
			return executeBlit_TextureBlendColor_16_to_16;
		return first ? executeBlit_TextureBlendColor_32_to_32<true>
					 : last ? executeBlit_TextureBlendColor_32_to_32<false> : nullptr;
	default:
		return nullptr;
	}
}

rect<int> imageRect(const CImage* image)
{
	return rect<int>(0, 0, clampSide(image->getDimension().Width), clampSide(image->getDimension().Height));
}

} // namespace

//! Clips and runs one blit; source rectangles and clip rectangles are held inside their images.
bool blit(eBlitter operation, CImage* destination, const rect<int>* clip, const position2d<int>* position,
		  CImage* source, const rect<int>* sourceRect, u32 colour)
{
	if (!destination || !destination->getData())
		return false;
	const E_PIXEL_FORMAT d = destination->getPixelFormat();
	const E_PIXEL_FORMAT s = source ? source->getPixelFormat() : EPF_UNKNOWN;
	const tExecuteBlit blitter = chooseBlitter(operation, d, s);
	// Fills pass without a source; the texture operations need one with pixel data.
	if (!blitter || (operation >= BLITTER_TEXTURE_ALPHA_BLEND && (!source || !source->getData())))
		return false;

	// For a fill the source rectangle gives only a size. With a source image it is cut to the
	// image, and what remains is drawn starting at position, without a shift for parts cut from
	// its left or top.
	rect<int> src = sourceRect ? *sourceRect : source ? imageRect(source) : rect<int>();
	if (source)
		src.clipAgainst(imageRect(source));
	rect<int> c = clip ? *clip : imageRect(destination);
	c.clipAgainst(imageRect(destination));
	const position2d<int> pos = position ? *position : position2d<int>(0, 0);

	SBlitJob job;
	// The destination is the overlap of the clip rectangle with an area of the source's size
	// placed at position.
	job.Dest.UpperLeftCorner.X = c.UpperLeftCorner.X > pos.X ? c.UpperLeftCorner.X : pos.X;
	job.Dest.UpperLeftCorner.Y = c.UpperLeftCorner.Y > pos.Y ? c.UpperLeftCorner.Y : pos.Y;
	// Computed in s64 because position plus size may exceed int; the smaller of this and the clip
	// edge is what gets cast back.
	const s64 right = s64(pos.X) + src.getWidth(), bottom = s64(pos.Y) + src.getHeight();
	job.Dest.LowerRightCorner.X = int(c.LowerRightCorner.X < right ? c.LowerRightCorner.X : right);
	job.Dest.LowerRightCorner.Y = int(c.LowerRightCorner.Y < bottom ? c.LowerRightCorner.Y : bottom);
	if (job.Dest.UpperLeftCorner.X >= job.Dest.LowerRightCorner.X ||
		job.Dest.UpperLeftCorner.Y >= job.Dest.LowerRightCorner.Y)
		return false;
	job.Source = src;
	// What was cut from the left and top of the destination is skipped in the source as well:
	// position -3 with the clip starting at 0 begins three pixels into the source.
	job.Source.UpperLeftCorner.X += job.Dest.UpperLeftCorner.X - pos.X;
	job.Source.UpperLeftCorner.Y += job.Dest.UpperLeftCorner.Y - pos.Y;
	job.width = u32(job.Dest.getWidth());
	job.height = u32(job.Dest.getHeight());
	job.Source.LowerRightCorner.X = job.Source.UpperLeftCorner.X + int(job.width);
	job.Source.LowerRightCorner.Y = job.Source.UpperLeftCorner.Y + int(job.height);

	job.dstPixelMul = pixel_format::getBytesPerBlock(d);
	job.dstPitch = destination->getPitch();
	job.dst = static_cast<u8*>(destination->getData()) + size_t(job.Dest.UpperLeftCorner.Y) * job.dstPitch +
			  size_t(job.Dest.UpperLeftCorner.X) * job.dstPixelMul;
	if (source && source->getData())
	{
		job.srcPixelMul = pixel_format::getBytesPerBlock(s);
		job.srcPitch = source->getPitch();
		job.src = static_cast<const u8*>(source->getData()) + size_t(job.Source.UpperLeftCorner.Y) * job.srcPitch +
				  size_t(job.Source.UpperLeftCorner.X) * job.srcPixelMul;
	}
	else
	{
		// The fill routines read neither src nor these two values, which only describe a tightly
		// packed row.
		job.srcPixelMul = job.dstPixelMul;
		job.srcPitch = job.width * job.dstPixelMul;
		job.src = nullptr;
	}
	u32 a, r, g, b;
	// The colour must have been packed with packColour for the destination's format, as it is
	// taken apart here by the same format to build the 16-bit variants.
	unpackColour(d, colour, a, r, g, b);
	job.argb = colour;
	job.alpha = a;
	job.argb16 = pack16(a, r, g, b);
	job.alpha5 = u16(a >> 3);
	blitter(&job);
	return true;
}

// Allocates the base level only, and its pixels are not initialised.
CImage::CImage(E_PIXEL_FORMAT format, const dimension2d<int>& size)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(clampSide(size.Width), clampSide(size.Height)), Pitch(0), DataSize(0),
	  Format(format), MipLevelCount(0), HasMipMaps(false), OwnsData(true)
{
	initData(false);
}

// With hasMipMaps set, initData also allocates each smaller level down to 1x1.
CImage::CImage(E_PIXEL_FORMAT format, const dimension2d<int>& size, bool hasMipMaps)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(clampSide(size.Width), clampSide(size.Height)), Pitch(0), DataSize(0),
	  Format(format), MipLevelCount(0), HasMipMaps(hasMipMaps), OwnsData(true)
{
	initData(true);
}

// Adopted memory is stored before initData, which then allocates nothing for it. With owns set it
// will be released by delete[], so it must come from new u8[]. Without adopt the pixels are
// copied, and data must hold Pitch times height bytes.
CImage::CImage(E_PIXEL_FORMAT format, const dimension2d<int>& size, void* data, bool adopt, bool owns)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(clampSide(size.Width), clampSide(size.Height)), Pitch(0), DataSize(0),
	  Format(format), MipLevelCount(0), HasMipMaps(false), OwnsData(owns)
{
	if (adopt)
		Data = static_cast<u8*>(data);
	initData(false);
	if (!adopt && data)
		std::memcpy(Data, data, size_t(Pitch) * Size.Height);
}

// The table of separate levels starts at level 1 and must end with a null entry. If adopted and
// owned, the table and each level are deleted one by one, so all must come from new[]. If copied,
// each level given must be as large as separateLevelBytes says.
CImage::CImage(E_PIXEL_FORMAT format, const dimension2d<int>& size, void* data, void** levels, bool adopt, bool owns)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(clampSide(size.Width), clampSide(size.Height)), Pitch(0), DataSize(0),
	  Format(format), MipLevelCount(0), HasMipMaps(levels != nullptr), OwnsData(owns)
{
	if (adopt)
	{
		Data = static_cast<u8*>(data);
		MipMaps = levels;
		initData(false);
		if (levels)
		{
			dimension2d<int> d = Size;
			// The count runs up to the null entry, whatever the size; initData was called without
			// levels so that it leaves this table alone.
			for (u32 i = 0; (d.Width > 1 || d.Height > 1) || levels[i]; ++i)
			{
				if (!levels[i])
					break;
				if (d.Width > 1)
					d.Width >>= 1;
				if (d.Height > 1)
					d.Height >>= 1;
				++MipLevelCount;
			}
		}
		return;
	}
	initData(true);
	if (data)
		std::memcpy(Data, data, size_t(Pitch) * Size.Height);
	// Copying ends at the first null entry or when the allocated levels run out. Levels not given
	// keep the filler from initData.
	for (u32 i = 0; levels && i < MipLevelCount && levels[i]; ++i)
		std::memcpy(MipMaps[i], levels[i], separateLevelBytes(Format, Size, i + 1));
}

// For an image whose levels follow the base in one block. HasMipMaps stays false, so the level
// pointers count as part of Data and are not deleted on their own. A dataSize of 0 makes initData
// use the size of the base level.
CImage::CImage(E_PIXEL_FORMAT format, const dimension2d<int>& size, void* data, u32 dataSize, u32 mipCount, bool adopt,
			   bool owns)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(clampSide(size.Width), clampSide(size.Height)), Pitch(0),
	  DataSize(dataSize), Format(format), MipLevelCount(0), HasMipMaps(false), OwnsData(owns)
{
	if (adopt)
		Data = static_cast<u8*>(data);
	initData(false);
	if (!adopt && data)
		std::memcpy(Data, data, DataSize);
	buildInBlockTable(mipCount);
}

// Converts the base and, if the source has separate levels, each of those too. Levels inside the
// source's main block are not carried over. A null source gives an empty image that keeps the
// requested format.
CImage::CImage(E_PIXEL_FORMAT format, const boost::intrusive_ptr<CImage>& source)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(0, 0), Pitch(0), DataSize(0), Format(format), MipLevelCount(0),
	  HasMipMaps(false), OwnsData(true)
{
	if (!source)
		return;
	Size = source->Size;
	HasMipMaps = source->HasMipMaps;
	initData(true);
	bool ok = pixel_format::convert(source->Format, source->Data, source->Pitch, Format, Data, Pitch, Size.Width,
									Size.Height, false);
	// Each separate source level converts into its own level.
	for (u32 i = 0; ok && i < MipLevelCount && i < source->MipLevelCount && source->HasMipMaps; ++i)
	{
		const dimension2d<int> d = getDimension(i + 1);
		ok = pixel_format::convert(source->Format, source->MipMaps[i], 0, Format, MipMaps[i], 0, d.Width, d.Height,
								   false);
	}
	// After a failed conversion the image is left empty with EPF_UNKNOWN, so callers can tell by
	// the format. Everything is freed here already, hence no ownership remains.
	if (!ok)
	{
		freeData();
		Format = EPF_UNKNOWN;
		Size = dimension2d<int>(0, 0);
		DataSize = 0;
		Pitch = 0;
		OwnsData = false;
	}
}

// Copies a region in the source's format; position may be negative or the region may reach past
// the source. Only the base level gets pixels, while separate levels created because the source
// has them keep their filler.
CImage::CImage(const boost::intrusive_ptr<CImage>& source, const position2d<int>& position,
			   const dimension2d<int>& size)
	: IReferenceCounted(0), Data(nullptr), MipMaps(nullptr), Size(0, 0), Pitch(0), DataSize(0), Format(EPF_UNKNOWN), MipLevelCount(0),
	  HasMipMaps(false), OwnsData(true)
{
	if (!source)
		return;
	Format = source->Format;
	HasMipMaps = source->HasMipMaps;
	Size = dimension2d<int>(clampSide(size.Width), clampSide(size.Height));
	initData(true);
	// Only the part of the region inside the source is copied; the rest reads as zero.
	rect<int> region(position.X, position.Y, position.X + Size.Width, position.Y + Size.Height);
	// Has to happen before the offsets below are taken, as they are cast to size_t and must not be
	// negative.
	region.clipAgainst(imageRect(source.get()));
	if (region.getWidth() < Size.Width || region.getHeight() < Size.Height)
		std::memset(Data, 0, size_t(Pitch) * Size.Height);
	if (region.getWidth() <= 0 || region.getHeight() <= 0)
		return;
	const u32 bpp = pixel_format::getBytesPerBlock(Format);
	const u8* from = source->Data + size_t(region.UpperLeftCorner.Y) * source->Pitch +
					 size_t(region.UpperLeftCorner.X) * bpp;
	// A region cut on the left or top lands further in: with position.X = -2 the first source
	// column goes to column 2.
	u8* to = Data + size_t(region.UpperLeftCorner.Y - position.Y) * Pitch +
			 size_t(region.UpperLeftCorner.X - position.X) * bpp;
	pixel_format::convert(Format, from, source->Pitch, Format, to, Pitch, region.getWidth(), region.getHeight(), false);
}

CImage::~CImage()
{
	if (OwnsData)
		freeData();
}

// Levels are deleted singly only when HasMipMaps says they are separate allocations; pointers into
// the main block vanish with Data, and just their table is deleted. The null entry at the end
// stops the loop. Pointers and count are reset, so a second call does nothing.
void CImage::freeData()
{
	delete[] Data;
	Data = nullptr;
	if (MipMaps)
	{
		if (HasMipMaps && MipMaps[0])
			for (u32 i = 0; MipMaps[i]; ++i)
				delete[] static_cast<u8*>(MipMaps[i]);
		delete[] MipMaps;
	}
	MipMaps = nullptr;
	MipLevelCount = 0;
}

// Completes an image from Format and Size, which must be set first. A DataSize or Data already
// present is kept; that is how adopted memory and block sizes get through.
void CImage::initData(bool withLevels)
{
	Pitch = pixel_format::computePitch(Format, u32(Size.Width));
	if (!DataSize)
		DataSize = Pitch * u32(Size.Height);
	// At least one byte is allocated, so Data is not null even for an empty image.
	if (!Data)
		Data = new u8[DataSize ? DataSize : 1];
	if (!withLevels)
		return;
	MipLevelCount = 0;
	if (!HasMipMaps || MipMaps)
		return;
	MipLevelCount = countHalvings(Size);
	// Entry i holds level i + 1, and one more entry takes the null that ends the table.
	MipMaps = new void*[MipLevelCount + 1];
	for (u32 i = 0; i < MipLevelCount; ++i)
	{
		const u32 bytes = separateLevelBytes(Format, Size, i + 1);
		u8* level = new u8[bytes ? bytes : 1];
		// Gives each level a filler byte of its own until pixels arrive: 0 for level 1, 15 for
		// level 2, 30 for level 3.
		std::memset(level, int((15 * i) & 0xff), bytes);
		MipMaps[i] = level;
	}
	MipMaps[MipLevelCount] = nullptr;
}

// Points into the main block, which must hold the base and all mipCount levels one after another.
// With a count of 0 no table is made.
void CImage::buildInBlockTable(u32 mipCount)
{
	if (!mipCount)
		return;
	MipMaps = new void*[mipCount + 1];
	u32 offset = 0;
	for (u32 i = 0; i < mipCount; ++i)
	{
		// Adds the size of level i before storing entry i, so the first entry lies just behind the
		// base and each later one behind its predecessor. The level argument is a u8, hence the
		// limit of 255.
		offset += pixel_format::computeMipmapSizeInBytes(Format, u32(Size.Width), u32(Size.Height),
														 u8(i < 255 ? i : 255), false);
		MipMaps[i] = Data + offset;
	}
	MipMaps[mipCount] = nullptr;
	MipLevelCount = mipCount;
}

dimension2d<int> CImage::getDimension(u32 level) const { return levelSize(Size, level); }

// Level 0 is the main data, level n is table entry n - 1; past the last level, or without a table,
// the result is null.
void* CImage::getLevelData(u32 level) const
{
	if (level == 0)
		return Data;
	return (MipMaps && level <= MipLevelCount) ? MipMaps[level - 1] : nullptr;
}

// Smaller levels have no stored pitch, so it is computed from their width.
u32 CImage::levelPitch(u32 level) const
{
	return level ? pixel_format::computePitch(Format, u32(getDimension(level).Width)) : Pitch;
}

SColor CImage::getPixel(u32 x, u32 y) const
{
	// The coordinates are unsigned, so a negative value passed by a caller turns large and is
	// turned away here too.
	if (!Data || x >= u32(Size.Width) || y >= u32(Size.Height))
		return SColor(0);
	const u8* p = Data + size_t(y) * Pitch + size_t(x) * pixel_format::getBytesPerBlock(Format);
	switch (Format)
	{
	case EPF_A8:
		return SColor(p[0], 0, 0, 0);
	case EPF_R5G6B5:
	{
		const u32 v = load16(p), r = v >> 11, g = (v >> 5) & 0x3f, b = v & 0x1f;
		// Repeats the top bits in the low ones, so the full range is reached: five-bit 31 becomes
		// 248 | 7 = 255 and 16 becomes 128 | 4 = 132. The 1-5-5-5 case does the same.
		return SColor(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
	}
	case EPF_A1R5G5B5:
	{
		const u32 v = load16(p), r = (v >> 10) & 0x1f, g = (v >> 5) & 0x1f, b = v & 0x1f;
		return SColor((v & 0x8000) ? 255 : 0, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
	}
	case EPF_R8G8B8:
		return SColor(255, p[0], p[1], p[2]);
	case EPF_A8R8G8B8:
		return SColor(p[0], p[1], p[2], p[3]);
	case EPF_B8G8R8A8:
		return SColor(p[3], p[2], p[1], p[0]);
	default:
		return SColor(0);
	}
}

// Points outside the image are ignored. Reduced formats drop the low bits of each channel, and
// A1R5G5B5 stores alpha as set from 128 upwards.
void CImage::setPixel(u32 x, u32 y, const SColor& color)
{
	if (!Data || x >= u32(Size.Width) || y >= u32(Size.Height))
		return;
	u8* p = Data + size_t(y) * Pitch + size_t(x) * pixel_format::getBytesPerBlock(Format);
	const u32 a = color.getAlpha(), r = color.getRed(), g = color.getGreen(), b = color.getBlue();
	switch (Format)
	{
	case EPF_A8:
		p[0] = u8(a);
		break;
	case EPF_R5G6B5:
		store16(p, u16(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)));
		break;
	case EPF_A1R5G5B5:
		store16(p, pack16(a, r, g, b));
		break;
	case EPF_R8G8B8:
		p[0] = u8(r), p[1] = u8(g), p[2] = u8(b);
		break;
	case EPF_A8R8G8B8:
		p[0] = u8(a), p[1] = u8(r), p[2] = u8(g), p[3] = u8(b);
		break;
	case EPF_R8G8B8A8:
		store32(p, color.color);
		break;
	default:
		break;
	}
}

// Fills the base level only. Formats other than the five listed are left untouched.
void CImage::fill(const SColor& color)
{
	if (!Data)
		return;
	const u32 a = color.getAlpha(), r = color.getRed(), g = color.getGreen(), b = color.getBlue();
	u32 word;
	switch (Format)
	{
	case EPF_R5G6B5:
	case EPF_A1R5G5B5:
	{
		const u32 v = Format == EPF_R5G6B5 ? (((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3)) : pack16(a, r, g, b);
		// Two equal 16-bit pixels make one word, so both pixel sizes share the loop below.
		word = v | (v << 16);
		break;
	}
	case EPF_A8R8G8B8:
	case EPF_B8G8R8A8:
	case EPF_R8G8B8A8:
		word = packColour(Format, color);
		break;
	default:
		return;
	}
	// Covers the rows over their full pitch. With 16-bit pixels two bytes may remain: 18 bytes are
	// four words and one last pixel.
	const size_t bytes = size_t(Pitch) * Size.Height;
	const size_t words = bytes / 4;
	for (size_t i = 0; i < words; ++i)
		store32(Data + i * 4, word);
	if (bytes & 2)
		store16(Data + words * 4, u16(word));
}

// Clips the line to the image, then steps along its longer axis. Colours that are not opaque are
// blended with what is there. The end point is left out, so lines can be joined without blending a
// pixel twice, and a line with equal ends draws nothing.
void CImage::drawLine(const position2d<int>& from, const position2d<int>& to, const SColor& color)
{
	if (!Data || Size.Width <= 0 || Size.Height <= 0 || (Format != EPF_A1R5G5B5 && Format != EPF_A8R8G8B8))
		return;
	// In s64, as the difference of two int coordinates may not fit an int.
	const s64 maxX = Size.Width - 1, maxY = Size.Height - 1;
	s64 x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
	auto code = [&](s64 x, s64 y) {
		// One bit for each edge a point lies beyond: 4 left, 8 right, 2 top, 1 bottom; 0 means
		// inside.
		return (x < 0 ? 4 : 0) | (x > maxX ? 8 : 0) | (y < 0 ? 2 : 0) | (y > maxY ? 1 : 0);
	};
	int c0 = code(x0, y0), c1 = code(x1, y1);
	while (c0 | c1)
	{
		// Both ends beyond the same edge means no part is visible. Past this test the two codes
		// share no bit, so the ends differ along the axis divided by below and the divisor is not
		// 0.
		if (c0 & c1)
			return;
		// Each round moves one outside end onto an edge. In a 10x10 image (-5,0) to (5,10) first
		// becomes (0,5) to (5,10), then (0,5) to (4,9).
		const int c = c0 ? c0 : c1;
		s64 x, y;
		if (c & 1)
		{
			y = maxY;
			x = x0 + (x1 - x0) * (maxY - y0) / (y1 - y0);
		}
		else if (c & 2)
		{
			y = 0;
			x = x0 + (x1 - x0) * (-y0) / (y1 - y0);
		}
		else if (c & 8)
		{
			x = maxX;
			y = y0 + (y1 - y0) * (maxX - x0) / (x1 - x0);
		}
		else
		{
			x = 0;
			y = y0 + (y1 - y0) * (-x0) / (x1 - x0);
		}
		if (c == c0)
		{
			x0 = x, y0 = y;
			c0 = code(x0, y0);
		}
		else
		{
			x1 = x, y1 = y;
			c1 = code(x1, y1);
		}
	}

	const u32 alpha = color.getAlpha();
	// Stretches 255 to 256, so that a full alpha can be told by a == 256 and is written without
	// blending.
	const u32 a = alpha + (alpha >> 7);
	const u32 packed16 = pack16(alpha, color.getRed(), color.getGreen(), color.getBlue());
	const u32 packed32 = packColour(EPF_A8R8G8B8, color);
	auto plot = [&](s64 x, s64 y) {
		if (x < 0 || y < 0 || x > maxX || y > maxY)
			return;
		if (a == 256)
		{
			setPixel(u32(x), u32(y), color);
			return;
		}
		if (Format == EPF_A1R5G5B5)
		{
			u8* p = Data + size_t(y) * Pitch + size_t(x) * 2;
			store16(p, blend16(load16(p), packed16, a >> 3));
		}
		else
		{
			u8* p = Data + size_t(y) * Pitch + size_t(x) * 4;
			// blend32 needs alpha in the top byte, so both words are rotated for it and the result
			// is rotated back.
			store32(p, rotl8(blend32(rotr8(load32(p)), rotr8(packed32), a)));
		}
	};

	const s64 dx = x1 - x0, dy = y1 - y0;
	const s64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
	const s64 sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
	const bool xMajor = adx >= ady;
	const s64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
	// The error gathers twice the minor distance and takes a minor step once it exceeds the major
	// one. From (0,0) to (4,2) this plots (0,0), (1,0), (2,1) and (3,1).
	s64 x = x0, y = y0, error = 0;
	for (s64 i = 0; i < major; ++i)
	{
		plot(x, y);
		if (xMajor)
			x += sx;
		else
			y += sy;
		error += 2 * minor;
		if (error > major)
		{
			if (xMajor)
				y += sy;
			else
				x += sx;
			error -= 2 * major;
		}
	}
}

// The rectangle serves as both position and size of a fill. The result is false when nothing of it
// lies in the image or no routine supports the format.
bool CImage::drawRectangle(const rect<int>& rectangle, const SColor& color)
{
	const position2d<int> pos = rectangle.UpperLeftCorner;
	return blit(color.getAlpha() == 255 ? BLITTER_COLOR : BLITTER_COLOR_ALPHA, this, nullptr, &pos, nullptr, &rectangle,
				packColour(Format, color));
}

// Pure white takes the blend without colour, as multiplying by 255 and shifting by 8 would darken
// each channel slightly. Other colours are packed for the target's format, whose byte order the
// blit routines expect.
bool CImage::copyToWithAlpha(const boost::intrusive_ptr<CImage>& target, const position2d<int>& position,
							 const rect<int>& sourceRect, const SColor& color, const rect<int>* clip)
{
	if (!target)
		return false;
	const bool white = color.color == 0xffffffffu;
	return blit(white ? BLITTER_TEXTURE_ALPHA_BLEND : BLITTER_TEXTURE_ALPHA_COLOR_BLEND, target.get(), clip, &position,
				this, &sourceRect, packColour(target->Format, color));
}

// Copies from this image's base level into the given level of the target, converting the format
// and without blending. The position refers to that level, and clip is cut to its size.
void CImage::copyTo(const boost::intrusive_ptr<CImage>& target, const position2d<int>& position,
					const rect<int>& sourceRect, const rect<int>* clip, u32 level)
{
	if (!target || !Data || level > target->MipLevelCount)
		return;
	void* dstData = target->getLevelData(level);
	if (!dstData)
		return;
	const dimension2d<int> dim = target->getDimension(level);
	const rect<int> bounds(0, 0, dim.Width, dim.Height);
	rect<int> c = clip ? *clip : bounds;
	c.clipAgainst(bounds);
	rect<int> src = sourceRect;
	src.clipAgainst(imageRect(this));
	s64 x = position.X, y = position.Y;
	if (x > c.LowerRightCorner.X || y > c.LowerRightCorner.Y)
		return;
	// Moves the start into the clip rectangle and skips as many source pixels: x = -3 with the
	// clip at 0 starts at source column 3.
	if (x < c.UpperLeftCorner.X)
	{
		src.UpperLeftCorner.X += int(c.UpperLeftCorner.X - x);
		x = c.UpperLeftCorner.X;
	}
	if (y < c.UpperLeftCorner.Y)
	{
		src.UpperLeftCorner.Y += int(c.UpperLeftCorner.Y - y);
		y = c.UpperLeftCorner.Y;
	}
	// Measured after the left and top cuts, since those have changed both x and the width. With x
	// = 6, width 8 and the clip ending at 10, four columns are dropped.
	const s64 overX = x + src.getWidth() - c.LowerRightCorner.X;
	if (overX > 0)
		src.LowerRightCorner.X -= int(overX);
	const s64 overY = y + src.getHeight() - c.LowerRightCorner.Y;
	if (overY > 0)
		src.LowerRightCorner.Y -= int(overY);
	const int w = src.getWidth(), h = src.getHeight();
	if (w <= 0 || h <= 0)
		return;
	const u32 dstPitch = target->levelPitch(level);
	const u8* from = Data + size_t(src.UpperLeftCorner.Y) * Pitch +
					 size_t(src.UpperLeftCorner.X) * pixel_format::getBytesPerBlock(Format);
	u8* to = static_cast<u8*>(dstData) + size_t(y) * dstPitch +
			 size_t(x) * pixel_format::getBytesPerBlock(target->Format);
	pixel_format::convert(Format, from, Pitch, target->Format, to, dstPitch, u32(w), u32(h), false);
}

void CImage::copyTo(const boost::intrusive_ptr<CImage>& target, const position2d<int>& position, u32 level)
{
	copyTo(target, position, imageRect(this), nullptr, level);
}

// Equal sizes need only a plain copy, and value is then unused. Otherwise value is passed on as
// the target's row pitch in bytes, 0 standing for the computed one. Only the target's base level
// is written.
void CImage::copyToScaling(const boost::intrusive_ptr<CImage>& target, int value)
{
	if (!target)
		return;
	if (target->Size == Size)
	{
		copyTo(target, position2d<int>(0, 0), 0);
		return;
	}
	copyToScaling(target->Data, u32(target->Size.Width), u32(target->Size.Height), target->Format, u32(value), 0);
}

// Takes the same path, since the scaler already averages over the area a pixel covers.
void CImage::copyToScalingBoxFilter(const boost::intrusive_ptr<CImage>& target, int value)
{
	copyToScaling(target, value);
}

// Makes each target pixel the average of the source area it covers, weighted by overlap. The loops
// handle pixels of four separate bytes; other formats go through temporary R8G8B8A8 copies. A
// failed allocation or source conversion returns before the target is touched.
void CImage::copyToScaling(void* target, u32 width, u32 height, E_PIXEL_FORMAT format, u32 pitch, int bias)
{
	if (!width || !height || !target || !Data || Size.Width <= 0 || Size.Height <= 0)
		return;
	if (!pitch)
		pitch = pixel_format::computePitch(format, width);
	if (width == u32(Size.Width) && height == u32(Size.Height) && bias == 0)
	{
		pixel_format::convert(Format, Data, Pitch, format, target, pitch, width, height, false);
		return;
	}
	auto direct = [](E_PIXEL_FORMAT f) {
		// Packed formats are excluded even at 32 bits, because their channels do not each fill one
		// byte.
		return pixel_format::getBitsPerPixel(f) == 32 && !pixel_format::hasFlags(f, EPFF_PACKED);
	};
	const u32 srcW = u32(Size.Width), srcH = u32(Size.Height);
	std::unique_ptr<u8[]> srcCopy, dstCopy;
	const u8* src = Data;
	u32 srcPitch = Pitch;
	E_PIXEL_FORMAT srcFormat = Format;
	if (!direct(Format))
	{
		srcCopy.reset(new (std::nothrow) u8[size_t(srcW) * srcH * 4]);
		if (!srcCopy || !pixel_format::convert(Format, Data, Pitch, EPF_R8G8B8A8, srcCopy.get(), srcW * 4, srcW, srcH,
											   false))
			return;
		src = srcCopy.get();
		srcPitch = srcW * 4;
		srcFormat = EPF_R8G8B8A8;
	}
	u8* dst = static_cast<u8*>(target);
	u32 dstPitch = pitch;
	E_PIXEL_FORMAT dstFormat = format;
	if (!direct(format))
	{
		dstCopy.reset(new (std::nothrow) u8[size_t(width) * height * 4]);
		if (!dstCopy)
			return;
		dst = dstCopy.get();
		dstPitch = width * 4;
		dstFormat = EPF_R8G8B8A8;
	}
	// table[j] tells which source byte feeds target byte j. Entries above 3 cannot index sum, so
	// they fall back to byte 0.
	u8 table[4] = {0, 1, 2, 3};
	pixel_format::computeRelativeSwizzleTable(srcFormat, dstFormat, table);
	for (u8& t : table)
		if (t > 3)
			t = 0;

	const f32 sx = f32(srcW) / f32(width), sy = f32(srcH) / f32(height);
	f32 y1 = 0.f;
	for (u32 y = 0; y < height; ++y)
	{
		const f32 y0 = y1;
		y1 = f32(y + 1) * sy;
		// The small offset keeps a start such as 2.99999, meant as 3, from reaching back to pixel
		// 2.
		const f32 fy0 = std::floor(y0 + 0.0001f);
		u8* out = dst + size_t(y) * dstPitch;
		f32 x1 = 0.f;
		for (u32 x = 0; x < width; ++x)
		{
			const f32 x0 = x1;
			x1 = f32(x + 1) * sx;
			const f32 fx0 = std::floor(x0 + 0.0001f);
			f32 sum[4] = {0.f, 0.f, 0.f, 0.f};
			f32 total = 0.f;
			// Spans are held inside the source: float ends may land a hair beyond its edge.
			for (f32 iy = fy0; iy < y1 && iy < f32(srcH); iy += 1.f)
			{
				const f32 rowWeight = y0 > iy ? iy + 1.f - y0 : (iy + 1.f > y1 ? y1 - iy : 1.f);
				const u8* row = src + size_t(iy) * srcPitch;
				for (f32 ix = fx0; ix < x1 && ix < f32(srcW); ix += 1.f)
				{
					// A pixel cut by the start or end of the span counts by the part covered.
					// Scaling 3 columns to 2 gives spans of 1.5: 10, 20, 30 becomes (10 + 20 *
					// 0.5) / 1.5 = 13.3 and (20 * 0.5 + 30) / 1.5 = 26.7.
					const f32 w = x0 > ix ? rowWeight * (ix + 1.f - x0)
										  : (ix + 1.f > x1 ? rowWeight * (x1 - ix) : rowWeight);
					const u8* p = row + size_t(ix) * 4;
					for (u32 k = 0; k < 4; ++k)
						sum[k] += f32(p[k]) * w;
					total += w;
				}
			}
			for (u32 j = 0; j < 4; ++j)
			{
				// The bias is added before the division, so it shifts a channel by bias / total. A
				// total of 0 would divide by zero and gives 0 instead.
				f32 v = total > 0.f ? (f32(bias) + sum[table[j]]) / total : 0.f;
				// Holds the value where the cast to s64 is defined; the cast then cuts the
				// fraction, so 26.7 is stored as 26.
				v = v < -1e9f ? -1e9f : v > 1e9f ? 1e9f : v;
				out[size_t(x) * 4 + j] = u8(s64(v));
			}
		}
	}
	// Only now does a target that needed a temporary copy receive its pixels, in its own format
	// and pitch.
	if (dstCopy)
		pixel_format::convert(EPF_R8G8B8A8, dstCopy.get(), width * 4, format, target, pitch, width, height, false);
}

} // namespace video
} // namespace pelune
