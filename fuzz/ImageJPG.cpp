// Decodes fuzzed bytes as a JPG file: signature test, CPU image.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderJPG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.jpg", pelune::video::createImageLoaderJPG(), false);
}
