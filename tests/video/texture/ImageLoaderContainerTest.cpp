// DDS, PVR and ATC loaders: headers, data streamed into null-driver textures, CPU images.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageLoaderSupport.h"
#include "core/ByteReader.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "video/texture/CImageLoaderATC.h"
#include "video/texture/CImageLoaderDDS.h"
#include "video/texture/CImageLoaderPVR.h"

using namespace pelune;
using namespace pelune::video;
using pelune::test::SFile;

namespace
{

// Takes the DDS, PVR and ATC loaders along two roads: into a texture of a null driver, and into a
// CPU image through loadImage. load() walks the texture road in its fixed order, reading the
// header, creating the texture, preparing its data and then reading the file again from the start.
// Tests compare the stored bytes with the fixture through expectLevels, or the colours through
// expectTexels. A test must set Dir before it calls load() or bytes(), since both build their
// paths from it.
class ImageLoaderContainer : public test::NullDriverFixture<test::CAllTexturesDriver>
{
protected:
	//! The texture-interface road: header, creation, level-0-only data without file mips, data.
	//! override changes the description the texture is created from.
	boost::intrusive_ptr<ITexture> load(IImageLoader* loader, const std::string& name,
										void (*override)(STextureDesc&) = nullptr)
	{
		SFile f(Dir + "/" + name);
		if (!f.File)
		{
			// Recorded as a failure because the null return alone would look like a refusal, and
			// the refusal tests would then pass on a missing fixture.
			ADD_FAILURE() << name;
			return nullptr;
		}
		STextureDesc desc;
		desc.PixelFormat = EPF_A8R8G8B8;
		if (!loader->loadTextureHeader(f.File, desc))
			return nullptr;
		LastDesc = desc;
		// The override changes this copy and not desc. The loader later receives desc, the layout
		// of the file, next to a texture of possibly another layout, and that difference is what
		// leads to a conversion or to surplus levels.
		STextureDesc create = desc;
		if (override)
			override(create);
		boost::intrusive_ptr<ITexture> texture = Driver->createTexture(name.c_str(), create);
		if (!texture)
			return nullptr;
		// The last argument follows create, not desc, so an override that clears HasMipmaps is
		// honoured even if the file has a chain.
		texture->setData(nullptr, true, !create.HasMipmaps);
		// Reading the header moved the position; the data step starts from the beginning of the
		// file again.
		f.File->seek(0);
		if (!loader->loadTextureData(f.File, texture, desc))
			return nullptr;
		return texture;
	}

	std::vector<unsigned char> bytes(const std::string& name) { return test::readBytes(Dir + "/" + name); }

	// expected holds the levels one after another without gaps, and offset is where this face
	// begins in it. Where the face lies inside the texture is left to getClientData, so padding
	// between faces does not matter here.
	void expectLevels(const ITexture& t, u32 face, const std::vector<unsigned char>& expected, size_t offset,
					  const std::string& what)
	{
		for (u8 l = 0; l < t.getMipmapCount(); ++l)
		{
			// The size is the distance to the next level's offset, so for the last level
			// getLevelOffset is asked for one past the end. A 16 x 16 texture of four bytes per
			// texel gives 1024, 256, 64, 16 and 4.
			const u32 size = t.getLevelOffset(l + 1) - t.getLevelOffset(l);
			// Must stand before the comparison, which reads size bytes from expected without a
			// check of its own.
			ASSERT_LE(offset + size, expected.size()) << what;
			const u8* data = t.getClientData(face, l);
			ASSERT_TRUE(data) << what;
			EXPECT_EQ(0, std::memcmp(data, &expected[offset], size)) << what << " face " << face << " level " << int(l);
			offset += size;
		}
	}

	// Fixture folder of the running test, without a trailing slash.
	std::string Dir;
	STextureDesc LastDesc;
};

// Holds the creator's reference to a loader and drops it at the end of the scope, also when an
// ASSERT leaves the test early. The pointer must not be null, because the destructor uses it
// unconditionally.
struct SLoader
{
	explicit SLoader(IImageLoader* l) : L(l) {}
	~SLoader() { L->drop(); }
	IImageLoader* operator->() const { return L; }
	IImageLoader* get() const { return L; }
	IImageLoader* L;
};

} // namespace

