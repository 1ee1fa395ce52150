// One frame of the classic nodes on the headless GLES2 context: a sky box, a 257 x 257
// terrain in several rings of detail, a billboard, a text node and a hovering cube whose
// stencil shadow falls on the terrain. Kept as a PNG in the build tree and probed.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "core/io/IReadFile.h"
#include "core/vector4d.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "scene/CSkyBoxSceneNode.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/CTextSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"
#include "video/texture/ITexture.h"

namespace
{
namespace classicnodesonmesa {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;
typedef video::detail::renderpass::SRenderState PassState;

// A shader pair as plain string pointers, usable both by the driver and by the validator test,
// which needs no context.
struct SShaderSource
{
	const char* Name;
	const char* Vertex;
	const char* Fragment;
};

const SShaderSource ClassicSky = {"classic_sky",
	"attribute highp vec4 Vertex;\n"
	"attribute mediump vec2 TexCoord0;\n"
	"uniform highp mat4 WorldViewProjectionMatrix;\n"
	"varying mediump vec2 vUV;\n"
	"void main()\n"
	"{\n"
	"    vUV = TexCoord0;\n"
	"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
	"}\n",
	"precision mediump float;\n"
	"uniform sampler2D texture0;\n"
	"varying mediump vec2 vUV;\n"
	"void main()\n"
	"{\n"
	"    gl_FragColor = texture2D(texture0, vUV);\n"
	"}\n"};

// Ground lit from a fixed direction through its normals.
const SShaderSource ClassicGround = {"classic_ground",
	"attribute highp vec4 Vertex;\n"
	"attribute mediump vec3 Normal;\n"
	"uniform highp mat4 WorldViewProjectionMatrix;\n"
	"varying mediump vec3 vNormal;\n"
	"void main()\n"
	"{\n"
	"    vNormal = Normal;\n"
	"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
	"}\n",
	"precision mediump float;\n"
	"varying mediump vec3 vNormal;\n"
	"void main()\n"
	"{\n"
	"    float light = 0.45 + 0.55 * max(dot(normalize(vNormal), normalize(vec3(0.2, 1.0, -0.3))), 0.0);\n"
	"    gl_FragColor = vec4(vec3(0.25, 0.7, 0.2) * light, 1.0);\n"
	"}\n"};

// Passes the vertex colour through, which lets the billboard show a blend of its two colours.
const SShaderSource ClassicColoured = {"classic_coloured",
	"attribute highp vec4 Vertex;\n"
	"attribute lowp vec4 Color;\n"
	"uniform highp mat4 WorldViewProjectionMatrix;\n"
	"varying lowp vec4 vColor;\n"
	"void main()\n"
	"{\n"
	"    vColor = Color;\n"
	"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
	"}\n",
	"precision mediump float;\n"
	"varying lowp vec4 vColor;\n"
	"void main()\n"
	"{\n"
	"    gl_FragColor = vColor;\n"
	"}\n"};

// One uniform colour for the whole surface. The cube is drawn with it, and the four stencil
// techniques reuse it because they need just a position.
const SShaderSource ClassicFlat = {"classic_flat",
	"attribute highp vec4 Vertex;\n"
	"uniform highp mat4 WorldViewProjectionMatrix;\n"
	"void main()\n"
	"{\n"
	"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
	"}\n",
	"precision mediump float;\n"
	"uniform vec4 SurfaceColor;\n"
	"void main()\n"
	"{\n"
	"    gl_FragColor = SurfaceColor;\n"
	"}\n"};

// The darkening quad is given in clip space by the driver.
const SShaderSource ClassicShadowZone = {"classic_shadow_zone",
	"attribute highp vec4 Vertex;\n"
	"attribute lowp vec4 Color;\n"
	"varying lowp vec4 vColor;\n"
	"void main()\n"
	"{\n"
	"    vColor = Color;\n"
	"    gl_Position = Vertex;\n"
	"}\n",
	"precision mediump float;\n"
	"varying lowp vec4 vColor;\n"
	"void main()\n"
	"{\n"
	"    gl_FragColor = vColor;\n"
	"}\n"};

// SColor takes alpha first, so this is opaque black. A pixel that nothing covered would fail the
// sky, ground and billboard probes.
const video::SColor ClassicBackground(255, 0, 0, 0);
const video::SColor ClassicSkyColor(255, 90, 150, 230);

//! Records where the text node asks for its text.
class CRecordingTextFont : public ISceneTextFont
{
public:
	void draw(const wchar_t*, const core::rect<s32>& position, video::SColor, bool, bool,
		const core::rect<s32>*) override
	{
		// Nothing is drawn, so the text leaves no pixels in the frame; the test compares the
		// recorded rectangle instead.
		Positions.push_back(position);
	}
	bool isBitmapFont() const override { return false; }
	u32 getPageCount() const override { return 0; }
	boost::intrusive_ptr<video::ITexture> getPage(u32) const override { return nullptr; }
	std::vector<core::rect<s32> > Positions;
};

//! The same mesh for the one frame it has.
class COneFrameMesh : public IAnimatedMesh
{
public:
	explicit COneFrameMesh(const boost::intrusive_ptr<CMesh>& mesh) : Mesh(mesh) {}
	// A clone wraps the same CMesh, so a material or bounding box set through one wrapper shows in
	// the other too.
	boost::intrusive_ptr<IMesh> clone() const override { return new COneFrameMesh(Mesh); }
	u32 getMeshBufferCount() const override { return Mesh->getMeshBufferCount(); }
	boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 i) const override { return Mesh->getMeshBuffer(i); }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 i) const override { return Mesh->getMaterial(i); }
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 i) const override
	{
		return Mesh->getMaterialVertexAttributeMap(i);
	}
	void setMaterial(u32 i, const boost::intrusive_ptr<video::CMaterial>& m,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override
	{
		Mesh->setMaterial(i, m, map);
	}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Mesh->getBoundingBox(); }
	void setBoundingBox(const core::aabbox3d<f32>& box) override { Mesh->setBoundingBox(box); }
	u32 getFrameCount() const override { return 1; }
	// The frame arguments are ignored because the mesh has a single pose.
	boost::intrusive_ptr<IMesh> getMesh(s32, s32, s32, s32) override { return Mesh; }
	boost::intrusive_ptr<CMesh> Mesh;
};

