// The texture loading road on the null driver: getTexture over every fixture kind, zip
// wrapping, registration, sharing of image pixels, colour keys and normal maps.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageLoaderSupport.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/io/IFileSystem.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/TextureLoading.h"

using namespace pelune;
using namespace pelune::video;
namespace tl = pelune::video::texture_loading;

namespace
{

// Each test gets its own driver and file system, created in SetUp and given back in TearDown.
// Manager is borrowed from the driver and is not dropped here, so it must not be used once Driver
// has been released.
class TextureLoading : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Driver = new test::CAllTexturesDriver();
		FileSystem = io::createFileSystem();
		Manager = Driver->getTextureManager();
		Manager->setFileSystem(FileSystem);
	}
	void TearDown() override
	{
		// The manager lets go of the file system while both still exist. After Driver->drop() the
		// Manager pointer can no longer be relied on.
		Manager->setFileSystem(nullptr);
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	//! Fixture directory as the engine names it: relative to the writable "data/" folder of
	//! the build directory (tests run there).
	static std::string fixtures(const std::string& group)
	{
		// Cuts the build directory and the six characters of "/data/" off the front, so the path
		// returned by imageFixtures has to start with exactly that prefix.
		return test::imageFixtures(group).substr(std::string(KV_BINARY_DIR).size() + 6);
	}
	// The reverse of fixtures(): puts the prefix back for helpers and shell commands that reach
	// the file without the engine's file system.
	static std::string onDisk(const std::string& name) { return std::string(KV_BINARY_DIR) + "/data/" + name; }
	// Compares level 0 of the client data with a raw dump. A failed ASSERT leaves only this
	// helper, so the calling test carries on even when the texture is null.
	void expectClientTexels(const boost::intrusive_ptr<ITexture>& t, const std::string& ref, const std::string& what)
	{
		ASSERT_TRUE(t) << what;
		test::expectTexels(t->getClientData(), t->getPitch(0), t->getPixelFormat(), t->getWidth(), t->getHeight(),
						   test::readBytes(onDisk(ref)), 0, what);
	}

	CNullDriver* Driver = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	CTextureManager* Manager = nullptr;
};

} // namespace

TEST_F(TextureLoading, EveryLosslessFixtureThroughGetTexture)
{
	// The engine paths used below are relative, so the working directory has to be the build
	// directory before the first lookup.
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	struct SGroup
	{
		const char* Group;
		std::vector<const char*> Files;
	};
	const SGroup groups[] = {
		{"bmp", {"b1.bmp", "b4.bmp", "b8.bmp", "r4.bmp", "r8.bmp", "b16_565.bmp", "b16_4444.bmp", "b24.bmp", "b32.bmp"}},
		{"tga", {"t2_bu.tga", "t10_td.tga", "t10_a.tga"}},
		{"png", {"grey1.png", "grey16.png", "paltrns.png", "rgba16.png", "greya.png"}},
		{"dds", {"rgba.dds", "rgbamips.dds"}},
	};
	for (const SGroup& g : groups)
	{
		const std::string dir = fixtures(g.Group);
		for (const char* f : g.Files)
		{
			const std::string path = dir + "/" + f;
			// A fresh capture for each file keeps a "Loaded texture" line of an earlier file from
			// satisfying the check.
			test::LogCapture log;
			boost::intrusive_ptr<ITexture> t = Manager->getTexture(path.c_str());
			std::string all;
			for (const auto& l : log.lines())
				all += l.Text + " / ";
			EXPECT_TRUE(log.contains("Loaded texture")) << f << ": " << all;
			// The reference lies beside the fixture with ".rgba" appended: b1.bmp is compared with
			// b1.bmp.rgba.
			expectClientTexels(t, path + ".rgba", f);
			const u16 id = Manager->getId(path.c_str());
			// 0xFFFF is the id returned for a name that is not registered, so it must be ruled out
			// before the properties are read.
			ASSERT_NE(id, 0xFFFF) << f;
			EXPECT_EQ(Manager->getProperties(id).Path, core::stringc(path.c_str())) << f;
		}
	}
	const std::string pvr = fixtures("pvr");
	// Both files are held against the same reference, srca.pam.rgba, so the two containers must
	// give identical texels.
	for (const char* f : {"rgba.pvr", "rgba.btex"})
		expectClientTexels(Manager->getTexture((pvr + "/" + f).c_str()), pvr + "/srca.pam.rgba", f);

	// Broken files: null, nothing registered, a log line.
	const std::string png = fixtures("png");
	std::vector<unsigned char> bytes = test::readBytes(onDisk(png + "/rgba8.png"));
	// The first half still carries the PNG signature, so loading has to fail on the missing data
	// and not on an unknown format.
	bytes.resize(bytes.size() / 2);
	test::writeBytes(onDisk(png + "/half.png"), bytes);
	for (const std::string& bad : {png + "/half.png", pvr + "/cubeshort.pvr", pvr + "/huge.pvr", png + "/none.png"})
	{
		test::LogCapture log;
		EXPECT_FALSE(Manager->getTexture(bad.c_str())) << bad;
		EXPECT_EQ(Manager->getId(bad.c_str()), 0xFFFF) << bad;
		// A missing file and a file that cannot be decoded give different messages, so either one
		// is accepted.
		EXPECT_TRUE(log.contains("Could not load texture") || log.contains("Could not find texture file")) << bad;
	}
}

