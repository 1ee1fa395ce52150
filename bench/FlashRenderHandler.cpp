// A Flash frame of 1,000 filled shapes and 200 bitmaps (four textures, in runs) through the
// render handler on Mesa, against the same triangles drawn by raw GL one draw an object. The
// counters give the handler's draw calls per frame (the batching keeps it near the number of
// texture changes) and the two frame times with their ratio.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

#include "bench/BenchGLContext.h"
#include "collada/resource/CEffectSource.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CMaterial.h"
#include "video/material/IEffectSource.h"

using namespace pelune;

namespace
{

const int Shapes = 1000;
const int Bitmaps = 200;
const int Textures = 4;

// Wall-clock seconds since the given point, from steady_clock, so that a change of the system time
// cannot bend a measurement.
double secondsSince(std::chrono::steady_clock::time_point from)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Writes the four corners of a 300 by 300 square as x, y pairs in triangle strip order: top left,
// top right, bottom left, bottom right. c must have room for eight floats. Both sides take their
// geometry from here, so they draw the same squares for the same i.
void shapeCorners(int i, float* c)
{
	// The multipliers scatter the squares while keeping them inside the 20480 by 12000 frame: x is
	// at most 999 * 20 + 300 = 20280 and y at most 579 * 20 + 300 = 11880. For i = 1 the corner is
	// at (740, 340).
	const float x = static_cast<float>((i * 37) % 1000) * 20.0f, y = static_cast<float>((i * 17) % 580) * 20.0f;
	const float q[] = {x, y, x + 300, y, x, y + 300, x + 300, y + 300};
	for (int k = 0; k < 8; ++k)
		c[k] = q[k];
}

//! The frame through the handler; its driver draws.
int drawHandlerFrame(swfrt::render_handler_pelune& handler, std::vector<swfrt::smart_ptr<swfrt::bitmap_info> >& bitmaps)
{
	// The batcher's count runs on from frame to frame, so the frame's own draws are the difference
	// between two readings.
	const int before = handler.get_batcher().getDrawCount();
	handler.set_blend_mode(swfrt::blend_mode::NORMAL);
	handler.begin_display(swfrt::rgba(0, 0, 0, 255), 0, 0, 1024, 600, 0, 20480, 0, 12000);
	for (int i = 0; i < Shapes; ++i)
	{
		float c[8];
		shapeCorners(i, c);
		// The green wraps at 256, so neighbouring shapes differ in colour and the batching is
		// measured with a new fill for each shape.
		handler.fill_style_color(0, swfrt::rgba(255, static_cast<uint8_t>(i), 0, 255));
		handler.draw_mesh_strip(c, 4);
	}
	for (int i = 0; i < Bitmaps; ++i)
	{
		float c[8];
		shapeCorners(i + Shapes, c);
		// The integer division gives runs of 50 bitmaps a texture: 0 to 49 use texture 0, 50 to 99
		// texture 1, and 199 texture 3. Mixing them would add texture changes, and so draws.
		handler.draw_bitmap(swfrt::matrix::identity, bitmaps[i * Textures / Bitmaps].get_ptr(),
			swfrt::rect(c[0], c[2], c[1], c[5]), swfrt::rect(0, 1, 0, 1), swfrt::rgba(255, 255, 255, 255));
	}
	handler.end_display();
	glFinish();
	// Read after end_display, so that draws made while closing the frame are counted too.
	return handler.get_batcher().getDrawCount() - before;
}

GLuint compileShader(GLenum type, const char* source)
{
	GLuint s = glCreateShader(type);
	glShaderSource(s, 1, &source, nullptr);
	glCompileShader(s);
	return s;
}

//! The same quads drawn by plain GL, one draw call each.
struct RawGL
{
	RawGL()
	{
		// Maps the handler's frame to clip space: x from 0 to 20480 becomes -1 to 1, and y from 0
		// to 12000 becomes 1 to -1, as y grows downwards in the frame.
		const char* vs = "attribute vec2 p; attribute vec2 t; varying vec2 v; uniform vec4 c;\n"
						 "void main() { v = t; gl_Position = vec4(p.x / 10240.0 - 1.0, 1.0 - p.y / 6000.0, 0.0, 1.0); }\n";
		const char* fs = "precision mediump float; varying vec2 v; uniform sampler2D s; uniform vec4 c;\n"
						 "void main() { gl_FragColor = texture2D(s, v) * c; }\n";
		Program = glCreateProgram();
		glAttachShader(Program, compileShader(GL_VERTEX_SHADER, vs));
		glAttachShader(Program, compileShader(GL_FRAGMENT_SHADER, fs));
		glLinkProgram(Program);
		Colour = glGetUniformLocation(Program, "c");
		// Texture 0 is for the plain shapes and 1 to 4 are for the bitmaps. All are white, so a
		// shape goes through the same shader as a bitmap and shows its uniform colour.
		glGenTextures(Textures + 1, Texture);
		std::vector<unsigned char> white(16 * 4, 255);
		for (GLuint t : Texture)
		{
			glBindTexture(GL_TEXTURE_2D, t);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
			// GL's default minifying filter wants mipmaps. With only level 0 given, the texture
			// would be incomplete without this line.
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		}
	}
	~RawGL()
	{
		glDeleteTextures(Textures + 1, Texture);
		glDeleteProgram(Program);
	}