TEST_F(ImageLoaderContainer, DdsUncompressedAndCompressedTextures)
{
	Dir = test::imageFixtures("dds");
	SLoader dds(createImageLoaderDDS());

	boost::intrusive_ptr<ITexture> t = load(dds.get(), "rgba.dds");
	ASSERT_TRUE(t);
	EXPECT_EQ(t->getPixelFormat(), EPF_B8G8R8A8);
	test::expectTexels(t->getClientData(), t->getPitch(), EPF_B8G8R8A8, 16, 8, bytes("rgba.dds.rgba"), 0, "rgba.dds");

	// Same pixel size, other channel order: converted in place.
	t = load(dds.get(), "rgba.dds", [](STextureDesc& d) { d.PixelFormat = EPF_R8G8B8A8; });
	ASSERT_TRUE(t);
	// The same reference serves every layout, since expectTexels picks the channels out by the
	// masks of the format it is given.
	test::expectTexels(t->getClientData(), t->getPitch(), EPF_R8G8B8A8, 16, 8, bytes("rgba.dds.rgba"), 0,
					   "converted");
	// Other pixel size: through a conversion buffer.
	t = load(dds.get(), "rgba.dds", [](STextureDesc& d) { d.PixelFormat = EPF_R8G8B8; });
	ASSERT_TRUE(t);
	// R8G8B8 has no alpha bits, so the alpha bytes of the reference are skipped.
	test::expectTexels(t->getClientData(), t->getPitch(), EPF_R8G8B8, 16, 8, bytes("rgba.dds.rgba"), 0, "rgb");

	t = load(dds.get(), "rgbamips.dds");
	ASSERT_TRUE(t);
	// The sides 16, 8, 4, 2 and 1 make five levels.
	EXPECT_EQ(t->getMipmapCount(), 5);
	test::expectTexels(t->getClientData(), t->getPitch(), EPF_B8G8R8A8, 16, 16, bytes("rgbamips.dds.rgba"), 0,
					   "rgbamips.dds");
	// A DDS file has a four-byte magic and a 124-byte header, so level 0 starts at 128. Raw bytes
	// can be compared because texture and file share one layout.
	expectLevels(*t, 0, bytes("rgbamips.dds"), 128, "rgbamips.dds");

	// A one-level texture from a file with a full chain: warned once, level 0 loaded.
	{
		test::LogCapture log;
		t = load(dds.get(), "rgbamips.dds", [](STextureDesc& d) { d.HasMipmaps = false; });
		ASSERT_TRUE(t);
		// Exactly one warning for the whole file, not one for each of the four surplus levels.
		EXPECT_EQ(log.count(ELL_WARNING), 1u);
		EXPECT_TRUE(log.contains("superfluous texture data"));
		test::expectTexels(t->getClientData(), t->getPitch(), EPF_B8G8R8A8, 16, 16, bytes("rgbamips.dds.rgba"), 0,
						   "superfluous");
	}

	// DXT2 and DXT4 differ from DXT3 and DXT5 in having colours premultiplied by alpha, not in
	// their block layout, so each pair maps to one format. The blocks must arrive unchanged.
	const struct
	{
		const char* File;
		E_PIXEL_FORMAT Format;
	} compressed[] = {{"dxt1.dds", EPF_COMPRESSED_RGBA_S3TC_DXT1},
					  {"dxt2.dds", EPF_COMPRESSED_RGBA_S3TC_DXT3},
					  {"dxt3.dds", EPF_COMPRESSED_RGBA_S3TC_DXT3},
					  {"dxt4.dds", EPF_COMPRESSED_RGBA_S3TC_DXT5},
					  {"dxt5.dds", EPF_COMPRESSED_RGBA_S3TC_DXT5}};
	for (const auto& c : compressed)
	{
		t = load(dds.get(), c.File);
		ASSERT_TRUE(t) << c.File;
		EXPECT_EQ(t->getPixelFormat(), c.Format) << c.File;
		EXPECT_EQ(t->getMipmapCount(), 5) << c.File;
		expectLevels(*t, 0, bytes(c.File), 128, c.File);
	}

	// Packed cube faces land at their 128-byte aligned places.
	t = load(dds.get(), "cube.dds");
	ASSERT_TRUE(t);
	EXPECT_EQ(t->getType(), ETT_CUBE_MAP);
	const std::vector<unsigned char> faces = bytes("cube.dds.raw");
	// In the reference a face takes 32 bytes, so face 5 starts at 160. In the texture the faces
	// are further apart, which makes a loader that copies all six in one piece fail from face 1
	// on.
	for (u32 f = 0; f < 6; ++f)
		expectLevels(*t, f, faces, f * 32, "cube.dds");

	t = load(dds.get(), "lum.dds");
	ASSERT_TRUE(t);
	EXPECT_EQ(t->getPixelFormat(), EPF_L8);
	// The reference is pixel data without a header, hence offset 0.
	expectLevels(*t, 0, bytes("lum.dds.raw"), 0, "lum.dds");
}