boost::intrusive_ptr<video::IShader> classicShader(video::IVideoDriver* driver, const SShaderSource& s)
{
	// The cast holds because the fixture's driver is the GLES2 one, whose shaders are GLSL;
	// another kind of driver must not be passed here.
	auto* shaders = static_cast<video::CGLSLShaderManager*>(driver->getShaderManager());
	return shaders->createShader(s.Name, s.Vertex, "", s.Fragment, "");
}

//! A renderer of named one-pass techniques.
boost::intrusive_ptr<video::CMaterialRenderer> classicRenderer(video::IVideoDriver* driver, const char* name,
	const std::vector<std::pair<const char*, std::pair<const SShaderSource*, PassState> > >& techniques)
{
	video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager();
	// A refused name yields a null renderer before any technique is begun, so callers have to
	// expect null.
	if (!renderers->beginMaterialRenderer(name, false))
		return nullptr;
	for (const auto& t : techniques)
	{
		// Each technique gets exactly one pass, and the pass has to be added between the begin and
		// end calls.
		renderers->beginTechnique(t.first, false);
		renderers->addRenderPass(classicShader(driver, *t.second.first), t.second.second);
		renderers->endTechnique(true, 0);
	}
	const u16 id = renderers->endMaterialRenderer();
	// The id 0xFFFF means that no renderer was made; it is turned into null rather than looked up.
	return id != 0xFFFF ? renderers->get(id) : nullptr;
}

// Turns face culling off and leaves the other states at their defaults, so surfaces draw whichever
// way their triangles wind, including a sky box seen from inside.
PassState classicOpenState()
{
	PassState state;
	state.CullFaceEnable = 0;
	return state;
}

