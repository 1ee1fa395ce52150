#include <GLES2/gl2.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/CGenericBaker.h"
#include "core/Initialization.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

namespace pelune
{
namespace video
{
namespace
{

std::string shaderText(const char* file)
{
	std::ostringstream text;
	text << std::ifstream(std::string(KV_SOURCE_DIR) + "/data/shaders/" + file, std::ios::binary).rdbuf();
	return text.str();
}

//! The 2D driver's untextured type from the shipped shader files; the textured types are
//! not drawn here.
class CColourEffectSource : public IEffectSource
{
public:
	static IEffectSource* open(const char*, void*) { return new CColourEffectSource(); }

	boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver* driver, const char* name) override
	{
		if (std::strcmp(name, "Unlit Non Textured Blend No Depth") != 0)
			return nullptr;
		CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
		boost::intrusive_ptr<IShader> shader =
			shaders->createShader("unlit_color", shaderText("unlit_color.vert").c_str(), "",
								  shaderText("unlit_color.frag").c_str(), "");
		detail::renderpass::SRenderState state;
		state.BlendEnable = 1;
		state.BlendFactorSrc = EBF_SRC_ALPHA;
		state.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
		state.DepthTestEnable = 0;
		state.DepthMask = 0;
		CMaterialRendererManager* m = driver->getMaterialRendererManager();
		m->beginMaterialRenderer(name, true);
		m->beginTechnique("main", true);
		m->addRenderPass(shader, state);
		m->endTechnique(true, 0);
		return m->get(m->endMaterialRenderer());
	}
};

class Batch2DOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		CGenericBaker::registerAsShaderBaker();
		Log.reset(new test::LogCapture());
		CCommonGLDriver::setErrorChecks(true);
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		setEffectSourceOpener(&CColourEffectSource::open);
		TwoD = new C2DDriver(Driver);
		Driver->setClearColor(SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		setEffectSourceOpener(nullptr);
		if (TwoD)
			TwoD->drop();
		if (Driver)
		{
			Driver->getMaterialRendererManager()->removeAllBatchBaker();
			Driver->drop();
		}
		CCommonGLDriver::setErrorChecks(false);
		Log.reset();
		Context.reset();
		pelune::exit();
	}

	static SColor colourOf(u32 quad) { return SColor(255, 20 + 2 * quad, 255 - 2 * quad, quad % 2 ? 255 : 60); }
	static core::rect<s32> placeOf(u32 quad)
	{
		const s32 x = 12 * static_cast<s32>(quad % 50), y = 12 * static_cast<s32>(quad / 50);
		return core::rect<s32>(x, y, x + 8, y + 8);
	}
	//! RGB of the screen pixel (x, y), y counted from the top.
	static std::vector<int> rgb(s32 x, s32 y)
	{
		u8 rgba[4] = {};
		glReadPixels(x, test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
		return {rgba[0], rgba[1], rgba[2]};
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	COpenGLES2Driver* Driver = nullptr;
	C2DDriver* TwoD = nullptr;
};

TEST_F(Batch2DOnMesa, HundredSmallQuadsAreOneDrawAndReadBackRight)
{
	Driver->beginScene();
	Driver->beginScene2D();
	Driver->clearBuffers(GL_COLOR_BUFFER_BIT);
	test::GLCallCounter calls;
	for (u32 q = 0; q < 100; ++q)
		TwoD->draw2DRectangle(colourOf(q), placeOf(q));
	// Everything is still pending in the append buffer.
	EXPECT_EQ(0, calls.count("DrawElements") + calls.count("DrawArrays"));
	Driver->endScene2D();
	EXPECT_EQ(1, calls.count("DrawElements"));
	EXPECT_EQ(0, calls.count("DrawArrays"));

	for (u32 q = 0; q < 100; ++q)
	{
		const core::rect<s32> r = placeOf(q);
		const SColor c = colourOf(q);
		const std::vector<int> want{static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()),
									static_cast<int>(c.getBlue())};
		EXPECT_EQ(want, rgb(r.UpperLeftCorner.X, r.UpperLeftCorner.Y)) << "quad " << q;
		EXPECT_EQ(want, rgb(r.LowerRightCorner.X - 1, r.LowerRightCorner.Y - 1)) << "quad " << q;
		// The gap to the next quad stays clear.
		EXPECT_EQ((std::vector<int>{0, 0, 0}), rgb(r.LowerRightCorner.X, r.LowerRightCorner.Y)) << "quad " << q;
	}
	Driver->endScene();
	EXPECT_EQ(1u, Driver->getDrawCall2DCount());
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(Batch2DOnMesa, TheGLCallsOfAFrameDoNotGrowWithItsQuads)
{
	// One material all frame long: every frame that fits one buffer costs the same calls.
	const u32 quads[] = {1, 50, 150, 341};
	std::vector<int> totals;
	for (int pass = 0; pass < 2; ++pass)
	{
		totals.clear();
		for (u32 n : quads)
		{
			test::GLCallCounter calls;
			Driver->beginScene2D();
			for (u32 q = 0; q < n; ++q)
				TwoD->draw2DRectangle(colourOf(q % 100), placeOf(q % 100));
			Driver->endScene2D();
			EXPECT_EQ(1, calls.count("DrawElements")) << n << " quads";
			totals.push_back(calls.total());
		}
	}
	// The second pass, past the first frame's set-up, holds the count.
	for (std::size_t i = 1; i < totals.size(); ++i)
		EXPECT_EQ(totals[0], totals[i]) << quads[i] << " quads against " << quads[0];
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(Batch2DOnMesa, QuadsBeyondOneBufferGoOutInAsManyDraws)
{
	// 4096 index bytes hold 341 quads of six 16-bit indices.
	const struct
	{
		u32 Quads;
		int Draws;
	} cases[] = {{341, 1}, {342, 2}, {683, 3}};
	for (const auto& c : cases)
	{
		Driver->beginScene2D();
		test::GLCallCounter calls;
		for (u32 q = 0; q < c.Quads; ++q)
			TwoD->draw2DRectangle(SColor(255, 255, 255, 255), core::rect<s32>(q % 100, q / 100, q % 100 + 2, q / 100 + 2));
		Driver->endScene2D();
		EXPECT_EQ(c.Draws, calls.count("DrawElements")) << c.Quads << " quads";
		EXPECT_EQ(0, calls.count("DrawArrays")) << c.Quads << " quads";
	}
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace
} // namespace video
} // namespace pelune
