// Decodes fuzzed bytes as a DDS file: signature test, CPU image, texture header and data into a null-driver texture.

#include <cstring>

#include "core/Initialization.h"
#include "core/io/IReadFile.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CImageLoaderDDS.h"

using namespace pelune;
using namespace pelune::video;

namespace
{
class CAllTexturesDriver : public CNullDriver
{
public:
	CAllTexturesDriver() : CNullDriver(static_cast<IDevice*>(nullptr))
	{
		for (u32 f : {EVDF_TEXTURE_NSQUARE, EVDF_TEXTURE_NPOT, EVDF_TEXTURE_3D, EVDF_TEXTURE_CUBE_MAP})
			setFeature(f, true);
	}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	char* copy = new char[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(size), "fuzz.dds", true);
	IImageLoader* loader = createImageLoaderDDS();
	loader->isALoadableFileFormat(file);
	file->seek(0);
	loader->loadImage(file);
	static bool initialized = (pelune::init(), true);
	(void)initialized;
	static CNullDriver* driver = new CAllTexturesDriver();
	STextureDesc desc;
	file->seek(0);
	if (loader->loadTextureHeader(file, desc))
	{
		boost::intrusive_ptr<ITexture> texture = driver->createTexture("fuzz", desc);
		if (texture)
		{
			texture->setData(nullptr, true, !desc.HasMipmaps);
			file->seek(0);
			loader->loadTextureData(file, texture, desc);
		}
	}
	loader->drop();
	file->drop();
	return 0;
}
