/*
 * Draws through the real OpenGL ES driver with batching on and judges the result by pixels read
 * back from the framebuffer. Each test builds a vertex-coloured material, queues geometry while
 * EVDO_BATCHING is set, switches the option off and then compares colours and searches the
 * captured log for GL errors. The fixture's context has to exist before the driver and outlive it,
 * because the driver issues GL calls into it.
 */
#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "batch/CGenericBaker.h"
#include "core/Initialization.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace video
{
namespace
{

const char* const ColourVertex = "attribute vec4 Position;\n"
								 "attribute vec4 Color0;\n"
								 "uniform mat4 WorldViewProjection;\n"
								 "varying vec4 vColor;\n"
								 "void main() { vColor = Color0; gl_Position = WorldViewProjection * Position; }\n";
const char* const ColourFragment = "precision mediump float;\n"
								   "varying vec4 vColor;\n"
								   "void main() { gl_FragColor = vColor; }\n";
// Takes nothing but alpha from the vertex colour, so opaque geometry comes out blue whatever its
// colour. A red quad drawn with this pass reads 0, 0, 255, 255 instead of 255, 0, 0, 255, which
// tells the two passes apart.
const char* const BlueFragment = "precision mediump float;\n"
								 "varying vec4 vColor;\n"
								 "void main() { gl_FragColor = vec4(0.0, 0.0, vColor.a, 1.0); }\n";

//! The GL driver with the generic baker, drawing through materials of vertex-coloured passes.
class DriverBatchingOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		CGenericBaker::registerAsShaderBaker();
		Log.reset(new test::LogCapture());
		// The switch is static and so outlasts this driver; TearDown turns it off again for later
		// tests.
		CCommonGLDriver::setErrorChecks(true);
		Driver = createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		Driver->setTransform(ETS_VIEW, core::CMatrix4<f32>());
		Driver->setTransform(ETS_WORLD, core::CMatrix4<f32>());
		// An orthographic depth of 0 .. 1 becomes GL's identity.
		core::CMatrix4<f32> projection;
		// Depth becomes 0.5 * z + 0.5, so the z = 0 used by the tests lands at 0.5, the middle of
		// 0 .. 1. x and y are untouched, which lets the tests give positions directly in clip
		// space.
		projection[10] = 0.5f;
		projection[14] = 0.5f;
		Driver->setTransform(ETS_PROJECTION, projection);
	}
	void TearDown() override
	{
		// Null when SetUp stopped before creating the driver. The drop comes before Context.reset
		// so that GL objects are released while their context still exists.
		if (Driver)
			Driver->drop();
		CCommonGLDriver::setErrorChecks(false);
		Log.reset();
		Context.reset();
		pelune::exit();
	}

	//! A renderer of one technique with a pass for each fragment source, no depth test, no culling.
	boost::intrusive_ptr<CMaterial> material(const std::vector<const char*>& fragments)
	{
		CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(Driver->getShaderManager());
		detail::renderpass::SRenderState state;
		state.DepthTestEnable = 0;
		state.CullFaceEnable = 0;
		CMaterialRendererManager* m = Driver->getMaterialRendererManager();
		m->beginMaterialRenderer("coloured", false);
		m->beginTechnique("main", true);
		for (size_t p = 0; p < fragments.size(); ++p)
		{
			// Names are numbered by pass, "coloured0", "coloured1" and so on. They repeat on a
			// second call, and each test calls this once on its own driver.
			const std::string name = "coloured" + std::to_string(p);
			boost::intrusive_ptr<IShader> shader = shaders->createShader(name.c_str(), ColourVertex, "", fragments[p], "");
			// EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
			// method has to return a material.
			EXPECT_TRUE(shader && shader->isValid()) << name;
			m->addRenderPass(shader, state);
		}
		m->endTechnique(true, 0);
		const u16 id = m->endMaterialRenderer();
		EXPECT_NE(core::InvalidId16, id);
		return CMaterial::allocate(m->get(id));
	}
	//! Four vertices of a strip over the whole clip space in one colour.
	boost::intrusive_ptr<CVertexStreams> fullQuad(SColor colour)
	{
		// Lower left, lower right, upper left, upper right: as a strip the triangles 0-1-2 and
		// 1-2-3 cover -1 .. 1 in both axes.
		const f32 xyz[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
		u8* positions = new u8[sizeof(xyz)];
		std::memcpy(positions, xyz, sizeof(xyz));
		u8* colours = new u8[16];
		// The colour's bytes are copied as they lie in memory, so that order is what the shader
		// receives as Color0.
		for (u32 v = 0; v < 4; ++v)
			std::memcpy(colours + 4 * v, &colour, 4);
		SVertexStream records[2];
		records[0].Buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, sizeof(xyz), positions, true);
		records[0].Attribute = EVA_POSITION;
		records[0].ValueType = EVAVT_FLOAT;
		records[0].ValueCount = 3;
		records[0].Stride = 12;
		records[1].Buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 16, colours, true);
		records[1].Attribute = EVA_COLOR0;
		records[1].ValueType = EVAVT_UBYTE;
		records[1].ValueCount = 4;
		records[1].Stride = 4;
		return CVertexStreams::allocate(4, EVAM_POSITION | EVAM_COLOR0, 0, 2, records, nullptr);
	}
	static CPrimitiveStream strip() { return CPrimitiveStream(0, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLE_STRIP); }
	// Reads from whichever framebuffer is bound, so a caller picks the screen or a target by
	// pushing and popping first. If GL rejects the read the zeros stay, and their alpha of 0
	// cannot match an expected opaque pixel.
	static std::vector<int> rgba(s32 x, s32 y)
	{
		u8 p[4] = {};
		glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return {p[0], p[1], p[2], p[3]};
	}

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	COpenGLES2Driver* Driver = nullptr;
};

