/*
 * Compresses a CImage to JPEG with libjpeg, one row at a time. Each row is converted to RGB in a
 * process buffer and handed to the library, whose output passes through a small buffer into the
 * IWriteFile. Errors raised in the library or in the callbacks are logged, then jump back into
 * writeJPEGFile, which frees everything and returns false.
 */
#include "video/texture/CImageWriterJPG.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "core/ProcessBuffer.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{
namespace jpegwriter {

const u32 OutputBufferSize = 4096;

// Pub has to stay the first member: libjpeg knows only the address of Pub, and the callbacks cast
// it back to the whole structure.
struct SDestination
{
	jpeg_destination_mgr Pub;
	io::IWriteFile* File;
	JOCTET Buffer[OutputBufferSize];
};

// Pub comes first here too, so that error_exit can get from cinfo->err to the jump buffer.
struct SErrorManager
{
	jpeg_error_mgr Pub;
	jmp_buf SetjmpBuffer;
};

void jpeg_init_destination(j_compress_ptr cinfo)
{
	SDestination* dest = reinterpret_cast<SDestination*>(cinfo->dest);
	dest->Pub.next_output_byte = dest->Buffer;
	dest->Pub.free_in_buffer = OutputBufferSize;
}

// Called when the buffer has run full, so the whole of it is written and then offered again from
// the start. ERREXIT does not return.
boolean jpeg_empty_output_buffer(j_compress_ptr cinfo)
{
	SDestination* dest = reinterpret_cast<SDestination*>(cinfo->dest);
	if (dest->File->write(dest->Buffer, OutputBufferSize) != s32(OutputBufferSize))
		ERREXIT(cinfo, JERR_FILE_WRITE);
	dest->Pub.next_output_byte = dest->Buffer;
	dest->Pub.free_in_buffer = OutputBufferSize;
	return TRUE;
}

// Writes what is left at the end: with 1096 bytes still free, 4096 - 1096 = 3000 bytes go out. An
// empty buffer writes nothing.
void jpeg_term_destination(j_compress_ptr cinfo)
{
	SDestination* dest = reinterpret_cast<SDestination*>(cinfo->dest);
	const u32 count = u32(OutputBufferSize - dest->Pub.free_in_buffer);
	if (count && dest->File->write(dest->Buffer, count) != s32(count))
		ERREXIT(cinfo, JERR_FILE_WRITE);
}

void output_message(j_common_ptr cinfo)
{
	char text[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200];
	(*cinfo->err->format_message)(cinfo, text);
	os::Printer::log("JPEG FATAL ERROR", text, ELL_ERROR);
}

// The library's own error exit ends the process: jump back to the writer instead.
void error_exit(j_common_ptr cinfo)
{
	(*cinfo->err->output_message)(cinfo);
	longjmp(reinterpret_cast<SErrorManager*>(cinfo->err)->SetjmpBuffer, 1);
}

} // namespace jpegwriter

} // namespace

bool CImageWriterJPG::isAWriteableFileExtension(const char* fileName) const
{
	// Only the text from the last dot on counts, and it must match entirely. Mixed case such as
	// ".Jpg" is not accepted.
	const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
	if (!dot)
		return false;
	return !std::strcmp(dot, ".jpg") || !std::strcmp(dot, ".jpeg") || !std::strcmp(dot, ".JPG") ||
		   !std::strcmp(dot, ".JPEG");
}

bool CImageWriterJPG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 param) const
{
	return writeJPEGFile(file, image, param);
}

bool CImageWriterJPG::writeJPEGFile(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image, u32 quality)
{
	if (!file || !image || !image->getData() || pixel_format::isCompressed(image->getPixelFormat()))
		return false;
	const u32 width = u32(image->getDimension().Width), height = u32(image->getDimension().Height);
	if (!width || !height || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
		return false;

	core::SScopedEnableProcessBufferHeapExcess excess(true);
	jpeg_compress_struct cinfo;
	jpegwriter::SErrorManager jerr;
	// This fills in all the default handlers, so the two replacements must be set after it.
	cinfo.err = jpeg_std_error(&jerr.Pub);
	jerr.Pub.error_exit = jpegwriter::error_exit;
	jerr.Pub.output_message = jpegwriter::output_message;

	// Changed after setjmp: volatile so the failure path sees its current value.
	u8* volatile row = nullptr;
	// Must be armed before the first library call that can fail. A later error returns here with a
	// non-zero value, and row is still null if it had not been allocated by then.
	if (setjmp(jerr.SetjmpBuffer))
	{
		jpeg_destroy_compress(&cinfo);
		if (row)
			core::releaseProcessBuffer(row);
		return false;
	}
	jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
	// The permanent pool belongs to cinfo, so jpeg_destroy_compress frees the destination as well.
	if (!cinfo.dest)
		cinfo.dest = static_cast<jpeg_destination_mgr*>(
			(*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(jpegwriter::SDestination)));
	jpegwriter::SDestination* dest = reinterpret_cast<jpegwriter::SDestination*>(cinfo.dest);
	dest->Pub.init_destination = jpegwriter::jpeg_init_destination;
	dest->Pub.empty_output_buffer = jpegwriter::jpeg_empty_output_buffer;
	dest->Pub.term_destination = jpegwriter::jpeg_term_destination;
	dest->File = file;

	cinfo.image_width = width;
	cinfo.image_height = height;
	cinfo.input_components = 3;
	cinfo.in_color_space = JCS_RGB;
	// The defaults depend on in_color_space, so the input description has to be set first and the
	// quality after.
	jpeg_set_defaults(&cinfo);
	// Quality 0 becomes 75 and 250 becomes 100. TRUE keeps the quantisation tables within the
	// baseline range.
	jpeg_set_quality(&cinfo, int(quality ? (quality > 100 ? 100 : quality) : 75), TRUE);
	jpeg_start_compress(&cinfo, TRUE);

	row = static_cast<u8*>(core::allocProcessBuffer(size_t(width) * 3));
	if (!row)
	{
		jpeg_destroy_compress(&cinfo);
		return false;
	}
	const E_PIXEL_FORMAT format = image->getPixelFormat();
	const u8* src = static_cast<const u8*>(image->getData());
	// jpeg_write_scanlines advances next_scanline, which ends the loop.
	while (cinfo.next_scanline < cinfo.image_height)
	{
		// A failed conversion takes the same way out as a library error, so the setjmp branch
		// releases row.
		if (!pixel_format::convert(format, src, image->getPitch(), EPF_R8G8B8, row, width * 3, width, 1, false))
			ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
		JSAMPROW rows[1] = {row};
		jpeg_write_scanlines(&cinfo, rows, 1);
		src += image->getPitch();
	}
	// Finishing writes the remaining bytes through jpeg_term_destination and can still fail.
	// Therefore row is released only afterwards; releasing it earlier would let the error branch
	// release it twice.
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	core::releaseProcessBuffer(row);
	return true;
}

IImageWriter* createImageWriterJPG() { return new CImageWriterJPG(); }

} // namespace video
} // namespace pelune
