/*
 * Times whole frames of 10,000 blended 16x16 rectangles on a GL context, as plain fills in one
 * benchmark and as pieces of one texture in the other. Both run drawRectangles, which starts the
 * engine, makes the context, registers the material types from shader files and only then creates
 * the 2D driver and enters the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <GLES2/gl2.h>

#include "bench/BenchGLContext.h"
#include "core/Initialization.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const int Rectangles = 10000;

// A file that can't be opened gives an empty string, not an error.
std::string shaderText(const char* file)
{
	std::ostringstream text;
	text << std::ifstream(std::string(KV_SOURCE_DIR) + "/data/shaders/" + file, std::ios::binary).rdbuf();
	return text.str();
}

//! Registers the renderer of a 2D type from the shipped shaders with blending and no depth.
void buildType(COpenGLES2Driver* driver, E_MATERIAL_TYPE type, const char* vertex, const char* fragment)
{
	CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
	// The two file names joined name the shader, so the two types sharing unlit_textured.vert
	// still get different names.
	boost::intrusive_ptr<IShader> shader = shaders->createShader(
		(std::string(vertex) + fragment).c_str(), shaderText(vertex).c_str(), "", shaderText(fragment).c_str(), "");
	detail::renderpass::SRenderState state;
	state.BlendEnable = 1;
	state.BlendFactorSrc = EBF_SRC_ALPHA;
	state.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
	state.DepthTestEnable = 0;
	state.DepthMask = 0;
	CMaterialRendererManager* m = driver->getMaterialRendererManager();
	// The null pointer only selects the overload for this enum; the string at index type names the
	// renderer.
	m->beginMaterialRenderer(getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type], true);
	m->beginTechnique("main", true);
	m->addRenderPass(shader, state);
	m->endTechnique(true, 0);
	m->setBuiltInId(type, m->endMaterialRenderer());
}

void drawRectangles(benchmark::State& state, bool textured)
{
	pelune::init();
	{
		BenchGLContext context;
		if (!context.valid())
		{
			state.SkipWithError("no OpenGL ES context");
			pelune::exit();
			return;
		}
		COpenGLES2Driver* driver = createOpenGLES2Driver(nullptr);
		driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		buildType(driver, EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, "unlit_color.vert", "unlit_color.frag");
		buildType(driver, EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH, "unlit_textured.vert", "unlit_textured_vertex_alpha.frag");
		buildType(driver, EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH, "unlit_textured.vert",
				  "unlit_textured_modulate.frag");
		C2DDriver* twoD = new C2DDriver(driver);
		STextureDesc desc;
		desc.PixelFormat = EPF_R8G8B8A8;
		desc.Width = 32;
		desc.Height = 32;
		boost::intrusive_ptr<ITexture> texture = driver->createTexture("bench", desc);
		const core::rect<s32> source(0, 0, 16, 16);
		for (auto _ : state)
		{
			driver->beginScene2D();
			for (int i = 0; i < Rectangles; ++i)
			{
				// Origins stay within 999 and 579, so the far edges reach at most 1015 and 595,
				// inside the 1024x600 surface. The pair repeats only after 29,000 steps, so no two
				// rectangles of a frame share an origin.
				const core::position2d<s32> at((i * 37) % 1000, (i * 17) % 580);
				// The fill's green follows the low byte of i (300 gives 44), so neighbouring
				// rectangles differ in colour.
				if (textured)
					twoD->draw2DImage(texture, at, source);
				else
					twoD->draw2DRectangle(SColor(128, 255, static_cast<u32>(i) & 255, 0),
										  core::rect<s32>(at.X, at.Y, at.X + 16, at.Y + 16));
			}
			driver->endScene2D();
			// Waits for the GPU; without it an iteration could end with its drawing still queued.
			glFinish();
		}
		state.counters["rectangles/s"] =
			benchmark::Counter(static_cast<double>(state.iterations()) * Rectangles, benchmark::Counter::kIsRate);
		// Cleared by hand because the pointer would otherwise release the texture at the end of
		// the block, after the driver's drop.
		texture = nullptr;
		twoD->drop();
		driver->drop();
	}
	pelune::exit();
}

void BM_Draw2DFilledRectangles(benchmark::State& state) { drawRectangles(state, false); }
void BM_Draw2DImages(benchmark::State& state) { drawRectangles(state, true); }

} // namespace

BENCHMARK(BM_Draw2DFilledRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw2DImages)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
