// Decodes fuzzed bytes as a TGA file: signature test, CPU image.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderTGA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.tga", pelune::video::createImageLoaderTGA(), false);
}