TEST_F(ImageLoaderContainer, DdsRefusals)
{
	Dir = test::imageFixtures("dds");
	SLoader dds(createImageLoaderDDS());
	// The message is checked as well as the null result, so that a file refused for another reason
	// does not pass. Nine expected levels, for instance, belong to a largest side from 256 to 511.
	const struct
	{
		const char* File;
		const char* Message;
	} cases[] = {
		{"partialcube.dds", "partial cube map not supported"},
		{"chain8.dds", "only complete mipmap chains are supported; expected 9, got 8"},
		{"fourcc.dds", "unknown FourCC -- ETC1"},
		{"huge.dds", "pixel data shorter than its header says"},
	};
	for (const auto& c : cases)
	{
		test::LogCapture log;
		EXPECT_FALSE(load(dds.get(), c.File)) << c.File;
		EXPECT_TRUE(log.contains(c.Message)) << c.File;
	}
	// Data a few bytes short of the chain: the read fails.
	std::vector<unsigned char> d = bytes("dxt5.dds");
	d.resize(d.size() - 5);
	// Written into the fixture folder because load() opens files by name below Dir.
	test::writeBytes(Dir + "/cut.dds", d);
	{
		test::LogCapture log;
		EXPECT_FALSE(load(dds.get(), "cut.dds"));
		EXPECT_TRUE(log.contains("read error"));
	}

	// A conversion walks the computed layout: data shorter than it is refused before any copy.
	d = bytes("rgbamips.dds");
	// Five bytes cost the whole 1 x 1 level, which is four bytes, and one byte of the 2 x 2 level.
	d.resize(d.size() - 5);
	test::writeBytes(Dir + "/cutrgba.dds", d);
	{
		test::LogCapture log;
		// The changed pixel size forces the conversion road. Without the override the texture
		// would have the file's layout and the data would be read without converting.
		EXPECT_FALSE(load(dds.get(), "cutrgba.dds", [](STextureDesc& t) { t.PixelFormat = EPF_R8G8B8; }));
		EXPECT_TRUE(log.contains("pixel data shorter than its layout"));
	}

	// A lying row pitch whose layout wraps 32 bits.
	d = bytes("rgbamips.dds");
	// Offset 20 holds the row pitch, properly 0x40 for 16 texels of four bytes. Sixteen rows of
	// 0x10000040 make 0x100000400, and cut to 32 bits that is 0x400, exactly the right size of
	// level 0. The layout therefore has to be computed without wrapping.
	core::writeLE32(&d[20], 0x10000040);
	test::writeBytes(Dir + "/pitch.dds", d);
	{
		test::LogCapture log;
		EXPECT_FALSE(load(dds.get(), "pitch.dds"));
		EXPECT_TRUE(log.contains("pixel data shorter than its layout"));
	}

	// CPU images keep the compressed data and its levels; the first face of a cube.
	SFile f(Dir + "/dxt1.dds");
	EXPECT_TRUE(dds->isALoadableFileFormat(f.File));
	// There is no rewind after the format test, so loadImage has to find the start of the file by
	// itself.
	boost::intrusive_ptr<CImage> image = dds->loadImage(f.File);
	ASSERT_TRUE(image);
	EXPECT_EQ(image->getPixelFormat(), EPF_COMPRESSED_RGBA_S3TC_DXT1);
	// An image counts the levels below the base, a texture counts the base too: 4 here against 5
	// for the same file above.
	EXPECT_EQ(image->getMipLevelCount(), 4u);
	// The temporary vector lives until the end of the full expression, so the pointer into it
	// stays valid during memcmp.
	EXPECT_EQ(0, std::memcmp(image->getData(), &bytes("dxt1.dds")[128], image->getDataSize()));
	SFile cube(Dir + "/cube.dds");
	image = dds->loadImage(cube.File);
	ASSERT_TRUE(image);
	EXPECT_EQ(image->getMipLevelCount(), 0u);
	// 32 bytes are one face; the texture road reads six of them from this file.
	EXPECT_EQ(image->getDataSize(), 32u);
	{
		test::LogCapture log;
		SFile u(Dir + "/rgba.dds");
		// The texture road loads this same uncompressed file; the image road refuses it.
		EXPECT_FALSE(dds->loadImage(u.File));
		EXPECT_TRUE(log.contains("UNKNOWN DDS FORMAT TEXTURE"));
	}
	const std::vector<unsigned char> dxt = bytes("dxt1.dds");
	{
		test::LogCapture log;
		// Leaves the 128-byte header whole and 72 bytes of blocks, so the header parses and the
		// refusal comes from the missing data.
		SFile cut(std::vector<unsigned char>(dxt.begin(), dxt.begin() + 200), "cut.dds");
		EXPECT_FALSE(dds->loadImage(cut.File));
		EXPECT_TRUE(log.contains("corrupt DDS file"));
	}
}

