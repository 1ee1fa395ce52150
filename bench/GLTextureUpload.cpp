/*
 * Measures what the driver adds to replacing a whole texture. One texture is made and filled
 * through the driver and a second directly in GL; each iteration uploads both in turn, with
 * glFinish closing each timed part so that the upload itself is counted.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BenchGLContext.h"
#include "core/Initialization.h"
#include "video/driver/CCommonGLDriverTexture.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/GLEntryPoints.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

const u32 Size = 1024;

double seconds(std::chrono::steady_clock::time_point from)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

//! A 1024x1024 RGBA texture re-specified through the driver (map, bind: one glTexImage2D)
//! against glTexImage2D of the same bytes called directly, in the same run. The ratio counter
//! is direct time over driver time (1: the driver costs nothing on top).
void BM_TextureUpload1024DriverVersusDirect(benchmark::State& state)
{
	BenchGLContext context;
	if (!context.valid())
	{
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	pelune::init();
	COpenGLES2Driver* driver = createOpenGLES2Driver(nullptr);
	driver->setOption(EVDO_FORCE_COMMIT_TEXTURE, false);
	STextureDesc desc;
	desc.Width = desc.Height = Size;
	boost::intrusive_ptr<ITexture> texture = driver->createTexture("upload", desc);
	{
		// The block ends the mapping before the texture is set on the driver.
		SMapTextureWrite map(texture, EBMA_WRITE_CLIENT);
		std::memset(map.Pointer, 0x5A, Size * Size * 4);
	}
	CCommonGLDriver::CTexture* gl = static_cast<CCommonGLDriver::CTexture*>(texture.get());
	driver->setTexture(0, texture.get(), ETT_2D);
	std::vector<u8> pixels(Size * Size * 4, 0x5A);
	GLuint direct = 0;
	glGenTextures(1, &direct);

	double driverTime = 0, directTime = 0;
	for (auto _ : state)
	{
		auto start = std::chrono::steady_clock::now();
		texture->map(EBMA_WRITE_CLIENT);
		texture->unmap();
		// Switched on only around the bind, so that this bind specifies the whole image again and
		// later ones are not affected.
		gl->setRespecify(true);
		texture->bind(false);
		gl->setRespecify(false);
		glFinish();
		driverTime += seconds(start);

		start = std::chrono::steady_clock::now();
		glBindTexture(GL_TEXTURE_2D, direct);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		glFinish();
		directTime += seconds(start);
	}
	state.counters["driver_ms"] = benchmark::Counter(driverTime * 1000.0 / state.iterations());
	state.counters["direct_ms"] = benchmark::Counter(directTime * 1000.0 / state.iterations());
	// Direct over driver, the reverse of a cost factor: 2 ms direct against 4 ms through the
	// driver gives 0.5.
	state.counters["ratio"] = benchmark::Counter(driverTime > 0 ? directTime / driverTime : 0);
	// Each iteration uploads 4 MiB twice, once a side, hence 8 MiB.
	state.SetBytesProcessed(state.iterations() * int64_t(Size) * Size * 4 * 2);

	glDeleteTextures(1, &direct);
	// Releases the texture while its driver still exists.
	texture = 0;
	driver->drop();
	pelune::exit();
}
BENCHMARK(BM_TextureUpload1024DriverVersusDirect)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
