/*
 * Decodes a JPEG held wholly in memory to packed 8-bit RGB. loadImage reads the rest of the file
 * into a buffer, points a libjpeg source at it and pulls rows into the block that the CImage is
 * built on. libjpeg calls back into SCallbacks: the source functions supply bytes or a made-up end
 * marker, and the error functions log and then jump to the cleanup branch in loadImage. FakedEnd
 * tells the row loop that the input ran out.
 */
#include "video/texture/CImageLoaderJPG.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "core/io/IReadFile.h"
#include "core/os.h"
#include "video/texture/ImageCodecHelpers.h"

namespace pelune
{
namespace video
{

namespace
{

// Pub must stay the first member: error_exit casts libjpeg's jpeg_error_mgr pointer back to this
// struct to reach the jump buffer.
struct SErrorManager
{
	jpeg_error_mgr Pub;
	jmp_buf SetjmpBuffer;
};

// Pub comes first here too, for the cast in fill_input_buffer.
struct SSource
{
	jpeg_source_mgr Pub;
	bool FakedEnd;
};

const JOCTET FakeEOI[2] = {0xFF, JPEG_EOI};

} // namespace

struct CImageLoaderJPG::SCallbacks
{
	static void init_source(j_decompress_ptr) {}

	// The whole file is in the buffer already: past its end, hand out an end-of-image
	// marker so that the decoder stops instead of waiting for more.
	static boolean fill_input_buffer(j_decompress_ptr cinfo)
	{
		SSource* src = reinterpret_cast<SSource*>(cinfo->src);
		src->FakedEnd = true;
		src->Pub.next_input_byte = FakeEOI;
		src->Pub.bytes_in_buffer = 2;
		return TRUE;
	}

	// With 10 bytes left, skipping 12 goes straight to the fake marker; skipping 10 leaves 0, and
	// the next refill supplies it.
	static void skip_input_data(j_decompress_ptr cinfo, long count)
	{
		jpeg_source_mgr* src = cinfo->src;
		if (count <= 0)
			return;
		if (size_t(count) > src->bytes_in_buffer)
		{
			src->next_input_byte += src->bytes_in_buffer;
			src->bytes_in_buffer = 0;
			fill_input_buffer(cinfo);
			return;
		}
		src->next_input_byte += count;
		src->bytes_in_buffer -= size_t(count);
	}

	static void term_source(j_decompress_ptr) {}

	static void output_message(j_common_ptr cinfo)
	{
		char text[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200];
		(*cinfo->err->format_message)(cinfo, text);
		os::Printer::log("JPEG FATAL ERROR", text, ELL_ERROR);
	}

	// libjpeg requires that this never returns, hence the longjmp.
	static void error_exit(j_common_ptr cinfo)
	{
		(*cinfo->err->output_message)(cinfo);
		SErrorManager* err = reinterpret_cast<SErrorManager*>(cinfo->err);
		longjmp(err->SetjmpBuffer, 1);
	}
};

bool CImageLoaderJPG::isALoadableFileExtension(const char* fileName) const
{
	return image_codec::containsAny(fileName, ".jpg", ".JPG");
}

// In a JFIF file the tag follows a 2-byte start marker, a 2-byte APP0 marker and a 2-byte length,
// hence offset 6. The position is left moved, and loadImage reads from the current one, so rewind
// in between.
bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || file->getSize() <= 5)
		return false;
	u8 tag[4];
	if (!file->seek(6) || file->read(tag, 4) != 4)
		return false;
	return std::memcmp(tag, "JFIF", 4) == 0 || std::memcmp(tag, "FIFJ", 4) == 0;
}

boost::intrusive_ptr<CImage> CImageLoaderJPG::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const long fileSize = file->getSize() - file->getPos();
	if (fileSize <= 0)
		return nullptr;
	u8* input = new (std::nothrow) u8[size_t(fileSize)];
	if (!input)
		return nullptr;
	// A failed read counts as 0 bytes: the decoder then meets the fake end marker where a start
	// marker must be, and fails.
	const s32 got = file->read(input, u32(fileSize));
	const size_t inputSize = got > 0 ? size_t(got) : 0;

	jpeg_decompress_struct cinfo;
	SErrorManager jerr;
	SSource source;
	std::memset(&source, 0, sizeof(source));
	cinfo.err = jpeg_std_error(&jerr.Pub);
	jerr.Pub.error_exit = SCallbacks::error_exit;
	jerr.Pub.output_message = SCallbacks::output_message;

	// Changed after setjmp: volatile so the failure path sees their current values.
	u8* volatile output = nullptr;
	u8** volatile rowPointers = nullptr;
	volatile bool created = false;
	// Has to precede the first libjpeg call, since an error there already jumps here. Until
	// created is set, cinfo may not be fit to destroy.
	if (setjmp(jerr.SetjmpBuffer))
	{
		if (created)
			jpeg_destroy_decompress(&cinfo);
		delete[] output;
		delete[] rowPointers;
		delete[] input;
		return nullptr;
	}

	jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
	created = true;
	source.Pub.init_source = SCallbacks::init_source;
	source.Pub.fill_input_buffer = SCallbacks::fill_input_buffer;
	source.Pub.skip_input_data = SCallbacks::skip_input_data;
	source.Pub.resync_to_restart = jpeg_resync_to_restart;
	source.Pub.term_source = SCallbacks::term_source;
	source.Pub.next_input_byte = input;
	source.Pub.bytes_in_buffer = inputSize;
	cinfo.src = &source.Pub;

	jpeg_read_header(&cinfo, TRUE);
	cinfo.out_color_space = JCS_RGB;
	cinfo.out_color_components = 3;
	cinfo.do_fancy_upsampling = FALSE;
	jpeg_start_decompress(&cinfo);

	const u32 width = cinfo.output_width;
	const u32 height = cinfo.output_height;
	if (cinfo.output_components != 3 || u64(width) * height > image_codec::MaxDecodedPixels)
		ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
	const size_t pitch = size_t(width) * 3;
	output = new (std::nothrow) u8[pitch * height];
	rowPointers = new (std::nothrow) u8*[height];
	if (!output || !rowPointers)
		ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
	for (u32 i = 0; i < height; ++i)
		rowPointers[i] = output + pitch * i;
	// libjpeg may deliver fewer rows than asked for, so each pass resumes at output_scanline.
	while (cinfo.output_scanline < cinfo.output_height && !source.FakedEnd)
		jpeg_read_scanlines(&cinfo, &rowPointers[cinfo.output_scanline], cinfo.output_height - cinfo.output_scanline);
	// Rows decoded past the real data are filler, so the image is dropped. A marker faked only
	// during jpeg_finish_decompress comes too late to count.
	if (source.FakedEnd)
		ERREXIT(&cinfo, JERR_INPUT_EOF);
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	delete[] rowPointers;
	delete[] input;

	CImage* image = new CImage(EPF_R8G8B8, core::dimension2d<int>{int(width), int(height)}, output, true, true);
	return boost::intrusive_ptr<CImage>(image);
}

IImageLoader* createImageLoaderJPG() { return new CImageLoaderJPG(); }

} // namespace video
} // namespace pelune
