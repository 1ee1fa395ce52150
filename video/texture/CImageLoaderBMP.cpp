/*
 * Decodes BMP files of 1 to 32 bits per pixel into a new CImage. loadImage checks the header
 * fields first, then reads the words between the header and the pixels, which serve as palette or
 * as channel masks, and then the pixel data. Run-length data is expanded into ordinary padded
 * rows, so the later steps see a single layout. Up to 8 bits the indices go through a palette into
 * a 16-bit image; deeper pixels are converted directly. The first read starts at the file's
 * current position, so the caller must hand the file over at its beginning.
 */
#include "video/texture/CImageLoaderBMP.h"

#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/ProcessBuffer.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{

const u32 HeaderSize = 54;

// Holds decoded values, not the file's layout: the fields are picked from fixed offsets by
// readHeader.
struct SBMPHeader
{
	u16 Id;
	u32 DataOffset;
	u32 InfoSize;
	s32 Width;
	s32 Height;
	u16 Bits;
	u32 Compression;
	u32 DataSize;
};

void readHeader(const u8* b, SBMPHeader& h)
{
	h.Id = core::readLE16(b);
	h.DataOffset = core::readLE32(b + 10);
	h.InfoSize = core::readLE32(b + 14);
	h.Width = core::readLES32(b + 18);
	h.Height = core::readLES32(b + 22);
	h.Bits = core::readLE16(b + 28);
	h.Compression = core::readLE32(b + 30);
	h.DataSize = core::readLE32(b + 34);
}

// Writes one pixel index into a decoded row set; pixels outside the picture are dropped.
inline void putIndex(u8* out, u32 pitch, u32 width, u32 height, u32 x, u32 y, u8 value, bool nibbles)
{
	if (x >= width || y >= height)
		return;
	u8* row = out + size_t(y) * pitch;
	// Two pixels share a byte, the even x in the high half: x = 5 changes only the low half of
	// byte 2.
	if (!nibbles)
		row[x] = value;
	else if (x & 1)
		row[x >> 1] = u8((row[x >> 1] & 0xF0) | (value & 0x0F));
	else
		row[x >> 1] = u8((row[x >> 1] & 0x0F) | (value << 4));
}

// Expands RLE8 / RLE4 data into rows of pitch bytes. Stops at the end-of-bitmap escape,
// the end of the input or the end of the output.
void decodeRLE(const u8* in, size_t inSize, u8* out, u32 pitch, u32 width, u32 height, bool nibbles)
{
	size_t p = 0;
	u32 x = 0, y = 0;
	// Codes come in pairs of bytes, so a lone last byte ends the decoding.
	while (p + 1 < inSize && y < height)
	{
		const u8 n = in[p];
		const u8 v = in[p + 1];
		p += 2;
		// A run repeats v n times. With nibbles its two halves alternate: 05 3A writes 3, A, 3, A,
		// 3.
		if (n)
		{
			for (u32 i = 0; i < n; ++i, ++x)
				putIndex(out, pitch, width, height, x, y, nibbles ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v, nibbles);
			continue;
		}
		if (v == 0)
		{
			x = 0;
			++y;
		}
		else if (v == 1)
			return;
		else if (v == 2)
		{
			// The two bytes move the position right and on by whole rows. Pixels skipped this way
			// keep the value the output buffer had before.
			if (p + 1 >= inSize)
				return;
			x += in[p];
			y += in[p + 1];
			p += 2;
		}
		else
		{
			// Literal pixels are padded to an even byte count: v = 5 with nibbles takes 3 bytes
			// plus 1 of padding, so p moves by 4.
			const size_t bytes = nibbles ? (size_t(v) + 1) / 2 : v;
			for (u32 i = 0; i < v; ++i, ++x)
			{
				const size_t at = p + (nibbles ? i / 2 : i);
				if (at >= inSize)
					return;
				const u8 b = in[at];
				putIndex(out, pitch, width, height, x, y, nibbles ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b, nibbles);
			}
			p += bytes + (bytes & 1);
		}
	}
}

} // namespace

bool CImageLoaderBMP::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".bmp", ".BMP");
}

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 id[2];
	return file && file->read(id, 2) == 2 && id[0] == 'B' && id[1] == 'M';
}

