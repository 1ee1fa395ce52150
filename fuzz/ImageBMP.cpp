// Decodes fuzzed bytes as a BMP file: signature test, CPU image.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.bmp", pelune::video::createImageLoaderBMP(), false);
}
