/*
 * Checks how the texture manager registers, names, renames and removes textures, and how it picks
 * an image loader for a file. Each test starts with a fresh null driver and reaches the manager
 * through it. Lookups go from a name to a 16-bit id, with 0xFFFF for no entry, and from the id to
 * the texture or its properties. Smart pointers held by a test count as users of a texture and so
 * decide whether it can be removed. The loader tests wrap byte buffers in memory files and watch
 * which loader is chosen and where the read position stands.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Initialization.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "core/io/IReadFile.h"
#include "video/texture/CImageLoaderPNG.h"
#include "video/texture/CImageLoaderTGA.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

//! The null driver creates 2D textures only; placeholders are asked for every type.
class CubeMapDriver : public CNullDriver
{
public:
	// Switching the feature on is what lets the cube map placeholder be requested below. The cast
	// gives the null device pointer its type for the constructor call.
	CubeMapDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { setFeature(EVDF_TEXTURE_CUBE_MAP, true); }
};

// Driver is owned by the fixture. Textures is borrowed from it and is valid only until the driver
// is dropped in TearDown.
class TextureManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Driver = new CubeMapDriver();
		Textures = Driver->getTextureManager();
	}
	void TearDown() override
	{
		Driver->drop();
		pelune::exit();
	}
	// With useExisting false a taken name leads to a new texture under a derived name; with true
	// the registered texture is returned.
	boost::intrusive_ptr<ITexture> add(const char* name, bool useExisting = false)
	{
		return Textures->addTexture(core::dimension2d<s32>(2, 2), name, EPF_R8G8B8A8, useExisting);
	}

	CNullDriver* Driver = nullptr;
	CTextureManager* Textures = nullptr;
};

} // namespace

TEST_F(TextureManagerTest, UniqueNamesGrowBySuffixLetters)
{
	std::vector<std::string> names;
	// The count covers the plain name, A to Z, AA to AZ and one more, 54 in all. Index 26 is
	// therefore "rockZ", index 27 "rockAA" and index 52 "rockAZ".
	for (u32 i = 0; i < 1 + 26 + 26 + 1; ++i)
	{
		// The pointer goes away at the end of each turn, but the manager keeps the texture, so the
		// name stays taken and the next call has to find another.
		boost::intrusive_ptr<ITexture> t = add("rock");
		ASSERT_TRUE(t);
		names.push_back(t->getName());
	}
	EXPECT_EQ("rock", names[0]);
	EXPECT_EQ("rockA", names[1]);
	EXPECT_EQ("rockB", names[2]);
	EXPECT_EQ("rockZ", names[26]);
	EXPECT_EQ("rockAA", names[27]);
	EXPECT_EQ("rockAZ", names[52]);
	// After AZ the suffix grows to BAA, not BA.
	EXPECT_EQ("rockBAA", names[53]);
	EXPECT_EQ(54u, Textures->size());
	EXPECT_EQ(Textures->getId("rockBAA"), Textures->get(Textures->getId("rockBAA"))->getId());
}

TEST_F(TextureManagerTest, ExistingNameIsReturnedWhenAsked)
{
	boost::intrusive_ptr<ITexture> rock = add("rock");
	test::LogCapture log;
	EXPECT_EQ(rock, add("rock", true));
	EXPECT_TRUE(log.contains("adding texture rock: name exists already", ELL_INFORMATION));
	EXPECT_EQ(1u, Textures->size());
	EXPECT_EQ(EPF_R8G8B8A8, Textures->getProperties(rock->getId()).PixelFormat);
	// The texture was not loaded from a file, so no path is recorded for it.
	EXPECT_TRUE(Textures->getProperties(rock->getId()).Path.empty());
}

TEST_F(TextureManagerTest, NoUniqueNameBeyondTheNameBuffer)
{
	// A name of exactly MaxNameLength leaves no room for a suffix letter. The second request then
	// logs an error and gets the existing texture back.
	const std::string longName(CTextureManager::MaxNameLength, 'x');
	boost::intrusive_ptr<ITexture> first = add(longName.c_str());
	ASSERT_TRUE(first);
	test::LogCapture log;
	EXPECT_EQ(first, add(longName.c_str()));
	EXPECT_TRUE(log.contains("Could not generate a unique name", ELL_ERROR));
	const std::string tooLong(CTextureManager::MaxNameLength + 1, 'y');
	// One character more is still accepted, because the name is not taken and needs no suffix.
	// Together with the first texture that makes two entries.
	EXPECT_TRUE(add(tooLong.c_str()));
	EXPECT_EQ(2u, Textures->size());
}

TEST_F(TextureManagerTest, PlaceHoldersCarryTheirNameAndTexel)
{
	struct Case
	{
		CTextureManager::E_PLACE_HOLDER kind;
		E_TEXTURE_TYPE type;
		const char* name;
		u8 texel[4];
	};
	const Case cases[] = {
		{CTextureManager::EPH_NOT_FOUND, ETT_2D, "pelune::texture-not-found-2d", {255, 0, 128, 255}},
		{CTextureManager::EPH_NOT_FOUND, ETT_CUBE_MAP, "pelune::texture-not-found-cube-map", {255, 0, 128, 255}},
		{CTextureManager::EPH_BIND_FAILED, ETT_2D, "pelune::texture-bind-failed-2d", {55, 215, 55, 255}},
	};
	for (const Case& c : cases)
	{
		// The placeholder stays with the manager, hence the plain pointer; asking again must give
		// the same object.
		ITexture* t = Textures->getPlaceHolder(c.kind, c.type);
		ASSERT_NE(nullptr, t) << c.name;
		EXPECT_STREQ(c.name, t->getName());
		EXPECT_EQ(ETFT_NEAREST, t->getMinFilter());
		EXPECT_EQ(ETFT_NEAREST, t->getMagFilter());
		for (u32 face = 0; face < t->getFaceCount(); ++face)
		{
			const u8* data = t->getClientData(face, 0);
			ASSERT_NE(nullptr, data) << c.name << " face " << face;
			// Only the first texel of a face is compared, but on every face the texture has.
			EXPECT_EQ(0, std::memcmp(c.texel, data, 4)) << c.name << " face " << face;
		}
		EXPECT_EQ(t, Textures->getPlaceHolder(c.kind, c.type));
	}
	EXPECT_EQ(6u, Textures->getPlaceHolder(CTextureManager::EPH_NOT_FOUND, ETT_CUBE_MAP)->getFaceCount());

	// After these two calls the name is no longer registered, and the next request has to build
	// the placeholder again instead of returning a stale pointer.
	Textures->clearPlaceHolders();
	Textures->removeAll(false);
	EXPECT_EQ(0xFFFF, Textures->getId("pelune::texture-not-found-2d"));
	EXPECT_NE(nullptr, Textures->getPlaceHolder(CTextureManager::EPH_NOT_FOUND, ETT_2D));
}

TEST_F(TextureManagerTest, RemoveAndRename)
{
	boost::intrusive_ptr<ITexture> a = add("a");
	boost::intrusive_ptr<ITexture> b = add("b");
	// Refused, because the test still holds a reference through a; the entry must survive the
	// attempt.
	EXPECT_FALSE(Textures->removeTexture(a.get()));
	EXPECT_NE(0xFFFF, Textures->getId("a"));

	// A rename to a name in use fails and changes neither texture.
	EXPECT_FALSE(Textures->renameTexture(a, "b"));
	EXPECT_STREQ("a", a->getName());
	EXPECT_EQ(b, Textures->get(Textures->getId("b")));

	// The id belongs to the entry and not to the name: it must be the same after the rename, while
	// the old name stops resolving.
	const u16 id = a->getId();
	EXPECT_TRUE(Textures->renameTexture(a, "renamed"));
	EXPECT_STREQ("renamed", a->getName());
	EXPECT_EQ(id, Textures->getId("renamed"));
	EXPECT_EQ(0xFFFF, Textures->getId("a"));

	// The plain pointer is kept so that the texture can still be named after the test gives up its
	// reference. The manager's own reference keeps it alive until the removal.
	ITexture* raw = b.get();
	b = nullptr;
	EXPECT_TRUE(Textures->removeTexture(raw));
	EXPECT_EQ(0xFFFF, Textures->getId("b"));
	EXPECT_FALSE(Textures->removeTexture(nullptr));
}

TEST_F(TextureManagerTest, DescriptionFlagsAndListedTextures)
{
	STextureDesc desc;
	desc.Width = desc.Height = 8;
	desc.Listed = true;
	boost::intrusive_ptr<ITexture> listed = Textures->addTexture("listed", desc, false);
	ASSERT_TRUE(listed);
	ASSERT_EQ(1u, Textures->getListedTextures().size());
	EXPECT_EQ(listed.get(), Textures->getListedTextures()[0]);

	Textures->setFlag(CTextureManager::EF_DYNAMIC_USAGE, true);
	EXPECT_EQ(EBU_DYNAMIC, add("dyn")->getUsage());
	// The dynamic flag was set just before, yet textures created from here on must get system
	// usage.
	Textures->setFlag(CTextureManager::EF_SYSTEM_USAGE, true);
	EXPECT_EQ(EBU_SYSTEM, add("sys")->getUsage());
	EXPECT_EQ(0x73u, Textures->getFlags());

	Driver->setOption(EVDO_TEXTURE_MIPMAPS, false);
	EXPECT_EQ(1, add("flat")->getMipmapCount());

	// A description with zero width is refused, and its name must not be left registered.
	desc.Width = 0;
	test::LogCapture log;
	EXPECT_FALSE(Textures->addTexture("bad", desc, false));
	EXPECT_EQ(0xFFFF, Textures->getId("bad"));

	EXPECT_EQ("Data/Tex.png", Textures->getHashName("Data/Tex.png"));
	// Names keep their case, so two paths that differ only in case are different entries.
	EXPECT_NE(Textures->getHashName("Data/Tex.png"), Textures->getHashName("data/tex.png"));
}

namespace
{

//! A loader recognising files by a magic prefix (read from the file) or by extension.
class MagicLoader : public IImageLoader
{
public:
	MagicLoader(const char* magic, const char* extension) : Magic(magic), Extension(extension) {}
	bool isALoadableFileExtension(const char* fileName) const override
	{
		// A null name is treated as empty. The length test has to come first, since the
		// subtraction after it would wrap around for a name shorter than the extension. Case
		// matters in the comparison.
		const std::string name(fileName ? fileName : "");
		return name.size() >= Extension.size() && name.compare(name.size() - Extension.size(), Extension.size(), Extension) == 0;
	}
	bool isALoadableFileFormat(io::IReadFile* file) const override
	{
		// The magic may be at most eight bytes long, the size of this buffer. A file shorter than
		// the magic gives a smaller read count and does not match. The read moves the file
		// position and does not restore it, which is left to the caller.
		char head[8] = {};
		const s32 read = file->read(head, static_cast<u32>(Magic.size()));
		return read == static_cast<s32>(Magic.size()) && std::memcmp(head, Magic.data(), Magic.size()) == 0;
	}
	boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override
	{
		// Noted so that the test can see whether the file was rewound after the header checks. The
		// file content is not decoded; the result is a one-texel image.
		LastPosition = file->getPos();
		return boost::intrusive_ptr<CImage>(new CImage(EPF_R8G8B8A8, core::dimension2d<int>(1, 1)));
	}
	std::string Magic;
	std::string Extension;
	// Stays -1 until loadImage has run; mutable because loadImage is const.
	mutable long LastPosition = -1;
};

} // namespace

TEST_F(TextureManagerTest, LoaderIsChosenByHeaderBeforeExtension)
{
	// After the built-in loaders, with magics and extensions of their own.
	boost::intrusive_ptr<MagicLoader> first(new MagicLoader("QQ1", ".qq1"), false);
	// The false makes the pointer take over the object without adding a reference.
	boost::intrusive_ptr<MagicLoader> second(new MagicLoader("QQ2", ".qq2"), false);
	boost::intrusive_ptr<MagicLoader> third(new MagicLoader("QQ3", ".qq3"), false);
	Textures->addExternalImageLoader(first);
	Textures->addExternalImageLoader(second);
	Textures->addExternalImageLoader(third);
	// Adding null must leave the list usable for the cases that follow.
	Textures->addExternalImageLoader(nullptr);

	struct Case
	{
		const char* name;
		const char* bytes;
		MagicLoader* expected;
	};
	// In the first case the extension points to the first loader and the header to the third, and
	// the header wins although the first is registered earlier. The second case has no known
	// header and falls back to the extension; the last has neither and gets no loader.
	const Case cases[] = {
		{"x.qq1", "QQ3zzzzz", third.get()},
		{"y.qq2", "zzzzzzzz", second.get()},
		{"z.qq3", "QQ1zzzzz", first.get()},
		{"w.zzz", "zzzzzzzz", nullptr},
	};
	for (const Case& c : cases)
	{
		char bytes[8];
		// Each text is eight characters long, so the terminating zero is not copied.
		std::memcpy(bytes, c.bytes, 8);
		io::IReadFile* file = io::createMemoryReadFile(bytes, 8, c.name, false);
		ASSERT_NE(nullptr, file);
		EXPECT_EQ(c.expected, Textures->getImageLoader(file).get()) << c.name;
		// The header checks read from the file, so the manager has to put the position back to the
		// start.
		EXPECT_EQ(0, file->getPos()) << c.name;
		boost::intrusive_ptr<CImage> image = Textures->createImageFromFile(file);
		EXPECT_EQ(c.expected != nullptr, static_cast<bool>(image)) << c.name;
		if (c.expected)
		{
			EXPECT_EQ(0, c.expected->LastPosition) << c.name;
		}
		file->drop();
	}
	EXPECT_FALSE(Textures->getImageLoader(nullptr));
	EXPECT_FALSE(Textures->createImageFromFile(static_cast<const char*>(nullptr)));
}

TEST_F(TextureManagerTest, PngNamedBmpLoadsAsPng)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/fixtures/texturemanager";
	const std::string path = dir + "/x.bmp";
	// The "png:" prefix makes convert write a PNG whatever the file extension says.
	const std::string command = "mkdir -p '" + dir + "' && convert -size 3x2 xc:'#ff0080' png:'" + path + "'";
	ASSERT_EQ(0, std::system(command.c_str())) << command;
	FILE* f = std::fopen(path.c_str(), "rb");
	ASSERT_NE(nullptr, f);
	std::vector<char> bytes(4096);
	// Shrinks the buffer to the bytes actually read, so the memory file has the true length of the
	// PNG.
	bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
	std::fclose(f);

	io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<long>(bytes.size()), "x.bmp", false);
	boost::intrusive_ptr<IImageLoader> loader = Textures->getImageLoader(file);
	EXPECT_NE(nullptr, dynamic_cast<CImageLoaderPng*>(loader.get()));
	boost::intrusive_ptr<CImage> image = Textures->createImageFromFile(file);
	ASSERT_TRUE(image);
	EXPECT_EQ(core::dimension2d<int>(3, 2), image->getDimension());
	file->drop();

	// Thirty-two zero bytes match no header, so the extension alone has to lead to the TGA loader.
	// The data is not decoded here.
	char garbage[32] = {};
	io::IReadFile* tga = io::createMemoryReadFile(garbage, sizeof(garbage), "y.tga", false);
	EXPECT_NE(nullptr, dynamic_cast<CImageLoaderTGA*>(Textures->getImageLoader(tga).get()));
	tga->drop();
}