	void frame()
	{
		glUseProgram(Program);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnableVertexAttribArray(0);
		glEnableVertexAttribArray(1);
		const float uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
		// This is client memory, read at each draw call, so the array has to live until the loop
		// ends. All quads share these coordinates.
		glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uv);
		for (int i = 0; i < Shapes + Bitmaps; ++i)
		{
			float c[8];
			shapeCorners(i, c);
			// Texture runs as on the handler's side: i = 1050 is bitmap 50, which gives 1 + 50 * 4
			// / 200 = 2.
			glBindTexture(GL_TEXTURE_2D, Texture[i < Shapes ? 0 : 1 + (i - Shapes) * Textures / Bitmaps]);
			glUniform4f(Colour, 1.0f, (i & 255) / 255.0f, 0.0f, 1.0f);
			glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, c);
			glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
		}
		glFinish();
	}

	GLuint Program = 0;
	GLint Colour = -1;
	GLuint Texture[Textures + 1] = {};
};

// Times both sides by hand within each iteration, since the library's own figure covers the two
// together. The context is declared first and so destroyed last, after the objects that need GL to
// delete their textures and program.
void BM_FlashFrameThroughTheHandlerAgainstRawGL(benchmark::State& state)
{
	BenchGLContext context;
	if (!context.valid())
	{
		state.SkipWithError("no OpenGL ES context");
		return;
	}
	pelune::init();
	const std::string assets(KV_ASSET_DIR);
	const std::string tail(std::string("/") + io::CFileSystem::AssetFolder);
	io::CFileSystem* fs = new io::CFileSystem();
	// Cuts as many characters off the end of the asset path as AssetFolder has, leaving the folder
	// above it. Only the length is used, so KV_ASSET_DIR must really end with that folder.
	fs->changeWorkingDirectoryTo(assets.substr(0, assets.size() + 1 - tail.size()).c_str());
	video::COpenGLES2Driver* driver = video::createOpenGLES2Driver(nullptr);
	collada::CResFileManager* resources = new collada::CResFileManager(fs, driver);
	collada::CEffectSource::registerAsEffectSourceOpener();
	double handlerTime = 0, rawTime = 0;
	int draws = 0;
	{
		// The inner block makes the handler, its bitmaps and the raw GL objects go before the
		// driver is dropped below.
		std::unique_ptr<swfrt::render_handler_pelune> handler(new (swf::MEMHINT_DEFAULT) swfrt::render_handler_pelune(driver));
		std::vector<swfrt::smart_ptr<swfrt::bitmap_info> > bitmaps;
		for (int t = 0; t < Textures; ++t)
		{
			swfrt::image_rgba image(16, 16);
			// A row of 16 RGBA pixels is 64 bytes. The largest value is 60 * 3 + 63 = 243, so it
			// fits in a byte, and the offset gives each texture its own content.
			for (int y = 0; y < 16; ++y)
				for (int x = 0; x < 64; ++x)
					swfrt::scanline(&image, y)[x] = static_cast<unsigned char>(60 * t + x);
			bitmaps.push_back(handler->create_bitmap_info_rgba(&image));
		}
		RawGL raw;
		// One frame outside the timing, so that the handler's first-use costs do not count.
		drawHandlerFrame(*handler, bitmaps);
		int frames = 0;
		for (auto _ : state)
		{
			auto start = std::chrono::steady_clock::now();
			draws = drawHandlerFrame(*handler, bitmaps);
			handlerTime += secondsSince(start);
			start = std::chrono::steady_clock::now();
			raw.frame();
			rawTime += secondsSince(start);
			++frames;
		}
		state.counters["handler_draws_per_frame"] = draws;
		state.counters["raw_gl_draws_per_frame"] = Shapes + Bitmaps;
		state.counters["handler_ms"] = frames ? handlerTime / frames * 1000.0 : 0;
		state.counters["raw_gl_ms"] = frames ? rawTime / frames * 1000.0 : 0;
		// Above 1 the handler is the faster side: 6 ms raw against 2 ms through the handler gives
		// 3.
		state.counters["raw_over_handler"] = handlerTime > 0 ? rawTime / handlerTime : 0;
		// Takes the current material from the driver while the handler is still alive.
		driver->setMaterial(nullptr, 0);
	}
	video::setEffectSourceOpener(nullptr);
	resources->drop();
	collada::CResFileManager::resetStatics();
	driver->drop();
	fs->drop();
	pelune::exit();
	if (::chdir(KV_BINARY_DIR) != 0)
		state.SkipWithError("cannot return to the build folder");
}

BENCHMARK(BM_FlashFrameThroughTheHandlerAgainstRawGL)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
