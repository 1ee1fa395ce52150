/*
 * Builds and tears down the headless GL context and driver around each test, and gives tests small
 * drawing and read-back helpers. The helpers bind targets, textures and buffers through the
 * driver, but use raw GL for their own two programs, which are compiled on first use and kept
 * until the context is lost. Vertex positions go to attribute 0 throughout, and pixels come back
 * as four RGBA bytes each.
 */
#include "tests/video/driver/GLDriverFixture.h"

#include <cstring>

#include "video/driver/CCommonGLDriverBuffer.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IRenderTarget.h"
#include "video/material/IShaderManager.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace test
{

namespace
{
namespace gldriverfixture {


// Maps clip space to texture space: position -1 gives uv 0 and position 1 gives uv 1, so a quad
// from -1 to 1 shows the whole texture once.
const char* const VertexSource = "attribute vec2 position;\n"
								 "varying vec2 uv;\n"
								 "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const TexturedSource = "precision mediump float;\n"
								   "uniform sampler2D tex;\n"
								   "varying vec2 uv;\n"
								   "void main() { gl_FragColor = texture2D(tex, uv); }\n";
const char* const ColorSource = "precision mediump float;\n"
								"uniform vec4 color;\n"
								"varying vec2 uv;\n"
								"void main() { gl_FragColor = color; }\n";

GLuint compile(GLenum type, const char* source)
{
	GLuint shader = glCreateShader(type);
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	// A compile error fails the test without stopping it and prints the source; the shader name is
	// returned either way.
	EXPECT_TRUE(ok) << source;
	return shader;
}

} // namespace gldriverfixture

} // namespace

std::vector<std::pair<const char*, const char*> > GLDriverTest::shaderSources()
{
	return {{"vert", gldriverfixture::VertexSource}, {"frag", gldriverfixture::TexturedSource}, {"frag", gldriverfixture::ColorSource}};
}

void GLDriverTest::SetUp()
{
	pelune::init();
	Log.reset(new LogCapture());
	Context.reset(new GLContext());
	KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
	// Must come before the driver is created, so that the GL calls of its creation are checked
	// too.
	video::CCommonGLDriver::setErrorChecks(true);
	Driver = video::createOpenGLES2Driver(nullptr);
	ASSERT_NE(nullptr, Driver);
	// The fixture builds no built-in effects, so nothing could draw the texture pre-commit.
	Driver->setOption(video::EVDO_FORCE_COMMIT_TEXTURE, false);
}

void GLDriverTest::TearDown()
{
	// The driver is null here if SetUp skipped or failed, or if a test dropped it itself.
	// Otherwise it has to go while its context still exists.
	if (Driver)
		Driver->drop();
	Driver = nullptr;
	// The switch is static and would otherwise stay on for whatever runs next in this process.
	video::CCommonGLDriver::setErrorChecks(false);
	Context.reset();
	Log.reset();
	pelune::exit();
}

void GLDriverTest::loseContextAndResume()
{
	// The program names belonged to the lost context. With zero in both slots, program() builds
	// new ones at the next draw.
	TexturedProgram = ColorProgram = 0;
	ASSERT_TRUE(Context->recreate()) << Context->error();
	// The resume steps of the application, one frame each.
	Driver->beginScene2D();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(1);
	Driver->endScene2D();
	Driver->resetTexturesLoader();
	EXPECT_TRUE(Driver->ReinitDriver());
	u16 position = 0;
	// Nothing here advances position, so the loop ends only because reloadShaders moves it on.
	while (position < Driver->getShaderManager()->getNextId())
		Driver->reloadShaders(position);
	// The limit of 1000 turns keeps a reload that never finishes from hanging the test.
	for (int frame = 0; frame < 1000 && Driver->reloadTexturesData(); ++frame)
	{
	}
}

std::vector<u8> GLDriverTest::readPixels(s32 x, s32 y, s32 w, s32 h) const
{
	// Four bytes a pixel make each row a multiple of 4, so GL's default pack alignment adds no
	// padding between rows.
	std::vector<u8> pixels(size_t(w) * h * 4);
	glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	return pixels;
}

boost::intrusive_ptr<video::ITexture> GLDriverTest::makeTexture(video::E_PIXEL_FORMAT format, u32 w, u32 h,
																 const std::vector<u8>& texels, bool mipmaps)
{
	video::STextureDesc desc;
	desc.PixelFormat = format;
	desc.Width = w;
	desc.Height = h;
	desc.HasMipmaps = mipmaps;
	boost::intrusive_ptr<video::ITexture> texture = Driver->createTexture("test", desc);
	if (!texture)
		return texture;
	texture->setMinFilter(mipmaps ? video::ETFT_NEAREST_MIPMAP_NEAREST : video::ETFT_NEAREST);
	texture->setMagFilter(video::ETFT_NEAREST);
	// ES 2 samples textures whose sides are not powers of two only with edge clamping, so this
	// lets tests use sizes such as 3x3.
	texture->setWrap(video::ETC_CLAMP_TO_EDGE);
	// With no texels given, the texture is returned without its contents being written.
	if (!texels.empty())
	{
		video::SMapTextureWrite map(texture, video::EBMA_WRITE_CLIENT);
		if (map.Pointer)
			std::memcpy(map.Pointer, texels.data(),
						std::min<size_t>(texels.size(), texture->getSizeInBytes()));
	}
	return texture;
}

u32 GLDriverTest::program(bool textured)
{
	// A reference to the cache slot, so storing the new name below makes the next call return it
	// at once.
	u32& slot = textured ? TexturedProgram : ColorProgram;
	if (slot)
		return slot;
	GLuint p = glCreateProgram();
	glAttachShader(p, gldriverfixture::compile(GL_VERTEX_SHADER, gldriverfixture::VertexSource));
	glAttachShader(p, gldriverfixture::compile(GL_FRAGMENT_SHADER, textured ? gldriverfixture::TexturedSource : gldriverfixture::ColorSource));
	// An attribute binding takes effect at the next link, so it has to come before glLinkProgram.
	glBindAttribLocation(p, 0, "position");
	glLinkProgram(p);
	GLint ok = 0;
	glGetProgramiv(p, GL_LINK_STATUS, &ok);
	EXPECT_TRUE(ok);
	slot = p;
	return p;
}

std::vector<u8> GLDriverTest::readBack(const boost::intrusive_ptr<video::ITexture>& texture, u8 level)
{
	// Each level halves the size but never goes below 1: an 8x2 texture at level 2 has width 8 >>
	// 2 = 2, and height 2 >> 2 = 0 is raised to 1.
	const u32 w = std::max(texture->getWidth() >> level, 1u), h = std::max(texture->getHeight() >> level, 1u);
	video::STextureDesc desc;
	desc.Width = w;
	desc.Height = h;
	desc.IsRenderTarget = true;
	boost::intrusive_ptr<video::ITexture> color = Driver->createTexture("readback", desc);
	boost::intrusive_ptr<video::IRenderTarget> target = Driver->createRenderTarget(color, 0);
	Driver->pushRenderTarget(target);

	Driver->setTexture(0, texture.get(), texture->getType());
	// The quad lies in client memory. With a vertex buffer bound, GL would take its address as an
	// offset into that buffer.
	Driver->setBuffer(video::EBT_VERTEX, 0);
	const float quad[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
	glUseProgram(program(true));
	glUniform1i(glGetUniformLocation(program(true), "tex"), 0);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	glDisableVertexAttribArray(0);
	// Has to be read before the pop, while the target is still the bound framebuffer.
	std::vector<u8> pixels = readPixels(0, 0, static_cast<s32>(w), static_cast<s32>(h));
	Driver->popRenderTarget();
	Driver->setTexture(0, nullptr, texture->getType());
	return pixels;
}

void GLDriverTest::drawPositions(const boost::intrusive_ptr<video::IBuffer>& buffer, u32 vertexCount,
								 const float color[4])
{
	const bool client = buffer->getUsage() == video::EBU_CLIENT;
	// A buffer that lives in GL must hold its current data before the draw: an existing object
	// that is dirty is updated, and a missing one is made by bindImpl.
	if (!client && (buffer->isDirty() || !buffer->hasGLObject()))
		buffer->hasGLObject() ? static_cast<video::CCommonGLDriver::CBuffer*>(buffer.get())->update()
							  : buffer->bindImpl(false);
	Driver->setBuffer(video::EBT_VERTEX, client ? 0 : buffer->getGLName());
	glUseProgram(program(false));
	glUniform4fv(glGetUniformLocation(program(false), "color"), 1, color);
	glEnableVertexAttribArray(0);
	// For a client buffer the last argument is a real address; for a GL buffer null means offset 0
	// in the bound object.
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, client ? buffer->getData() : nullptr);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertexCount));
	glDisableVertexAttribArray(0);
	Driver->setBuffer(video::EBT_VERTEX, 0);
}

} // namespace test
} // namespace pelune