// The line goes through both passes of its material first. If the quad's batch were then drawn
// with the blue second pass, the pixel below would be blue and not red.
TEST_F(DriverBatchingOnMesa, AfterALineOfATwoPassMaterialTheBatchIsDrawnWithTheBatchMaterial)
{
	boost::intrusive_ptr<CMaterial> twoPass = material({ColourFragment, BlueFragment});
	Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
	Driver->setOption(EVDO_BATCHING, true);
	Driver->setMaterial(twoPass, 0);
	Driver->draw3DLine(core::vector3d<f32>(-1, -1, 0), core::vector3d<f32>(1, 1, 0), SColor(255, 0, 255, 0));
	// The quad joins a batch, drawn when the transforms come back.
	const SColor red[4] = {SColor(255, 255, 0, 0), SColor(255, 255, 0, 0), SColor(255, 255, 0, 0),
						   SColor(255, 255, 0, 0)};
	Driver->drawFullScreenQuad(red);
	Driver->setOption(EVDO_BATCHING, false);
	EXPECT_EQ(Driver->getBatchMaterial().get(), Driver->getCurrentMaterial());
	EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), rgba(100, 500));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(DriverBatchingOnMesa, PoppingARenderTargetDrawsItsBatchIntoItAndNotOnTheScreen)
{
	boost::intrusive_ptr<CMaterial> coloured = material({ColourFragment});
	STextureDesc desc;
	desc.Width = 64;
	desc.Height = 64;
	desc.IsRenderTarget = true;
	boost::intrusive_ptr<ITexture> colour = Driver->createTexture("target", desc);
	boost::intrusive_ptr<IRenderTarget> target = Driver->createRenderTarget(colour, 0);
	ASSERT_TRUE(target);
	Driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
	Driver->setClearColor(SColor(255, 0, 0, 0));
	// Gives the screen a known black, so that a batch landing there by mistake shows up as green.
	Driver->clearBuffers(1);

	Driver->setOption(EVDO_BATCHING, true);
	Driver->pushRenderTarget(target);
	Driver->clearBuffers(1);
	Driver->setMaterial(coloured, 0);
	// Nothing asks for the batch to be drawn here: the pop that follows has to do it while the
	// target is still bound.
	Driver->draw(fullQuad(SColor(255, 0, 255, 0)), strip(), nullptr);
	Driver->popRenderTarget();
	// Switched off after the pop, so geometry still pending at this point would reach the screen
	// and fail the first check.
	Driver->setOption(EVDO_BATCHING, false);

	EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), rgba(512, 300)) << "screen";
	// Bound again only to make glReadPixels read from the target; (32, 32) is the middle of its 64
	// by 64 pixels.
	Driver->pushRenderTarget(target);
	EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), rgba(32, 32)) << "target";
	Driver->popRenderTarget();
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace
} // namespace video
} // namespace pelune
