#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "batch/CGenericBaker.h"
#include "bench/BenchGLContext.h"
#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/SRenderState.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/CNullShader.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const int Quads = 10000;
//! Texture or blend changes in a frame of the quads: none, one material throughout.
const int TextureOrBlendChanges = 0;

std::string shaderText(const char* file)
{
	std::ostringstream text;
	text << std::ifstream(std::string(KV_SOURCE_DIR) + "/data/shaders/" + file, std::ios::binary).rdbuf();
	return text.str();
}

void buildColourType(COpenGLES2Driver* driver)
{
	CGLSLShaderManager* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
	boost::intrusive_ptr<IShader> shader = shaders->createShader(
		"unlit_color", shaderText("unlit_color.vert").c_str(), "", shaderText("unlit_color.frag").c_str(), "");
	detail::renderpass::SRenderState state;
	state.BlendEnable = 1;
	state.BlendFactorSrc = EBF_SRC_ALPHA;
	state.BlendFactorDest = EBF_ONE_MINUS_SRC_ALPHA;
	state.DepthTestEnable = 0;
	state.DepthMask = 0;
	CMaterialRendererManager* m = driver->getMaterialRendererManager();
	const E_MATERIAL_TYPE type = EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH;
	m->beginMaterialRenderer(getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[type], true);
	m->beginTechnique("main", true);
	m->addRenderPass(shader, state);
	m->endTechnique(true, 0);
	m->setBuiltInId(type, m->endMaterialRenderer());
}

void drawQuads(C2DDriver* twoD)
{
	for (int i = 0; i < Quads; ++i)
	{
		const s32 x = (i * 37) % 1000, y = (i * 17) % 580;
		twoD->draw2DRectangle(SColor(255, 255, static_cast<u32>(i) & 255, 0), core::rect<s32>(x, y, x + 2, y + 2));
	}
}

//! GL calls through the driver's table, all of them and the draws among them.
struct SGLCalls
{
	double All = 0;
	double Draws = 0;
};

SGLCalls g_calls;
SGLEntryPoints g_realGL;

//! Counts one call of the named entry point.
void countCall(const char* name)
{
	++g_calls.All;
	if (std::strncmp(name, "Draw", 4) == 0)
		++g_calls.Draws;
}

