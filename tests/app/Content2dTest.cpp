// The game's 2D images of the build's asset folder: each image of content/2d/images.txt, read
// by the engine's TGA loader, is the picture ImageMagick draws from its recipe, at its size and
// the right way up; and the game opens its splash and spinners from them for each language.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "app/Application.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "core/io/IReadFile.h"
#include "platform/IPlatform.h"
#include "tests/app/BuiltAssetsApp.h"
#include "tests/app/ScriptedPlatform.h"
#include "tests/support/LogCapture.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageLoaderTGA.h"
#include "video/texture/ITexture.h"

using namespace pelune;

namespace
{

//! One line of the recipe file: the file's path in the asset folder, its size and the drawing arguments.
struct SContent2dRecipe
{
	std::string Name;
	int Width = 0;
	int Height = 0;
	std::string Arguments;
};

std::vector<SContent2dRecipe> content2dRecipes()
{
	std::vector<SContent2dRecipe> recipes;
	std::ifstream in(KV_SOURCE_DIR "/content/2d/images.txt");
	std::string line;
	while (std::getline(in, line))
	{
		const std::size_t start = line.find_first_not_of(" \t");
		if (start == std::string::npos || line[start] == '#')
			continue;
		SContent2dRecipe recipe;
		const std::size_t nameEnd = line.find(' ', start);
		const std::size_t sizeEnd = line.find(' ', nameEnd + 1);
		recipe.Name = line.substr(start, nameEnd - start);
		const std::string size = line.substr(nameEnd + 1, sizeEnd - nameEnd - 1);
		if (std::sscanf(size.c_str(), "%dx%d", &recipe.Width, &recipe.Height) != 2)
			recipe.Width = recipe.Height = 0;
		recipe.Arguments = line.substr(sizeEnd + 1);
		recipes.push_back(recipe);
	}
	return recipes;
}

//! ImageMagick's drawing of the recipe, as raw 8-bit RGBA rows from the top.
std::vector<unsigned char> content2dReference(const SContent2dRecipe& recipe)
{
	const std::string command = "convert " + recipe.Arguments + " -depth 8 rgba:-";
	std::vector<unsigned char> bytes;
	FILE* pipe = ::popen(command.c_str(), "r");
	if (!pipe)
		return bytes;
	unsigned char buffer[65536];
	std::size_t got;
	while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		bytes.insert(bytes.end(), buffer, buffer + got);
	::pclose(pipe);
	return bytes;
}

boost::intrusive_ptr<video::CImage> content2dLoad(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (bytes.empty())
		return nullptr;
	char* copy = new char[bytes.size()];
	std::copy(bytes.begin(), bytes.end(), copy);
	io::IReadFile* file = io::createMemoryReadFile(copy, long(bytes.size()), path.c_str(), true);
	// The loader comes with its own reference.
	boost::intrusive_ptr<video::IImageLoader> loader(video::createImageLoaderTGA(), false);
	boost::intrusive_ptr<video::CImage> image = loader->loadImage(file);
	file->drop();
	return image;
}

} // namespace

