#ifndef KV_TESTS_VIDEO_DRIVER_GLDRIVERFIXTURE_H
#define KV_TESTS_VIDEO_DRIVER_GLDRIVERFIXTURE_H

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace test
{

//! An OpenGL ES 2 driver over a fresh headless context for each test, with GL error checks
//! on. Skips (saying why) only when no context can be made.
class GLDriverTest : public ::testing::Test
{
public:
	//! The stage ("vert" or "frag") and text of each program source the fixture draws with.
	static std::vector<std::pair<const char*, const char*> > shaderSources();

protected:
	void SetUp() override;
	void TearDown() override;

	//! Makes the context again and runs the resume steps of the application.
	void loseContextAndResume();

	//! RGBA of the pixels (x, y, w, h) of the bound framebuffer, GL's bottom-up rows.
	std::vector<u8> readPixels(s32 x, s32 y, s32 w, s32 h) const;
	//! A texture with nearest sampling whose level 0 (or given level) holds the bytes.
	boost::intrusive_ptr<video::ITexture> makeTexture(video::E_PIXEL_FORMAT format, u32 w, u32 h,
													  const std::vector<u8>& texels, bool mipmaps = false);
	//! Draws the texture into an RGBA target of the level's size, so that nearest mipmap sampling
	//! reads exactly that level, and returns the target's pixels in texel order.
	std::vector<u8> readBack(const boost::intrusive_ptr<video::ITexture>& texture, u8 level = 0);
	//! Draws a rectangle of clip space coordinates from a vertex buffer of 2D positions.
	void drawPositions(const boost::intrusive_ptr<video::IBuffer>& buffer, u32 vertexCount, const float color[4]);

	std::unique_ptr<LogCapture> Log;
	std::unique_ptr<GLContext> Context;
	video::COpenGLES2Driver* Driver = nullptr;

private:
	u32 program(bool textured);
	u32 TexturedProgram = 0;
	u32 ColorProgram = 0;
};

} // namespace test
} // namespace pelune

#endif
