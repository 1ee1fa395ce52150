/*
 * Draws through the 2D driver on an OpenGL ES 2 context and reads the pixels back. A small effect
 * source compiles the shipped shader files into the three material types the tests need, and is
 * registered before the first draw. The fixture creates the context, then the driver, then the 2D
 * driver, and releases them in reverse. The tests draw on a black target and look at single pixels
 * or at the bounds of everything that is not black.
 */
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "tests/support/GLContext.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

std::string shaderText(const char* file)
{
	std::ostringstream text;
	text << std::ifstream(std::string(KV_SOURCE_DIR) + "/data/shaders/" + file, std::ios::binary).rdbuf();
	return text.str();
}

//! The three types the 2D driver draws with, built from the shipped shader files with the
//! render states the effects file gives them.
class CShaderFileSource : public IEffectSource
{
public:
	// The path is ignored: the shader files are found from KV_SOURCE_DIR instead.
	static IEffectSource* open(const char*, void*) { return new CShaderFileSource(); }

	boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver* driver, const char* name) override
	{
		const bool plain = std::strcmp(name, "Unlit Non Textured Blend No Depth") == 0;
		const bool vertexAlpha = std::strcmp(name, "Unlit Textured Blend No Depth") == 0;
		const bool textureAlpha = std::strcmp(name, "Unlit Textured Blend Texture Alpha No Culling No Depth") == 0;
		// Null for the other names leaves those types unbuilt, which these tests do not mind.
		if (!plain && !vertexAlpha && !textureAlpha)
			return nullptr;
		const char* vertex = plain ? "unlit_color.vert" : "unlit_textured.vert";
		const char* fragment =
			plain ? "unlit_color.frag" : (vertexAlpha ? "unlit_textured_vertex_alpha.frag" : "unlit_textured_modulate.frag");
		CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
		// The shader's name joins both file names, so the two textured types, which share
		// unlit_textured.vert, still get different names.
		boost::intrusive_ptr<IShader> shader = shaders->createShader(
			(std::string(vertex) + fragment).c_str(), shaderText(vertex).c_str(), "", shaderText(fragment).c_str(), "");
		detail::renderpass::SRenderState state;
		// Source alpha blending: red 255 at alpha 128 over black gives 255 * 128 / 255 = 128.
		state.BlendEnable = 1;
		state.BlendFactorSrc = EBF_SRC_ALPHA;
		state.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
		state.DepthTestEnable = 0;
		state.DepthMask = 0;
		// Of the three types only the texture alpha one draws both faces.
		state.CullFaceEnable = textureAlpha ? 0 : 1;
		CMaterialRendererManager* m = driver->getMaterialRendererManager();
		m->beginMaterialRenderer(name, true);
		m->beginTechnique("main", true);
		m->addRenderPass(shader, state);
		m->endTechnique(true, 0);
		return m->get(m->endMaterialRenderer());
	}
};

