/*
 * Decodes PNG files to 8-bit RGB or RGBA through libpng. loadImage checks the signature, sets up
 * libpng's two structs, and asks for conversions that bring each colour type and depth to one of
 * the two formats. Rows are then decoded straight into the CImage's own memory, with
 * user_read_data_fcn feeding bytes from the file. From setjmp on, a failure goes through png_error
 * to a single cleanup branch.
 */
#include "video/texture/CImageLoaderPNG.h"

#include <csetjmp>

#include <png.h>

#include "core/MemoryHooks.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/ImageCodecHelpers.h"
#include "video/texture/PngCodecHelpers.h"

namespace pelune
{
namespace video
{

namespace
{

// libpng expects exactly length bytes, so a short read is an error too; png_error does not return.
void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
	io::IReadFile* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
	const s32 got = file->read(data, u32(length));
	if (got < 0 || png_size_t(got) != length)
		png_error(png, "Read Error");
}

} // namespace

bool CImageLoaderPng::isALoadableFileExtension(const char* fileName) const
{
	static const char* const exts[] = {".png", ".PNG"};
	return image_codec::lastExtensionIs(fileName, exts, 2);
}

// Moves the file on by 8 bytes. loadImage reads the signature itself, so the file must be back at
// the start before it runs.
bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file)
		return false;
	png_byte sig[8];
	return file->read(sig, 8) == 8 && png_sig_cmp(sig, 0, 8) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderPng::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const char* name = file->getFileName();
	png_byte sig[8];
	if (file->read(sig, 8) != 8)
	{
		os::Printer::log("LOAD PNG: can't read file\n", name, ELL_ERROR);
		return nullptr;
	}
	if (png_sig_cmp(sig, 0, 8))
	{
		os::Printer::log("LOAD PNG: not really a png\n", name, ELL_ERROR);
		return nullptr;
	}
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, image_codec::png_cpexcept_error, nullptr);
	if (!png)
	{
		os::Printer::log("LOAD PNG: Internal PNG create read struct failure\n", name, ELL_ERROR);
		return nullptr;
	}
	png_infop info = png_create_info_struct(png);
	if (!info)
	{
		os::Printer::log("LOAD PNG: Internal PNG create info struct failure\n", name, ELL_ERROR);
		png_destroy_read_struct(&png, nullptr, nullptr);
		return nullptr;
	}

	// Changed after setjmp: volatile so a longjmp back sees their current values.
	CImage* volatile image = nullptr;
	png_bytep* volatile rows = nullptr;
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		delete[] rows;
		delete image; // never adopted: its count is still 0
		return nullptr;
	}

	png_set_read_fn(png, file, user_read_data_fcn);
	// The 8 signature bytes are already consumed; without this libpng would look for them again
	// and fail.
	png_set_sig_bytes(png, 8);
	png_read_info(png, info);
	png_uint_32 width, height;
	int bitDepth, colorType;
	png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
	if (u64(width) * height > image_codec::MaxDecodedPixels)
		png_error(png, "image too large");

	// These tests use the type and depth stored in the file. A 4-bit palette image takes both the
	// palette and the packing call; 2-bit grey is scaled to 8 bits, then widened to RGB.
	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(png);
	if (bitDepth < 8)
	{
		if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			png_set_expand_gray_1_2_4_to_8(png);
		else
			png_set_packing(png);
	}
	// Transparency given as a tRNS chunk becomes a real alpha channel, so even a palette image can
	// end up as RGBA.
	if (png_get_valid(png, info, PNG_INFO_tRNS))
		png_set_tRNS_to_alpha(png);
	if (bitDepth == 16)
		png_set_strip_16(png);
	if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		png_set_gray_to_rgb(png);

	png_read_update_info(png, info);
	// Asked again because the conversions changed the answer: grey with alpha now reports
	// RGB_ALPHA, and the format choice below relies on that.
	png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
	const E_PIXEL_FORMAT format = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? EPF_R8G8B8A8 : EPF_R8G8B8;
	image = new (memory::EMH_DEFAULT) CImage(format, core::dimension2d<int>{int(width), int(height)});
	if (!image || !image->getData())
	{
		os::Printer::log("LOAD PNG: Internal PNG create image struct failure\n", name, ELL_ERROR);
		png_error(png, "out of memory");
	}
	// libpng writes rowbytes per row while the row pointers are one pitch apart. An RGB image 5
	// pixels wide gives 15 bytes, so the pitch must be 15 as well.
	if (png_get_rowbytes(png, info) != image->getPitch())
		png_error(png, "unexpected row size");
	rows = new (std::nothrow) png_bytep[height];
	if (!rows)
	{
		os::Printer::log("LOAD PNG: Internal PNG create row pointers failure\n", name, ELL_ERROR);
		png_error(png, "out of memory");
	}
	u8* pixels = static_cast<u8*>(image->getData());
	for (png_uint_32 i = 0; i < height; ++i)
		rows[i] = pixels + size_t(i) * image->getPitch();

	// All row pointers are needed at once, since an interlaced image is filled in several passes
	// over the rows.
	png_read_image(png, rows);
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);
	delete[] rows;
	return boost::intrusive_ptr<CImage>(image);
}

IImageLoader* createImageLoaderPNG() { return new CImageLoaderPng(); }

} // namespace video
} // namespace pelune
