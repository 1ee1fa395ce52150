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
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"
#include "video/driver/SRenderState.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"
#include "video/material/IShader.h"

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

//! A renderer of the shipped untextured shader, blending with destFactor, without depth.
u16 buildColourRenderer(IVideoDriver* driver, const char* name, E_BLEND_FACTOR destFactor)
{
	CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
	boost::intrusive_ptr<IShader> shader = shaders->createShader(
		"unlit_color", shaderText("unlit_color.vert").c_str(), "", shaderText("unlit_color.frag").c_str(), "");
	detail::renderpass::SRenderState state;
	state.BlendEnable = 1;
	state.BlendFactorSrc = EBF_SRC_ALPHA;
	state.BlendFactorDest = destFactor;
	state.DepthTestEnable = 0;
	state.DepthMask = 0;
	CMaterialRendererManager* m = driver->getMaterialRendererManager();
	m->beginMaterialRenderer(name, true);
	m->beginTechnique("main", true);
	m->addRenderPass(shader, state);
	m->endTechnique(true, 0);
	return m->endMaterialRenderer();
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
		return driver->getMaterialRendererManager()->get(buildColourRenderer(driver, name, EBF_ONE_MINUS_SRC_ALPHA));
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
	// A 2D draw reaches 65,535 vertices of 16-bit indices: 16,383 quads of four.
	const struct
	{
		u32 Quads;
		int Draws;
	} cases[] = {{341, 1}, {10000, 1}, {16383, 1}, {16384, 2}, {32766, 2}, {32767, 3}};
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

//! The generic baker without its plain-vertex promise: every quad goes the generic way.
class CGenericOnlyBaker : public CGenericBaker
{
public:
	explicit CGenericOnlyBaker(const IShader* shader) : CGenericBaker(shader) {}
	bool copiesPlainVertices() const override { return false; }
};

//! What one draw reads: each vertex's values stream by stream, and the indices.
struct SDrawnBatch
{
	std::vector<u8> Vertices;
	std::vector<u16> Indices;
	bool operator==(const SDrawnBatch& o) const { return Vertices == o.Vertices && Indices == o.Indices; }
};

//! A GL driver that keeps the bytes of every draw before drawing it.
class CRecordingDriver : public COpenGLES2Driver
{
public:
	CRecordingDriver() : COpenGLES2Driver(nullptr) {}
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
				 CDriverBinding** binding) override
	{
		SDrawnBatch drawn;
		for (const SVertexStream* s = streams->getStreams(); s != streams->getStreamsEnd(); ++s)
		{
			const u8* data = s->Buffer ? static_cast<const u8*>(s->Buffer->getData()) : nullptr;
			if (!data)
				continue;
			for (u32 v = primitives.VertexStart; v < primitives.VertexEnd; ++v)
			{
				const u8* value = data + s->Offset + v * s->Stride;
				drawn.Vertices.insert(drawn.Vertices.end(), value, value + s->getElementSize());
			}
		}
		if (primitives.IndexBuffer && primitives.IndexBuffer->getData())
		{
			const u16* indices = reinterpret_cast<const u16*>(
				static_cast<const u8*>(primitives.IndexBuffer->getData()) + primitives.Offset);
			drawn.Indices.assign(indices, indices + primitives.IndexCount);
		}
		Drawn.push_back(drawn);
		return COpenGLES2Driver::drawImpl(streams, primitives, binding);
	}
	std::vector<SDrawnBatch> Drawn;
};

//! One frame past the 2D batch's limit with a blend change inside: plain quads through the
//! 2D driver, additive ones through the driver, then plain ones again.
std::vector<SDrawnBatch> drawCrossingFrame(IShader::BatchBakerCreator creator)
{
	IShader::setBatchBakerCreator(creator);
	CRecordingDriver* driver = new CRecordingDriver();
	std::vector<SDrawnBatch> drawn;
	if (!driver->initDriver())
	{
		ADD_FAILURE() << "the recording driver did not start";
		driver->drop();
		return drawn;
	}
	driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
	C2DDriver* twoD = new C2DDriver(driver);
	// The plain type with additive blending: the same shader, another render state.
	boost::intrusive_ptr<CMaterial> additive = driver->getMaterialRendererManager()->getMaterialInstance(
		buildColourRenderer(driver, "additive quads", EBF_ONE), false);
	driver->beginScene2D();
	driver->Drawn.clear();
	for (u32 q = 0; q < 16390; ++q)
	{
		const s32 x = static_cast<s32>((q * 37) % 1000), y = static_cast<s32>((q * 17) % 580);
		twoD->draw2DRectangle(SColor(255, q & 255, (q >> 8) & 255, 7), core::rect<s32>(x, y, x + 3 + q % 5, y + 2));
	}
	driver->setMaterial(additive, 0);
	for (u32 q = 0; q < 5; ++q)
	{
		const SColor corners[4] = {SColor(255, 1, 2, q), SColor(128, 3, 4, q), SColor(64, 5, 6, q),
								   SColor(32, 7, 8, q)};
		driver->draw2DRectangle(core::rect<s32>(10 * q, 20, 10 * q + 9, 40), core::rect<s32>(0, 0, 0, 0), corners,
								nullptr);
	}
	for (u32 q = 0; q < 3; ++q)
		twoD->draw2DRectangle(SColor(255, 90, 91, q), core::rect<s32>(0, 0, 5 + q, 5));
	driver->endScene2D();
	drawn = driver->Drawn;
	additive = nullptr;
	twoD->drop();
	driver->getMaterialRendererManager()->removeAllBatchBaker();
	driver->drop();
	return drawn;
}

TEST_F(Batch2DOnMesa, QuadsAppendedDirectlyMatchTheGenericBakerAcrossTheLimitAndABlendChange)
{
	const std::vector<SDrawnBatch> generic =
		drawCrossingFrame([](const IShader* shader) -> IBatchBaker* { return new CGenericOnlyBaker(shader); });
	const std::vector<SDrawnBatch> direct =
		drawCrossingFrame([](const IShader* shader) -> IBatchBaker* { return new CGenericBaker(shader); });
	CGenericBaker::registerAsShaderBaker();
	// The full batch, the plain quads past it, the additive ones, the plain ones after them.
	const u32 quads[] = {16383, 7, 5, 3};
	ASSERT_EQ(4u, generic.size());
	ASSERT_EQ(4u, direct.size());
	for (u32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(6 * quads[i], direct[i].Indices.size()) << "draw " << i;
		// Position, colour: 16 bytes a vertex in the plain type's layout.
		EXPECT_EQ(4 * quads[i] * 16, direct[i].Vertices.size()) << "draw " << i;
		EXPECT_TRUE(generic[i] == direct[i]) << "draw " << i;
	}
	// Each quad's strip: (0 1 2) and (1 3 2) from its first vertex on.
	const std::vector<u16> last(direct[0].Indices.end() - 6, direct[0].Indices.end());
	EXPECT_EQ((std::vector<u16>{65528, 65529, 65530, 65529, 65531, 65530}), last);
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace
} // namespace video
} // namespace pelune
