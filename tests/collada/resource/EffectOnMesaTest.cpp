// An effect of a kvmodel-built file built by the OpenGL ES 2 profile on the headless context
// (a linked program keeps every uniform in the vertex stage, so the bindings name stage 0):
// its shader files compile, its parameter and a global bind to their uniforms, and a cube
// drawn with a material of it shows their product.
#include <GLES2/gl2.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMesh.h"
#include "scene/GeometryCreators.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Takes the positions as clip coordinates without any matrix, so the size of the cube alone
// decides which pixels it covers.
const char* const TintVertex = "attribute highp vec4 Vertex;\n"
							   "void main()\n"
							   "{\n"
							   "    gl_Position = vec4(Vertex.xyz, 1.0);\n"
							   "}\n";
// Multiplies one value from the effect by one global, so a wrong colour shows when either binding
// fails.
const char* const TintFragment = "precision mediump float;\n"
								 "uniform vec4 Tint;\n"
								 "uniform float Gain;\n"
								 "void main()\n"
								 "{\n"
								 "    gl_FragColor = vec4(Tint.rgb * Gain, 1.0);\n"
								 "}\n";

//! The model over the shader files base.vert and base.frag.
std::string tintModel(const std::string& base)
{
	// The effect holds three bindings on purpose: Tint comes from the effect's own parameter, Gain
	// from the global EffectGain, and Missing names a uniform that neither shader has. The shader
	// paths are written into the model, so the files must lie where enginePath says.
	return R"(<bdae><SCollada version="0,0,0,773">
  <effects>
    <SEffect id="tint"><glesTechniques>
      <STechniqueGLES name="main"><passes>
        <SPassGLES vertexShader=")" + modeltest::enginePath(base + ".vert") + R"(" fragmentShader=")" +
		   modeltest::enginePath(base + ".frag") + R"("><bindings>
          <SBindingGLES symbol="Tint" targetValue="0"/>
          <SBindingGLES symbol="Gain" global="1" target="EffectGain"/>
          <SBindingGLES symbol="Missing" targetValue="0"/>
        </bindings></SPassGLES>
      </passes></STechniqueGLES>
    </glesTechniques><glesParams>
      <SNewParam name="Tint" valueKind="7"><arraySize><blob type="u32">1</blob></arraySize><default><blob type="f32">0.2 1 0.6 1</blob></default></SNewParam>
    </glesParams></SEffect>
  </effects>
  <materials>
    <SMaterial id="tinted" effect="0" effectUrl="#tint"/>
  </materials>
</SCollada></bdae>)";
}

// Runs the real OpenGL ES 2 driver on a context of its own, made anew for each test, while the
// model and shader files are shared by the suite.
class EffectOnMesa : public ::testing::Test
{
protected:
	// Test processes run side by side: each writes its own model and shader files.
	static std::string fileName() { return modeltest::ownName("tint"); }
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(modeltest::buildModel(fileName(), tintModel(fileName())));
		// The temporary stream closes at the end of the statement, so the file is complete before
		// a test reads it.
		std::ofstream(modeltest::onDisk(fileName() + ".vert")) << TintVertex;
		std::ofstream(modeltest::onDisk(fileName() + ".frag")) << TintFragment;
	}
	static void TearDownTestSuite()
	{
		modeltest::removeModel(fileName());
		std::remove(modeltest::onDisk(fileName() + ".vert").c_str());
		std::remove(modeltest::onDisk(fileName() + ".frag").c_str());
	}
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		// The context comes first because creating the driver already needs one.
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		FileSystem = io::createFileSystem();
		Manager = new CResFileManager(FileSystem, Driver);
	}
	void TearDown() override
	{
		// SetUp can stop before all objects exist, so each one is checked before it is released.
		if (Manager)
		{
			Manager->drop();
			CResFileManager::resetStatics();
		}
		if (Driver)
		{
			// Takes the test's material off the driver before the driver itself goes.
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		if (FileSystem)
			FileSystem->drop();
		// The context goes after the driver, whose clean-up may still make GL calls.
		Context.reset();
		pelune::exit();
	}

	std::unique_ptr<test::GLContext> Context;
	video::COpenGLES2Driver* Driver = nullptr;
	io::IFileSystem* FileSystem = nullptr;
	CResFileManager* Manager = nullptr;
};

} // namespace

