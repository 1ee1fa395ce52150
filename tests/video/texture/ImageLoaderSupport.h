#ifndef PELUNE_TESTS_IMAGELOADERSUPPORT_H
#define PELUNE_TESTS_IMAGELOADERSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/io/IReadFile.h"
#include "tests/video/texture/CAllTexturesDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/IImageLoader.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace test
{

//! The fixture folder of one group, made once per build by tests/fixtures/img_fixtures.py
//! (cmake/modules/fixtures.cmake) in the engine's data folder of the build directory.
//! Tests only add files of their own names to it.
inline std::string imageFixtures(const std::string& group)
{
	return std::string(KV_IMAGE_FIXTURES) + "/" + group;
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct SFile
{
	//! The file's bytes in memory, named by its base name (the engine's file system only
	//! opens names inside its data folders).
	explicit SFile(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		if (!in)
			return;
		const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		Name = path.substr(path.find_last_of('/') + 1);
		init(bytes, Name.c_str());
	}
	SFile(const std::vector<unsigned char>& bytes, const char* name) { init(bytes, name); }
	void init(const std::vector<unsigned char>& bytes, const char* name)
	{
		char* copy = new char[bytes.size() ? bytes.size() : 1];
		if (!bytes.empty())
			std::copy(bytes.begin(), bytes.end(), copy);
		File = io::createMemoryReadFile(copy, long(bytes.size()), name, true);
	}
	~SFile()
	{
		if (File)
			File->drop();
	}
	SFile(const SFile&) = delete;
	SFile& operator=(const SFile&) = delete;
	io::IReadFile* File = nullptr;
	std::string Name;
};

inline boost::intrusive_ptr<video::CImage> loadWith(video::IImageLoader* loader, const std::string& path)
{
	SFile f(path);
	if (!f.File)
		return nullptr;
	return loader->loadImage(f.File);
}

//! Compares every texel of an uncompressed image with ImageMagick's 8-bit RGBA decode:
//! each channel the format has, reduced to the format's bits, within the tolerance.
inline void expectTexels(const void* data, u32 pitch, video::E_PIXEL_FORMAT format, u32 w, u32 h,
						 const std::vector<unsigned char>& rgba, u32 tolerance, const std::string& what)
{
	using namespace video;
	ASSERT_TRUE(data) << what;
	const pixel_format::detail::SPixelFormatDesc& d = pixel_format::getDesc(format);
	ASSERT_EQ(rgba.size(), size_t(w) * h * 4) << what;
	const bool lum = (d.Flags & EPFF_LUMINANCE) != 0;
	u32 bad = 0;
	for (u32 y = 0; y < h && bad < 5; ++y)
		for (u32 x = 0; x < w && bad < 5; ++x)
		{
			const u8* px = static_cast<const u8*>(data) + y * pitch + x * d.BytesPerBlock;
			u32 word = 0;
			for (u32 b = 0; b < d.BytesPerBlock; ++b)
				word |= u32(px[b]) << (8 * b);
			for (u32 c = 0; c < 4; ++c)
			{
				if (!d.ChannelBits[c] || (lum && c > 0 && c < 3))
					continue;
				const u32 bits = d.ChannelBits[c];
				const u32 got = (word & d.ChannelMasks[c]) >> d.ChannelShifts[c];
				const u32 want = rgba[(size_t(y) * w + x) * 4 + c] >> (8 - bits);
				const u32 diff = got > want ? got - want : want - got;
				if (diff > tolerance)
				{
					++bad;
					ADD_FAILURE() << what << ": texel (" << x << "," << y << ") channel " << c << " got " << got
								  << " want " << want;
				}
			}
		}
}

inline void expectTexels(const video::CImage& image, const std::vector<unsigned char>& rgba, u32 tolerance,
						 const std::string& what)
{
	expectTexels(image.getData(), image.getPitch(), image.getPixelFormat(), u32(image.getDimension().Width),
				 u32(image.getDimension().Height), rgba, tolerance, what);
}

} // namespace test
} // namespace pelune

#endif