class Draw2DOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		setEffectSourceOpener(&CShaderFileSource::open);
		TwoD = new C2DDriver(Driver);
		// Black is what litBounds takes for an untouched pixel, so the target has to be cleared to
		// it before a test draws.
		Driver->setClearColor(SColor(255, 0, 0, 0));
		Driver->beginScene2D();
		Driver->clearBuffers(GL_COLOR_BUFFER_BIT);
	}
	void TearDown() override
	{
		setEffectSourceOpener(nullptr);
		// A failed assertion in SetUp leaves these pointers null. The context goes last because GL
		// objects can only be deleted while one is current.
		if (TwoD)
			TwoD->drop();
		if (Driver)
			Driver->drop();
		Context.reset();
		pelune::exit();
	}

	boost::intrusive_ptr<ITexture> texture(u32 w, u32 h, SColor texel)
	{
		STextureDesc desc;
		desc.PixelFormat = EPF_R8G8B8A8;
		desc.Width = w;
		desc.Height = h;
		boost::intrusive_ptr<ITexture> t = Driver->createTexture("t", desc);
		// Nearest filtering keeps each sample an exact texel, so the tests can compare colours
		// without a blend of neighbours.
		t->setMinFilter(ETFT_NEAREST);
		t->setMagFilter(ETFT_NEAREST);
		SMapTextureWrite map(t, EBMA_WRITE_CLIENT);
		u8* p = static_cast<u8*>(map.Pointer);
		// The colour's bytes are copied as they lie in memory, which has to be the R, G, B, A
		// order of the format. With a null pointer the loop does not run.
		for (u32 i = 0; p && i < w * h; ++i)
			std::memcpy(p + i * 4, &texel, 4);
		return t;
	}

	//! RGBA of the screen pixel (x, y), y counted from the top.
	std::vector<int> pixel(s32 x, s32 y)
	{
		// Draws the driver still holds back have to reach GL before the read. GL counts rows from
		// the bottom, so y = 0 reads row Height - 1.
		Driver->flush();
		u8 rgba[4] = {};
		glReadPixels(x, test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		return {rgba[0], rgba[1], rgba[2], rgba[3]};
	}

	std::vector<int> rgb(s32 x, s32 y)
	{
		std::vector<int> p = pixel(x, y);
		p.pop_back();
		return p;
	}

	//! The smallest rectangle around every pixel that is not black.
	core::rect<s32> litBounds()
	{
		Driver->flush();
		const s32 w = test::GLContext::Width, h = test::GLContext::Height;
		std::vector<u8> pixels(size_t(w) * h * 4);
		glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		// Starts inside out, so the first lit pixel sets all four sides. If nothing is lit it
		// stays that way and matches no real rectangle.
		core::rect<s32> box(w, h, -1, -1);
		for (s32 y = 0; y < h; ++y)
			for (s32 x = 0; x < w; ++x)
			{
				const u8* p = &pixels[(size_t(y) * w + x) * 4];
				if (p[0] || p[1] || p[2])
				{
					const s32 top = h - 1 - y;
					box.UpperLeftCorner.X = std::min(box.UpperLeftCorner.X, x);
					box.UpperLeftCorner.Y = std::min(box.UpperLeftCorner.Y, top);
					// One past the last lit pixel: an image 64 wide at x = 10 lights columns 10 to
					// 73 and gives a right edge of 74.
					box.LowerRightCorner.X = std::max(box.LowerRightCorner.X, x + 1);
					box.LowerRightCorner.Y = std::max(box.LowerRightCorner.Y, top + 1);
				}
			}
		return box;
	}

	std::unique_ptr<test::GLContext> Context;
	COpenGLES2Driver* Driver = nullptr;
	C2DDriver* TwoD = nullptr;
};

} // namespace

TEST_F(Draw2DOnMesa, ImageAtAPositionCoversExactlyItsSize)
{
	// An all-white image makes each covered pixel count as lit. Its corner is at 10 + 64 = 74 and
	// 20 + 32 = 52.
	TwoD->draw2DImage(texture(64, 32, SColor(255, 255, 255, 255)), core::position2d<s32>(10, 20));
	EXPECT_EQ(core::rect<s32>(10, 20, 74, 52), litBounds());
	EXPECT_EQ((std::vector<int>{255, 255, 255, 255}), pixel(40, 30));
}

TEST_F(Draw2DOnMesa, TheThreeMaterialsBlendAsTheirTypesSay)
{
	// Plain: half-transparent red over black.
	TwoD->draw2DRectangle(SColor(128, 255, 0, 0), core::rect<s32>(0, 0, 10, 10));
	// Vertex alpha: the texture's own alpha is ignored.
	const SColor clear(0, 0, 255, 0);
	// The texel is green with alpha 0. The final false selects the vertex alpha type, where the
	// white vertex colour's alpha of 255 makes the green opaque.
	TwoD->draw2DImage(texture(8, 8, clear), core::position2d<s32>(20, 0), core::rect<s32>(0, 0, 8, 8), nullptr,
					  SColor(255, 255, 255, 255), false);
	// Texture alpha: a fully transparent texel leaves the background.
	TwoD->draw2DImage(texture(8, 8, clear), core::position2d<s32>(40, 0), core::rect<s32>(0, 0, 8, 8), nullptr,
					  SColor(255, 255, 255, 255), true);
	const std::vector<int> red = pixel(5, 5);
	// The tolerance allows for rounding in the blend.
	EXPECT_NEAR(128, red[0], 2);
	EXPECT_EQ(0, red[1]);
	// The points lie inside the 8 by 8 squares drawn at x = 20 and x = 40, away from their edges.
	EXPECT_EQ((std::vector<int>{0, 255, 0}), rgb(24, 4));
	EXPECT_EQ((std::vector<int>{0, 0, 0}), rgb(44, 4));
}