TEST_F(TextureLoading, ZipWrappedFileAndSecondLookup)
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	const std::string dir = fixtures("png");
	const std::string zip = dir + "/wrapped.png";
	// Writes a zip archive that is itself called wrapped.png and holds one entry, also called
	// wrapped.png, with the bytes of rgba8.png. The cd affects only the child shell, not the
	// test's working directory.
	const std::string cmd = "cd '" + onDisk(dir) +
							"' && /usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('wrapped.png','w'); "
							"z.write('rgba8.png','wrapped.png'); z.close()\"";
	ASSERT_EQ(0, std::system(cmd.c_str()));

	boost::intrusive_ptr<ITexture> t = Manager->getTexture(zip.c_str());
	expectClientTexels(t, dir + "/rgba8.png.rgba", "zip");
	const u16 id = Manager->getId(zip.c_str());
	ASSERT_NE(id, 0xFFFF);
	// The texture is found by the path that was requested, but the recorded Path is the name of
	// the entry inside the archive.
	EXPECT_EQ(Manager->getProperties(id).Path, core::stringc("wrapped.png"));

	// The second lookup opens nothing: the file is gone.
	std::remove(onDisk(zip).c_str());
	EXPECT_EQ(Manager->getTexture(zip.c_str()), t);
}

namespace
{

//! Counts the files it opens.
class CCountingFileSystem : public io::CFileSystem
{
public:
	io::IReadFile* createAndOpenFile(const char* filename) override
	{
		// Counted before the call is passed on, so an attempt that fails to open a file counts as
		// well; the missing file below depends on this.
		++Opens;
		return io::CFileSystem::createAndOpenFile(filename);
	}
	int Opens = 0;
};

} // namespace

TEST_F(TextureLoading, ReportedNamesOpenTheFileOnce)
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	CCountingFileSystem* fs = new CCountingFileSystem();
	Manager->setFileSystem(fs);
	// With this flag even a repeated request opens the file, so the running count is 1 after the
	// load, 2 after the repeat and 3 after the missing file.
	Manager->setFlag(CTextureManager::EF_FILE_REPORTED_NAMES, true);
	const std::string path = fixtures("png") + "/rgb8.png";

	boost::intrusive_ptr<ITexture> t = Manager->getTexture(path.c_str());
	ASSERT_TRUE(t);
	EXPECT_EQ(1, fs->Opens);
	expectClientTexels(t, path + ".rgba", "reported");

	// A second request opens the file for its name only, and finds the texture.
	EXPECT_EQ(t, Manager->getTexture(path.c_str()));
	EXPECT_EQ(2, fs->Opens);
	// A missing file is looked for once.
	{
		test::LogCapture log;
		EXPECT_FALSE(Manager->getTexture("fixtures/img/png/none.png"));
		EXPECT_TRUE(log.contains("Could not find texture file"));
	}
	EXPECT_EQ(3, fs->Opens);
	// The manager goes back to the fixture's file system before the counting one is dropped, so
	// that TearDown finds the usual state.
	Manager->setFileSystem(FileSystem);
	fs->drop();
}

