/*
 * Writes a CImage as PNG through libpng. Packed pixels are first expanded into a temporary 8-bit
 * buffer; other layouts are passed on where they lie, with a libpng transform to reorder them
 * where needed. libpng sends its output through a callback to the IWriteFile. Once setjmp is
 * armed, an error in libpng, the callback or the conversion ends in one branch that frees
 * everything and returns false.
 */
#include "video/texture/CImageWriterPNG.h"

#include <csetjmp>
#include <new>

#include <png.h>

#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PngCodecHelpers.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{

// The file is the pointer given to png_set_write_fn. A short write is an error too, and png_error
// does not return, so libpng never carries on after lost bytes.
void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
	io::IWriteFile* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
	const s32 written = file->write(data, u32(length));
	if (written < 0 || png_size_t(written) != length)
		png_error(png, "Write Error");
}

} // namespace

bool CImageWriterPNG::isAWriteableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".png", ".PNG");
}

bool CImageWriterPNG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32) const
{
	if (!file || !image || !image->getData())
		return false;
	const char* name = file->getFileName();
	E_PIXEL_FORMAT format = image->getPixelFormat();
	// A8 has no PNG layout: refused like the other classes.
	if (pixel_format::hasFlags(format, EPFF_FLOAT | EPFF_COMPRESSED | EPFF_DEPTH | EPFF_STENCIL) ||
		format == EPF_A8 || format >= EPF_UNKNOWN)
	{
		os::Printer::log("PGNWriter: can only handle fixed bit width RGB/L+A formats", ELL_ERROR);
		return false;
	}

	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, image_codec::png_cpexcept_error, nullptr);
	if (!png)
	{
		os::Printer::log("PNGWriter: Internal PNG create write struct failure\n", name, ELL_ERROR);
		return false;
	}
	png_infop info = png_create_info_struct(png);
	if (!info)
	{
		os::Printer::log("PNGWriter: Internal PNG create info struct failure\n", name, ELL_ERROR);
		png_destroy_write_struct(&png, nullptr);
		return false;
	}

	// Changed after setjmp: volatile so a longjmp back sees their current values.
	u8* volatile converted = nullptr;
	png_bytep* volatile rows = nullptr;
	// Errors from here on come back to this branch. Buffers not yet allocated are null, which
	// delete[] accepts.
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		delete[] rows;
		delete[] converted;
		return false;
	}
	png_set_write_fn(png, file, user_write_data_fcn, nullptr);

	const u32 width = u32(image->getDimension().Width), height = u32(image->getDimension().Height);
	const u8* source = static_cast<const u8*>(image->getData());
	u32 pitch = image->getPitch();
	// After this block format, source and pitch describe the expanded copy, so the rest of the
	// method need not know which case applied.
	if (pixel_format::hasFlags(format, EPFF_PACKED))
	{
		const E_PIXEL_FORMAT target = pixel_format::hasFlags(format, EPFF_ALPHA) ? EPF_R8G8B8A8 : EPF_R8G8B8;
		const u32 targetPitch = pixel_format::computePitch(target, width);
		// The extra byte keeps the allocation from having size zero.
		converted = new (std::nothrow) u8[size_t(targetPitch) * height + 1];
		if (!converted)
		{
			os::Printer::log("PNGWriter: Internal PNG create image failure\n", name, ELL_ERROR);
			png_destroy_write_struct(&png, &info);
			return false;
		}
		// png_error jumps to the setjmp branch, which frees converted.
		if (!pixel_format::convert(format, source, pitch, target, converted, targetPitch, width, height, false))
			png_error(png, "conversion failed");
		format = target;
		source = converted;
		pitch = targetPitch;
	}

	const bool alpha = pixel_format::hasFlags(format, EPFF_ALPHA);
	const bool luminance = pixel_format::hasFlags(format, EPFF_LUMINANCE);
	// The two flags select the colour type: A8L8, for instance, has both and becomes grey with
	// alpha.
	const int colorType = alpha && luminance ? PNG_COLOR_TYPE_GRAY_ALPHA
						  : alpha			 ? PNG_COLOR_TYPE_RGB_ALPHA
						  : luminance		 ? PNG_COLOR_TYPE_GRAY
											 : PNG_COLOR_TYPE_RGB;
	// L16 alone is written with 16 bits per channel.
	png_set_IHDR(png, info, width, height, format == EPF_L16 ? 16 : 8, colorType, PNG_INTERLACE_NONE,
				 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

	rows = new (std::nothrow) png_bytep[height ? height : 1];
	if (!rows)
	{
		os::Printer::log("PNGWriter: Internal PNG create row pointers failure\n", name, ELL_ERROR);
		png_destroy_write_struct(&png, &info);
		delete[] converted;
		return false;
	}
	// The row pointers refer to the pixels without copying them, so the image or the expanded copy
	// must live until png_write_png has returned.
	for (u32 i = 0; i < height; ++i)
		rows[i] = const_cast<png_bytep>(source + size_t(i) * pitch);

	// Memory layouts PNG does not share are matched by libpng's write transforms; L16 is
	// little-endian in memory and big-endian in PNG.
	int transforms = PNG_TRANSFORM_IDENTITY;
	// PNG wants R, G, B, A. A8R8G8B8 needs only its alpha moved from front to back, while A8B8G8R8
	// needs that and red and blue exchanged. Expanded packed images already have the right order
	// and take the default.
	switch (format)
	{
	case EPF_A8R8G8B8:
	case EPF_A8L8: transforms = PNG_TRANSFORM_SWAP_ALPHA; break;
	case EPF_B8G8R8A8:
	case EPF_B8G8R8: transforms = PNG_TRANSFORM_BGR; break;
	case EPF_A8B8G8R8: transforms = PNG_TRANSFORM_SWAP_ALPHA | PNG_TRANSFORM_BGR; break;
	case EPF_L16: transforms = PNG_TRANSFORM_SWAP_ENDIAN; break;
	default: break;
	}
	png_set_rows(png, info, rows);
	// Writes header, rows and end in one go. Reaching the next line means that no error was
	// raised.
	png_write_png(png, info, transforms, nullptr);
	png_destroy_write_struct(&png, &info);
	delete[] rows;
	delete[] converted;
	return true;
}

IImageWriter* createImageWriterPNG() { return new CImageWriterPNG(); }

} // namespace video
} // namespace pelune
