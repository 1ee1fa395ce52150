// The Flash effect's text source and shaders, and drawing without it.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "RenderHandlerTestSupport.h"
#include <unistd.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "video/material/CMaterial.h"
#include "swfrt/render/handler/bitmap_info_ogl.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/OwnFiles.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

using namespace pelune;

namespace
{

// Reads the whole file without newline translation. A file that cannot be opened gives an empty
// string, which then fails the checks made on the text.
std::string effectText(const std::filesystem::path& path)
{
	std::ostringstream text;
	text << std::ifstream(path, std::ios::binary).rdbuf();
	return text.str();
}

} // namespace

TEST(RenderHandlerEffect, TheSourceNamesEveryTechniqueAndValidShaders)
{
	const std::filesystem::path content = std::filesystem::path(KV_SOURCE_DIR) / "content/effects";
	const std::string xml = effectText(content / "SwfrtEffects.xml");
	EXPECT_NE(std::string::npos, xml.find("<SEffect id=\"_1_-_Default-fx\">"));
	std::set<std::string> techniques;
	// Captures the technique names into a set, so order and repeats do not matter, but an extra or
	// a missing name does.
	const std::regex technique("<STechniqueGLES name=\"([^\"]*)\"");
	for (auto it = std::sregex_iterator(xml.begin(), xml.end(), technique); it != std::sregex_iterator(); ++it)
		techniques.insert((*it)[1]);
	EXPECT_EQ((std::set<std::string>{"default", "multiply", "screen", "overlay"}), techniques);
	const std::regex shader("(vertex|fragment)Shader=\"shaders/([^\"]*)\"");
	int checked = 0;
	for (auto it = std::sregex_iterator(xml.begin(), xml.end(), shader); it != std::sregex_iterator(); ++it, ++checked)
	{
		// The validator takes short stage names, while the XML attributes spell them out.
		const std::string stage = (*it)[1] == "vertex" ? "vert" : "frag";
		std::string log;
		EXPECT_TRUE(test::isValidGLSLES100(stage, effectText(content / "shaders" / (*it)[2].str()), log))
			<< (*it)[2] << "\n" << log;
	}
	// Four techniques with two stages each. The count also keeps the loop from passing when the
	// pattern matches nothing.
	EXPECT_EQ(8, checked);
	EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KV_ASSET_DIR) / "swfrt_effects.bdae"));
}

TEST(RenderHandlerEffect, WithoutTheEffectTheFallbackDrawsEveryBlendWithAnRgbaWhite)
{
	// An asset folder with the engine's built-in effects but not the Flash one.
	const test::OwnFolder run(std::string(KV_BINARY_DIR) + "/fallback_run");
	const std::filesystem::path data = std::filesystem::path(run.path()) / io::CFileSystem::AssetFolder;
	std::filesystem::create_directories(data);
	// Copying this one file leaves the Flash effect out, which is what makes has_effect false
	// below.
	std::filesystem::copy_file(std::filesystem::path(KV_ASSET_DIR) / "DefaultEffects.bdae", data / "DefaultEffects.bdae");
	pelune::init();
	io::CFileSystem* fs = new io::CFileSystem();
	ASSERT_TRUE(fs->changeWorkingDirectoryTo(run.path().c_str()));
	rhtest::FlashRecordingDriver* driver = new rhtest::FlashRecordingDriver();
	collada::CResFileManager* resources = new collada::CResFileManager(fs, driver);
	// Registered before the handler is built, since its constructor already looks for an effect.
	collada::CEffectSource::registerAsEffectSourceOpener();
	{
		// The inner scope destroys the handler while the driver and the resources it was built on
		// still exist.
		std::unique_ptr<swfrt::render_handler_pelune> handler(new (swf::MEMHINT_DEFAULT) swfrt::render_handler_pelune(driver));
		EXPECT_FALSE(handler->has_effect());
		// Multiply has a material here even though the effect is absent, so the fallback covers
		// blends and not just plain drawing.
		EXPECT_TRUE(handler->get_batcher().hasMaterial(swfrt::blend_mode::MULTIPLY));
		handler->get_white_bitmap()->layout();
		ASSERT_NE(nullptr, handler->get_white_bitmap()->get_texture());
		// The white bitmap may not be an alpha-only texture when the fallback draws with it.
		EXPECT_NE(video::EPF_A8, handler->get_white_bitmap()->get_texture()->getPixelFormat());
		handler->begin_display(swfrt::rgba(), 0, 0, 1024, 600, 0, 20480, 0, 12000);
		handler->set_blend_mode(swfrt::blend_mode::MULTIPLY);
		const float coords[] = {0, 0, 100, 0, 0, 100};
		handler->fill_style_color(0, swfrt::rgba(255, 0, 0, 255));
		handler->draw_mesh_strip(coords, 3);
		handler->end_display();
		EXPECT_EQ(1u, driver->Draws.size());
	}
	// Teardown runs against the order of creation: the opener and the driver's current material go
	// first, then the resources, the driver and the file system they were made with, and the
	// engine last.
	video::setEffectSourceOpener(nullptr);
	driver->setMaterial(nullptr, 0);
	resources->drop();
	collada::CResFileManager::resetStatics();
	driver->drop();
	fs->drop();
	pelune::exit();
	// The working directory belongs to the whole process, so later tests would otherwise run from
	// this test's folder.
	EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
}
