// Shared body of the image fuzzers: fuzzed bytes as an in-memory file through one loader.
#ifndef PELUNE_FUZZ_IMAGEFUZZ_H
#define PELUNE_FUZZ_IMAGEFUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Initialization.h"
#include "core/io/IReadFile.h"
#include "tests/video/texture/CAllTexturesDriver.h"
#include "video/texture/IImageLoader.h"

namespace pelune
{
namespace fuzz
{

//! Signature test and CPU image; with withTexture also texture header and data into a null-driver texture.
//! loader is dropped here.
inline int runImageLoader(const uint8_t* data, size_t size, const char* name, video::IImageLoader* loader,
						  bool withTexture)
{
	char* copy = new char[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<long>(size), name, true);
	loader->isALoadableFileFormat(file);
	file->seek(0);
	loader->loadImage(file);
	if (withTexture)
	{
		static bool initialized = (pelune::init(), true);
		(void)initialized;
		static video::CNullDriver* driver = new test::CAllTexturesDriver();
		video::STextureDesc desc;
		file->seek(0);
		if (loader->loadTextureHeader(file, desc))
		{
			boost::intrusive_ptr<video::ITexture> texture = driver->createTexture("fuzz", desc);
			if (texture)
			{
				texture->setData(nullptr, true, !desc.HasMipmaps);
				file->seek(0);
				loader->loadTextureData(file, texture, desc);
			}
		}
	}
	loader->drop();
	file->drop();
	return 0;
}

} // namespace fuzz
} // namespace pelune

#endif
