// One frame of generated shapes, a camera and two lights drawn by the scene manager on the
// headless GLES2 context, kept as a PNG in the build tree and probed pixel by pixel.
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/io/CWriteFile.h"
#include "core/vector4d.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/GeometryCreators.h"
#include "tests/support/FlatShaderOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"
#include "video/texture/CImageWriterPNG.h"

namespace
{
namespace sceneonmesa {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

// Per-fragment diffuse lighting from two dynamic lights over the scene's ambient light.
const char* const LitVertex = "attribute highp vec4 Vertex;\n"
							  "attribute mediump vec3 Normal;\n"
							  "uniform highp mat4 WorldViewProjectionMatrix;\n"
							  "uniform highp mat4 WorldMatrix;\n"
							  "varying highp vec3 vWorld;\n"
							  "varying mediump vec3 vNormal;\n"
							  "void main()\n"
							  "{\n"
							  "    vWorld = (WorldMatrix * Vertex).xyz;\n"
							  "    vNormal = (WorldMatrix * vec4(Normal, 0.0)).xyz;\n"
							  "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
							  "}\n";
const char* const LitFragment = "precision mediump float;\n"
								"uniform highp vec4 light0Position;\n"
								"uniform vec3 light0DiffuseColor;\n"
								"uniform highp vec4 light1Position;\n"
								"uniform vec3 light1DiffuseColor;\n"
								"uniform vec4 SceneAmbientLight;\n"
								"uniform vec4 SurfaceColor;\n"
								"varying highp vec3 vWorld;\n"
								"varying mediump vec3 vNormal;\n"
								"float lambert(highp vec4 light, vec3 n)\n"
								"{\n"
								"    return max(dot(n, normalize(light.xyz - vWorld * light.w)), 0.0);\n"
								"}\n"
								"void main()\n"
								"{\n"
								"    vec3 n = normalize(vNormal);\n"
								"    vec3 light = SceneAmbientLight.rgb + lambert(light0Position, n) * light0DiffuseColor\n"
								"        + lambert(light1Position, n) * light1DiffuseColor;\n"
								"    gl_FragColor = vec4(SurfaceColor.rgb * light, 1.0);\n"
								"}\n";

const u32 ShapeMask = video::EVAM_POSITION | video::EVAM_NORMAL;
const video::SColor Background(255, 20, 30, 60);

//! A generated mesh drawn with its own material in the solid pass; its culling box may be
//! moved away from its geometry.
class CShapeNode : public ISceneNode
{
public:
	CShapeNode(const boost::intrusive_ptr<CMesh>& mesh, const boost::intrusive_ptr<video::CMaterial>& material)
		: Mesh(mesh), Material(material), Box(mesh->getBoundingBox())
	{
	}
	bool onRegisterSceneNode() override
	{
		SceneManager->registerNodeForRendering(this, Material, nullptr, ESNRP_SOLID);
		return true;
	}
	void render(void*) override
	{
		++Renders;
		video::IVideoDriver* driver = SceneManager->getVideoDriver();
		driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
		driver->setMaterial(Material, 0);
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			CMeshBuffer& buffer = *Mesh->getMeshBuffer(i);
			driver->draw(buffer.VertexStreams, buffer.PrimitiveStream, &buffer.DriverBinding);
		}
	}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }

	boost::intrusive_ptr<CMesh> Mesh;
	boost::intrusive_ptr<video::CMaterial> Material;
	core::aabbox3d<f32> Box;
	int Renders = 0;
};

using test::pixelAt;
using test::SPixel;