//! The stencil passes of the volumes and the quad that darkens what they mark.
boost::intrusive_ptr<video::CMaterialRenderer> classicShadowEffect(video::IVideoDriver* driver, const char*,
	const char*)
{
	PassState volume;
	// Volumes test against the scene's depth but do not write their own, otherwise one volume face
	// could hide another and upset the count.
	volume.DepthMask = 0;
	volume.DepthFunc = video::ECF_LEQUAL;
	volume.StencilTestEnable = 1;
	// The stencil comparison always passes, so the depth result alone decides which stencil
	// operation runs.
	volume.StencilFunc = video::ECF_ALWAYS;
	volume.StencilFuncRef = 0;
	volume.StencilFuncMask = 0xFF;
	volume.CullFaceEnable = 1;
	PassState front = volume, back = volume, failFront = volume, failBack = volume;
	// Depth pass counting: visible front faces add one and visible back faces take one away.
	// Ground inside a volume has a front face before it and a back face behind it, so it ends at
	// +1; ground beyond the volume gets +1 and -1 and ends unchanged. The wrapping operations keep
	// the sum right even if a count passes the end of the range on the way.
	front.CullFace = video::EFS_BACK;
	front.StencilOpZPass = video::ESO_INCR_WRAP;
	back.CullFace = video::EFS_FRONT;
	back.StencilOpZPass = video::ESO_DECR_WRAP;
	// Depth fail counting looks at the faces hidden behind the scene instead: back faces add one
	// and front faces take one away. The culled sides are therefore swapped against the depth pass
	// pair.
	failFront.CullFace = video::EFS_FRONT;
	failFront.StencilOpZFail = video::ESO_INCR_WRAP;
	failBack.CullFace = video::EFS_BACK;
	failBack.StencilOpZFail = video::ESO_DECR_WRAP;
	PassState zone;
	// The quad must reach the marked pixels whatever depth they have, so the stencil alone selects
	// them.
	zone.DepthTestEnable = 0;
	zone.DepthMask = 0;
	zone.CullFaceEnable = 0;
	zone.StencilTestEnable = 1;
	// The driver clears the stencil to the middle of its range: a volume moves it off.
	zone.StencilFunc = video::ECF_NOTEQUAL;
	// With a cleared value of 127, a pixel inside one volume holds 128 and is darkened, while an
	// unmarked one still equals the reference and is skipped.
	zone.StencilFuncRef = 127;
	zone.StencilFuncMask = 0xFF;
	// Blending keeps the ground's hue: a black quad with alpha 150 leaves 105/255, about 41
	// percent, of the colour beneath.
	zone.BlendEnable = 1;
	zone.BlendFactorSrc = video::EBF_SRC_ALPHA;
	zone.BlendFactorDest = video::EBF_ONE_MINUS_SRC_ALPHA;
	return classicRenderer(driver, "ShadowVolume",
		{{"DepthPassFirstPass", {&ClassicFlat, front}}, {"DepthPassSecondPass", {&ClassicFlat, back}},
			{"DepthFailFirstPass", {&ClassicFlat, failFront}}, {"DepthFailSecondPass", {&ClassicFlat, failBack}},
			{"DrawShadowZone", {&ClassicShadowZone, zone}}});
}

// Channels are held as int so that sums and the scaled comparison in the test cannot overflow a
// byte, and so that they print as numbers and not as characters.
struct SClassicPixel
{
	int R, G, B;
	int brightness() const { return R + G + B; }
};

std::ostream& operator<<(std::ostream& out, const SClassicPixel& p)
{
	return out << "(" << p.R << ", " << p.G << ", " << p.B << ")";
}