// Checks the two sources without a context or driver, so an error in the shader text shows apart
// from a fault in loading or binding.
TEST(EffectShaderFiles, AreValidGLSLES100)
{
	std::string log;
	EXPECT_TRUE(test::isValidGLSLES100("vert", TintVertex, log)) << log;
	EXPECT_TRUE(test::isValidGLSLES100("frag", TintFragment, log)) << log;
}

// Follows one effect from the file to the screen: the material is built, its program checked, the
// global set, a cube drawn and two pixels read back.
TEST_F(EffectOnMesa, ProfileCompilesTheFilesAndBindsParameterAndGlobal)
{
	test::LogCapture log;
	// Local to the test, so the handle is gone before TearDown drops the manager.
	CColladaDatabase db(modeltest::enginePath(fileName() + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, db.getFile());
	boost::intrusive_ptr<video::CMaterial> material = db.constructMaterial(Driver, "tinted", nullptr);
	ASSERT_TRUE(material);
	const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = material->getMaterialRenderer();
	ASSERT_STREQ("tint", renderer->getName());
	ASSERT_EQ(1u, renderer->getTotalPassCount());
	const video::IShader* program = renderer->getPasses()[0].Shader.get();
	ASSERT_NE(nullptr, program);
	// The failed Missing binding is only logged: the program stays valid and the other two
	// bindings work.
	EXPECT_TRUE(program->isValid());
	EXPECT_TRUE(log.contains("tint/main: invalid bind symbol: Missing", ELL_ERROR)) << log.text();

	video::CGlobalMaterialParameterManager* globals = Driver->getGlobalMaterialParameterManager();
	const u16 gain = globals->getId("EffectGain");
	// 0xFFFF is the answer for an unknown name. The test never adds EffectGain itself, so a real
	// id shows that the global was made known elsewhere.
	ASSERT_NE(0xFFFF, gain) << log.text();
	ASSERT_TRUE(globals->setParameter(gain, 0, 0.5f));

	// Clears to black, so that a pixel the cube does not cover differs clearly from the tinted
	// ones.
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->beginScene();
	Driver->clearBuffers(GL_COLOR_BUFFER_BIT);
	boost::intrusive_ptr<scene::CMesh> cube = scene::createCubeMesh(video::EVAM_POSITION, Driver, 1.0f);
	ASSERT_TRUE(cube);
	// The material has to be set before the draw call, which takes only the vertex streams, the
	// primitives and the binding.
	Driver->setMaterial(material, 0);
	scene::CMeshBuffer& buffer = *cube->getMeshBuffer(0);
	Driver->draw(buffer.VertexStreams, buffer.PrimitiveStream, &buffer.DriverBinding);
	Driver->flush();
	u8 rgba[4] = {};
	// Reads the middle pixel, which the cube covers.
	glReadPixels(test::GLContext::Width / 2, test::GLContext::Height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	// The default (0.2, 1, 0.6) times the global 0.5.
	EXPECT_NEAR(26, rgba[0], 2);
	// Green is 1 * 0.5 * 255 = 127.5, about 128; red is 0.2 * 0.5 * 255 = 25.5 and blue 0.6 * 0.5
	// * 255 = 76.5. The tolerance of 2 allows for rounding and medium precision.
	EXPECT_NEAR(128, rgba[1], 2);
	EXPECT_NEAR(77, rgba[2], 2);
	// A pixel near the corner lies outside the cube and must still be black, which shows that the
	// colour came from the cube and not from the clear.
	glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	EXPECT_EQ(0, rgba[1]);
	Driver->endScene();
}
