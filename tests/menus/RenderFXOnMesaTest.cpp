// The movie host drawing on Mesa's OpenGL ES: a blue button clip stretched over the window,
// recoloured, moved and hidden through the host's character operations.

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/RenderFX.h"
#include "tests/support/GLContext.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/material/CMaterial.h"

namespace
{

// 480 x 320 pixels; a 100 x 50 pixel blue clip at (50, 50).
const char* const kRenderFxMesaMovie = R"(movie fws version 8 size 0,9600,0,6400 rate 24 frames 1
background 30 30 30
shape id 1 type 1 rect 0,2000,0,1000 fill 0,0,255 edges 2000,0;0,1000;-2000,0;0,-1000
sprite id 2 frames 1
place2 depth 1 id 1
show
endsprite
place2 depth 1 id 2 name btnBlue matrix 1000,1000
show
)";

std::string renderFxMesaMoviePath()
{
	const std::string base = std::string(KV_BINARY_DIR) + "/menus_renderfx_mesa_" + std::to_string(getpid());
	std::ofstream(base + ".txt") << kRenderFxMesaMovie;
	const std::string command = std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf";
	return std::system(command.c_str()) == 0 ? base + ".swf" : "";
}

class RenderFxOnMesa : public pelune::test::RunFolderOnMesa
{
protected:
	RenderFxOnMesa() : RunFolderOnMesa(FlashEffects) {}

	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (!staged())
			return;
		RenderFX::InitializationParameters parameters;
		parameters.videoDriver = Driver;
		RenderFX::Initialize(parameters);
		const std::string path = renderFxMesaMoviePath();
		ASSERT_FALSE(path.empty());
		Fx.reset(new RenderFX());
		ASSERT_TRUE(Fx->Load(path.c_str(), nullptr));
		Fx->Update(42, false);
	}
	void releaseScene() override
	{
		Fx.reset();
		if (swfrt::s_render_handler || RenderFX::s_default_context)
			RenderFX::Finalize();
	}

	//! Draws the movie over the whole window.
	void draw()
	{
		Driver->setClearColor(pelune::video::SColor(255, 30, 30, 30));
		Driver->clearBuffers(1);
		Fx->SetViewport(0, 0, pelune::test::GLContext::Width, pelune::test::GLContext::Height);
		Fx->Render();
		if (swfrt::s_render_handler)
			swfrt::s_render_handler->flush();
	}
	//! RGB of a window pixel, rows from the top.
	static std::vector<int> at(int x, int y)
	{
		pelune::u8 px[4] = {};
		glReadPixels(x, pelune::test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
		return {px[0], px[1], px[2]};
	}
	//! The window pixel at movie pixel (x, y): the 480 x 320 stage is stretched over 1024 x 600.
	static std::vector<int> atMovie(float x, float y)
	{
		return at(static_cast<int>(x * pelune::test::GLContext::Width / 480.0f),
			static_cast<int>(y * pelune::test::GLContext::Height / 320.0f));
	}

	std::unique_ptr<RenderFX> Fx;
};

TEST_F(RenderFxOnMesa, CharacterOperationsShowInTheDrawnFrame)
{
	draw();
	EXPECT_EQ((std::vector<int>{0, 0, 255}), atMovie(100, 75)) << "the clip";
	EXPECT_EQ((std::vector<int>{30, 30, 30}), atMovie(300, 200)) << "the background";

	// Blue multiplied away, red added: 0xAARRGGBB.
	Fx->SetColorTransform("btnBlue", 0xFF000000u, 0x00FF0000u);
	draw();
	EXPECT_EQ((std::vector<int>{255, 0, 0}), atMovie(100, 75));

	Fx->SetPosition("btnBlue", 300, 200);
	draw();
	EXPECT_EQ((std::vector<int>{30, 30, 30}), atMovie(100, 75));
	EXPECT_EQ((std::vector<int>{255, 0, 0}), atMovie(350, 225));

	Fx->SetVisible("btnBlue", false);
	draw();
	EXPECT_EQ((std::vector<int>{30, 30, 30}), atMovie(350, 225));
}

} // namespace