TEST_F(TextureLoading, DefaultsAndReload)
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	const std::string dir = fixtures("png");
	const std::string path = dir + "/rgb8.png";
	boost::intrusive_ptr<ITexture> t;
	{
		test::LogCapture log;
		t = Manager->getTexture(path.c_str());
		ASSERT_TRUE(t);
		EXPECT_EQ(log.count(ELL_WARNING), 0u);
	}
	// Default flags: an owned copy of level 0; the other levels come from the driver.
	EXPECT_TRUE(t->hasStateFlags(ITexture::ESF_OWNS_CLIENT_DATA));
	EXPECT_TRUE(t->hasOnlyClientLevel0());
	// Tied to the driver option instead of a fixed number, so the check holds whether mipmaps are
	// on or off by default.
	EXPECT_EQ(t->getMipmapCount() > 1, Driver->getOption(EVDO_TEXTURE_MIPMAPS));

	// After a context loss the texels come back from the recorded file.
	std::memset(t->getClientData(), 0, t->getPitch(0) * t->getHeight());
	// The texels were zeroed just before, so a reload that did nothing would show up as zeros in
	// the comparison.
	Manager->rmReloadDataTexture(Manager->getId(path.c_str()), "rgb8");
	expectClientTexels(t, path + ".rgba", "reloaded");

	// Container formats are not reloaded.
	const std::string dds = fixtures("dds") + "/rgba.dds";
	boost::intrusive_ptr<ITexture> d = Manager->getTexture(dds.c_str());
	ASSERT_TRUE(d);
	// Only the first four bytes are cleared. They must still be zero after the call, which tells a
	// skipped reload from a real one as long as the fixture does not begin with a zero byte.
	std::memset(d->getClientData(), 0, 4);
	Manager->rmReloadDataTexture(Manager->getId(dds.c_str()), "rgba");
	EXPECT_EQ(d->getClientData()[0], 0);
}

TEST_F(TextureLoading, CubeChainsIntoLevelZeroOnlyTexture)
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	const std::string dir = fixtures("dds");
	const std::vector<unsigned char> raw = test::readBytes(onDisk(dir + "/cubemips.dds.raw"));
	for (bool fileMips : {false, true})
	{
		Manager->setFlag(CTextureManager::EF_USE_FILE_MIPMAPS, fileMips);
		const std::string path = dir + "/cubemips.dds";
		// The path is the same in both passes, so each needs its own texture name; otherwise the
		// second pass would be handed the texture of the first, loaded under the other flag.
		boost::intrusive_ptr<ITexture> t = Manager->getTexture(path.c_str(), fileMips ? "with" : "without");
		ASSERT_TRUE(t) << fileMips;
		EXPECT_EQ(t->hasOnlyClientLevel0(), !fileMips);
		for (u32 f = 0; f < 6; ++f)
		{
			ASSERT_TRUE(t->getClientData(f, 0));
			// In the raw dump each face takes 56 bytes, and the first 32 of them are compared with
			// level 0. Face 2, for example, starts at byte 112.
			EXPECT_EQ(0, std::memcmp(t->getClientData(f, 0), &raw[f * 56], 32)) << "face " << f << " " << fileMips;
		}
	}
}

