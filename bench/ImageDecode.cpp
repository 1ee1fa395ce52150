// Decoding a 1024 x 1024 PNG and JPEG through the engine's loaders against libpng and
// libjpeg called directly on the same bytes; prints the speed ratio (direct / engine).

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <png.h>
extern "C" {
#include <jpeglib.h>
}

#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageLoaderJPG.h"
#include "video/texture/CImageLoaderPNG.h"
#include "video/texture/CImageWriterJPG.h"
#include "video/texture/CImageWriterPNG.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const int Size = 1024;

// An append-only sink that keeps the encoded file in memory. The position is always the number of
// bytes written, and seek() refuses, so a writer that has to go back and patch earlier bytes
// cannot use it.
class CMemoryWriteFile : public io::IWriteFile
{
public:
	s32 write(const void* buffer, u32 count) override
	{
		Bytes.insert(Bytes.end(), static_cast<const u8*>(buffer), static_cast<const u8*>(buffer) + count);
		return s32(count);
	}
	void flush() override {}
	bool seek(long, bool) override { return false; }
	long getPos() const override { return long(Bytes.size()); }
	const char* getFileName() const override { return "bench"; }
	const char* getFullPath() const override { return "bench"; }
	std::vector<u8> Bytes;
};

//! A picture with smooth areas and noise, encoded once per format.
std::vector<u8> encode(IImageWriter* writer, u32 quality)
{
	boost::intrusive_ptr<CImage> image(new CImage(EPF_R8G8B8A8, core::dimension2d<int>{Size, Size}));
	u8* p = static_cast<u8*>(image->getData());
	u32 seed = 1;
	for (int y = 0; y < Size; ++y)
		for (int x = 0; x < Size; ++x, p += 4)
		{
			// The generator starts from a fixed seed and wraps in 32 bits, so each run encodes the
			// same picture. Bits 16 to 18 add 0 to 7 to red, and the top four bits put alpha
			// between 128 and 143. Red can wrap: at x = 1023 the base is 255, and noise of 3
			// stores 2.
			seed = seed * 1103515245u + 12345u;
			p[0] = u8(x / 4 + ((seed >> 16) & 7));
			p[1] = u8(y / 4);
			p[2] = u8((x ^ y) & 0xff);
			p[3] = u8(128 + (seed >> 28));
		}
	CMemoryWriteFile out;
	writer->writeImage(&out, image, quality);
	// The reference passed in is released here, so callers hand over a newly created writer and
	// must not use it afterwards.
	writer->drop();
	return out.Bytes;
}

const std::vector<u8>& pngBytes()
{
	// Encoded on the first call and kept until the program ends, so the returned reference stays
	// valid and later calls cost almost nothing.
	static const std::vector<u8> bytes = encode(createImageWriterPNG(), 0);
	return bytes;
}

const std::vector<u8>& jpegBytes()
{
	static const std::vector<u8> bytes = encode(createImageWriterJPG(), 90);
	return bytes;
}

bool engineDecode(IImageLoader* loader, const std::vector<u8>& bytes)
{
	// The file does not own the bytes: no copy is timed.
	io::IReadFile* file =
		io::createMemoryReadFile(const_cast<u8*>(bytes.data()), long(bytes.size()), "bench", false);
	const bool ok = loader->loadImage(file) != nullptr;
	file->drop();
	return ok;
}

// Read cursor for the libpng callback: Data moves forward by as much as Left shrinks.
struct SPngSource
{
	const u8* Data;
	size_t Left;
};

// Like the engine, each decode fills a newly allocated picture.
bool directPng(const std::vector<u8>& bytes)
{
	std::vector<u8> out;
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	if (setjmp(png_jmpbuf(png)))
	{
		png_destroy_read_struct(&png, &info, nullptr);
		return false;
	}
	SPngSource src = {bytes.data(), bytes.size()};
	png_set_read_fn(png, &src, [](png_structp p, png_bytep d, png_size_t n) {
		SPngSource* s = static_cast<SPngSource*>(png_get_io_ptr(p));
		// A request for more bytes than remain ends in png_error(), which does not return, so the
		// copy below never runs past the buffer.
		if (n > s->Left)
			png_error(p, "short");
		std::memcpy(d, s->Data, n);
		s->Data += n;
		s->Left -= n;
	});
	png_read_info(png, info);
	const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
	// The row size is asked for only after this update, when libpng has settled the output format.
	// With four 8-bit channels, 1024 pixels make a pitch of 4096 bytes.
	png_read_update_info(png, info);
	const size_t pitch = png_get_rowbytes(png, info);
	out.resize(pitch * h);
	// libpng takes one pointer per row. They all point into the single buffer, row i at i * pitch,
	// so out must have its final size before they are taken and must not be resized until the
	// image is read.
	std::vector<png_bytep> rows(h);
	for (png_uint_32 i = 0; i < h; ++i)
		rows[i] = out.data() + i * pitch;
	(void)w;
	png_read_image(png, rows.data());
	png_read_end(png, nullptr);
	png_destroy_read_struct(&png, &info, nullptr);
	return true;
}

