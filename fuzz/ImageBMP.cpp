// Decodes fuzzed bytes as a BMP file: signature test, CPU image.

#include <cstring>

#include "core/io/IReadFile.h"
#include "video/texture/CImageLoaderBMP.h"

using namespace pelune;
using namespace pelune::video;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	char* copy = new char[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(size), "fuzz.bmp", true);
	IImageLoader* loader = createImageLoaderBMP();
	loader->isALoadableFileFormat(file);
	file->seek(0);
	loader->loadImage(file);

	loader->drop();
	file->drop();
	return 0;
}
