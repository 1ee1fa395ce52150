/*
 * Checks what a newly made driver reports about itself, its extension, feature and format tables,
 * and the state it starts from. The fixture has created the driver before a test body runs, so the
 * tests compare its answers with strings and values read straight from GL. The last test drops
 * that driver and tries to create another under a GL that reports no usable version.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/video/driver/GLDriverFixture.h"
#include "video/driver/GLEntryPoints.h"
#include "video/driver/IFramebuffer.h"

using namespace pelune;
using namespace pelune::video;

using GLDriverCreation = test::GLDriverTest;

TEST_F(GLDriverCreation, OnMesaLogsNameVersionAndExtensions)
{
	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(nullptr, version);
	EXPECT_STREQ(makeGLDriverName(version).c_str(), Driver->getName().c_str());
	EXPECT_EQ(parseGLVersion(version), Driver->getGLVersion());
	EXPECT_GE(Driver->getGLVersion(), 200u);
	EXPECT_EQ(EDT_OPENGLES2, Driver->getDriverType());
	EXPECT_TRUE(Log->contains("    Driver "));
	EXPECT_TRUE(Log->contains("    Renderer "));
	EXPECT_TRUE(Log->contains("Available OpenGL extensions:"));
	EXPECT_TRUE(Log->contains("\tGL_OES_rgb8_rgba8"));
	EXPECT_TRUE(Log->contains("    GLSL|ES version"));
	EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_VENDOR)), Driver->getVendorName().c_str());
	// The fixture starts the log and turns the error checks on before it creates the driver, so a
	// GL error during creation would show here.
	EXPECT_FALSE(Log->contains("OpenGL Error Test failed"));
}

TEST_F(GLDriverCreation, TablesArePureFunctionsOfWhatTheGLReports)
{
	SGLExtensionSet expected;
	expected.addFromString(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
	// Mesa has neither PVRTC nor ATC.
	EXPECT_FALSE(Driver->queryExtension(EGLE_IMG_texture_compression_pvrtc));
	EXPECT_FALSE(Driver->queryExtension(EGLE_AMD_compressed_ATC_texture));
	for (u32 e = 0; e < EGLE_COUNT; ++e)
		EXPECT_EQ(expected.has(E_GL_EXTENSION(e)), Driver->queryExtension(E_GL_EXTENSION(e))) << e;

	// The 2D texture bit is added by hand, so the driver must report that feature even if the
	// computed set lacks it. Feature f is bit f: feature 3 is read as (features >> 3) & 1.
	const u32 features = computeGLDriverFeatures(expected, Driver->getTextureUnitCount()) | (1u << EVDF_TEXTURE_2D);
	for (u32 f = 0; f < EVDF_COUNT; ++f)
		EXPECT_EQ((features >> f) & 1, u32(Driver->queryFeature(f))) << f;
	SGLFormatInfo table[EPF_COUNT];
	fillGLFormatTable(expected, false, table);
	for (u32 f = 0; f < EPF_COUNT; ++f)
		EXPECT_EQ(0, std::memcmp(&table[f], &Driver->getGLFormat(E_PIXEL_FORMAT(f)), sizeof(SGLFormatInfo))) << f;
	EXPECT_EQ(8u, Driver->getTextureUnitCount());
	EXPECT_EQ(1u, Driver->getMaxColorAttachments());
	EXPECT_EQ(8u, Driver->getStencilBits());
}

TEST_F(GLDriverCreation, StartsFromTheDefaultStateWithTheScreenBound)
{
	ASSERT_EQ(1u, Driver->getRenderTargetCount());
	EXPECT_EQ(core::dimension2d<s32>(1024, 600), Driver->getFramebuffer()->getSize());
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(1024, viewport[2]);
	EXPECT_EQ(600, viewport[3]);
	f32 factor, units;
	Driver->getPolygonOffset(factor, units);
	EXPECT_EQ(1.f, units);
	EXPECT_EQ(ECF_LEQUAL, Driver->getDepthFunc());
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	GLint func = 0;
	glGetIntegerv(GL_DEPTH_FUNC, &func);
	EXPECT_EQ(GL_LEQUAL, func);
	EXPECT_EQ(SColor(255, 0, 0, 0), Driver->getClearColor());
	EXPECT_EQ(2u, Driver->getRenderMode());
}

TEST_F(GLDriverCreation, AGLWithoutAShadingLanguageLeavesNoDriver)
{
	// Clearing the pointer after the drop keeps TearDown from dropping the driver a second time.
	Driver->drop();
	Driver = nullptr;
	const SGLEntryPoints saved = GL;
	// Only the version string is replaced, by one without a number; other names still reach the
	// real glGetString.
	GL.GetString = [](GLenum name) -> const GLubyte* {
		return name == GL_VERSION ? reinterpret_cast<const GLubyte*>("OpenGL ES") : glGetString(name);
	};
	COpenGLES2Driver* driver = createOpenGLES2Driver(nullptr);
	// Put back before the checks, so TearDown and later tests run on the real entry points.
	GL = saved;
	EXPECT_EQ(nullptr, driver);
	EXPECT_TRUE(Log->contains("Warning: OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING));
}