TEST_F(ImageLoaderContainer, PvrTextures)
{
	Dir = test::imageFixtures("pvr");
	SLoader pvr(createImageLoaderPVR());
	const std::vector<unsigned char> ref = bytes("srca.pam.rgba");
	// Both names must give the same picture on both roads, hence the single reference.
	for (const char* name : {"rgba.pvr", "rgba.btex"})
	{
		SFile f(Dir + "/" + name);
		EXPECT_TRUE(pvr->isALoadableFileFormat(f.File)) << name;
		EXPECT_TRUE(pvr->isALoadableFileExtension(name)) << name;
		boost::intrusive_ptr<ITexture> t = load(pvr.get(), name);
		ASSERT_TRUE(t) << name;
		EXPECT_EQ(t->getPixelFormat(), EPF_R8G8B8A8);
		test::expectTexels(t->getClientData(), t->getPitch(), EPF_R8G8B8A8, 13, 7, ref, 0, name);
		// load() opened a file object of its own, so f still stands where the format test left it.
		f.File->seek(0);
		boost::intrusive_ptr<CImage> image = pvr->loadImage(f.File);
		ASSERT_TRUE(image) << name;
		test::expectTexels(*image, ref, 0, name);
	}

	boost::intrusive_ptr<ITexture> t = load(pvr.get(), "cube.pvr");
	ASSERT_TRUE(t);
	const std::vector<unsigned char> faces = bytes("cube.pvr.raw");
	// A face with its levels takes 256 bytes in the reference, so face 5 starts at 1280.
	for (u32 f = 0; f < 6; ++f)
		expectLevels(*t, f, faces, f * 256, "cube.pvr");
	t = load(pvr.get(), "mips.pvr");
	ASSERT_TRUE(t);
	EXPECT_EQ(t->getMipmapCount(), 4);
	expectLevels(*t, 0, bytes("mips.pvr.raw"), 0, "mips.pvr");

	// Twiddled PVRTC is accepted (header only: the null driver cannot say more).
	SFile a(Dir + "/pvrtc2a.pvr"), b(Dir + "/pvrtc2.pvr");
	STextureDesc desc;
	ASSERT_TRUE(pvr->loadTextureHeader(a.File, desc));
	EXPECT_EQ(desc.PixelFormat, EPF_COMPRESSED_RGBA_PVRTC_2BPP);
	// desc is reused, so the header read must replace the format set by the first file. The two
	// results differ in alpha: RGBA first, then RGB.
	ASSERT_TRUE(pvr->loadTextureHeader(b.File, desc));
	EXPECT_EQ(desc.PixelFormat, EPF_COMPRESSED_RGB_PVRTC_2BPP);

	const struct
	{
		const char* File;
		const char* Message;
	} cases[] = {
		{"twiddled.pvr", "twiddled format not supported"},
		{"cubeshort.pvr", "file size mismatches header info"},
		{"badchain.pvr", "incomplete mipmap chain not supported"},
		{"badtype.pvr", "not supported"},
		{"huge.pvr", "pixel data shorter than its header says"},
		{"wrapvolume.pvr", "pixel data shorter than its header says"},
	};
	for (const auto& c : cases)
	{
		test::LogCapture log;
		EXPECT_FALSE(load(pvr.get(), c.File)) << c.File;
		EXPECT_TRUE(log.contains(c.Message)) << c.File;
	}
	const std::vector<unsigned char> data = bytes("rgba.pvr");
	// The cuts fall inside the 52-byte header, right after it, a few bytes into the data, and one
	// byte before the end. Any missing byte must lead to a null image.
	for (size_t cut : {size_t(10), size_t(52), size_t(60), data.size() - 1})
	{
		test::LogCapture log;
		SFile f(std::vector<unsigned char>(data.begin(), data.begin() + long(cut)), "cut.pvr");
		EXPECT_FALSE(pvr->loadImage(f.File)) << cut;
	}
}

