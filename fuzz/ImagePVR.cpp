// Decodes fuzzed bytes as a PVR file: signature test, CPU image, texture header and data into a null-driver texture.

#include "fuzz/ImageFuzz.h"
#include "video/texture/CImageLoaderPVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	return pelune::fuzz::runImageLoader(data, size, "fuzz.pvr", pelune::video::createImageLoaderPVR(), true);
}
