// The overlay blend on the headless GLES2 context: a movie places two clips with blend mode 13
// over a grey gradient, and every probed pixel under it is the overlay of the shape's colour
// and the gradient's pixel beside it.

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "tests/support/FlashOnMesa.h"
#include "tests/support/FrameImage.h"

using namespace pelune;

namespace
{

// 1024 x 600 pixels of 20 twips. The gradient runs black to white across the frame; the clips'
// shapes, 200,100,30 on top and 40,160,240 below, cover the middle bands of rows.
const char* const k_overlay_movie = R"(movie fws version 8 size 0,20480,0,12000 frames 1
shape id 1 type 3 rect 0,20480,0,12000
fill linear matrix 10240,6000,0.625,0.625 stops 0:0,0,0;255:255,255,255
style move 0,0 fill1 1
edges 20480,0;0,12000;-20480,0;0,-12000
endshape
shape id 2 type 3 rect 0,20480,0,2000 fill 200,100,30 edges 20480,0;0,2000;-20480,0;0,-2000
shape id 3 type 3 rect 0,20480,0,2000 fill 40,160,240 edges 20480,0;0,2000;-20480,0;0,-2000
sprite id 12 frames 1
place2 depth 1 id 2
show
endsprite
sprite id 13 frames 1
place2 depth 1 id 3
show
endsprite
place2 depth 1 id 1
place3 depth 2 id 12 matrix 0,4000 blend 13
place3 depth 3 id 13 matrix 0,6000 blend 13
show
end
)";

swfrt::kx_file* overlayOpener(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

int overlay(int s, int d)
{
	const double sf = s / 255.0, df = d / 255.0;
	return static_cast<int>((df < 0.5 ? 2 * sf * df : 1 - 2 * (1 - sf) * (1 - df)) * 255.0 + 0.5);
}

} // namespace

class OverlayBlendOnMesa : public test::FlashOnMesa
{
};

TEST_F(OverlayBlendOnMesa, AnOverlayShapeCombinesWithTheGradientUnderItByTheOverlayFormula)
{
	ASSERT_TRUE(staged());
	EXPECT_TRUE(Handler->has_effect());
	swfrt::ensure_loaders_registered();
	swfrt::register_shape_loaders();
	ASSERT_FALSE(shapetest::writeMovie("overlay_blend", k_overlay_movie).empty());
	swfrt::register_file_opener_callback(overlayOpener);
	{
		swfrt::smart_ptr<swfrt::player> p = new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr);
		swfrt::smart_ptr<swfrt::root> r = p->load_file((shapetest::fixtureDir() + "/overlay_blend.swf").c_str());
		ASSERT_NE(nullptr, r.get_ptr());
		r->set_display_viewport(0, 0, test::GLContext::Width, test::GLContext::Height);
		Driver->setClearColor(video::SColor(255, 30, 30, 30));
		Driver->clearBuffers(1);
		r->advance(1.0f / r->get_frame_rate(), false);
		r->display();
	}
	// Rows from the top: the bare gradient, then each shape's band.
	std::vector<std::vector<unsigned char>> rows;
	for (int y : {100, 250, 350})
	{
		std::vector<unsigned char> row(test::GLContext::Width * 4);
		glReadPixels(0, test::GLContext::Height - 1 - y, test::GLContext::Width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
			row.data());
		rows.push_back(row);
	}
	EXPECT_TRUE(test::keepFrame(Driver->createScreenShot(), "swfrt_overlay_blend.png"));

	const int shapes[2][3] = {{200, 100, 30}, {40, 160, 240}};
	int dark = 0, light = 0;
	for (int x = 8; x < test::GLContext::Width; x += 16)
	{
		const int d = rows[0][4 * x];
		EXPECT_NEAR(rows[0][4 * x + 1], d, 1) << "the gradient is grey at x " << x;
		(d < 128 ? dark : light)++;
		for (int band = 0; band < 2; ++band)
			for (int k = 0; k < 3; ++k)
				EXPECT_NEAR(overlay(shapes[band][k], d), rows[band + 1][4 * x + k], 3)
					<< "band " << band << " channel " << k << " at x " << x << " over " << d;
	}
	// Both sides of the formula were probed.
	EXPECT_GT(dark, 16);
	EXPECT_GT(light, 16);
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
	EXPECT_FALSE(Log->contains("overlay:")) << Log->text();
}