#define KV_BENCH_COUNTED(result, name, parameters, arguments) \
	result GL_APIENTRY counted##name parameters \
	{ \
		countCall(#name); \
		return g_realGL.name arguments; \
	}
PELUNE_GL_ENTRY_POINTS(KV_BENCH_COUNTED)
#undef KV_BENCH_COUNTED

// The same calls counted and dropped: what the frame costs on our side of the GL table alone.
// Queries answer zero (no error, no object); a frame asks none of them once it has run once.
template <class T>
T nothing()
{
	return T();
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KV_BENCH_DROPPED(result, name, parameters, arguments) \
	result GL_APIENTRY dropped##name parameters \
	{ \
		countCall(#name); \
		return nothing<result>(); \
	}
PELUNE_GL_ENTRY_POINTS(KV_BENCH_DROPPED)
#undef KV_BENCH_DROPPED
#pragma GCC diagnostic pop

//! While it lives, every GL call the driver makes is counted and, with Drop, goes nowhere.
template <bool Drop>
struct SSwappedGL
{
	SSwappedGL()
	{
		Saved = GL;
		if (!Drop)
			g_realGL = GL;
#define KV_BENCH_WRAP(result, name, parameters, arguments) GL.name = Drop ? &dropped##name : &counted##name;
		PELUNE_GL_ENTRY_POINTS(KV_BENCH_WRAP)
#undef KV_BENCH_WRAP
	}
	~SSwappedGL() { GL = Saved; }
	SGLEntryPoints Saved;
};
typedef SSwappedGL<false> SCountingGL;
typedef SSwappedGL<true> SDroppingGL;

struct SFrameTimes
{
	double Submit = 0;
	double Total = 0;
	SGLCalls Calls;
};

//! One frame of the quads through the 2D driver, batched as the 2D mode sets it or one draw
//! each: the seconds until the frame was submitted and until the GPU finished it.
SFrameTimes drawFrame(COpenGLES2Driver* driver, C2DDriver* twoD, bool batched)
{
	typedef std::chrono::steady_clock Clock;
	const SGLCalls before = g_calls;
	const Clock::time_point start = Clock::now();
	driver->beginScene2D();
	if (batched)
		drawQuads(twoD);
	else
	{
		SScopedDriverOption unbatched(driver, EVDO_BATCHING);
		drawQuads(twoD);
	}
	driver->endScene2D();
	SFrameTimes times;
	times.Submit = std::chrono::duration<double>(Clock::now() - start).count();
	times.Calls.All = g_calls.All - before.All;
	times.Calls.Draws = g_calls.Draws - before.Draws;
	glFinish();
	times.Total = std::chrono::duration<double>(Clock::now() - start).count();
	return times;
}

void BM_Batched2DQuadsAgainstOneDrawEach(benchmark::State& state)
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
		CGenericBaker::registerAsShaderBaker();
		COpenGLES2Driver* driver = createOpenGLES2Driver(nullptr);
		driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
		buildColourType(driver);
		C2DDriver* twoD = new C2DDriver(driver);
		SCountingGL counting;
		drawFrame(driver, twoD, true);
		drawFrame(driver, twoD, false);
		SFrameTimes batched, oneEach;
		double submit[2] = {0, 0}, total[2] = {0, 0};
		for (auto _ : state)
		{
			batched = drawFrame(driver, twoD, true);
			oneEach = drawFrame(driver, twoD, false);
			submit[0] += batched.Submit;
			total[0] += batched.Total;
			submit[1] += oneEach.Submit;
			total[1] += oneEach.Total;
		}
		// Our side alone: the same frames with the GL calls dropped (counted all the same).
		double own[2] = {0, 0};
		SFrameTimes ownBatched, ownOneEach;
		{
			SDroppingGL dropping;
			for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
			{
				ownBatched = drawFrame(driver, twoD, true);
				ownOneEach = drawFrame(driver, twoD, false);
				own[0] += ownBatched.Submit;
				own[1] += ownOneEach.Submit;
			}
		}
		const double ms = 1000 / static_cast<double>(state.iterations());
		state.counters["own_batched_ms"] = own[0] * ms;
		state.counters["own_one_draw_each_ms"] = own[1] * ms;
		state.counters["own_submit_speedup"] = own[0] > 0 ? own[1] / own[0] : 0;
		state.counters["submit_batched_ms"] = submit[0] * ms;
		state.counters["submit_one_draw_each_ms"] = submit[1] * ms;
		state.counters["own_gl_calls_batched"] = ownBatched.Calls.All;
		state.counters["batched_ms"] = total[0] * ms;
		state.counters["one_draw_each_ms"] = total[1] * ms;
		state.counters["speedup"] = total[0] > 0 ? total[1] / total[0] : 0;
		// Without the GPU's own work: what batching saves on the submitting thread.
		state.counters["submit_speedup"] = submit[0] > 0 ? submit[1] / submit[0] : 0;
		// GL calls of the last frame of each kind. One material all frame, no texture or blend
		// change: a batched frame may draw at most once (changes + 1).
		state.counters["gl_calls_batched"] = batched.Calls.All;
		state.counters["draws_batched"] = batched.Calls.Draws;
		state.counters["draws_allowed_batched"] = TextureOrBlendChanges + 1;
		state.counters["gl_calls_one_draw_each"] = oneEach.Calls.All;
		state.counters["draws_one_draw_each"] = oneEach.Calls.Draws;
		twoD->drop();
		driver->getMaterialRendererManager()->removeAllBatchBaker();
		driver->drop();
	}
	pelune::exit();
}

//! A null driver with the batch buffers a GL driver makes; its draws do nothing.
class CBakingDriver : public CNullDriver
{
public:
	CBakingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { initImplementationDependentData(); }
};

//! A shader reading position, colour and one texture coordinate, as the 2D types do.
class CQuadShader : public CNullShader
{
public:
	CQuadShader() : CNullShader(77, "quad", nullptr)
	{
		const u16 attributes[3] = {EVA_POSITION, EVA_COLOR0, EVA_TEXCOORD0};
		VertexAttributeMask = 0;
		for (u8 i = 0; i < 3; ++i)
		{
			Attributes[i].Name = "in";
			Attributes[i].Attribute = attributes[i];
			Attributes[i].Index = i;
			VertexAttributeMask |= 1u << attributes[i];
		}
		VertexAttributes = Attributes;
		VertexAttributeCount = 3;
	}
	SShaderVertexAttributeDef Attributes[3];
};

boost::intrusive_ptr<CMaterial> quadMaterial(IVideoDriver* driver, IShader* shader)
{
	detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = shader;
	detail::material_renderer_manager::STechniqueDesc technique = {"Default", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer("quad", list, 0, nullptr, 0, nullptr);
	return CMaterial::allocate(manager->get(id));
}

//! Interleaved texture coordinate, colour and position, as the 2D quad array holds them.
boost::intrusive_ptr<CVertexStreams> quadStreams(IVideoDriver* driver)
{
	const f32 vertices[4][6] = {{0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 8, 0}, {1, 1, 0, 8, 8, 0}, {1, 0, 0, 8, 0, 0}};
	std::vector<u8> bytes(sizeof(vertices));
	std::memcpy(bytes.data(), vertices, sizeof(vertices));
	for (u32 v = 0; v < 4; ++v)
	{
		const u32 white = 0xFFFFFFFFu;
		std::memcpy(&bytes[v * 24 + 8], &white, 4);
	}
	boost::intrusive_ptr<IBuffer> buffer =
		driver->createBuffer(EBT_VERTEX, EBU_CLIENT, static_cast<u32>(bytes.size()), new u8[bytes.size()], true);
	std::memcpy(buffer->getData(), bytes.data(), bytes.size());
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(1, EVAM_COLOR0);
	streams->setVertexCount(4);
	SVertexStream* s = streams->getStreams();
	s[0] = SVertexStream{buffer, 12, EVA_POSITION, EVAVT_FLOAT, 3, 24};
	s[1] = SVertexStream{buffer, 0, EVA_TEXCOORD0, EVAVT_FLOAT, 2, 24};
	s[2] = SVertexStream{buffer, 8, EVA_COLOR0, EVAVT_UBYTE, 4, 24};
	return streams;
}

void BM_Bake10000Quads(benchmark::State& state)
{
	pelune::init();
	{
		CGenericBaker::registerAsShaderBaker();
		CBakingDriver* driver = new CBakingDriver();
		boost::intrusive_ptr<IShader> shader = new CQuadShader();
		boost::intrusive_ptr<CMaterial> material = quadMaterial(driver, shader.get());
		boost::intrusive_ptr<CVertexStreams> streams = quadStreams(driver);
		const CPrimitiveStream strip(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLE_STRIP);
		core::CMatrix4<f32> world;
		driver->setOption(EVDO_BATCHING, true);
		driver->setMaterial(material, 0);
		for (auto _ : state)
		{
			for (int i = 0; i < Quads; ++i)
			{
				world.setTranslation(core::vector3d<f32>(static_cast<f32>(i % 1000), static_cast<f32>(i % 580), 0));
				driver->setTransform(ETS_WORLD, world);
				driver->draw(streams, strip, nullptr);
			}
			driver->flush();
		}
		state.counters["quads/s"] =
			benchmark::Counter(static_cast<double>(state.iterations()) * Quads, benchmark::Counter::kIsRate);
		driver->setOption(EVDO_BATCHING, false);
		driver->setMaterial(nullptr, 0);
		material = nullptr;
		streams = nullptr;
		driver->getMaterialRendererManager()->removeAllBatchBaker();
		shader = nullptr;
		driver->drop();
	}
	pelune::exit();
}

} // namespace

BENCHMARK(BM_Batched2DQuadsAgainstOneDrawEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bake10000Quads)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
