// Decodes fuzzed bytes as a DDS file: signature test, CPU image, texture header and data into a null-driver texture.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderDDS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.dds", pelune::video::createImageLoaderDDS(), true);
}