boost::intrusive_ptr<CImage> CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const char* name = file->getFileName();
	u8 raw[HeaderSize];
	if (file->read(raw, HeaderSize) != s32(HeaderSize))
	{
		os::Printer::log("BMP header truncated", name, ELL_ERROR);
		return nullptr;
	}
	SBMPHeader h;
	readHeader(raw, h);
	// The letters B and M read as a little-endian word.
	if (h.Id != 0x4D42)
		return nullptr;
	if (h.Compression > 3)
	{
		os::Printer::log("Compression mode not supported.", ELL_ERROR);
		return nullptr;
	}
	// Modes 1 and 2 are RLE8 and RLE4, and mode 3 supplies channel masks; each is tied to its bit
	// depths below.
	const bool rle = h.Compression == 1 || h.Compression == 2;
	if ((h.Compression == 1 && h.Bits != 8) || (h.Compression == 2 && h.Bits != 4) ||
		(h.Compression == 3 && h.Bits != 16 && h.Bits != 32))
	{
		os::Printer::log("BMP compression does not match its bit depth", name, ELL_ERROR);
		return nullptr;
	}
	if (h.Bits != 1 && h.Bits != 4 && h.Bits != 8 && h.Bits != 16 && h.Bits != 24 && h.Bits != 32)
		return nullptr;

	// Rows are stored bottom-up; a negative height stores them top-down.
	const bool topDown = h.Height < 0;
	// A negative width becomes 0 and is refused below with the empty pictures.
	const u64 width = h.Width > 0 ? u64(h.Width) : 0;
	// Widened before the sign change, because the lowest s32 value has no positive counterpart in
	// 32 bits.
	const u64 height = h.Height < 0 ? u64(-s64(h.Height)) : u64(h.Height);
	const long fileSize = file->getSize();
	if (!width || !height || (topDown && rle) || width * height > image_codec::MaxDecodedPixels)
	{
		os::Printer::log("BMP size not supported", name, ELL_ERROR);
		return nullptr;
	}
	if (h.DataOffset < HeaderSize || long(h.DataOffset) > fileSize)
	{
		os::Printer::log("BMP data offset outside the file", name, ELL_ERROR);
		return nullptr;
	}

	core::SScopedEnableProcessBufferHeapExcess excess(true);

	// Palette table: u32 words between the block and the data. Bit-field masks start right
	// after the block (inside a V4/V5 information header too); palette entries follow the
	// whole information header.
	const u32 wordCount = (h.DataOffset - HeaderSize) / 4;
	core::SScopedProcessArray<u32> words;
	if (wordCount)
	{
		// Continues right after the 54-byte block, so words[0] is the word at offset 54.
		if (!words.allocate(wordCount) || file->read(words.get(), wordCount * 4) != s32(wordCount * 4))
		{
			os::Printer::log("BMP palette truncated", name, ELL_ERROR);
			return nullptr;
		}
	}
	u32 paletteStart = 0;
	// A 108-byte information header has 68 bytes beyond the first 40, so its palette starts at
	// word 17.
	if (h.InfoSize > 40 && h.Bits <= 8)
		paletteStart = (h.InfoSize - 40) / 4;
	const u32 paletteWords = wordCount > paletteStart ? wordCount - paletteStart : 0;

	// Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and get a pitch of 16.
	const u32 pitch = u32(((width * h.Bits + 7) / 8 + 3) & ~u64(3));
	const u64 needed = u64(pitch) * height;

	u64 dataSize = (u64(h.DataSize) + 3) & ~u64(3);
	const u64 available = u64(fileSize - long(h.DataOffset));
	// A size of zero, or one that runs past the end of the file, is replaced by all that follows
	// the data offset.
	if (dataSize == 0 || dataSize > available)
		dataSize = available;
	// The size of run-length data says nothing about the picture's size, so only plain rows are
	// measured here.
	if (!rle && dataSize < needed)
	{
		os::Printer::log("BMP pixel data truncated", name, ELL_ERROR);
		return nullptr;
	}
	if (!file->seek(h.DataOffset))
		return nullptr;
	std::vector<u8> data(size_t((dataSize + 3) & ~u64(3)), 0);
	const s32 got = file->read(data.data(), u32(dataSize));
	if (got < 0 || u64(got) < dataSize)
	{
		os::Printer::log("BMP pixel data truncated", name, ELL_ERROR);
		return nullptr;
	}
	if (rle)
	{
		// Zero-filled, so pixels the run-length data never reaches show palette entry 0.
		std::vector<u8> expanded(size_t((needed + 3) & ~u64(3)), 0);
		decodeRLE(data.data(), size_t(dataSize), expanded.data(), pitch, u32(width), u32(height),
				  h.Compression == 2);
		data.swap(expanded);
	}

	const core::dimension2d<int> size{int(width), int(height)};
	const bool flip = !topDown;
	const u8* src = data.data();
	boost::intrusive_ptr<CImage> image;

	if (h.Bits <= 8)
	{
		const u32 entries = 1u << h.Bits;
		core::SScopedProcessArray<u16> palette;
		if (!palette.allocate(entries))
			return nullptr;
		// Indices past the file's palette get opaque black; a 1-bit file without a
		// palette is black and white.
		core::SScopedProcessArray<u32> bgra;
		if (!bgra.allocate(entries))
			return nullptr;
		for (u32 i = 0; i < entries; ++i)
		{
			u32 e = h.Bits == 1 && i == 1 ? 0xFFFFFFu : 0;
			if (i < paletteWords)
				e = words[paletteStart + i];
			// The fourth byte of a palette entry is not used as alpha; every colour becomes
			// opaque.
			e |= 0xFF000000u;
			u8* b = reinterpret_cast<u8*>(&bgra[i]);
			core::writeLE32(b, e);
		}
		// The palette is converted as a picture one row high, so each pixel later needs only a
		// lookup.
		pixel_format::convert(EPF_B8G8R8A8, bgra.get(), 0, EPF_R5G5B5A1, palette.get(), 0, entries, 1, false);
		image = boost::intrusive_ptr<CImage>(new CImage(EPF_R5G5B5A1, size));
		if (!pixel_format::unpackPalettized(src, pitch, u8(h.Bits), EPF_R5G5B5A1, palette.get(), image->getData(),
											image->getPitch(), u32(width), u32(height), flip))
			return nullptr;
		return image;
	}

	E_PIXEL_FORMAT srcFormat = EPF_UNKNOWN;
	E_PIXEL_FORMAT imgFormat = EPF_UNKNOWN;
	if (h.Bits == 24)
	{
		srcFormat = EPF_B8G8R8;
		imgFormat = EPF_R8G8B8;
	}
	else
	{
		u32 alphaMask = 0;
		bool forceOpaque = false;
		if (h.Compression == 3)
		{
			if (wordCount < 3)
			{
				os::Printer::log("BMP format not supported", ELL_ERROR);
				return nullptr;
			}
			const u32 r = words[0], g = words[1], b = words[2];
			// The bits no colour claims count as alpha: masks 7C00, 03E0 and 001F leave 8000 in a
			// 16-bit pixel.
			alphaMask = ~(r | g | b);
			if (h.Bits == 16)
				alphaMask &= 0xFFFF;
			srcFormat = pixel_format::getFormat(r, g, b, alphaMask);
			if (srcFormat == EPF_UNKNOWN || pixel_format::getBitsPerPixel(srcFormat) != h.Bits ||
				pixel_format::isCompressed(srcFormat))
			{
				os::Printer::log("BMP format not supported", ELL_ERROR);
				return nullptr;
			}
			// The 40- and 52-byte information headers carry no alpha mask.
			const bool fileAlphaMask = h.InfoSize >= 56 && wordCount >= 4;
			// Spare bits in 16-bit pixels are trusted as alpha only if the file's own alpha mask
			// names exactly these bits. In 32-bit pixels they are overridden only if the file
			// gives a different mask.
			if (h.Bits == 16)
				forceOpaque = alphaMask != 0 && (!fileAlphaMask || words[3] != alphaMask);
			else
				forceOpaque = alphaMask != 0 && fileAlphaMask && words[3] != alphaMask;
		}
		else if (h.Bits == 16)
		{
			srcFormat = EPF_A1R5G5B5;
			alphaMask = 0x8000;
			forceOpaque = true;
		}
		else
			srcFormat = EPF_B8G8R8A8;
		// The two 16-bit layouts with alpha on top change to their alpha-last counterparts; other
		// formats stay as they are.
		imgFormat = srcFormat == EPF_A1R5G5B5 ? EPF_R5G5B5A1 : srcFormat == EPF_A4R4G4B4 ? EPF_R4G4B4A4 : srcFormat;
		if (forceOpaque)
		{
			// Sets the alpha bits in the local copy of the rows, before the conversion below reads
			// them.
			u8* p = data.data();
			const u32 bpp = h.Bits / 8;
			for (u64 y = 0; y < height; ++y)
			{
				u8* row = p + y * pitch;
				for (u64 x = 0; x < width; ++x)
				{
					u8* px = row + x * bpp;
					if (bpp == 2)
						core::writeLE16(px, u16(core::readLE16(px) | alphaMask));
					else
						core::writeLE32(px, core::readLE32(px) | alphaMask);
				}
			}
		}
	}
	image = boost::intrusive_ptr<CImage>(new CImage(imgFormat, size));
	// Also reverses the row order for bottom-up files, so the image starts with the top row.
	if (!pixel_format::convert(srcFormat, src, pitch, imgFormat, image->getData(), image->getPitch(), u32(width),
							   u32(height), flip))
	{
		os::Printer::log("BMP format not supported", ELL_ERROR);
		return nullptr;
	}
	return image;
}

IImageLoader* createImageLoaderBMP() { return new CImageLoaderBMP(); }

} // namespace video
} // namespace pelune
