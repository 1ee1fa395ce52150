// Decodes fuzzed bytes as a ATC file: signature test, CPU image, texture header and data into a null-driver texture.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderATC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.atc", pelune::video::createImageLoaderATC(), true);
}
