// The render handler on the headless GLES2 context with the compiled Flash effect: a movie's
// shapes (solid, linear and radial fills, a lossless bitmap fill), a bitmap quad, a stroke
// and nested clip masks drawn into a 1024 x 600 frame that is kept as a PNG and probed.

#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShapeTestSupport.h"
#include "core/SColorf.h"
#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "swfrt/render/shapes/canvas.h"
#include "swfrt/render/shapes/shape_character_def.h"
#include "swfrt/render/shapes/shape_loaders.h"
#include "tests/support/FlashOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLContext.h"
#include "tests/support/Requirement.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using swfrt::rgba;

namespace
{

// Twips of a 1024 x 600 frame: 20 a pixel.
const char* const k_mesa_movie = R"(lossless id 9 format 5 width 2 height 2 alpha pixels FF0000FF,00FF00FF,0000FFFF,FFFFFFFF
shape id 1 type 3 rect 0,2000,0,2000
fill solid 255,0,0
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
shape id 2 type 3 rect 0,2000,0,2000
fill linear matrix 1000,1000,0.0610352,0.0610352 stops 0:0,0,0;255:255,255,255
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
shape id 3 type 3 rect 0,2000,0,2000
fill radial matrix 1000,1000,0.0610352,0.0610352 stops 0:0,0,0;255:255,255,255
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
shape id 4 type 3 rect 0,2000,0,2000
fill bitmap id 9 matrix 0,0,1000,1000 clipped nosmooth
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
shape id 5 type 3 rect 0,6000,0,100
line width 100 color 255,255,0,255
style move 0,50 line 1
edges 6000,0
endshape)";

// Hands the loader a newly allocated file opened for binary reading; the receiver takes over the
// object.
swfrt::kx_file* mesaOpener(const char* path)
{
	return new (swf::MEMHINT_DEFAULT) swfrt::kx_file(path, "rb");
}

// Draws in twips through the real handler and reads pixels back. A test begins a frame, submits
// shapes or rectangles, ends the frame and only then probes, because batches may wait in the
// handler until the end.
class RenderHandlerOnMesa : public test::FlashOnMesa
{
protected:
	// Without this hook the movie would live until the fixture is destroyed; it lets the base
	// class release the definitions and their bitmaps at a moment it picks.
	void releaseScene() override { Movie = nullptr; }

	// The clear comes first and uses the colour that the background probes compare with. The
	// display bounds give 20480 / 1024 = 20 twips a pixel, and 12000 / 600 the same, which at()
	// relies on.
	void beginFrame()
	{
		Driver->setClearColor(video::SColor(255, 30, 30, 30));
		Driver->clearBuffers(1);
		Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
		Handler->begin_display(rgba(30, 30, 30, 255), 0, 0, test::GLContext::Width, test::GLContext::Height, 0, 20480,
			0, 12000);
	}
	// The id must name a shape, since the cast is not checked; only a null result is caught. A
	// failed ASSERT here leaves this helper, not the test that called it.
	void shapeAt(int id, float x, float y)
	{
		swfrt::shape_character_def* s = static_cast<swfrt::shape_character_def*>(Movie->get_character_def(id));
		ASSERT_NE(nullptr, s) << id;
		// Identity with a translation, so probe positions are the shape's own coordinates plus x
		// and y.
		swfrt::matrix m;
		m.m_[0][2] = x;
		m.m_[1][2] = y;
		s->display(m, swfrt::cxform::identity, 1.0f, s->m_fill_styles, s->m_line_styles);
	}
	void rect(float x0, float y0, float x1, float y1, rgba c)
	{
		// Strip order: top left, top right, bottom left, bottom right. The two triangles share the
		// diagonal between the middle two points.
		const float coords[] = {x0, y0, x1, y0, x0, y1, x1, y1};
		// The matrix and colour transform are reset because a shape displayed earlier may have
		// left its own in the handler.
		Handler->set_matrix(swfrt::matrix::identity);
		Handler->set_cxform(swfrt::cxform::identity);
		Handler->fill_style_color(0, c);
		Handler->draw_mesh_strip(coords, 4);
	}
	//! Plays the movie through a player and its root, displaying each frame; the draws made.
	int playFrames(const std::string& path, int frames)
	{
		swfrt::register_file_opener_callback(mesaOpener);
		swfrt::smart_ptr<swfrt::player> p = new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr);
		swfrt::smart_ptr<swfrt::root> r = p->load_file(path.c_str());
		// -1 stands apart from a movie that loads but draws nothing, which returns 0.
		if (!r)
			return -1;
		r->set_display_viewport(0, 0, test::GLContext::Width, test::GLContext::Height);
		// The draw counter runs on across frames, so the result is the difference from here.
		const int before = Handler->get_batcher().getDrawCount();
		for (int i = 0; i < frames; ++i)
		{
			// One frame's worth of time each pass, so the movie moves at its own rate.
			r->advance(1.0f / r->get_frame_rate(), false);
			r->display();
		}
		return Handler->get_batcher().getDrawCount() - before;
	}
	//! RGB of the screen pixel at (x, y) twips, rows from the top.
	static std::vector<int> at(float x, float y)
	{
		u8 px[4] = {};
		// OpenGL counts rows from the bottom, hence the flip: y = 2000 twips is row 100 from the
		// top and row 599 - 100 = 499 here.
		glReadPixels(static_cast<GLint>(x / 20), test::GLContext::Height - 1 - static_cast<GLint>(y / 20), 1, 1, GL_RGBA,
			GL_UNSIGNED_BYTE, px);
		return {px[0], px[1], px[2]};
	}

	swfrt::smart_ptr<swfrt::movie_def_impl> Movie;
};