class ClassicNodesOnMesa : public ::testing::Test
{
protected:
	// The order matters: the driver needs a current GL context, and the scene manager needs the
	// driver. TearDown undoes it from the other end.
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
		// The constructor hook is static, so it outlives this fixture unless TearDown resets it.
		IShadowVolumeSceneNode::setEffectConstructor(classicShadowEffect);
	}
	void TearDown() override
	{
		// TearDown also runs after a fatal failure in SetUp, when Manager or Driver may still be
		// null.
		if (Manager)
			Manager->drop();
		IShadowVolumeSceneNode::setEffectConstructor(nullptr);
		if (Driver)
		{
			// The current material is unset first so that the driver does not go away with the
			// last drawn one still bound.
			Driver->setMaterial(nullptr, 0);
			Driver->drop();
		}
		video::CCommonGLDriver::setErrorChecks(false);
		// The context goes after the driver, because GL objects can only be deleted while their
		// context is current.
		Context.reset();
		Log.reset();
		pelune::exit();
	}

	// Makes a 4 x 4 texture of one opaque colour; the alpha of texel is ignored. A failed creation
	// is reported and returned as null.
	boost::intrusive_ptr<video::ITexture> solidTexture(const char* name, video::SColor texel)
	{
		video::STextureDesc desc;
		desc.Width = 4;
		desc.Height = 4;
		boost::intrusive_ptr<video::ITexture> t = Driver->createTexture(name, desc);
		EXPECT_TRUE(t);
		if (!t)
			return t;
		// A mipmapped minification filter would need smaller levels, and no such levels are
		// written here.
		t->setMinFilter(video::ETFT_NEAREST);
		t->setMagFilter(video::ETFT_NEAREST);
		video::SMapTextureWrite map(t, video::EBMA_WRITE_CLIENT, static_cast<video::E_TEXTURE_CUBE_MAP_FACE>(0));
		u8* p = static_cast<u8*>(map.Pointer);
		// Sixteen texels of four bytes in red, green, blue, alpha order. A failed mapping leaves p
		// null and the loop does not run.
		for (u32 i = 0; p && i < 16; ++i)
		{
			p[4 * i] = static_cast<u8>(texel.getRed());
			p[4 * i + 1] = static_cast<u8>(texel.getGreen());
			p[4 * i + 2] = static_cast<u8>(texel.getBlue());
			p[4 * i + 3] = 255;
		}
		return t;
	}

	// Hands the node over to the scene: the root takes its reference, then the one from new is
	// dropped. The returned pointer is borrowed and stays valid while the node is in the tree, so
	// the fixture must not drop it again.
	template <class T>
	T* add(T* node)
	{
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		return node;
	}

	void addSky()
	{
		const boost::intrusive_ptr<video::CMaterialRenderer> sky =
			classicRenderer(Driver, "classic sky", {{"Main", {&ClassicSky, [] {
				PassState s = classicOpenState();
				// Without depth test and depth writes the sky can never hide the scene drawn after
				// it.
				s.DepthTestEnable = 0;
				s.DepthMask = 0;
				return s;
			}()}}});
		ASSERT_TRUE(sky);
		// The built-in type is pointed at this renderer before the sky box is constructed, since
		// no material is handed to the node here.
		Driver->getMaterialRendererManager()->setBuiltInId(video::EMT_UNLIT_TEXTURED_NO_DEPTH, sky->getId());
		const boost::intrusive_ptr<video::ITexture> side = solidTexture("sky side", ClassicSkyColor);
		const boost::intrusive_ptr<video::ITexture> top = solidTexture("sky top", video::SColor(255, 200, 220, 255));
		// The top has a lighter colour than the sides, so the sky probe, which expects
		// ClassicSkyColor, has to land on a side.
		Sky = add(new CSkyBoxSceneNode(Driver, top, side, side, side, side, side, -1));
	}

	void addTerrain()
	{
		static const test::OwnFolder folder(KV_BINARY_DIR "/fixtures/classic_nodes_maps");
		// The height maps are generated by a script at run time; a non-zero exit status ends the
		// method before the file is opened.
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/terrain_heightmaps.py " +
									 folder.path())
									 .c_str()));
		const std::string path = folder.file("hills257.png");
		// Opening at the end makes tellg give the file size; the seek back to 0 is needed before
		// reading.
		std::ifstream in(path, std::ios::binary | std::ios::ate);
		ASSERT_TRUE(in.good());
		const long size = static_cast<long>(in.tellg());
		char* bytes = new char[size];
		in.seekg(0);
		in.read(bytes, size);
		io::IReadFile* file = io::createMemoryReadFile(bytes, size, path.c_str(), true);
		io::IFileSystem* noFiles = nullptr;
		// 257 samples span 256 units, so starting at -128 centres the terrain on the origin in X
		// and Z. A height sample h ends up at -20 + 0.12 h, for example -8 for 100.
		Terrain = add(new CTerrainSceneNode(noFiles, -1, video::EVAM_POSITION | video::EVAM_NORMAL, 5, ETPS_17,
			v3(-128, -20, -128), core::quaternion(), v3(1, 0.12f, 1)));
		ASSERT_TRUE(Terrain->loadHeightMap(file, video::SColor(255, 255, 255, 255), 2));
		file->drop();
		Terrain->setMaterial(
			video::CMaterial::allocate(classicRenderer(Driver, "classic ground", {{"Main", {&ClassicGround, classicOpenState()}}})));
	}

	// Builds a material for ClassicFlat; the alpha of color is ignored and 1 is used. Each call
	// registers a renderer under the same name, and buildScene calls it once.
	boost::intrusive_ptr<video::CMaterial> flatMaterial(const video::SColorf& color)
	{
		const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
			classicRenderer(Driver, "classic flat", {{"Main", {&ClassicFlat, classicOpenState()}}});
		boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(renderer);
		// The parameter is looked up by the uniform's name, so this string has to match the one in
		// ClassicFlat.
		material->setParameterCvt(renderer->getParameterID("SurfaceColor"), 0,
			core::vector4d<f32>(color.r, color.g, color.b, 1.0f));
		return material;
	}

	// Builds the scene around one spot of the terrain. The terrain has to come before the other
	// objects because their heights are offsets from Ground, which is measured on it.
	void buildScene()
	{
		addSky();
		addTerrain();
		Ground = Terrain->getHeight(0, -100);
		// OutsideHeight is the answer for a point off the terrain; building on it would place the
		// objects far from the ground.
		ASSERT_NE(CTerrainSceneNode::OutsideHeight, Ground);

		// A cube hovering two units over the ground, lit from straight above.
		boost::intrusive_ptr<CMesh> cube(new CMesh());
		cube->addMeshBuffer(test::makeSharedCube(Driver, 2.0f), flatMaterial(video::SColorf(0.95f, 0.55f, 0.1f)),
			nullptr);
		// The size given to the cube is half its edge, so with its centre at Ground + 4 it reaches
		// from Ground + 2 to Ground + 6.
		Cube = add(new CAnimatedMeshSceneNode(new COneFrameMesh(cube), -1, v3(0, Ground + 4, -100)));
		Shadow = static_cast<CShadowVolumeSceneNode*>(Cube->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
		ASSERT_NE(nullptr, Shadow);
		// The light is 24 units above the cube's top and 30 above the ground. The top's half width
		// of 2 therefore casts a shadow of about 2 · 30 / 24 = 2.5 units to each side on level
		// ground.
		add(new CLightSceneNode(-1, v3(0, Ground + 30, -100), video::SColorf(1, 1, 1), 100.0f));
		Manager->setShadowColor(video::SColor(150, 0, 0, 0));

		Billboard = add(new CBillboardSceneNode(Driver, -1, v3(-22, Ground + 12, -90), core::dimension2d<f32>(8, 8),
			video::SColor(255, 255, 230, 0), video::SColor(255, 230, 20, 10)));
		Billboard->setMaterial(video::CMaterial::allocate(
			classicRenderer(Driver, "classic coloured", {{"Main", {&ClassicColoured, classicOpenState()}}})));

		Font = new CRecordingTextFont();
		Text = add(new CTextSceneNode(-1, Font, Manager->getSceneCollisionManager(), v3(20, Ground + 8, -100),
			L"Kestrel", video::SColor(255, 255, 255, 255)));
		// The text node's reference keeps the font alive from here on; the test still reads
		// Font->Positions after the frame.
		Font->drop();

		Camera = add(new CCameraSceneNode(-1, v3(0, Ground + 22, -132), v3(0, Ground, -92), false));
		Manager->setActiveCamera(Camera);
	}

	// Draws one frame and returns its picture. The scene has to be built first, with an active
	// camera.
	boost::intrusive_ptr<video::CImage> drawFrame()
	{
		Driver->beginScene();
		Driver->setClearColor(ClassicBackground);
		// GL skips the depth clear while depth writes are off, and the sky and shadow quad passes
		// turn them off.
		Driver->setDepthMask(true);
		Driver->clearBuffers(7);
		Manager->update(16.0f, false);
		Manager->drawAll();
		Driver->endScene();
		return Driver->createScreenShot();
	}

	// Projects a world point with the camera's current matrices. Call it after drawFrame, because
	// the view matrix is not computed until the camera has been through a frame.
	core::position2d<s32> screenOf(const v3& p) const
	{
		return test::screenOf(Camera->getProjectionMatrix() * Camera->getViewMatrix(), p);
	}

	static SClassicPixel pixelAt(const video::CImage& image, const core::position2d<s32>& at)
	{
		const u8* p = test::framePixel(image, at.X, at.Y);
		return SClassicPixel{p[0], p[1], p[2]};
	}

	// The point on the terrain surface at x, z, so that a probe follows the hills instead of
	// assuming the height Ground.
	v3 onGround(f32 x, f32 z) const { return v3(x, Terrain->getHeight(x, z), z); }

	std::unique_ptr<test::LogCapture> Log;
	std::unique_ptr<test::GLContext> Context;
	video::COpenGLES2Driver* Driver = nullptr;
	CSceneManager* Manager = nullptr;
	CSkyBoxSceneNode* Sky = nullptr;
	CTerrainSceneNode* Terrain = nullptr;
	CAnimatedMeshSceneNode* Cube = nullptr;
	CShadowVolumeSceneNode* Shadow = nullptr;
	CBillboardSceneNode* Billboard = nullptr;
	CTextSceneNode* Text = nullptr;
	// Borrowed like the node pointers: the text node owns the font, which dies with the scene.
	CRecordingTextFont* Font = nullptr;
	CCameraSceneNode* Camera = nullptr;
	// Terrain height at (0, -100), the spot under the cube; valid once buildScene has measured it.
	f32 Ground = 0.0f;
};