TEST_F(TextureLoading, SharedImagePixelsNeverDangle)
{
	Manager->setFlag(CTextureManager::EF_KEEP_CLIENT_DATA, false);
	Manager->setFlag(CTextureManager::EF_BIND_ON_CREATION, true);
	Driver->setOption(EVDO_TEXTURE_MIPMAPS, false);
	boost::intrusive_ptr<CImage> image(new CImage(EPF_R8G8B8A8, core::dimension2d<int>{4, 4}));
	// A uniform pattern lets the last check recognise the pixels after the image has been
	// released.
	std::memset(image->getData(), 0x5a, image->getDataSize());
	boost::intrusive_ptr<ITexture> t = Manager->createTextureFromImage("shared", image);
	ASSERT_TRUE(t);
	// Whatever the upload did, the texture does not point into the image any more.
	EXPECT_TRUE(!t->getClientData() || t->getClientData() != image->getData());
	// Gives up the test's reference to the image. A texture still pointing into its pixels would
	// then depend on memory it does not own.
	image.reset();
	if (t->getClientData())
	{
		EXPECT_EQ(t->getClientData()[5], 0x5a);
	}
}

TEST_F(TextureLoading, ColourKeyAndNormalMap)
{
	STextureDesc desc;
	desc.PixelFormat = EPF_A8R8G8B8;
	desc.Width = 2;
	desc.Height = 2;
	boost::intrusive_ptr<ITexture> t = Driver->createTexture("key", desc);
	ASSERT_TRUE(t);
	// Four texels in the byte order alpha, red, green, blue. The first and last have the key's
	// colour with other alphas, and the second misses it by one in blue.
	const u8 texels[16] = {0x10, 255, 0, 255, 0x20, 255, 0, 254, 0x30, 1, 2, 3, 0x40, 255, 0, 255};
	u8* data = static_cast<u8*>(t->map(EBMA_WRITE_CLIENT));
	ASSERT_TRUE(data);
	std::memcpy(data, texels, 16);
	t->unmap();
	tl::makeColorKeyTexture(t, SColor(255, 255, 0, 255));
	// Alpha plays no part in the match: texels 0 and 3 become all zero although their alphas were
	// 0x10 and 0x40. The others keep their colour and get alpha 255.
	const u8 keyed[16] = {0, 0, 0, 0, 255, 255, 0, 254, 255, 1, 2, 3, 0, 0, 0, 0};
	EXPECT_EQ(0, std::memcmp(t->getClientData(), keyed, 16));
	{
		test::LogCapture log;
		// Column 2 lies outside a texture two texels wide, so the call must log an error and leave
		// the texels alone.
		tl::makeColorKeyTexture(t, core::position2d<int>(2, 0));
		EXPECT_EQ(0, std::memcmp(t->getClientData(), keyed, 16));
		EXPECT_GT(log.count(ELL_ERROR), 0u);
	}
	// The key is now read from texel (1, 1), which the first call turned black. Texel 0 is black
	// too and matches, so its alpha stays 0 instead of becoming 255.
	tl::makeColorKeyTexture(t, core::position2d<int>(1, 1));
	EXPECT_EQ(t->getClientData()[0], 0);

	// A flat height map: n = (0, -1, 0) -> red 127, green 127, blue 0, alpha the height.
	desc.Width = desc.Height = 1;
	boost::intrusive_ptr<ITexture> flat = Driver->createTexture("flat", desc);
	ASSERT_TRUE(flat);
	data = static_cast<u8*>(flat->map(EBMA_WRITE_CLIENT));
	ASSERT_TRUE(data);
	// The 77 in the third byte is the value that comes back as alpha.
	const u8 height[4] = {9, 8, 77, 6};
	std::memcpy(data, height, 4);
	flat->unmap();
	tl::makeNormalMapTexture(flat, 3.0f);
	const u8 normal[4] = {77, 127, 127, 0};
	EXPECT_EQ(0, std::memcmp(flat->getClientData(), normal, 4));

	// Both functions refuse this channel order, each with its own message, and the log is what the
	// test looks at.
	desc.PixelFormat = EPF_R8G8B8A8;
	boost::intrusive_ptr<ITexture> other = Driver->createTexture("other", desc);
	test::LogCapture log;
	tl::makeNormalMapTexture(other, 1.0f);
	tl::makeColorKeyTexture(other, SColor(0));
	EXPECT_TRUE(log.contains("Unsupported texture color format for making normal map."));
	EXPECT_TRUE(log.contains("Unsupported texture color format for making color key channel."));
}