TEST(Content2dImages, EachLoadsAtItsSizeAsImageMagickDrawsItTopRowFirst)
{
	const std::vector<SContent2dRecipe> recipes = content2dRecipes();
	// Every file the game asks for: the splash of each of its nine languages, the spinners.
	std::vector<std::string> wanted = {"sp_interrupt.tga"};
	for (int language = 0; language < 9; ++language)
		wanted.push_back(std::string("data/2d/") + GameState::SplashName(language, Application::isingleWidthApk) + ".tga");
	for (int i = 1; i <= 8; ++i)
		wanted.push_back("data/2d/loading" + std::to_string(i) + ".tga");
	for (const std::string& name : wanted)
		EXPECT_TRUE(std::any_of(recipes.begin(), recipes.end(),
			[&name](const SContent2dRecipe& recipe) { return recipe.Name == name; }))
			<< name;
	for (const SContent2dRecipe& recipe : recipes)
	{
		SCOPED_TRACE(recipe.Name);
		const boost::intrusive_ptr<video::CImage> image = content2dLoad(KV_ASSET_DIR "/" + recipe.Name);
		ASSERT_NE(nullptr, image);
		ASSERT_EQ(recipe.Width, image->getDimension().Width);
		ASSERT_EQ(recipe.Height, image->getDimension().Height);
		const std::vector<unsigned char> reference = content2dReference(recipe);
		ASSERT_EQ(std::size_t(recipe.Width) * recipe.Height * 4, reference.size());
		int differing = 0, opaque = 0, clear = 0;
		for (int y = 0; y < recipe.Height; ++y)
			for (int x = 0; x < recipe.Width; ++x)
			{
				const unsigned char* want = &reference[(std::size_t(y) * recipe.Width + x) * 4];
				const video::SColor got = image->getPixel(u32(x), u32(y));
				if (got.getRed() != want[0] || got.getGreen() != want[1] || got.getBlue() != want[2] ||
					got.getAlpha() != want[3])
					++differing;
				opaque += got.getAlpha() == 255;
				clear += got.getAlpha() == 0;
			}
		EXPECT_EQ(0, differing);
		// The spinners are drawn with their alpha over the splash; the splash covers the screen.
		const bool spinner = recipe.Width <= 128;
		EXPECT_GT(opaque, 0);
		if (spinner)
			EXPECT_GT(clear, recipe.Width * recipe.Height / 2);
		else
			EXPECT_EQ(recipe.Width * recipe.Height, opaque);
	}
}

namespace
{

//! A started application (null driver) in a fresh folder whose asset folder is the build's,
//! with the locale a case gives and no options file.
class Content2dGame : public apptest::BuiltAssetsApp
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(makeFolder("content_2d"));
		Application::s_DriverType = EDDT_NULL;
		platform::setPlatform(&Platform);
		register_flash_hooks();
	}
	void TearDown() override
	{
		stop();
		platform::setPlatform(nullptr);
		Application::s_DriverType = EDDT_OGLES2;
		removeFolder();
	}
	ScriptedPlatform Platform;
};

} // namespace

TEST_F(Content2dGame, SplashAndSpinnersOpenForEachLanguage)
{
	const struct
	{
		const char* locale;
		const char* splash;
	} cases[] = {{"en", "splash_en_HD_1024_600.tga"}, {"fr", "splash_en_HD_1024_600.tga"},
		{"ja", "splash_jp_HD_1024_600.tga"}, {"ko", "splash_kr_HD_1024_600.tga"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.locale);
		Platform.Language = c.locale;
		start();
		GameState* state = GameState::GetInstance();
		test::LogCapture log;
		// The interruption spinner first (no splash yet), then the splash with its spinner.
		state->DrawSplash(true);
		ASSERT_NE(nullptr, state->m_pInterruptTex) << log.text();
		EXPECT_EQ(128u, state->m_pInterruptTex->getWidth());
		EXPECT_EQ(128u, state->m_pInterruptTex->getHeight());
		state->DrawSplash(false);
		EXPECT_FALSE(log.contains("Could not")) << log.text();
		ASSERT_NE(nullptr, state->m_pSplashTex);
		// The game draws the upper 1024 x 600 of it.
		EXPECT_EQ(1024u, state->m_pSplashTex->getWidth());
		EXPECT_EQ(1024u, state->m_pSplashTex->getHeight());
		EXPECT_TRUE(log.contains(c.splash)) << log.text();
		for (int i = 0; i < 8; ++i)
		{
			ASSERT_NE(nullptr, state->m_pLoadingTex[i]) << i;
			// The game draws the upper left 30 x 30 of each frame.
			EXPECT_EQ(32u, state->m_pLoadingTex[i]->getWidth()) << i;
			EXPECT_EQ(32u, state->m_pLoadingTex[i]->getHeight()) << i;
		}
		state->ReleaseSplashTextures();
		stop();
	}
}
