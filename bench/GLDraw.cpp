/*
 * Measures what the driver adds to the cost of submitting a small indexed draw. A one-pass
 * material and a quad in GPU buffers are set up once, then each iteration times a run of driver
 * draws and a run of raw GL draws with the same shader program and equal data. Both runs end in
 * glFinish, so neither leaves queued work for the other to pay. Because the raw run changes GL
 * state without the driver knowing, the driver's bindings and state are put back before the next
 * iteration.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include <GLES2/gl2.h>

#include "bench/BenchGLContext.h"
#include "core/Initialization.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const int Draws = 10000;

// The uniform and attribute names are looked up again by the raw side, so a change here must be
// made there too.
const char* const VertexSource = "attribute vec4 Position;\n"
								 "uniform mat4 WorldViewProjection;\n"
								 "void main() { gl_Position = WorldViewProjection * Position; }\n";
const char* const FragmentSource = "precision mediump float;\n"
								   "uniform vec4 kvTint;\n"
								   "void main() { gl_FragColor = kvTint; }\n";

double seconds(std::chrono::steady_clock::time_point from)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

//! One material over the program: its tint is the one renderer parameter.
boost::intrusive_ptr<CMaterial> makeMaterial(COpenGLES2Driver* driver, const boost::intrusive_ptr<IShader>& shader)
{
	detail::material_renderer_manager::SPassDesc pass;
	pass.RenderState.DepthTestEnable = 0;
	pass.Shader = shader;
	// The technique points at the pass and the list at the technique. All are locals, so they must
	// stay in place until addMaterialRenderer has returned.
	detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	const SShaderParameterDef tint("kvTint", ESPT_CONSTANT, ESPVT_FLOAT4, 0xFF, 1, 0);
	const SShaderParameterDef* defs[] = {&tint};
	const u16 map[] = {0};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	// One parameter is declared, and 16 is the size of its four 4-byte floats.
	const u16 id = manager->addMaterialRenderer("bench", list, 1, defs, 16, map);
	boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(manager->get(id));
	const f32 colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
	material->setParameter(0, 0, ESPVT_FLOAT4, colour);
	return material;
}

//! 10,000 draws of a two-triangle mesh from GPU buffers through drawImpl (automatic matrix,
//! arrays, indexed draw) against the same draws made with raw GL calls (the matrix upload,
//! buffer bindings, attribute pointer and draw), one after the other in each iteration. The
//! ratio counter is the driver's time over raw GL's (goal: at most 2).
void BM_TenThousandDrawsDriverVersusRawGL(benchmark::State& state)
{
	// Declared before all that uses GL, so that it is destroyed last on each way out.
	BenchGLContext context;
	if (!context.valid())
	{
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	pelune::init();
	COpenGLES2Driver* driver = createOpenGLES2Driver(nullptr);
	driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
	auto* shaders = static_cast<CGLSLShaderManager*>(driver->getShaderManager());
	boost::intrusive_ptr<IShader> shader = shaders->createShader("bench", VertexSource, "", FragmentSource, "");
	if (!shader)
	{
		state.SkipWithError("the program does not link");
		driver->drop();
		pelune::exit();
		return;
	}
	boost::intrusive_ptr<CMaterial> material = makeMaterial(driver, shader);

	// A quad a few pixels wide, so that rasterising costs little next to submitting.
	const f32 positions[] = {0.f, 0.f, 0.f, 0.01f, 0.f, 0.f, 0.f, 0.01f, 0.f, 0.01f, 0.01f, 0.f};
	// Two triangles sharing the edge between corners 1 and 2, both wound the same way.
	const u16 indices[] = {0, 1, 2, 2, 1, 3};
	// Heap copies, handed to createBuffer with true as the last argument. This function does not
	// free them itself.
	u8* vertexBytes = new u8[sizeof(positions)];
	std::memcpy(vertexBytes, positions, sizeof(positions));
	u8* indexBytes = new u8[sizeof(indices)];
	std::memcpy(indexBytes, indices, sizeof(indices));
	SVertexStream record;
	record.Buffer = driver->createBuffer(EBT_VERTEX, EBU_STATIC, sizeof(positions), vertexBytes, true);
	record.Attribute = EVA_POSITION;
	record.ValueType = EVAVT_FLOAT;
	record.ValueCount = 3;
	// Three 4-byte floats, tightly packed. The raw side's attribute pointer uses the same 12.
	record.Stride = 12;
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(4, EVAM_POSITION, 0, 1, &record, nullptr);
	const CPrimitiveStream primitives(driver->createBuffer(EBT_INDEX, EBU_STATIC, sizeof(indices), indexBytes, true),
									  0, 6, 0, 4, EIT_16BIT, EPT_TRIANGLES);
	driver->setMaterial(material, 0);
	// An untimed draw, finished before the loop, keeps the first draw's one-off work out of the
	// figures.
	driver->drawImpl(streams, primitives, nullptr);
	glFinish();

	GLuint buffers[2];
	glGenBuffers(2, buffers);
	glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
	glBufferData(GL_ARRAY_BUFFER, sizeof(positions), positions, GL_STATIC_DRAW);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
	const GLuint program = static_cast<CGLSLShader*>(shader.get())->getGLProgram();
	const GLint matrix = glGetUniformLocation(program, "WorldViewProjection");
	const GLint position = glGetAttribLocation(program, "Position");
	const core::CMatrix4<f32> identity;

	double driverTime = 0, rawTime = 0;
	for (auto _ : state)
	{
		driver->setMaterial(material, 0);
		auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < Draws; ++i)
			driver->drawImpl(streams, primitives, nullptr);
		// Waits for the queued draws, so that their cost falls in the driver's time and not in the
		// raw run that follows.
		glFinish();
		driverTime += seconds(start);

		// The raw side draws through the same program; the driver's records go stale meanwhile.
		glUseProgram(program);
		glEnableVertexAttribArray(position);
		// The clock starts after the program and the attribute array are set, as the driver's
		// clock starts after setMaterial. Both sides time only the repeated part.
		start = std::chrono::steady_clock::now();
		for (int i = 0; i < Draws; ++i)
		{
			// Matrix, buffers and pointer are set again for each draw although they do not change;
			// taking them out of the loop would make the raw side cheaper and shift the ratio.
			glUniformMatrix4fv(matrix, 1, GL_FALSE, identity.pointer());
			glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
			glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
			glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
			glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
		}
		glFinish();
		rawTime += seconds(start);
		// Binds again the buffers that the driver's record says are bound, then has it restore the
		// rest. Otherwise the next driver run would start from a record that does not match GL.
		glBindBuffer(GL_ARRAY_BUFFER, driver->getShadowState().Buffers[EBT_VERTEX]);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, driver->getShadowState().Buffers[EBT_INDEX]);
		driver->restoreShadowState();
	}
	// Turns total seconds into nanoseconds a draw. With 100 iterations there are 1,000,000 draws a
	// side, the factor is 1000, and 0.5 s becomes 500 ns.
	const double perDraw = 1e9 / (double(state.iterations()) * Draws);
	state.counters["driver_ns_per_draw"] = benchmark::Counter(driverTime * perDraw);
	state.counters["raw_ns_per_draw"] = benchmark::Counter(rawTime * perDraw);
	state.counters["ratio"] = benchmark::Counter(rawTime > 0 ? driverTime / rawTime : 0);
	// Times two, as each iteration draws the full count once on each side.
	state.SetItemsProcessed(state.iterations() * int64_t(Draws) * 2);

	glDeleteBuffers(2, buffers);
	// The driver's hold on the material and the local references go first, while the driver they
	// came from still exists.
	driver->setMaterial(nullptr, 0);
	material = nullptr;
	shader = nullptr;
	streams = nullptr;
	driver->drop();
	pelune::exit();
}
BENCHMARK(BM_TenThousandDrawsDriverVersusRawGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