// Must stay equal to the clear colour in beginFrame, or the probes for "nothing drawn" would fail.
const std::vector<int> k_mesa_background{30, 30, 30};

//! Bitmaps are filtered: texel centres come within a few levels of their colour.
::testing::AssertionResult mesaNear(const std::vector<int>& want, const std::vector<int>& got)
{
	// Allows 8 levels on each channel and reports the whole colour at the first channel that is
	// further off.
	for (int k = 0; k < 3; ++k)
		if (std::abs(want[k] - got[k]) > 8)
			return ::testing::AssertionFailure() << "got " << got[0] << "," << got[1] << "," << got[2];
	return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(RenderHandlerOnMesa, AMovieFrameShowsEveryFillBitmapStrokeAndMask)
{
	ASSERT_TRUE(Handler->has_effect()) << Log->text();
	// The tag loaders have to be in place before the movie is read.
	swfrt::ensure_loaders_registered();
	Movie = shapetest::loadMovie(shapetest::writeMovie("mesa_frame",
		"movie fws version 8 size 0,20480,0,12000 frames 1\n" + std::string(k_mesa_movie) + "\nshow\nend\n"));
	ASSERT_NE(nullptr, Movie.get_ptr());
	beginFrame();
	// The shapes are 2000 twips wide and 3000 apart, so a gap of background separates neighbours.
	shapeAt(1, 1000, 1000);
	shapeAt(2, 4000, 1000);
	shapeAt(3, 7000, 1000);
	shapeAt(4, 10000, 1000);
	swfrt::bitmap_character_def* bitmap = Movie->get_bitmap_character(9);
	ASSERT_NE(nullptr, bitmap);
	// The bitmap of shape 4 again, this time as a quad without a shape, so both paths can be
	// compared on the same colours.
	Handler->draw_bitmap(swfrt::matrix::identity, bitmap->get_bitmap_info(), swfrt::rect(13000, 15000, 1000, 3000),
		swfrt::rect(0, 1, 0, 1), rgba(255, 255, 255, 255));
	// The line runs at y = 50 inside the shape and is 100 wide, so it covers 9950 to 10050. The
	// probe at 10000 hits its middle and the one at 10300 misses it.
	shapeAt(5, 12000, 9950);

	// One mask clips: green only inside (1000, 5000)-(5000, 9000).
	Handler->begin_submit_mask();
	// Drawn between begin and end, the rectangle sets the clip area and is not meant to show its
	// white.
	rect(1000, 5000, 5000, 9000, rgba(255, 255, 255, 255));
	Handler->end_submit_mask();
	// Reaches past the mask on all sides, so the probes at (300, 7000) and (5300, 4300) would be
	// green if the clip failed.
	rect(0, 4000, 5600, 9600, rgba(0, 200, 0, 255));
	Handler->disable_mask();

	// Nested disjoint masks hide level 2; the parent's clip comes back after it.
	Handler->begin_submit_mask();
	rect(6000, 5000, 8000, 7000, rgba(255, 255, 255, 255));
	Handler->end_submit_mask();
	Handler->begin_submit_mask();
	// Shares no point with its parent, which spans x from 6000 to 8000. Content at this level
	// needs both masks, so nothing may show.
	rect(9000, 5000, 10000, 6000, rgba(255, 255, 255, 255));
	Handler->end_submit_mask();
	// Covers both masks: red at (9500, 5500) would mean that the inner mask replaced its parent
	// instead of narrowing it.
	rect(5800, 4800, 10200, 7200, rgba(255, 0, 0, 255));
	// Ends just the innermost level; the second call below ends the parent.
	Handler->disable_mask();
	// Same area as the red one, now clipped by the parent alone: blue at (7000, 6000), background
	// at (8500, 6500).
	rect(5800, 4800, 10200, 7200, rgba(0, 0, 255, 255));
	Handler->disable_mask();
	Handler->end_display();

	// Taken after end_display, which sends the last batch. The picture is kept for people to look
	// at; the checks read the framebuffer.
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	EXPECT_TRUE(test::keepFrame(shot, "swfrt_render_handler_frame.png"));

	EXPECT_EQ((std::vector<int>{255, 0, 0}), at(2000, 2000)) << "solid";
	EXPECT_EQ(k_mesa_background, at(800, 2000)) << "outside the solid";
	// The gradient runs over the full 2000 twips. 100 in from the left is 5 %, about 13 of 255,
	// and 1900 is 95 %, about 242, so the limits of 30 and 225 leave some room.
	const std::vector<int> left = at(4100, 2000), right = at(5900, 2000);
	EXPECT_LT(left[0], 30) << "linear, left";
	EXPECT_GT(right[0], 225) << "linear, right";
	// Equal red and blue show that the black to white ramp stays grey.
	EXPECT_EQ(left[0], left[2]);
	EXPECT_LT(at(8000, 2000)[1], 20) << "radial centre";
	// The corner lies about 1340 twips from the centre, beyond the gradient's radius of 1000, so
	// it takes the last stop, white.
	EXPECT_GT(at(7050, 1050)[1], 230) << "radial corner";
	// Each texel covers 1000 twips, so these probes sit on texel centres, 500 and 1500 into the
	// shape. The movie lists the pixels row by row: red, green, then blue, white.
	EXPECT_TRUE(mesaNear((std::vector<int>{255, 0, 0}), at(10500, 1500))) << "bitmap fill, top left";
	EXPECT_TRUE(mesaNear((std::vector<int>{0, 255, 0}), at(11500, 1500))) << "bitmap fill, top right";
	EXPECT_TRUE(mesaNear((std::vector<int>{0, 0, 255}), at(10500, 2500))) << "bitmap fill, bottom left";
	EXPECT_TRUE(mesaNear((std::vector<int>{255, 255, 255}), at(11500, 2500))) << "bitmap fill, bottom right";
	EXPECT_TRUE(mesaNear((std::vector<int>{255, 0, 0}), at(13500, 1500))) << "bitmap quad";
	EXPECT_TRUE(mesaNear((std::vector<int>{255, 255, 255}), at(14500, 2500))) << "bitmap quad";
	EXPECT_EQ((std::vector<int>{255, 255, 0}), at(15000, 10000)) << "stroke";
	EXPECT_EQ(k_mesa_background, at(15000, 10300)) << "beside the stroke";

	EXPECT_EQ((std::vector<int>{0, 200, 0}), at(3000, 7000)) << "inside the mask";
	EXPECT_EQ(k_mesa_background, at(300, 7000)) << "outside the mask";
	EXPECT_EQ(k_mesa_background, at(5300, 4300)) << "outside the mask";
	EXPECT_EQ((std::vector<int>{0, 0, 255}), at(7000, 6000)) << "the parent clip after the nested mask";
	EXPECT_EQ(k_mesa_background, at(9500, 5500)) << "level 2 is hidden";
	EXPECT_EQ(k_mesa_background, at(8500, 6500)) << "outside the parent";
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

TEST_F(RenderHandlerOnMesa, NonSmoothedBitmapFillsTakeTheNearestTexelAndAFillWithoutItsBitmapDrawsNothing)
{
	ASSERT_TRUE(Handler->has_effect()) << Log->text();
	swfrt::ensure_loaders_registered();
	// Two 1000-twip texels a row; one shape of each kind over the same bitmap, then a solid one
	// and one whose bitmap id names nothing.
	std::string body = "lossless id 9 format 5 width 2 height 2 alpha pixels FF0000FF,00FF00FF,0000FFFF,FFFFFFFF\n";
	// The order matters: even entries are not smoothed and odd ones are, and the checks below tell
	// them apart by i % 2.
	const char* kinds[] = {" clipped nosmooth", " clipped", " nosmooth", ""};
	for (int i = 0; i < 4; ++i)
		body += "shape id " + std::to_string(1 + i)
			+ " type 3 rect 0,2000,0,2000\nfill bitmap id 9 matrix 0,0,1000,1000" + kinds[i]
			+ "\nstyle move 0,0 fill1 1\nedges 2000,0;0,2000;-2000,0;0,-2000\nendshape\n";
	// Shape 5 shows that a solid fill still works after the bitmap fills; shape 6 refers to id 99,
	// which the movie does not define.
	body += "shape id 5 type 3 rect 0,2000,0,2000\nfill solid 255,255,0\nstyle move 0,0 fill1 1\n"
			"edges 2000,0;0,2000;-2000,0;0,-2000\nendshape\n"
			"shape id 6 type 3 rect 0,2000,0,2000\nfill bitmap id 99 matrix 0,0,1000,1000\nstyle move 0,0 fill1 1\n"
			"edges 2000,0;0,2000;-2000,0;0,-2000\nendshape\n";
	Movie = shapetest::loadMovie(
		shapetest::writeMovie("mesa_nosmooth", "movie fws version 8 size 0,20480,0,12000 frames 1\n" + body + "show\nend\n"));
	ASSERT_NE(nullptr, Movie.get_ptr());
	beginFrame();
	// The smoothed and non-smoothed shapes of one bitmap follow each other into the same batch.
	for (int i = 0; i < 4; ++i)
		shapeAt(1 + i, 1000.0f + 3000.0f * i, 1000);
	shapeAt(5, 1000, 5000);
	shapeAt(6, 4000, 5000);
	Handler->end_display();
	EXPECT_TRUE(test::keepFrame(Driver->createScreenShot(), "swfrt_render_handler_nosmooth.png"));

	// 40 % across the first row: the nearest texel is pure red, a smoothed sample mixes in green.
	for (int i = 0; i < 4; ++i)
	{
		// 800 twips is 0.8 of the first texel, so the nearest texel is red. A smoothed sample lies
		// 0.3 of the way from the red centre at 500 to the green one at 1500, about (178, 76, 0),
		// well inside the limits below.
		const std::vector<int> px = at(1000.0f + 3000.0f * i + 800, 1500);
		if (i % 2 == 0)
		{
			EXPECT_EQ((std::vector<int>{255, 0, 0}), px) << kinds[i];
		}
		else
		{
			EXPECT_LT(px[0], 235) << kinds[i];
			EXPECT_GT(px[1], 20) << kinds[i];
		}
	}
	EXPECT_EQ((std::vector<int>{255, 255, 0}), at(2000, 6000)) << "solid";
	// The clear colour shows that the shape was skipped, not filled with black or white.
	EXPECT_EQ(k_mesa_background, at(5000, 6000)) << "a bitmap fill without its bitmap";
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

TEST_F(RenderHandlerOnMesa, BlendTechniquesAndAlphaTexturesDrawAsTheirModesSay)
{
	ASSERT_TRUE(Handler->has_effect());
	beginFrame();
	// A known grey under all the squares, since multiply and screen depend on what is already
	// there.
	rect(0, 0, 20480, 12000, rgba(100, 100, 100, 255));
	const struct
	{
		swfrt::blend_mode::id Blend;
		// With 200 over 100, multiply gives 200 * 100 / 255 = 78 and screen gives 255 - 55 * 155 /
		// 255, about 222. Blend 5 has no technique and has to match normal.
		std::vector<int> Expected;
	} cases[] = {{swfrt::blend_mode::NORMAL, {200, 50, 0}}, {swfrt::blend_mode::MULTIPLY, {78, 20, 0}},
		{swfrt::blend_mode::SCREEN, {222, 130, 100}}, {static_cast<swfrt::blend_mode::id>(5), {200, 50, 0}}};
	float x = 0;
	for (const auto& c : cases)
	{
		Handler->set_blend_mode(c.Blend);
		rect(x + 200, 200, x + 1800, 1800, rgba(200, 50, 0, 255));
		x += 2000;
	}
	Handler->set_blend_mode(swfrt::blend_mode::NORMAL);
	// A glyph-like alpha bitmap draws in the vertex colour.
	unsigned char coverage[16];
	// Full coverage everywhere, so filtering cannot change the result and the quad shows exactly
	// the vertex colour.
	for (unsigned char& t : coverage)
		t = 255;
	swfrt::smart_ptr<swfrt::bitmap_info> alpha = Handler->create_bitmap_info_alpha(4, 4, coverage);
	// Starts at x = 10000, clear of the four squares, the last of which ends at 7800.
	Handler->draw_bitmap(swfrt::matrix::identity, alpha.get_ptr(), swfrt::rect(10000, 12000, 0, 2000),
		swfrt::rect(0, 1, 0, 1), rgba(10, 220, 30, 255));
	Handler->end_display();
	x = 0;
	for (const auto& c : cases)
	{
		const std::vector<int> got = at(x + 1000, 1000);
		// Two levels of slack for rounding in the blend.
		for (int k = 0; k < 3; ++k)
			EXPECT_NEAR(c.Expected[k], got[k], 2) << "blend " << c.Blend << " channel " << k;
		x += 2000;
	}
	EXPECT_EQ((std::vector<int>{10, 220, 30}), at(11000, 1000));
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

TEST_F(RenderHandlerOnMesa, TheFlashMaterialsTextureAndColourReachTheirUniforms)
{
	ASSERT_TRUE(Handler->has_effect()) << Log->text();
	EXPECT_FALSE(Log->contains("invalid bind symbol")) << Log->text();
	EXPECT_FALSE(Log->contains("unbound parameter")) << Log->text();
	const swfrt::MaterialData& md = Handler->get_batcher().getMaterialData(swfrt::blend_mode::NORMAL);
	ASSERT_TRUE(md.m_material);
	// 0xFFFF is the id of a parameter that was not found, and setting values through it below
	// would prove nothing.
	ASSERT_NE(0xFFFF, md.m_texture_param);
	ASSERT_NE(0xFFFF, md.m_colour_param);
	// A clear texture adds nothing: the fragment is the material colour times the white vertices.
	video::STextureDesc desc;
	desc.Width = desc.Height = 2;
	boost::intrusive_ptr<video::ITexture> clear = Driver->createTexture("clear", desc);
	ASSERT_TRUE(clear);
	{
		// The inner scope ends the mapping before the texture is used for drawing.
		video::SMapTextureWrite map(clear, video::EBMA_WRITE_CLIENT, static_cast<video::E_TEXTURE_CUBE_MAP_FACE>(0));
		ASSERT_NE(nullptr, map.Pointer);
		// Four texels of four bytes, all zero.
		std::memset(map.Pointer, 0, 16);
	}
	ASSERT_TRUE(md.m_material->setParameter(md.m_texture_param, 0, clear));
	ASSERT_TRUE(md.m_material->setParameterCvt(md.m_colour_param, 0, video::SColorf(0.8f, 0.2f, 0.4f, 1.0f)));
	// Draws through the driver without the handler, so only the material's own binding of texture
	// and colour decides the result.
	Driver->beginScene();
	Driver->beginScene2D();
	Driver->setClearColor(video::SColor(255, 30, 30, 30));
	Driver->clearBuffers(1);
	Driver->setMaterial(md.m_material, md.m_material->getTechnique(), 0);
	const video::SColor white[4] = {video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255),
		video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255)};
	Driver->draw2DRectangle(core::rect<s32>(100, 100, 200, 200), core::rect<s32>(0, 0, 2, 2), white, nullptr);
	// Sends what the driver has queued; the pixel is read straight afterwards.
	Driver->flush();
	// The rectangle is given in pixels but at() takes twips, hence the factor of 20. The probe is
	// the centre of the 100 to 200 square.
	const std::vector<int> got = at(150 * 20, 150 * 20);
	Driver->endScene2D();
	Driver->endScene();
	// Takes the material out of the driver, so it does not stay current after the test.
	Driver->setMaterial(nullptr, 0);
	// The expected levels are the colour times 255: 0.8 gives 204, 0.2 gives 51 and 0.4 gives 102.
	for (int k = 0; k < 3; ++k)
		EXPECT_NEAR((std::vector<int>{204, 51, 102})[std::size_t(k)], got[std::size_t(k)], 2) << "channel " << k;
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

TEST_F(RenderHandlerOnMesa, ConsecutiveSolidShapesAreOneDrawCall)
{
	beginFrame();
	// Created after the frame has begun, so it counts only calls made from here on.
	test::GLCallCounter calls;
	for (int i = 0; i < 100; ++i)
		rect(200.0f * i, 0, 200.0f * i + 150, 150, rgba(static_cast<uint8_t>(i), 0, 255, 255));
	// Nothing may reach OpenGL yet. Each square has a different colour, so this also shows that
	// colour travels with the vertices and does not break a batch.
	EXPECT_EQ(0, calls.count("DrawElements") + calls.count("DrawArrays"));
	Handler->end_display();
	EXPECT_EQ(1, calls.count("DrawElements") + calls.count("DrawArrays"));
	// Square 50 starts at 200 * 50 = 10000 and carries 50 in its red channel.
	EXPECT_EQ((std::vector<int>{50, 0, 255}), at(10000 + 50, 50));
}

TEST_F(RenderHandlerOnMesa, TheHaxeAndFreehepFixtureMoviesDrawEveryShapeAndPlayWithoutError)
{
	swfrt::ensure_loaders_registered();
	const std::string dir = shapetest::fixtureDir();
	// Holds only the movies whose tools ran successfully, so the test works with either one and
	// needs at least one.
	std::vector<std::string> movies;
	const std::string haxe = dir + "/haxe_render.swf";
	if (std::system(("cd " KV_SOURCE_DIR "/tests/fixtures/swf_haxe && haxe -swf " + haxe +
			" -swf-version 10 -main Main > /dev/null 2>&1").c_str()) == 0)
		movies.push_back(haxe);
	const std::string jars = "/usr/share/java/freehep-graphicsio-swf.jar:/usr/share/java/freehep-graphicsio.jar:"
							 "/usr/share/java/freehep-graphics2d.jar:/usr/share/java/freehep-graphicsbase.jar:"
							 "/usr/share/java/freehep-io.jar:/usr/share/java/freehep-util.jar:";
	// The commands are chained: a failure in making the folder, compiling or running leaves this
	// movie out.
	if (shapetest::run("mkdir -p " + dir + "/freehep_render && javac -d " + dir + "/freehep_render -cp " + jars +
			" " KV_SOURCE_DIR "/tests/fixtures/shape_freehep/ShapeMovie.java > /dev/null 2>&1 && java "
			"-Djava.awt.headless=true -cp " + jars + dir + "/freehep_render ShapeMovie " + dir + "/freehep_render.swf " +
			dir + "/freehep_areas.txt > /dev/null 2>&1"))
		movies.push_back(dir + "/freehep_render.swf");
	KV_REQUIRE(!movies.empty()) << "neither haxe nor FreeHEP's SWF writer can make a fixture here";
	int shapes = 0;
	for (const std::string& path : movies)
	{
		Movie = shapetest::loadMovie(shapetest::readFile(path));
		ASSERT_NE(nullptr, Movie.get_ptr()) << path;
		beginFrame();
		// Tries ids in turn; empty ones and definitions that are not shapes are skipped through
		// the cast.
		for (int id = 0; id < 1000; ++id)
		{
			swfrt::character_def* def = Movie->get_character_def(id);
			swfrt::shape_character_def* s = def ? dynamic_cast<swfrt::shape_character_def*>(def) : nullptr;
			if (!s)
				continue;
			// All shapes land at the origin on top of each other. The point is that they draw
			// without an OpenGL error, not how they look.
			s->display(swfrt::matrix::identity, swfrt::cxform::identity, 1.0f, s->m_fill_styles, s->m_line_styles);
			++shapes;
		}
		Handler->end_display();
		// Released before playFrames loads the same file again through a player.
		Movie = nullptr;
		// haxe's movie draws from ActionScript 3 through flash.display, which this player does
		// not run: it plays and draws nothing. FreeHEP's shapes draw through the display list.
		const int played = playFrames(path, 3);
		if (path.find("freehep") != std::string::npos)
		{
			EXPECT_GT(played, 0) << path;
		}
		else
		{
			EXPECT_GE(played, 0) << path;
		}
	}
	// A shape is required only when FreeHEP's movie is among them. With one entry its name tells
	// which it is; two entries mean both were made.
	if (movies.size() == 2 || movies[0].find("freehep") != std::string::npos)
	{
		EXPECT_GT(shapes, 0);
	}
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
}

TEST_F(RenderHandlerOnMesa, APlayedMovieDrawsItsDisplayListWithNestedMasksAndAButton)
{
	ASSERT_TRUE(Handler->has_effect());
	swfrt::ensure_loaders_registered();
	swfrt::register_shape_loaders();
	swfrt::register_canvas();
	// The destructor clears the tables even when an ASSERT leaves the test early. Being declared
	// before the player and root, it runs after theirs.
	struct MethodTables
	{
		MethodTables() { swfrt::standard_method_map_init(); }
		~MethodTables()
		{
			swfrt::clear_standard_method_map();
			swfrt::clear_standard_property_map();
		}
	} tables;
	// A 4 x 4 grey JPEG made by cjpeg from a plain PPM.
	const std::string jpeg = shapetest::fixtureDir() + "/mesa_played.jpg";
	const std::string ppm = shapetest::fixtureDir() + "/mesa_played.ppm";
	std::string pixels = "P6\n4 4\n255\n";
	// 4 x 4 pixels of three bytes is 48 bytes, all the same mid grey.
	pixels.append(48, '\x80');
	std::ofstream(ppm, std::ios::binary) << pixels;
	KV_REQUIRE(shapetest::run("cjpeg -outfile " + jpeg + " " + ppm)) << "cjpeg cannot make the JPEG fixture here";
	// Shapes 1 to 4 are reused and placed by depth, followed by nested masks, a button and a
	// script. The script pushes arguments last first and then their count, in pixels: lineTo with
	// 1000 and 500 reaches (20000, 10000) twips. Its colours are 16776960, yellow, for the line
	// and 65535, cyan, for the fill.
	const std::string text = std::string("movie fws version 8 size 0,20480,0,12000 frames 1\n") + k_mesa_movie +
		"\njpeg id 10 tag 21 file " + jpeg + "\ntag 36 0B000501000100" + R"(
shape id 20 type 3 rect 0,4000,0,4000 fill 255,255,255 edges 4000,0;0,4000;-4000,0;0,-4000
shape id 21 type 3 rect 0,1000,0,1000 fill 255,255,255 edges 1000,0;0,1000;-1000,0;0,-1000
shape id 22 type 3 rect 0,8000,0,6000 fill 0,200,0 edges 8000,0;0,6000;-8000,0;0,-6000
shape id 23 type 3 rect 0,8000,0,6000 fill 0,0,255 edges 8000,0;0,6000;-8000,0;0,-6000
button id 30 type 2
record states up,over,down,hit id 21 depth 1 matrix 0,0 cxform 256,0,0,256,0,0,255,0
endbutton
place2 depth 1 id 1 matrix 1000,1000
place2 depth 2 id 2 matrix 4000,1000
place2 depth 3 id 3 matrix 7000,1000
place2 depth 4 id 4 matrix 10000,1000
shape id 6 type 3 rect 0,2000,0,2000
fill bitmap id 10 matrix 0,0,500,500 clipped nosmooth
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
shape id 7 type 3 rect 0,2000,0,2000
fill bitmap id 11 matrix 0,0,500,500 clipped nosmooth
style move 0,0 fill1 1
edges 2000,0;0,2000;-2000,0;0,-2000
endshape
place2 depth 6 id 6 matrix 13000,1000
place2 depth 7 id 7 matrix 16000,1000
place2 depth 10 id 20 matrix 1000,5000 clipdepth 19
place2 depth 11 id 21 matrix 2000,5000 clipdepth 13
place2 depth 12 id 22 matrix 0,4000
place2 depth 14 id 23 matrix 0,7000
place2 depth 30 id 30 matrix 12000,5000
place2 depth 40 id 21 matrix 14000,7000 clipdepth 49
place2 depth 41 id 21 matrix 16000,7000 clipdepth 43
place2 depth 42 id 22 matrix 13000,6000
place2 depth 44 id 23 matrix 14500,6000
doaction
  Push 60 "pen" 2 "_root"
  GetVariable
  Push "createEmptyMovieClip"
  CallMethod
  Pop
  Push 100 16776960 4 3 "pen"
  GetVariable
  Push "lineStyle"
  CallMethod
  Pop
  Push 500 900 2 "pen"
  GetVariable
  Push "moveTo"
  CallMethod
  Pop
  Push 500 1000 2 "pen"
  GetVariable
  Push "lineTo"
  CallMethod
  Pop
  Push 100 65535 2 "pen"
  GetVariable
  Push "beginFill"
  CallMethod
  Pop
  Push 520 900 2 "pen"
  GetVariable
  Push "moveTo"
  CallMethod
  Pop
  Push 520 960 2 "pen"
  GetVariable
  Push "lineTo"
  CallMethod
  Pop
  Push 580 960 2 "pen"
  GetVariable
  Push "lineTo"
  CallMethod
  Pop
  Push 580 900 2 "pen"
  GetVariable
  Push "lineTo"
  CallMethod
  Pop
  Push 0 "pen"
  GetVariable
  Push "endFill"
  CallMethod
  Pop
endactions
show
end
)";
	const std::string path = shapetest::writeMovie("mesa_played", text);
	ASSERT_FALSE(path.empty());
	swfrt::register_file_opener_callback(mesaOpener);
	swfrt::smart_ptr<swfrt::player> p = new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr);
	const std::string file = shapetest::fixtureDir() + "/mesa_played.swf";
	swfrt::smart_ptr<swfrt::root> r = p->load_file(file.c_str());
	ASSERT_NE(nullptr, r.get_ptr());
	r->set_display_viewport(0, 0, test::GLContext::Width, test::GLContext::Height);
	// The first frame's actions run on the first advance.
	r->advance(1.0f / r->get_frame_rate(), false);
	// Cleared after the advance and just before display, so the probes see this one frame over the
	// background colour.
	Driver->setClearColor(video::SColor(255, 30, 30, 30));
	Driver->clearBuffers(1);
	const int before = Handler->get_batcher().getDrawCount();
	r->display();
	EXPECT_GT(Handler->get_batcher().getDrawCount(), before);
	boost::intrusive_ptr<video::CImage> shot = Driver->createScreenShot();
	ASSERT_TRUE(shot);
	EXPECT_TRUE(test::keepFrame(shot, "swfrt_played_movie_frame.png"));
	EXPECT_EQ((std::vector<int>{255, 0, 0}), at(2000, 2000)) << "solid";
	EXPECT_LT(at(4100, 2000)[0], 30) << "linear, left";
	EXPECT_GT(at(5900, 2000)[0], 225) << "linear, right";
	EXPECT_LT(at(8000, 2000)[1], 20) << "radial centre";
	EXPECT_GT(at(7050, 1050)[1], 230) << "radial corner";
	EXPECT_TRUE(mesaNear((std::vector<int>{0, 255, 0}), at(11500, 1500))) << "bitmap fill";
	// JPEG data is not decoded here: the bitmap has an empty image, and a shape filled with it
	// draws what a shape filled with a lossless bitmap without data (id 11, also empty) draws.
	EXPECT_EQ(at(13200, 1200), at(16200, 1200)) << "JPEG bitmap fill, corner";
	// The shapes with ids 10 and 11 are 3000 twips apart, so both probes sit at the same place
	// within their shapes.
	EXPECT_EQ(at(14000, 2000), at(17000, 2000)) << "JPEG bitmap fill, centre";
	// Depth 11 is a mask inside the mask of depth 10: content at depth 12 shows only where both are.
	EXPECT_EQ((std::vector<int>{0, 200, 0}), at(2500, 5500)) << "inside both masks";
	// The blue shape of depth 14 starts at y = 7000 and cannot hide a green leak at this point.
	EXPECT_EQ(k_mesa_background, at(4000, 6000)) << "inside the outer mask only";
	// Depth 14 is past the inner clip: the outer mask alone clips it.
	EXPECT_EQ((std::vector<int>{0, 0, 255}), at(4000, 8000)) << "the outer clip after the inner";
	EXPECT_EQ(k_mesa_background, at(7000, 8000)) << "outside the outer mask";
	// Depths 40 and 41 are disjoint nested masks: depth 42 shows nowhere; depth 44 is past the
	// inner clip and shows inside the outer mask.
	EXPECT_EQ(k_mesa_background, at(14200, 7500)) << "level 2 under disjoint masks is hidden";
	EXPECT_EQ(k_mesa_background, at(16500, 7500)) << "inside the inner mask only";
	EXPECT_EQ((std::vector<int>{0, 0, 255}), at(14700, 7500)) << "the outer clip after disjoint masks";
	// The button's white shape comes out magenta through the colour transform of its state record.
	EXPECT_EQ((std::vector<int>{255, 0, 255}), at(12500, 5500)) << "button up state";
	EXPECT_EQ((std::vector<int>{255, 255, 0}), at(19000, 10000)) << "drawn stroke";
	EXPECT_EQ(k_mesa_background, at(19000, 10300)) << "beside the drawn stroke";
	// The filled square spans 900 to 960 by 520 to 580 pixels, so its centre (930, 550) is (18600,
	// 11000) in twips.
	EXPECT_EQ((std::vector<int>{0, 255, 255}), at(18600, 11000)) << "drawn fill";
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();
	// The root is let go before the player that loaded it, and both before the method tables are
	// cleared.
	r = nullptr;
	p = nullptr;
}