// A plain test without the fixture, so the sources are checked even where no GL context can be
// made.
TEST(ClassicNodeShaders, SourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	for (const SShaderSource* s : {&ClassicSky, &ClassicGround, &ClassicColoured, &ClassicFlat, &ClassicShadowZone})
	{
		for (const auto& stage : {std::make_pair("vert", s->Vertex), std::make_pair("frag", s->Fragment)})
		{
			std::string log;
			EXPECT_TRUE(test::isValidGLSLES100(stage.first, stage.second, log)) << s->Name << log;
		}
	}
}

TEST_F(ClassicNodesOnMesa, SkyTerrainBillboardTextAndACubeShadowInOneFrame)
{
	// The shadow is made by stencil counting, so the frame cannot be judged without a stencil
	// buffer.
	ASSERT_GE(Driver->getStencilBits(), 1);
	buildScene();
	boost::intrusive_ptr<video::CImage> frame = drawFrame();
	ASSERT_TRUE(frame);
	EXPECT_TRUE(test::keepFrame(frame, "classic_nodes_frame.png"));
	ASSERT_EQ(core::dimension2d<s32>(test::GLContext::Width, test::GLContext::Height), frame->getDimension());
	// The error checks switched on in SetUp report through the log, so this covers the whole frame
	// and its setup.
	EXPECT_FALSE(Log->contains("OpenGL Error")) << Log->text();

	// Sky above the horizon.
	const SClassicPixel sky = pixelAt(*frame, core::position2d<s32>(512, 8));
	EXPECT_NEAR(ClassicSkyColor.getBlue(), sky.B, 3) << sky;
	EXPECT_NEAR(ClassicSkyColor.getRed(), sky.R, 3) << sky;

	// Green ground in front of the camera, at three levels of detail or more.
	const SClassicPixel ground = pixelAt(*frame, screenOf(onGround(-8, -112)));
	// The margin holds at the darkest lighting too: at 0.45 the shader gives green about 80 and
	// red about 29, a gap near 51.
	EXPECT_GT(ground.G, ground.R + 40) << ground;
	EXPECT_GT(ground.G, ground.B + 40) << ground;
	std::vector<s32> lods;
	Terrain->getCurrentLODOfPatches(lods);
	std::set<s32> rings;
	// Negative entries are not levels of detail and are left out. The set then holds the distinct
	// levels in use, and level 0 has to be among them.
	for (s32 lod : lods)
		if (lod >= 0)
			rings.insert(lod);
	EXPECT_GE(rings.size(), 3u);
	EXPECT_EQ(1u, rings.count(0));

	// The billboard's warm colours.
	const SClassicPixel billboard = pixelAt(*frame, screenOf(v3(-22, Ground + 12, -90)));
	// Both billboard colours have red of 230 or more and blue of 10 or less, so any blend of them
	// passes.
	EXPECT_GT(billboard.R, 200) << billboard;
	EXPECT_LT(billboard.B, 60) << billboard;

	// The text is asked for at the point its node projects to.
	ASSERT_EQ(1u, Font->Positions.size());
	const core::position2d<s32> textAt = screenOf(v3(20, Ground + 8, -100));
	EXPECT_NEAR(textAt.X, Font->Positions[0].UpperLeftCorner.X, 2);
	EXPECT_NEAR(textAt.Y, Font->Positions[0].UpperLeftCorner.Y, 2);

	// Under the cube the ground is darker than beside it.
	EXPECT_EQ(1u, Shadow->getUsedVolumeCount());
	// On level ground the first probe is 1.5 units from the shadow's centre and so within its 2.5
	// units, while the second, at x = 6, is outside. The line of sight to the first crosses the
	// cube's front plane about 0.4 above the ground, below the cube's bottom at 2, so the cube
	// does not cover it.
	const SClassicPixel shadowed = pixelAt(*frame, screenOf(onGround(0, -101.5f)));
	const SClassicPixel lit = pixelAt(*frame, screenOf(onGround(6, -101.5f)));
	// Asks for less than 70 percent of the lit brightness in whole numbers; the blend leaves about
	// 41 percent, which allows for differing slopes.
	EXPECT_LT(shadowed.brightness() * 10, lit.brightness() * 7) << shadowed << " " << lit;
	// The shadowed spot has to stay green, which tells darkened ground from plain black.
	EXPECT_GT(shadowed.G, shadowed.R) << shadowed;
}