class SceneOnMesa : public ::testing::Test
{
protected:
	void SetUp() override
	{
		pelune::init();
		Log.reset(new test::LogCapture());
		Context.reset(new test::GLContext());
		KV_REQUIRE(Context->valid()) << "no OpenGL ES context can be made here: " << Context->error();
		video::CCommonGLDriver::setErrorChecks(true);
		Driver = video::createOpenGLES2Driver(nullptr);
		ASSERT_NE(nullptr, Driver);
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	}
	void TearDown() override
	{
		if (Manager)
			Manager->drop();
		Renderer = nullptr;
		if (Driver)
		{
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		video::CCommonGLDriver::setErrorChecks(false);
		Context.reset();
		Log.reset();
		pelune::exit();
	}

	//! The lit renderer, built as an effect would build it: one pass, parameters bound by rule.
	boost::intrusive_ptr<video::CMaterialRenderer> litRenderer()
	{
		auto* shaders = static_cast<video::CGLSLShaderManager*>(Driver->getShaderManager());
		boost::intrusive_ptr<video::IShader> shader = shaders->createShader("lit", LitVertex, "", LitFragment, "");
		EXPECT_TRUE(shader && shader->isValid());
		video::CMaterialRendererManager* renderers = Driver->getMaterialRendererManager();
		video::detail::renderpass::SRenderState state;
		state.CullFaceEnable = 0;
		EXPECT_TRUE(renderers->beginMaterialRenderer("lit", false));
		EXPECT_TRUE(renderers->beginTechnique("Main", false));
		EXPECT_TRUE(renderers->addRenderPass(shader, state));
		EXPECT_TRUE(renderers->endTechnique(true, 0));
		const u16 id = renderers->endMaterialRenderer();
		EXPECT_NE(0xFFFF, id);
		return renderers->get(id);
	}

	CShapeNode* addShape(const boost::intrusive_ptr<CMesh>& mesh, const v3& at, const video::SColorf& color)
	{
		boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(Renderer);
		const u16 surface = Renderer->getParameterID("SurfaceColor");
		EXPECT_NE(0xFFFF, surface);
		EXPECT_TRUE(material->setParameterCvt(surface, 0, core::vector4d<f32>(color.r, color.g, color.b, 1.0f)));
		CShapeNode* node = new CShapeNode(mesh, material);
		node->setPosition(at);
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		return node;
	}

	void addLight(const v3& at, const video::SColorf& color)
	{
		CLightSceneNode* light = new CLightSceneNode(-1, at, color, 50.0f);
		Manager->getRootSceneNode()->addChild(light);
		light->drop();
	}

	//! The scene of the frame: a cube left, a sphere right, hills below, a camera above and
	//! behind, one light in front of the cube and one overhead.
	void buildScene()
	{
		Renderer = litRenderer();
		ASSERT_TRUE(Renderer);
		Cube = addShape(createCubeMesh(ShapeMask, Driver, 2.0f), v3(-2.5f, 0, 0), video::SColorf(0.9f, 0.5f, 0.2f));
		Sphere = addShape(createSphereMesh(ShapeMask, Driver, 1.2f, 24, 16), v3(2.5f, 0.2f, 0),
			video::SColorf(0.3f, 0.6f, 0.9f));
		addShape(createHillPlaneMesh(ShapeMask, Driver, core::dimension2d<f32>(1.5f, 1.5f),
					 core::dimension2d<u32>(12, 12), nullptr, nullptr, 0.3f, core::dimension2d<f32>(2, 2),
					 core::dimension2d<f32>(1, 1)),
			v3(0, -1.5f, 0), video::SColorf(0.3f, 0.7f, 0.3f));
		// In plain view above the shapes, but its culling box lies behind the camera.
		Hidden = addShape(createCubeMesh(ShapeMask, Driver, 0.8f), v3(0, 2.2f, 0), video::SColorf(1, 0, 1));
		Hidden->Box = core::aabbox3d<f32>(-1, -1, -60, 1, 1, -58);
		Hidden->setAutomaticCulling(EAC_FRUSTUM_BOX);
		addLight(v3(-2.5f, 1.0f, -8.0f), video::SColorf(1, 1, 1));
		addLight(v3(0, 10.0f, 2.0f), video::SColorf(0.6f, 0.6f, 0.6f));
		Manager->setAmbientLight(video::SColorf(0.15f, 0.15f, 0.15f));
		Camera = new CCameraSceneNode(-1, v3(0, 3.0f, -9.0f), v3(0, 0, 0), false);
		Manager->getRootSceneNode()->addChild(Camera);
		Manager->setActiveCamera(Camera);
		Camera->drop();
	}

	//! One frame into the screen framebuffer, read back as an image.
	boost::intrusive_ptr<video::CImage> drawFrame()
	{
		Driver->beginScene();
		Driver->setClearColor(Background);
		Driver->setDepthMask(true);
		Driver->clearBuffers(3);
		Manager->update(16.0f, false);
		Manager->drawAll();
		Driver->endScene();
		return Driver->createScreenShot();
	}

	//! Where a world point lands on the 1024x600 screen, rows from the top.
	core::position2d<s32> screenOf(const v3& p) const { return test::cameraScreenOf(Camera, p); }

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	video::COpenGLES2Driver* Driver = nullptr;
	CSceneManager* Manager = nullptr;
	boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
	CCameraSceneNode* Camera = nullptr;
	CShapeNode* Cube = nullptr;
	CShapeNode* Sphere = nullptr;
	CShapeNode* Hidden = nullptr;
};

TEST(SceneShaders, LitSourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	for (const auto& s : {std::make_pair("vert", LitVertex), std::make_pair("frag", LitFragment)})
	{
		std::string log;
		EXPECT_TRUE(test::isValidGLSLES100(s.first, s.second, log)) << s.second << log;
	}
}

TEST_F(SceneOnMesa, ShapesCameraAndTwoLightsInOneFrame)
{
	ASSERT_GE(Driver->getDynamicLightSlotCount(), 2);
	buildScene();
	boost::intrusive_ptr<video::CImage> frame = drawFrame();
	ASSERT_TRUE(frame);
	test::expectKept(frame, "scene_frame.png");
	ASSERT_EQ(core::dimension2d<s32>(1024, 600), frame->getDimension());
	EXPECT_EQ(2, Driver->getActiveDynamicLightCount());

	const SPixel front = pixelAt(*frame, screenOf(v3(-2.5f, 0, -1)));
	const SPixel side = pixelAt(*frame, screenOf(v3(-1.5f, 0, 0)));
	const SPixel top = pixelAt(*frame, screenOf(v3(-2.5f, 1, 0)));
	// The face towards the front light outshines the face turned away from both lights; the
	// top face is lit by the overhead one.
	EXPECT_GT(front.brightness(), 2 * side.brightness()) << front << " " << side;
	EXPECT_GT(top.brightness(), side.brightness() + 60) << top << " " << side;
	EXPECT_GT(front.R, front.B) << front;
	EXPECT_FALSE(side.is(Background)) << side;
	const SPixel sphere = pixelAt(*frame, screenOf(v3(2.5f, 0.2f, -1.2f)));
	EXPECT_GT(sphere.B, sphere.R) << sphere;
	const SPixel ground = pixelAt(*frame, screenOf(v3(0, -1.5f, -4)));
	EXPECT_GT(ground.G, ground.R) << ground;
	EXPECT_GT(ground.G, ground.B) << ground;

	// Nothing is drawn at the top of the screen, nor where the culled cube would be.
	EXPECT_TRUE(pixelAt(*frame, core::position2d<s32>(512, 10)).is(Background));
	EXPECT_TRUE(pixelAt(*frame, core::position2d<s32>(5, 5)).is(Background));
	const core::position2d<s32> hiddenAt = screenOf(v3(0, 2.2f, 0));
	EXPECT_TRUE(pixelAt(*frame, hiddenAt).is(Background)) << pixelAt(*frame, hiddenAt);
	EXPECT_EQ(0, Hidden->Renders);
	EXPECT_EQ(1, Cube->Renders);
	EXPECT_EQ(1, Sphere->Renders);
	EXPECT_FALSE(Log->contains("OpenGL Error"));

	// With culling off the same cube shows where the background was.
	Hidden->setAutomaticCulling(EAC_OFF);
	boost::intrusive_ptr<video::CImage> unculled = drawFrame();
	ASSERT_TRUE(unculled);
	EXPECT_EQ(1, Hidden->Renders);
	const SPixel shown = pixelAt(*unculled, hiddenAt);
	EXPECT_GT(shown.R, shown.G + 40) << shown;
	EXPECT_GT(shown.B, shown.G + 40) << shown;
}

} // namespace sceneonmesa
} // namespace
