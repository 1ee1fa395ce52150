/*
 * Turns JPEG data into RGB or RGBA images by pulling rows from a decoder. The readers that create
 * their own decoder also delete it, and they return null when the factory gives none, which it
 * does here. The caller owns the returned image.
 */
#include "swfrt/base/jpeg_readers.h"

#include "swfrt/base/array.h"
#include "swfrt/base/image.h"
#include "swfrt/base/jpeg_input.h"
#include "swfrt/base/jpeg_output.h"
#include "swfrt/base/kx_file.h"

namespace swfrt
{

namespace jpeg
{

input* input::create(kx_file*)
{
	return nullptr;
}

input* input::create_swf_jpeg2_header_only(kx_file*)
{
	return nullptr;
}

output* output::create(kx_file*, int, int, int)
{
	return nullptr;
}

} // namespace jpeg

namespace
{

image_rgb* read_rows(jpeg::input* decoder)
{
	image_rgb* image = create_rgb(decoder->get_width(), decoder->get_height());
	if (!image)
		return nullptr;
	// Rows are decoded straight into the image, whose pitch may exceed the width x 3 bytes
	// written; the padding stays unset.
	for (int y = 0; y < image->m_height; ++y)
		decoder->read_scanline(scanline(image, y));
	return image;
}

} // namespace

image_rgb* read_jpeg(kx_file* in)
{
	jpeg::input* decoder = jpeg::input::create(in);
	if (!decoder)
		return nullptr;
	image_rgb* image = read_rows(decoder);
	delete decoder;
	return image;
}

image_rgb* read_jpeg(const char* path)
{
	kx_file in(path, "rb");
	if (in.get_error() != kx_file::KX_FILE_NO_ERROR)
		return nullptr;
	return read_jpeg(&in);
}

image_rgb* read_swf_jpeg2(kx_file* in)
{
	return read_jpeg(in);
}

image_rgb* read_swf_jpeg2_with_tables(jpeg::input* decoder)
{
	// The decoder stays the caller's: it is started and finished here but not deleted, and
	// finished even when no image could be created.
	decoder->start_image();
	image_rgb* image = read_rows(decoder);
	decoder->finish_image();
	return image;
}

image_rgba* read_swf_jpeg3(kx_file* in)
{
	jpeg::input* decoder = jpeg::input::create(in);
	if (!decoder)
		return nullptr;
	image_rgba* image = create_rgba(decoder->get_width(), decoder->get_height());
	array<uint8_t> row;
	// The decoder delivers three bytes a pixel while the image holds four, so each row passes
	// through this buffer and gets an opaque alpha.
	if (image && !row.resize(3 * image->m_width))
	{
		delete image;
		image = nullptr;
	}
	for (int y = 0; image && y < image->m_height; ++y)
	{
		decoder->read_scanline(row.begin());
		for (int x = 0; x < image->m_width; ++x)
			image->set_pixel(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
	}
	delete decoder;
	return image;
}

} // namespace swfrt
