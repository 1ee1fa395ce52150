/*
 * Checks that compiled shader codes in the manager's cache survive the loss of the GL context and
 * can be linked again. One test covers a code that no program holds at the time of the loss, the
 * other a code shared by two programs. Both create shaders, lose and resume the context, then look
 * at the code's compiled state and the programs; the first also draws and reads a pixel.
 */
#include <gtest/gtest.h>

#include "tests/video/driver/GLDrawFixture.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGLSLShaderCode.h"
#include "video/material/CGLSLShaderManager.h"

namespace pelune
{
namespace test
{

using namespace video;

namespace
{

const char* const ColourVertex = "attribute vec4 Position;\n"
								 "attribute vec4 Color0;\n"
								 "varying vec4 vColor;\n"
								 "void main() { vColor = Color0; gl_Position = Position; }\n";
const char* const ColourFragment = "precision mediump float;\n"
								   "varying vec4 vColor;\n"
								   "void main() { gl_FragColor = vColor; }\n";
// Reads a varying the vertex stage never writes: compiles, but the program does not link.
const char* const UnlinkableFragment = "precision mediump float;\n"
									   "varying vec4 vMissing;\n"
									   "void main() { gl_FragColor = vMissing; }\n";

} // namespace

using GLShaderCodeRecovery = GLDrawTest;

TEST_F(GLShaderCodeRecovery, ACodeOnlyTheCacheHeldThroughALossLinksIntoALaterProgram)
{
	auto* manager = static_cast<CGLSLShaderManager*>(Driver->getShaderManager());
	// The failed link leaves the compiled vertex code in the cache alone.
	EXPECT_FALSE(manager->createShader("unlinkable", ColourVertex, "", UnlinkableFragment, ""));
	// Taken while the cache holds the vertex code that has no program, as the base for the count
	// after the loss.
	const u32 cached = manager->getCachedCodeCount();
	ASSERT_GE(cached, 1u);

	loseContextAndResume();
	identityTransforms();
	// Drops what the failed link and the loss logged, so the closing check for GL errors covers
	// only the new program and its draw.
	Log->clear();
	boost::intrusive_ptr<IShader> shader = manager->createShader("coloured", ColourVertex, "", ColourFragment, "");
	ASSERT_TRUE(shader && shader->isValid());
	const CGLSLShader* program = static_cast<const CGLSLShader*>(shader.get());
	EXPECT_TRUE(program->getVertexCode()->isCompiled());
	// Only the fragment source is new, so the count grows by one. Growth by two would mean that
	// the vertex code had been added again.
	EXPECT_EQ(cached + 1, manager->getCachedCodeCount()) << "the vertex code comes from the cache";

	// The quad fills the viewport, and its four vertices carry the same bytes, 0, 0, 255, 255.
	// Interpolation therefore changes nothing, and the pixel must read back as exactly these
	// values.
	std::vector<SStreamLayout> layouts = {
		{EVA_POSITION, EVAVT_FLOAT, 2, bytesOf(std::vector<f32>{-1, -1, 1, -1, -1, 1, 1, 1})},
		{EVA_COLOR0, EVAVT_UBYTE, 4, std::vector<u8>{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}}};
	Driver->clearBuffers(1);
	boost::intrusive_ptr<CMaterial> coloured = material({shader}, flatState());
	Driver->setMaterial(coloured, 0);
	Driver->draw(streams(4, layouts),
				 CPrimitiveStream(nullptr, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(255), EPT_TRIANGLE_STRIP), nullptr);
	EXPECT_EQ((std::vector<u8>{0, 0, 255, 255}), pixel(512, 300));
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(GLShaderCodeRecovery, CodesSharedByTwoProgramsAreCompiledOnceAfterALoss)
{
	auto* manager = static_cast<CGLSLShaderManager*>(Driver->getShaderManager());
	boost::intrusive_ptr<IShader> first = manager->createShader("first", ColourVertex, "", ColourFragment, "");
	boost::intrusive_ptr<IShader> second =
		manager->createShader("second", ColourVertex, "", "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n", "");
	ASSERT_TRUE(first && second);
	// A raw pointer is enough for comparing, as both programs stay alive until the end of the test
	// and share this code.
	const CGLSLShaderCode* shared = static_cast<const CGLSLShader*>(first.get())->getVertexCode().get();
	ASSERT_EQ(shared, static_cast<const CGLSLShader*>(second.get())->getVertexCode().get());

	loseContextAndResume();
	EXPECT_TRUE(shared->isCompiled());
	// Each program must get its own GL program again, even though both link the same vertex code.
	EXPECT_NE(0u, static_cast<CGLSLShader*>(first.get())->getGLProgram());
	EXPECT_NE(0u, static_cast<CGLSLShader*>(second.get())->getGLProgram());
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace test
} // namespace pelune
