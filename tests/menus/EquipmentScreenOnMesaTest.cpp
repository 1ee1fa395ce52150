// The equipment screen's movie the build writes, filled through its timeline functions and
// drawn on the headless GLES2 context with the game's Vera: its panels, a member's texts and
// the item rows show. The frame is kept as a PNG.
#include <unistd.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/button_loaders.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/render/font_loaders.h"
#include "swfrt/render/fontfile.h"
#include "swfrt/render/glyph_provider.h"
#include "swfrt/render/glyph_sources.h"
#include "swfrt/render/shape_loaders.h"
#include "swfrt/render/swfrt_render_handler_pelune.h"
#include "swfrt/render/text_loaders.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/IEffectSource.h"

namespace
{

//! The folder the game runs in: the asset folder is its app/native/data/.
std::string equipMesaRunFolder()
{
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + pelune::io::CFileSystem::AssetFolder);
	return assets.substr(0, assets.size() + 1 - tail.size());
}

swfrt::kx_file* equipMesaOpen(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

bool equipMesaFontFile(const char*, bool, bool, char* out, int size)
{
	std::strncpy(out, "Vera.ttf", static_cast<std::size_t>(size) - 1);
	return true;
}

class EquipmentScreenOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new pelune::test::LogCapture());
		Context.reset(new pelune::test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(equipMesaRunFolder().c_str()));
		ASSERT_EQ(0, ::chdir(equipMesaRunFolder().c_str()));
		Driver = pelune::video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setOption(pelune::video::EVDO_FORCE_COMMIT_TEXTURE, false);
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
		pelune::collada::CEffectSource::registerAsEffectSourceOpener();
		Handler.reset(new (swf::MEMHINT_DEFAULT) swfrt::render_handler_pelune(Driver));
		swfrt::s_render_handler = Handler.get();
		SavedOpener = swfrt::get_file_opener_callback();
		swfrt::register_file_opener_callback(equipMesaOpen);
		swfrt::register_fontfile_callback(equipMesaFontFile);
		swfrt::ensure_loaders_registered();
		swfrt::register_shape_loaders();
		swfrt::register_font_loaders();
		swfrt::register_text_loaders();
		swfrt::register_button_loaders();
		swfrt::standard_method_map_init();
	}

	void TearDown() override
	{
		swfrt::register_fontfile_callback(nullptr);
		swfrt::register_file_opener_callback(SavedOpener);
		swfrt::s_render_handler = nullptr;
		Handler.reset();
		pelune::video::setEffectSourceOpener(nullptr);
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			Resources->drop();
			pelune::collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		Context.reset();
		Log.reset();
		pelune::exit();
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	void readScreen()
	{
		Screen.assign(static_cast<std::size_t>(pelune::test::GLContext::Width) * pelune::test::GLContext::Height * 4, 0);
		glReadPixels(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height, GL_RGBA, GL_UNSIGNED_BYTE, Screen.data());
	}

	//! RGB of the screen pixel at (x, y), rows from the top, as read by readScreen.
	std::vector<int> at(int x, int y) const
	{
		const pelune::u8* px = &Screen[(static_cast<std::size_t>(pelune::test::GLContext::Height - 1 - y) * pelune::test::GLContext::Width + x) * 4];
		return {px[0], px[1], px[2]};
	}

	static bool near(const std::vector<int>& got, int r, int g, int b)
	{
		return std::abs(got[0] - r) <= 3 && std::abs(got[1] - g) <= 3 && std::abs(got[2] - b) <= 3;
	}

	std::unique_ptr<pelune::test::LogCapture> Log;
	std::unique_ptr<pelune::test::GLContext> Context;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::COpenGLES2Driver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	std::unique_ptr<swfrt::render_handler_pelune> Handler;
	swfrt::file_opener_function SavedOpener = nullptr;
	std::vector<pelune::u8> Screen;
};

} // namespace

namespace
{

//! Calls a main-timeline function with texts and numbers.
void equipMesaCall(swfrt::root* root, const char* name, const std::vector<swfrt::as_value>& args)
{
	root->call_method(name, args.data(), int(args.size()));
}

//! Pixels in the rectangle much brighter than the panels: the ink of texts.
int equipMesaInk(const std::vector<pelune::u8>& screen, int x0, int y0, int x1, int y1)
{
	int ink = 0;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
		{
			const pelune::u8* px = &screen[(static_cast<std::size_t>(pelune::test::GLContext::Height - 1 - y) *
												pelune::test::GLContext::Width + x) * 4];
			ink += px[0] > 170 && px[1] > 170 && px[2] > 170;
		}
	return ink;
}

} // namespace