TEST_F(ClassicNodesOnMesa, TwoLightsAndThreeBuffersFillSixVolumesLightByLight)
{
	// With fewer than two light slots the six volumes expected below could not come about.
	ASSERT_GE(Driver->getDynamicLightSlotCount(), 2);
	// The lights stand on opposite sides in X, so their volumes have to stretch in opposite
	// directions.
	const v3 at[2] = {v3(10, 10, -10), v3(-10, 10, 10)};
	for (const v3& p : at)
	{
		boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
		light->Radius = 100.0f;
		core::CMatrix4<f32> m;
		// A light's position is carried by its transformation, not by a separate field.
		m.setTranslation(p);
		light->setAbsoluteTransformation(m);
		Driver->addDynamicLight(light);
	}
	ISceneNode* parent = add(new CEmptySceneNode());
	CShadowVolumeSceneNode* shadow = new CShadowVolumeSceneNode(Driver,
		test::makeMesh({test::makeSharedCube(Driver, 1), test::makeSharedCube(Driver, 2), test::makeSharedCube(Driver, 3)}),
		-1, ESVT_DEPTH_PASS, 1000.0f);
	parent->addChild(shadow);
	shadow->drop();
	// The lights must be registered with the driver before this call, which builds the volumes
	// without drawing a frame.
	shadow->updateShadowVolumes();
	ASSERT_EQ(6u, shadow->getUsedVolumeCount());
	for (u32 k = 0; k < 6; ++k)
	{
		// Volumes are ordered by light, then by buffer. For k = 4 the buffer is 4 % 3 = 1, the
		// cube of half size 2 under the second light, so the first vertex has X = -2.
		EXPECT_EQ(-static_cast<f32>(k % 3 + 1), shadow->getVolume(k).Vertices[0].X) << k;
		// Each light sees three faces of each cube.
		EXPECT_EQ(108u, shadow->getVolume(k).IndexCount) << k;
	}
	// The second light's volumes lean the other way.
	EXPECT_LT(shadow->getVolume(0).Vertices[2 * 3 + 1].X, 0.0f);
	EXPECT_GT(shadow->getVolume(3).Vertices[2 * 0 + 1].X, 0.0f);
	Driver->deleteAllDynamicLights();
}

} // namespace classicnodesonmesa
} // namespace