bool directJpeg(const std::vector<u8>& bytes)
{
	std::vector<u8> out;
	jpeg_decompress_struct cinfo;
	jpeg_error_mgr err;
	// The error manager has to be in place before the decompressor is created, since creation can
	// already report errors. The standard one ends the process on a fatal error, so this function
	// has no failure return.
	cinfo.err = jpeg_std_error(&err);
	jpeg_create_decompress(&cinfo);
	jpeg_mem_src(&cinfo, const_cast<u8*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
	jpeg_read_header(&cinfo, TRUE);
	// These settings belong between reading the header, which fills in defaults that would
	// overwrite them, and starting the decompression, which fixes the output format.
	cinfo.out_color_space = JCS_RGB;
	cinfo.do_fancy_upsampling = FALSE;
	jpeg_start_decompress(&cinfo);
	// Three bytes per RGB pixel, so a row of 1024 pixels takes 3072 bytes.
	const size_t pitch = size_t(cinfo.output_width) * 3;
	out.resize(pitch * cinfo.output_height);
	// jpeg_read_scanlines() advances output_scanline itself, so the counter both ends the loop and
	// selects the destination row.
	while (cinfo.output_scanline < cinfo.output_height)
	{
		JSAMPROW row = out.data() + pitch * cinfo.output_scanline;
		jpeg_read_scanlines(&cinfo, &row, 1);
	}
	jpeg_finish_decompress(&cinfo);
	jpeg_destroy_decompress(&cinfo);
	return true;
}

void BM_EnginePng(benchmark::State& state)
{
	// One loader serves all iterations, so its creation is not timed, while engineDecode() still
	// opens a new memory file for each decode.
	IImageLoader* loader = createImageLoaderPNG();
	for (auto _ : state)
		benchmark::DoNotOptimize(engineDecode(loader, pngBytes()));
	loader->drop();
}

void BM_DirectLibpng(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(directPng(pngBytes()));
}

void BM_EngineJpeg(benchmark::State& state)
{
	IImageLoader* loader = createImageLoaderJPG();
	for (auto _ : state)
		benchmark::DoNotOptimize(engineDecode(loader, jpegBytes()));
	loader->drop();
}

void BM_DirectLibjpeg(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(directJpeg(jpegBytes()));
}

BENCHMARK(BM_EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLibjpeg)->Unit(benchmark::kMillisecond);

// Returns the total time of all runs, not the mean. That is enough for the ratios below, because
// both sides use the same number of runs.
template <class F>
double seconds(F f, int runs)
{
	const auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < runs; ++i)
		f();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	// Both pictures are encoded before anything is timed; otherwise the first iteration to ask for
	// the bytes would pay for the encoding.
	pngBytes();
	jpegBytes();
	benchmark::RunSpecifiedBenchmarks();
	IImageLoader* png = createImageLoaderPNG();
	IImageLoader* jpg = createImageLoaderJPG();
	const int runs = 20;
	const double ep = seconds([&] { engineDecode(png, pngBytes()); }, runs);
	const double dp = seconds([&] { directPng(pngBytes()); }, runs);
	const double ej = seconds([&] { engineDecode(jpg, jpegBytes()); }, runs);
	const double dj = seconds([&] { directJpeg(jpegBytes()); }, runs);
	// Speed is the inverse of time, so the engine's time is the divisor: 1.0 s direct against 1.25
	// s in the engine prints 0.800. The goal is only printed and does not affect the exit code.
	std::printf("PNG 1024x1024: engine/direct speed ratio %.3f (goal >= 0.95)\n", dp / ep);
	std::printf("JPEG 1024x1024: engine/direct speed ratio %.3f (goal >= 0.95)\n", dj / ej);
	png->drop();
	jpg->drop();
	return 0;
}