TEST_F(EquipmentScreenOnMesa, DrawsTheMemberPanelTabsAndItemRows)
{
	swfrt::smart_ptr<swfrt::player_context> context(new (swf::MEMHINT_DEFAULT) swfrt::player_context());
	swfrt::glyph_provider provider(1024, 1024, false, 1.0f);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	swfrt::set_glyph_sources(context.get_ptr(), sources);
	{
		swfrt::smart_ptr<swfrt::player> player(new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr()));
		const std::string movie = std::string(KV_ASSET_DIR) + "/data/swf/Menus/inven_ipad.swf";
		swfrt::smart_ptr<swfrt::root> root = player->load_file(movie.c_str());
		ASSERT_TRUE(root);
		root->set_display_viewport(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height);
		root->advance(1.0f / root->get_frame_rate(), false);

		std::vector<swfrt::as_value> texts;
		for (const char* text : {"HP", "MP", "ATK", "DEF", "MATK", "MDEF", "CRI", "CRI DMG", "EQUIPMENT", "X",
				 "Weapon", "Armour", "Helmet", "Accessory", "AUTO", "Skills", "Current"})
			texts.push_back(text);
		while (texts.size() < 26)
			texts.push_back("");
		equipMesaCall(root.get_ptr(), "setStr", texts);
		equipMesaCall(root.get_ptr(), "setPartyInfo", {2, 2, 0, -1, -1, -1, -1, -1, -1});
		equipMesaCall(root.get_ptr(), "setStatValue",
			{2, "Taric", 12, 500, 900, 4321, 200, 40, 152, 30, 11, 12, 13, 14, 15, 16, 2, 1, 17});
		equipMesaCall(root.get_ptr(), "setStateValueIncDec", {5, -2, 0, 3, 0, 0, 0, 0, 0, 0, 1});
		equipMesaCall(root.get_ptr(), "setInvenBtn0", {"Long Sword", "A plain blade"});
		equipMesaCall(root.get_ptr(), "setInvenBtn1", {"Empty", "Nothing worn"});
		equipMesaCall(root.get_ptr(), "setItemButton", {10002, 0, "Broad Sword", "heavy", 20, 120, 5, 5, 7, 6, 8, 3,
														   4, 10, 10, 6, 99, -5, -4, 3, -4, 3, 0, 0, 0, 0, 0});
		equipMesaCall(root.get_ptr(), "setSkillButton", {0, 71, "Slash", "cuts", 200});
		equipMesaCall(root.get_ptr(), "initInven", {});
		root->advance(1.0f / root->get_frame_rate(), false);

		Driver->setClearColor(pelune::video::SColor(255, 255, 0, 255));
		Driver->clearBuffers(1);
		root->display();
		boost::intrusive_ptr<pelune::video::CImage> shot = Driver->createScreenShot();
		ASSERT_TRUE(shot);
		const std::string name = "menu_inven_frame_" + std::to_string(::getpid()) + ".png";
		EXPECT_TRUE(pelune::test::keepFrame(shot, name.c_str()));
		readScreen();

		EXPECT_TRUE(near(at(1000, 590), 16, 20, 34)) << "the background covers the screen";
		EXPECT_TRUE(near(at(16, 580), 26, 34, 56)) << "the statistics panel";
		EXPECT_GT(equipMesaInk(Screen, 410, 8, 710, 56), 100) << "the member's name";
		EXPECT_GT(equipMesaInk(Screen, 24, 170, 250, 200), 50) << "the HP line";
		EXPECT_GT(equipMesaInk(Screen, 340, 84, 540, 124), 50) << "the worn weapon";
		EXPECT_GT(equipMesaInk(Screen, 560, 66, 760, 126), 50) << "the first item row";
		EXPECT_LT(equipMesaInk(Screen, 560, 132, 760, 192), 5) << "the second item row stays hidden";
		root = nullptr;
		player = nullptr;
	}
	swfrt::set_glyph_sources(context.get_ptr(), swfrt::glyph_sources());
}
