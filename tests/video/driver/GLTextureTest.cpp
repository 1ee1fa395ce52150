/*
 * Uploads textures by binding them and compares what GL then holds with what the texture was
 * given. Binding is the central step: it creates the GL object, uploads changed data and sends
 * changed parameters, so the tests set data or state, call setTexture, then count GL calls, query
 * parameters or read texels back. The remaining tests cover creation requests that are refused or
 * changed, and the binding table that lets repeated binds skip GL.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/getStrings.h"
#include "tests/support/GLCallCounter.h"
#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/CCommonGLDriverTexture.h"
#include "video/driver/GLEntryPoints.h"
#include "video/texture/PixelFormat.h"

namespace
{
namespace gltexture {

using namespace pelune;
using namespace pelune::video;

class GLTexture : public test::GLDriverTest
{
protected:
	// The bind comes first because it sends pending parameters, and because GL answers for the
	// texture bound to the target. It replaces whatever unit 0 held.
	GLint parameter(const boost::intrusive_ptr<ITexture>& texture, GLenum name)
	{
		Driver->setTexture(0, texture.get(), texture->getType());
		GLint value = 0;
		glGetTexParameteriv(static_cast<CCommonGLDriver::CTexture*>(texture.get())->getGLTarget(), name, &value);
		return value;
	}
};

// Repeatable bytes that differ by position and seed. For i = 8 and seed = 2 the sum is 296 + 202 +
// 11 = 509, which the mask cuts to 253.
std::vector<u8> pattern(size_t size, u32 seed)
{
	std::vector<u8> bytes(size);
	for (size_t i = 0; i < size; ++i)
		bytes[i] = static_cast<u8>((i * 37 + seed * 101 + (i >> 3) * 11) & 0xFF);
	return bytes;
}

GLint glInteger(GLenum name)
{
	GLint v = 0;
	glGetIntegerv(name, &v);
	return v;
}

TEST_F(GLTexture, AFullMipChainUploadsEveryLevelUnderAMipmapFilter)
{
	STextureDesc desc;
	desc.Width = 256;
	desc.Height = 128;
	desc.HasMipmaps = true;
	boost::intrusive_ptr<ITexture> texture = Driver->createTexture("chain", desc);
	ASSERT_TRUE(texture);
	// The larger side, 256, halves down to 1 in eight steps, which makes nine levels.
	ASSERT_EQ(9, texture->getMipmapCount());
	texture->setMinFilter(ETFT_LINEAR);
	{
		// The mapping ends with this scope, before the texture is bound and uploaded.
		SMapTextureWrite map(texture, EBMA_WRITE_CLIENT);
		ASSERT_TRUE(map.Pointer);
	}
	test::GLCallCounter calls;
	ASSERT_TRUE(Driver->setTexture(0, texture.get(), ETT_2D));
	EXPECT_EQ(9, calls.count("TexImage2D"));
	EXPECT_EQ(0, calls.count("GenerateMipmap"));
	GLint filter = 0;
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
	// The first bind leaves a mipmap filter in GL, not the GL_LINEAR that was asked for. The dirty
	// flag stays set so that the request is not lost.
	EXPECT_EQ(GL_NEAREST_MIPMAP_NEAREST, filter);
	EXPECT_TRUE(texture->getDirtyFlags() & ITexture::EDF_MIN_FILTER);
	// The next bind sends the filter the caller asked for.
	Driver->setTexture(0, nullptr, ETT_2D);
	// The unit was emptied just before, as binding the same texture to the same unit again would
	// be skipped and the filter would not be sent.
	Driver->setTexture(0, texture.get(), ETT_2D);
	EXPECT_EQ(GL_LINEAR, parameter(texture, GL_TEXTURE_MIN_FILTER));
	// Still nine: the second bind sends the filter without uploading the levels again.
	EXPECT_EQ(9, calls.count("TexImage2D"));
}

TEST_F(GLTexture, ALevelZeroOnlyCubeUploadsSixFacesAndGeneratesOnce)
{
	STextureDesc desc;
	desc.Type = ETT_CUBE_MAP;
	desc.Width = desc.Height = 16;
	desc.HasMipmaps = true;
	boost::intrusive_ptr<ITexture> texture = Driver->createTexture("cube", desc);
	ASSERT_TRUE(texture);
	// Six faces of 16 * 16 texels at 4 bytes each, zero-filled, with no data for the smaller
	// levels.
	u8* faces = new u8[6 * 16 * 16 * 4]();
	texture->setData(faces, true, true);
	test::GLCallCounter calls;
	Driver->setTexture(0, texture.get(), ETT_CUBE_MAP);
	// One upload per face. The other levels come from a single GenerateMipmap call, which serves
	// the whole cube.
	EXPECT_EQ(6, calls.count("TexImage2D"));
	EXPECT_EQ(1, calls.count("GenerateMipmap"));
	EXPECT_TRUE(texture->isBound());
	EXPECT_FALSE(Log->contains("OpenGL Error Test failed"));
}

TEST_F(GLTexture, RGBRowsOfOddAndEvenWidthReadBackRight)
{
	for (u32 width : {3u, 2u})
	{
		SCOPED_TRACE(width);
		const std::vector<u8> texels = pattern(width * 2 * 3, width);
		boost::intrusive_ptr<ITexture> texture = makeTexture(EPF_R8G8B8, width, 2, texels);
		ASSERT_TRUE(texture);
		Driver->setTexture(0, texture.get(), ETT_2D);
		// A row of 3 texels takes 9 bytes and needs alignment 1; a row of 2 takes 6 bytes and
		// allows 2. With a larger alignment GL would expect padding between rows and read the
		// second row from the wrong place.
		EXPECT_EQ(width == 3 ? 1 : 2, glInteger(GL_UNPACK_ALIGNMENT));
		const std::vector<u8> pixels = readBack(texture);
		for (u32 i = 0; i < width * 2; ++i)
		{
			EXPECT_EQ(texels[i * 3], pixels[i * 4]) << i;
			EXPECT_EQ(texels[i * 3 + 1], pixels[i * 4 + 1]) << i;
			EXPECT_EQ(texels[i * 3 + 2], pixels[i * 4 + 2]) << i;
			EXPECT_EQ(255, pixels[i * 4 + 3]) << i;
		}
	}
}

TEST_F(GLTexture, SmallerLevelsUploadUnderTheirOwnAlignment)
{
	// Level 0 rows of 2 bytes allow an alignment of 2; the 1-byte rows below need 1.
	const u32 w = 2, h = 8;
	boost::intrusive_ptr<ITexture> texture = makeTexture(EPF_L8, w, h, {}, true);
	ASSERT_TRUE(texture);
	// The levels are 2x8, 1x4, 1x2 and 1x1, so their sizes are 16, 4, 2 and 1 bytes.
	ASSERT_EQ(4, texture->getMipmapCount());
	std::vector<std::vector<u8> > levels;
	for (u8 level = 0; level < 4; ++level)
	{
		SMapTextureWrite map(texture, EBMA_WRITE_CLIENT, ETCMF_POSITIVE_X, level);
		ASSERT_TRUE(map.Pointer);
		// For the last level this asks for the offset at index 4, one past the final level, which
		// has to give the end of the chain.
		const u32 size = texture->getLevelOffset(level + 1) - texture->getLevelOffset(level);
		levels.push_back(pattern(size, 7 + level));
		std::memcpy(map.Pointer, levels.back().data(), size);
	}
	for (u8 level = 0; level < 4; ++level)
	{
		const std::vector<u8> pixels = readBack(texture, level);
		// The data has one byte per texel and the read-back has four. Comparing red is enough, as
		// luminance is repeated in red, green and blue.
		ASSERT_EQ(levels[level].size() * 4, pixels.size());
		for (size_t i = 0; i < levels[level].size(); ++i)
			EXPECT_EQ(levels[level][i], pixels[i * 4]) << int(level) << " " << i;
	}
}

TEST_F(GLTexture, EveryFormatMesaTakesAsItselfReadsBackItsTexels)
{
	// 4x4 is exactly one S3TC block, so a compressed texture here is a single block.
	const u32 w = 4, h = 4;
	u32 tested = 0;
	for (u32 f = 0; f < EPF_COUNT; ++f)
	{
		const E_PIXEL_FORMAT format = static_cast<E_PIXEL_FORMAT>(f);
		// Formats that the driver maps to a different one are skipped, since their texels would
		// not come back in the form they were given.
		if (Driver->getGLFormat(format).TextureFormat != f)
			continue;
		SCOPED_TRACE(core::getStrings<E_PIXEL_FORMAT>()[f]);
		const bool depth = pixel_format::hasFlags(format, EPFF_DEPTH);
		const bool compressed = pixel_format::isCompressed(format);
		const u32 size = pixel_format::computeSizeInBytes(format, w, h);
		std::vector<u8> texels = pattern(size, f);
		std::vector<u8> expected(w * h * 4);
		int tolerance = 0;
		if (compressed)
		{
			// Blocks of one colour: both end points pure red (R5G6B5 0xF800), every index 0.
			const size_t block = pixel_format::getBytesPerBlock(format);
			std::fill(texels.begin(), texels.end(), 0);
			if (block == 16)
				std::fill(texels.begin(), texels.begin() + 8, 0xFF); // explicit alpha 15 everywhere
			// A 16-byte block keeps alpha in its first half and colour in its second, so the
			// offset is 8; an 8-byte block is all colour and the offset is 0. Each end point is
			// stored low byte first, hence 0x00 before 0xF8.
			const size_t colour = block - 8;
			texels[colour + 0] = 0x00;
			texels[colour + 1] = 0xF8;
			texels[colour + 2] = 0x00;
			texels[colour + 3] = 0xF8;
			for (u32 i = 0; i < w * h; ++i)
			{
				expected[i * 4] = 255;
				expected[i * 4 + 3] = 255;
			}
		}
		else if (depth)
		{
			// Depth comes back in the red channel, rounded to 8 bits, so one step of difference is
			// accepted. Only red is filled in and compared.
			tolerance = 1;
			for (u32 i = 0; i < w * h; ++i)
			{
				const double value = format == EPF_DEPTH16 ? reinterpret_cast<const u16*>(texels.data())[i] / 65535.0
															 : reinterpret_cast<const u32*>(texels.data())[i] / 4294967295.0;
				expected[i * 4] = static_cast<u8>(std::lround(value * 255.0));
			}
		}
		else
		{
			if (pixel_format::hasFlags(format, EPFF_FLOAT))
			{
				// Values from 0 to 1, the range an 8-bit target keeps; halves are exact in it.
				const bool half = format == EPF_RGB16F || format == EPF_RGBA16F;
				const u32 channels = (format == EPF_RGB16F || format == EPF_RGB32F) ? 3 : 4;
				for (u32 i = 0; i < w * h * channels; ++i)
				{
					// Steps of 1/64 need few mantissa bits, so a half float holds them exactly.
					// The largest value is 63/64, which stays below 1.
					const u32 step = (i * 29 + f) % 64;
					const float v = step / 64.f;
					if (half)
					{
						// 0 or (1 + m / 1024) * 2^(e - 15) with v = step / 64.
						u16 bits = 0;
						if (step)
						{
							// For step = 48, v is 0.75, so m = 0.75 and e = 0. The exponent field
							// is 14 and the mantissa (1.5 - 1) * 1024 = 512, which gives 0x3A00.
							// Zero has no such form and keeps its all-zero bits.
							int e = 0;
							const float m = std::frexp(v, &e); // v = m * 2^e, m in [0.5, 1)
							bits = static_cast<u16>(((e - 1 + 15) << 10) | static_cast<u16>((m * 2.f - 1.f) * 1024.f));
						}
						std::memcpy(&texels[i * 2], &bits, 2);
					}
					else
						std::memcpy(&texels[i * 4], &v, 4);
					// Spreads tightly packed channels over four-byte texels: with three channels,
					// i = 4 is texel 1, channel 1, and goes to byte 5. Alpha is then set to 255,
					// as GL supplies 1 for a missing alpha.
					expected[(i / channels) * 4 + i % channels] = static_cast<u8>(std::lround(v * 255.f));
				}
				if (channels == 3)
					for (u32 i = 0; i < w * h; ++i)
						expected[i * 4 + 3] = 255;
				tolerance = 1;
			}
			else
			{
				// Packed formats have channels that are not 8 bits wide, and widening them may
				// round differently in GL and in convert.
				tolerance = pixel_format::hasFlags(format, EPFF_PACKED) ? 1 : 0;
				ASSERT_TRUE(pixel_format::convert(format, texels.data(), 0, EPF_R8G8B8A8, expected.data(), 0, w, h));
				if (format == EPF_A8)
					// GL samples an alpha texture as black.
					for (u32 i = 0; i < w * h; ++i)
						expected[i * 4] = expected[i * 4 + 1] = expected[i * 4 + 2] = 0;
			}
		}
		boost::intrusive_ptr<ITexture> texture = makeTexture(format, w, h, texels);
		ASSERT_TRUE(texture);
		const std::vector<u8> pixels = readBack(texture);
		EXPECT_TRUE(texture->isBound());
		EXPECT_FALSE(texture->hasStateFlags(ITexture::ESF_BIND_FAILED));
		for (u32 i = 0; i < w * h * 4; ++i)
		{
			if (depth && (i % 4) != 0)
				continue;
			EXPECT_NEAR(expected[i], pixels[i], tolerance) << "byte " << i;
		}
		// Counted so that the test cannot pass merely because the driver's table made the loop
		// skip the formats.
		++tested;
	}
	// Mesa takes eighteen formats as they are, compressed, float and depth ones among them.
	EXPECT_GE(tested, 18u);
}

TEST_F(GLTexture, CreationRefusesWhatGLCannotHold)
{
	STextureDesc desc;
	desc.Width = 60;
	desc.Height = 64;
	desc.Layout = ETL_SWIZZLED;
	EXPECT_FALSE(Driver->createTexture("swizzled", desc));
	EXPECT_TRUE(Log->contains("swizzled textures must have power-of-two size (provided: 60x64x1)", ELL_ERROR));
	// Only the width of 60 broke the power-of-two rule. With 64 the request succeeds, but the
	// texture is linear.
	desc.Width = 64;
	boost::intrusive_ptr<ITexture> swizzled = Driver->createTexture("swizzled", desc);
	ASSERT_TRUE(swizzled);
	EXPECT_EQ(ETL_LINEAR, swizzled->getLayout());
	EXPECT_TRUE(Log->contains("creating swizzled: Swizzled layout not supported (will convert to linear)", ELL_WARNING));
	desc.Layout = ETL_TILED_32;
	// Unlike the swizzled layout, the tiled one is not converted: creation fails.
	EXPECT_FALSE(Driver->createTexture("tiled", desc));

	desc.Layout = ETL_LINEAR;
	desc.PixelFormat = EPF_STENCIL8;
	EXPECT_FALSE(Driver->createTexture("stencil", desc));
	EXPECT_TRUE(Log->contains("creating stencil: pixel format STENCIL8 not supported", ELL_ERROR));

	desc.PixelFormat = EPF_COMPRESSED_RGBA_PVRTC_4BPP;
	boost::intrusive_ptr<ITexture> pvrtc = Driver->createTexture("pvrtc", desc);
	ASSERT_TRUE(pvrtc);
	// An unsupported compressed format is replaced instead of refused, so callers must ask the
	// texture for its actual format before they fill it.
	EXPECT_EQ(EPF_R8G8B8A8, pvrtc->getPixelFormat());
	EXPECT_TRUE(Log->contains("creating pvrtc: COMPRESSED_RGBA_PVRTC_4BPP is not a supported texture pixel format; "
							  "using R8G8B8A8 instead",
							  ELL_INFORMATION));
}

TEST_F(GLTexture, WrapModesMapToTheirGLModes)
{
	boost::intrusive_ptr<ITexture> texture = makeTexture(EPF_R8G8B8A8, 4, 4, pattern(64, 1));
	texture->setWrapS(ETC_MIRROR);
	texture->setWrapT(ETC_CLAMP_TO_BORDER);
	EXPECT_EQ(GL_MIRRORED_REPEAT, parameter(texture, GL_TEXTURE_WRAP_S));
	// OpenGL ES 2.0 has no border clamp in its core, so the nearest mode, clamping to the edge,
	// stands in for it.
	EXPECT_EQ(GL_CLAMP_TO_EDGE, parameter(texture, GL_TEXTURE_WRAP_T));
	texture->setWrapS(ETC_REPEAT);
	EXPECT_EQ(GL_REPEAT, parameter(texture, GL_TEXTURE_WRAP_S));
}

TEST_F(GLTexture, CompressedLevelZeroOnlyDataFallsBackToNearest)
{
	STextureDesc desc;
	desc.PixelFormat = EPF_COMPRESSED_RGB_S3TC_DXT1;
	desc.Width = desc.Height = 16;
	desc.HasMipmaps = true;
	boost::intrusive_ptr<ITexture> texture = Driver->createTexture("dxt", desc);
	ASSERT_TRUE(texture);
	// DXT1 takes half a byte per texel, so 128 bytes cover level 0 and nothing below it.
	texture->setData(new u8[16 * 16 / 2](), true, true);
	Driver->setTexture(0, texture.get(), ETT_2D);
	// GL cannot generate levels for this format, and a mipmap filter over missing levels would
	// leave the texture incomplete. The texture's own filter setting is changed, not just the
	// value sent to GL.
	EXPECT_EQ(ETFT_NEAREST, texture->getMinFilter());
	EXPECT_TRUE(Log->contains("mipmap filtering with level 0 only data and compressed pixel format not supported", ELL_ERROR));
	EXPECT_TRUE(Log->contains("texture dxt: mipmap generation with compressed pixel format not supported; provide full data",
							  ELL_WARNING));
}

TEST_F(GLTexture, BindingTableSparesGLCalls)
{
	boost::intrusive_ptr<ITexture> texture = makeTexture(EPF_R8G8B8A8, 4, 4, pattern(64, 2));
	Driver->setTexture(1, texture.get(), ETT_2D);
	test::GLCallCounter calls;
	EXPECT_TRUE(Driver->setTexture(1, texture.get(), ETT_2D));
	EXPECT_EQ(0, calls.total());
	EXPECT_TRUE(Driver->setTexture(1, nullptr, ETT_2D));
	// Setting null clears the table entry without touching GL, so the table and the GL binding may
	// differ until the next real bind.
	EXPECT_EQ(0, calls.total());
	EXPECT_EQ(nullptr, Driver->getBoundTexture(ETT_2D, 1));
	// The unit count itself is the first index out of range.
	EXPECT_FALSE(Driver->setTexture(Driver->getTextureUnitCount(), texture.get(), ETT_2D));
	// Releasing the object clears every unit that holds it.
	Driver->setTexture(2, texture.get(), ETT_2D);
	texture->unbindImpl();
	EXPECT_EQ(nullptr, Driver->getBoundTexture(ETT_2D, 2));
	EXPECT_FALSE(texture->isBound());
	// The data is marked dirty again, because the GL copy is gone and the next bind has to upload
	// it.
	EXPECT_TRUE(texture->getDirtyFlags() & ITexture::EDF_DATA);
}

} // namespace gltexture
} // namespace