TEST_F(ImageLoaderContainer, AtcImagesAndHeaders)
{
	Dir = test::imageFixtures("atc");
	SLoader atc(createImageLoaderATC());
	SFile f(Dir + "/rgb.atc");
	EXPECT_TRUE(atc->isALoadableFileFormat(f.File));
	EXPECT_TRUE(atc->isALoadableFileExtension("x.ATC"));
	STextureDesc desc;
	ASSERT_TRUE(atc->loadTextureHeader(f.File, desc));
	EXPECT_EQ(desc.PixelFormat, EPF_COMPRESSED_ATC_RGB);
	EXPECT_TRUE(desc.HasMipmaps);
	EXPECT_EQ(desc.Width, 16u);
	boost::intrusive_ptr<CImage> image = atc->loadImage(f.File);
	ASSERT_TRUE(image);
	// Width 16 has four levels below the base: 8, 4, 2 and 1.
	EXPECT_EQ(image->getMipLevelCount(), 4u);
	const std::vector<unsigned char> raw = bytes("rgb.atc.raw");
	// Equal sizes first, so that the comparison covers the image and the reference completely.
	ASSERT_EQ(image->getDataSize(), raw.size());
	EXPECT_EQ(0, std::memcmp(image->getData(), raw.data(), raw.size()));
	boost::intrusive_ptr<ITexture> t = load(atc.get(), "rgb.atc");
	ASSERT_TRUE(t);
	expectLevels(*t, 0, raw, 0, "rgb.atc");

	for (const char* name : {"short.atc", "lying.atc"})
	{
		test::LogCapture log;
		EXPECT_FALSE(load(atc.get(), name)) << name;
		// Checked before the image road runs, so the message must come from the texture road.
		EXPECT_TRUE(log.contains("corrupt ATC file")) << name;
		SFile g(Dir + "/" + name);
		EXPECT_FALSE(atc->loadImage(g.File)) << name;
	}
	test::LogCapture log;
	SFile g(Dir + "/badfmt.atc");
	EXPECT_FALSE(atc->isALoadableFileFormat(g.File));
	EXPECT_FALSE(atc->loadImage(g.File));
	EXPECT_TRUE(log.contains("Unsupported ATC format"));
}
