// Texture reference texts ("file;name") between attributes and the texture manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/Initialization.h"
#include "core/attributes/CAttributes.h"
#include "core/io/IFileSystem.h"
#include "video/texture/TextureReference.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

class TextureReferenceText : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Driver = createNullDriver(nullptr);
		FileSystem = io::createFileSystem();
		Driver->getTextureManager()->setFileSystem(FileSystem);
		// A real PNG under the writable folder, which reads fall back to.
		Dir = "refs-" + std::to_string(getpid());
		// The process id in Dir keeps runs in parallel apart, and TearDown removes only the folder
		// of its own run.
		const std::string onDisk = std::string(KV_BINARY_DIR) + "/data/" + Dir + "/maps";
		ASSERT_EQ(0, std::system(("mkdir -p '" + onDisk + "' && /usr/bin/convert -size 2x2 xc:red PNG32:'" + onDisk +
								  "/t.png'")
									 .c_str()));
		Path = Dir + "/maps/t.png";
	}
	void TearDown() override
	{
		// The file system is detached while the driver, which gives access to the manager, still
		// exists.
		Driver->getTextureManager()->setFileSystem(nullptr);
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
		std::system(("rm -rf '" + std::string(KV_BINARY_DIR) + "/data/" + Dir + "'").c_str());
	}

	CNullDriver* Driver = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	std::string Dir, Path;
};

TEST_F(TextureReferenceText, NamesTheRecordedFileAndTheTexture)
{
	boost::intrusive_ptr<ITexture> loaded = Driver->getTextureManager()->getTexture(Path.c_str(), "t");
	ASSERT_TRUE(loaded);
	EXPECT_EQ(Path + ";t", io::toString(loaded, Driver).c_str());

	boost::intrusive_ptr<ITexture> made =
		Driver->getTextureManager()->addTexture(core::dimension2d<s32>(2, 2), "made", EPF_R8G8B8A8, false);
	ASSERT_TRUE(made);
	// A texture that was not loaded from a file has no path, and "<null>" takes its place before
	// the separator.
	EXPECT_EQ(std::string("<null>;made"), io::toString(made, Driver).c_str());
	// Without a driver there is no manager to ask for the path, and the result is an empty text.
	EXPECT_EQ(std::string(), io::toString(made, nullptr).c_str());
}

TEST_F(TextureReferenceText, ResolvesRegisteredNamesBeforeFiles)
{
	// Only the first ';' separates path from name, so the rest, "b;c", is the name as a whole.
	boost::intrusive_ptr<ITexture> loaded = io::fromString((Path + ";b;c").c_str(), Driver);
	ASSERT_TRUE(loaded);
	EXPECT_STREQ("b;c", loaded->getName());
	EXPECT_EQ(2u, loaded->getWidth());
	// Registered now: a text naming another file finds it by name.
	EXPECT_EQ(loaded, io::fromString("elsewhere.png;b;c", Driver));
	// Without ';' the text is path and name at once.
	boost::intrusive_ptr<ITexture> whole = io::fromString(Path.c_str(), Driver);
	// The file was loaded before under the name "b;c" only, so this lookup by path finds no entry
	// and creates a second texture named after the path.
	ASSERT_TRUE(whole);
	EXPECT_EQ(Path, whole->getName());
}

TEST_F(TextureReferenceText, MissingFileGivesNoTexture)
{
	test::LogCapture log;
	// Neither a texture named "b" nor a file "a" exists, so both steps of the lookup fail.
	EXPECT_FALSE(io::fromString("a;b", Driver));
	EXPECT_TRUE(log.contains("Could not find texture file"));
	EXPECT_FALSE(io::fromString("", Driver));
}

TEST_F(TextureReferenceText, TextureAttributeRoundTrip)
{
	boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(Driver), false);
	attributes->addTexture("tex", Driver->getTextureManager()->getTexture(Path.c_str(), "t"));
	// Reading the attribute as a string gives the same "file;name" text that toString produces.
	EXPECT_EQ(Path + ";t", attributes->getString("tex").c_str());
	// Setting the attribute from text resolves it to a texture. There is no ';' here, so the new
	// texture is named after the whole path and not "t".
	attributes->setAttribute("tex", Path.c_str());
	ASSERT_TRUE(attributes->getTexture("tex"));
	EXPECT_STREQ(Path.c_str(), attributes->getTexture("tex")->getName());
}

} // namespace
