// Decodes fuzzed bytes as a PNG file: signature test, CPU image.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderPNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.png", pelune::video::createImageLoaderPNG(), false);
}
