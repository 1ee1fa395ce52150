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
#include "swfrt/render/fonts/font_loaders.h"
#include "swfrt/render/fonts/fontfile.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "swfrt/render/text/text_loaders.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MenuTestSupport.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/IEffectSource.h"

namespace
{

// Checks the equipment movie by its pixels, with no UI_Inven involved. The test calls the movie's
// timeline functions itself with literal arguments, advances one frame, displays the movie into
// the driver's buffer and reads that buffer back. Texts are judged by counting bright pixels
// inside fixed rectangles, panels by the colour at one point. The calls come between two advances:
// the first brings the movie to life, the second lets it settle on the new values before it is
// drawn.
class EquipmentScreenOnMesa : public MenuMesaFixture
{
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
	// The right and bottom edges are left out, so the rectangle 410, 8, 710, 56 covers 300 by 48
	// pixels.
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
		{
			// Callers count y from the top, while the buffer's rows run from the bottom up: y = 0
			// reads row Height - 1. Each pixel takes four bytes.
			const pelune::u8* px = &screen[(static_cast<std::size_t>(pelune::test::GLContext::Height - 1 - y) *
												pelune::test::GLContext::Width + x) * 4];
			// All three channels must pass 170, so a strong single colour does not count as ink;
			// the magenta clear colour fails on its green of 0.
			ink += px[0] > 170 && px[1] > 170 && px[2] > 170;
		}
	return ink;
}

} // namespace

TEST_F(EquipmentScreenOnMesa, DrawsTheMemberPanelTabsAndItemRows)
{
	swfrt::smart_ptr<swfrt::player_context> context(new (swf::MEMHINT_DEFAULT) swfrt::player_context());
	// The context is given a pointer to this local provider, so the provider has to outlive the
	// player and the movie that draw with it.
	swfrt::glyph_provider provider(1024, 1024, false, 1.0f);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	swfrt::set_glyph_sources(context.get_ptr(), sources);
	{
		// The inner block ends the lives of player and movie while the glyph sources are still
		// set.
		swfrt::smart_ptr<swfrt::player> player(new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr()));
		const std::string movie = menuTestGameMovie("inven_ipad");
		swfrt::smart_ptr<swfrt::root> root = player->load_file(movie.c_str());
		ASSERT_TRUE(root);
		root->set_display_viewport(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height);
		root->advance(1.0f / root->get_frame_rate(), false);

		std::vector<swfrt::as_value> texts;
		for (const char* text : {"HP", "MP", "ATK", "DEF", "MATK", "MDEF", "CRI", "CRI DMG", "EQUIPMENT", "X",
				 "Weapon", "Armour", "Helmet", "Accessory", "AUTO", "Skills", "Current"})
			texts.push_back(text);
		// The 17 texts above are filled up with empty ones to 26, the number of texts the screen
		// itself passes to setStr.
		while (texts.size() < 26)
			texts.push_back("");
		equipMesaCall(root.get_ptr(), "setStr", texts);
		// The member count comes first, then eight places holding roster indices, with -1 in the
		// unused ones.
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

		// Clearing to magenta before the display makes uncovered places show: a gap in the
		// background would fail the colour checks below.
		Driver->setClearColor(pelune::video::SColor(255, 255, 0, 255));
		Driver->clearBuffers(1);
		root->display();
		boost::intrusive_ptr<pelune::video::CImage> shot = Driver->createScreenShot();
		ASSERT_TRUE(shot);
		// The process id keeps test processes running side by side from writing to the same
		// picture.
		const std::string name = "menu_inven_frame_" + std::to_string(::getpid()) + ".png";
		EXPECT_TRUE(pelune::test::keepFrame(shot, name.c_str()));
		readScreen();

		EXPECT_TRUE(near(at(1000, 590), 16, 20, 34)) << "the background covers the screen";
		EXPECT_TRUE(near(at(16, 580), 26, 34, 56)) << "the statistics panel";
		EXPECT_GT(equipMesaInk(Screen, 410, 8, 710, 56), 100) << "the member's name";
		EXPECT_GT(equipMesaInk(Screen, 24, 170, 250, 200), 50) << "the HP line";
		EXPECT_GT(equipMesaInk(Screen, 340, 84, 540, 124), 50) << "the worn weapon";
		EXPECT_GT(equipMesaInk(Screen, 560, 66, 760, 126), 50) << "the first item row";
		// Only row 0 was sent through setItemButton, so row 1 must have next to no ink.
		EXPECT_LT(equipMesaInk(Screen, 560, 132, 760, 192), 5) << "the second item row stays hidden";
		root = nullptr;
		player = nullptr;
	}
	// Locals are destroyed in reverse order, the provider before the context, so the context must
	// let go of its pointer here.
	swfrt::set_glyph_sources(context.get_ptr(), swfrt::glyph_sources());
}
