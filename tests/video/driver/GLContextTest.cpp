// The headless OpenGL ES 2 context every GL test draws on. CI's machine is set up with Mesa,
// so there a missing context fails here by its own name, besides failing every GL fixture.

#include <GLES2/gl2.h>

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/GLContext.h"
#include "tests/support/Requirement.h"

namespace
{

TEST(HeadlessGLContext, IsMadeWhereverTheSetUpInstalledMesa)
{
	pelune::test::GLContext context;
	if (pelune::test::inCI())
	{
		ASSERT_TRUE(context.valid()) << "CI=true, yet no OpenGL ES context can be made: " << context.error();
	}
	KV_REQUIRE(context.valid()) << "no OpenGL ES context can be made here: " << context.error();
	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(nullptr, version);
	EXPECT_EQ(0, std::strncmp(version, "OpenGL ES ", 10)) << version;
}

} // namespace
