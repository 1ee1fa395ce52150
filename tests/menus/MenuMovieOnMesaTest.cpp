// The splash movie the build writes, drawn by the Flash render handler on the headless GLES2
// context with the game's Vera through FreeType: its background, its title panel and the ink
// of its title show on the screen. The frame is kept as a PNG.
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

// Loads the built splash movie into its own player, lays it over the whole test screen, runs a
// frame and checks single pixels against the colours expected there. Text needs a glyph provider
// registered on the player context before the movie is loaded. A second pass calls a function of
// the movie, then advances, clears, draws and reads back again, since the pixel checks look at the
// last frame read.
class MenuMovieOnMesa : public MenuMesaFixture
{
};

} // namespace

TEST_F(MenuMovieOnMesa, SplashDrawsItsPanelsAndTitle)
{
	swfrt::smart_ptr<swfrt::player_context> context(new (swf::MEMHINT_DEFAULT) swfrt::player_context());
	swfrt::glyph_provider provider(1024, 1024, false, 1.0f);
	swfrt::glyph_sources sources;
	sources.m_freetype = &provider;
	// The context is declared before the provider, so it is destroyed after it; the last line of
	// the test therefore takes the provider's address out again.
	swfrt::set_glyph_sources(context.get_ptr(), sources);
	{
		swfrt::smart_ptr<swfrt::player> player(new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr()));
		const std::string movie = menuTestGameMovie("splash_ipad");
		swfrt::smart_ptr<swfrt::root> root = player->load_file(movie.c_str());
		ASSERT_TRUE(root);
		root->set_display_viewport(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height);
		root->advance(1.0f / root->get_frame_rate(), false);

		// A clear colour far from the expected 12, 20, 36, so a pixel the background misses fails
		// the corner checks.
		Driver->setClearColor(pelune::video::SColor(255, 255, 0, 255));
		Driver->clearBuffers(1);
		root->display();
		boost::intrusive_ptr<pelune::video::CImage> shot = Driver->createScreenShot();
		ASSERT_TRUE(shot);
		// The process id keeps test processes running side by side from writing the same picture.
		const std::string name = "menu_splash_frame_" + std::to_string(::getpid()) + ".png";
		EXPECT_TRUE(pelune::test::keepFrame(shot, name.c_str()));
		readScreen();

		EXPECT_TRUE(near(at(20, 20), 12, 20, 36)) << "the background covers the screen";
		EXPECT_TRUE(near(at(1000, 580), 12, 20, 36));
		EXPECT_TRUE(near(at(150, 200), 36, 70, 124)) << "the title panel";
		EXPECT_TRUE(near(at(200, 302), 222, 176, 70)) << "the rule under the title";
		EXPECT_TRUE(near(at(320, 450), 12, 20, 36)) << "the prompt waits for enableTouch";
		// Counts near-white pixels in an 800 by 100 box. The panel (36, 70, 124) fails all three
		// limits and the rule's 222, 176, 70 fails on green and blue, so neither counts as ink.
		int ink = 0;
		for (int y = 170; y < 270; ++y)
			for (int x = 112; x < 912; ++x)
			{
				const std::vector<int> c = at(x, y);
				ink += c[0] > 200 && c[1] > 190 && c[2] > 160;
			}
		EXPECT_GT(ink, 500) << "the title's letters";

		root->call_method("enableTouch", static_cast<const swfrt::as_value*>(nullptr), 0);
		root->advance(1.0f / root->get_frame_rate(), false);
		Driver->clearBuffers(1);
		root->display();
		readScreen();
		EXPECT_TRUE(near(at(320, 450), 160, 112, 34)) << "the prompt button";
		root = nullptr;
		player = nullptr;
	}
	// Empty sources replace the pointer to the local provider while that provider still exists.
	swfrt::set_glyph_sources(context.get_ptr(), swfrt::glyph_sources());
}
