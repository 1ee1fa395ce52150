// The particle scene of a kvmodel file drawn by the scene manager on the headless GLES2
// context for 60 frames: the frame at one second is kept as a PNG in the build tree and
// probed where an independent python simulation of the same seeds puts the particles. A classic
// particle node's squares drawn the same way.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceParticleFixture.h"
#include "ResourceParticleScene.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "core/os.h"
#include "particles/pnps/CColladaPNPSSceneNode.h"
#include "particles/ps/CColladaParticleSystemSceneNode.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "particles/registerParticleFactories.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "tests/support/FlatShaderOnMesa.h"
#include "tests/support/FrameImage.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLSLValidator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSceneOnMesa.h"
#include "tests/support/Requirement.h"
#include "video/driver/CCommonGLDriver.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/driver/SRenderState.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CImage.h"

namespace
{
namespace resourceparticlesonmesa {

using namespace pelune;
using namespace pelune::collada;

// Renders particle nodes through the GLES2 driver and checks single pixels of the resulting frame.
// The first drawing test loads a model, steps the scene to one second and projects each simulated
// position with the camera's matrices to find the pixel to read. The second does without a model
// file and gives a classic node an emitter, a size and a material by hand. Both rely on flat
// shaders that write pure red or green, so a pixel tells which material covered it or that only
// the background is there.
typedef core::vector3d<f32> v3;

// Alpha, red, green, blue. A red value of 20 matches neither material, which write 255 or 0, so
// that channel alone shows an untouched pixel.
const video::SColor MesaBackground(255, 20, 30, 60);

//! Material "red" draws red, every other one green.
class CColourMaterialFactory : public CColladaFactory
{
public:
	explicit CColourMaterialFactory(video::IVideoDriver* driver)
		: Red(build(driver, "particle_red", test::FlatRedFragment)),
		  Green(build(driver, "particle_green", test::FlatGreenFragment)),
		  RedFront(build(driver, "particle_red_front", test::FlatRedFragment, true))
	{
	}
	// Chooses by the id of the material record. A record without an id has no text to compare and
	// gets green.
	boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver*,
		const SMaterial* material, CRootSceneNode*) override
	{
		const char* id = database.getText(material->Id);
		return video::CMaterial::allocate(id && std::strcmp(id, "red") == 0 ? Red : Green);
	}

	boost::intrusive_ptr<video::CMaterialRenderer> Red;
	boost::intrusive_ptr<video::CMaterialRenderer> Green;
	//! Red on the front faces only, as the built-in materials cull the back ones.
	boost::intrusive_ptr<video::CMaterialRenderer> RedFront;

private:
	// Static, since it runs from the constructor's initialiser list and needs no member. Culling
	// is off unless asked for, so a square shows whichever way it is wound.
	static boost::intrusive_ptr<video::CMaterialRenderer> build(video::IVideoDriver* driver, const char* name,
		const char* fragment, bool cullBack = false)
	{
		video::detail::renderpass::SRenderState state;
		state.CullFaceEnable = cullBack ? 1 : 0;
		return test::buildFlatRenderer(driver, name, fragment, state);
	}
};

// One line of the script's output: the family selects the expected colour, the position the pixel
// to read.
struct SParticleProbe
{
	std::string Family;
	v3 Position;
};

// Returns an empty list if the script can't be started; the caller's check on the number of probes
// catches that.
std::vector<SParticleProbe> simulated(int frames)
{
	std::vector<SParticleProbe> out;
	const std::string command = "/usr/bin/python3 '" + std::string(KV_SOURCE_DIR) +
		"/tests/fixtures/particle_resim.py' " + std::to_string(frames);
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char family[16];
	f32 x, y, z;
	while (std::fscanf(pipe, "%15s %f %f %f", family, &x, &y, &z) == 4)
		out.push_back(SParticleProbe{family, v3(x, y, z)});
	pclose(pipe);
	return out;
}

// Adds to the model scene fixture what particle nodes need: their factories are registered and
// unregistered, and the static index buffers of both classes are released so that no test starts
// with another's.
class ResourceParticlesOnMesa : public test::TModelSceneOnMesa<CColourMaterialFactory>
{
protected:
	void afterInit() override { registerParticleFactories(); }
	void afterResources() override
	{
		CColladaParticleSystemSceneNode::deleteSharedBuffer();
		CColladaPNPSSceneNode::deleteSharedBuffer();
	}
	void beforeExit() override { unregisterParticleFactories(); }
};

TEST(ResourceParticleShaders, SourcesAreValidGLSLES100ForAnIndependentCompiler)
{
	// These are the sources that the material factory builds its renderers from.
	test::expectValidShaders(
		{{"vert", test::FlatVertexShader}, {"frag", test::FlatRedFragment}, {"frag", test::FlatGreenFragment}});
}

TEST_F(ResourceParticlesOnMesa, SixtyFramesDrawBothFamiliesWhereTheSimulationPutsThem)
{
	ASSERT_TRUE(Materials->Red && Materials->Green);
	const std::string own = test::ownName("mesaparticles");
	ASSERT_TRUE(particletest::buildParticleModel(own, particletest::particleSceneXml()));
	CRootSceneNode* root =
		CColladaDatabase::constructScene(Driver, particletest::particleFileForEngine(own + ".bdae").c_str(), Materials.get());
	ASSERT_NE(nullptr, root);
	Scene->getRootSceneNode()->addChild(root);
	// The scene keeps the tree from here on, so the reference returned by constructScene is given
	// back; the camera below is handled the same way.
	root->drop();
	// Looks along the x axis at the origin, so the emitters at y 2 and -2 appear apart in the
	// picture.
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, v3(10, 0, 0), v3(0, 0, 0), false);
	Scene->getRootSceneNode()->addChild(camera);
	Scene->setActiveCamera(camera);
	camera->drop();

	boost::intrusive_ptr<video::CImage> frame;
	u32 last = 0;
	for (int i = 1; i <= 60; ++i)
	{
		// Truncates the total, not the step, so that the steps of 16 and 17 ms add up to exactly
		// 1000 at frame 60, the time the script simulates.
		const u32 now = static_cast<u32>(i * 1000 / 60);
		test::drawSceneFrame(Driver, Scene, MesaBackground, static_cast<f32>(now - last));
		last = now;
		if (i == 60)
			frame = Driver->createScreenShot();
	}
	ASSERT_TRUE(frame);
	EXPECT_TRUE(test::keepFrame(frame, "resource_particles_1s.png"));

	// Projection times view, without a node transform, because the script's positions are already
	// in world space.
	const core::CMatrix4<f32> m = camera->getProjectionMatrix() * camera->getViewMatrix();
	const std::vector<SParticleProbe> probes = simulated(60);
	// Birth rates of 4.3 and 3.3 give four and three whole particles in one second. A script that
	// failed to run would leave no probes and let the loop pass.
	ASSERT_EQ(7u, probes.size()) << "four first-family and three PNPS particles by one second";
	for (const SParticleProbe& p : probes)
	{
		const core::position2d<s32> at = test::screenOf(m, p.Position);
		const u8* px = test::framePixel(*frame, at.X, at.Y);
		const bool first = p.Family == "first";
		// Squares of one family may overlap without harm, as they share a colour: the sparks use
		// the material "red", the puffs the other.
		EXPECT_EQ(first ? 255 : 0, px[0]) << p.Family << " at " << at.X << ", " << at.Y;
		EXPECT_EQ(first ? 0 : 255, px[1]) << p.Family << " at " << at.X << ", " << at.Y;
	}
	// Between the two emitters nothing is drawn.
	const u8* empty = test::framePixel(*frame, test::screenOf(m, v3(0, 0, -2)).X, test::screenOf(m, v3(0, 0, -2)).Y);
	EXPECT_EQ(20, empty[0]);
	EXPECT_EQ(30, empty[1]);
	EXPECT_EQ(60, empty[2]);
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

TEST_F(ResourceParticlesOnMesa, AClassicNodeDrawsItsParticlesAsSquaresFacingTheCamera)
{
	// Uses the renderer that culls back faces, so the squares show only if they are wound towards
	// the camera.
	ASSERT_TRUE(Materials->RedFront);
	scene::CParticleSystemSceneNode* node = new scene::CParticleSystemSceneNode(false, -1, v3(0, 0, 0), v3(0, 0, 0),
		v3(1, 1, 1));
	Scene->getRootSceneNode()->addChild(node);
	node->drop();
	node->setParticleSize(core::dimension2d<f32>(2.0f, 1.0f));
	node->getMaterial(0) = video::CMaterial::allocate(Materials->RedFront);
	// The direction is almost zero, which keeps the particles practically at the origin: their
	// squares cover each other and look like a single one.
	scene::IParticleEmitter* emitter = node->createPointEmitter(v3(0, 0, 1e-6f), 1000, 1000,
		video::SColor(255, 255, 255, 255), video::SColor(255, 255, 255, 255), 100000, 100000, 0);
	node->setEmitter(emitter);
	emitter->drop();
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, v3(10, 0, 0), v3(0, 0, 0), false);
	Scene->getRootSceneNode()->addChild(camera);
	// With z as the up vector, y runs across the picture, so the square's width of 2 lies
	// sideways.
	camera->setUpVector(v3(0, 0, 1));
	Scene->setActiveCamera(camera);
	camera->drop();
	const auto draw = [&] {
		test::drawSceneFrame(Driver, Scene, MesaBackground, std::nullopt);
		return Driver->createScreenShot();
	};
	// Drawn before any particles exist. This gives the picture to compare with, and the matrices
	// below are read after a frame has used them.
	boost::intrusive_ptr<video::CImage> empty = draw();
	ASSERT_TRUE(empty);
	// The camera's matrices as the frame drew them.
	const core::CMatrix4<f32> m = camera->getProjectionMatrix() * camera->getViewMatrix();
	const core::position2d<s32> centre = test::screenOf(m, v3(0, 0, 0));
	// The square is 2 wide (along y, across the view) and 1 high (along z): inside it at 0.8 to
	// the side, outside it at 0.8 up.
	const core::position2d<s32> side = test::screenOf(m, v3(0, 0.8f, 0));
	const core::position2d<s32> above = test::screenOf(m, v3(0, 0, 0.8f));
	// The three points must lie inside the picture, since their pixels are read below without
	// another check.
	for (const auto& at : {centre, side, above})
		ASSERT_TRUE(at.X >= 0 && at.Y >= 0 && at.X < empty->getDimension().Width &&
			at.Y < empty->getDimension().Height) << at.X << ", " << at.Y;
	EXPECT_EQ(20, test::framePixel(*empty, centre.X, centre.Y)[0]) << "no particles, nothing drawn";

	// Particles from the engine's clock on, so that the scene's own steps do not restart them.
	const u32 start = os::Timer::getTime() + 100000;
	// The second call comes 100 ms after the first, which gives the emitter time to release
	// particles.
	node->doParticleSystem(start);
	node->doParticleSystem(start + 100);
	ASSERT_GT(node->getNumberOfParticles(), 0u);
	boost::intrusive_ptr<video::CImage> frame = draw();
	ASSERT_TRUE(frame);
	EXPECT_TRUE(test::keepFrame(frame, "classic_particles.png"));
	// The half width is 1 and the half height 0.5, so 0.8 is inside to the side and outside above.
	// Swapping width and height would fail both checks.
	for (const auto& at : {centre, side})
	{
		const u8* px = test::framePixel(*frame, at.X, at.Y);
		EXPECT_EQ(255, px[0]) << at.X << ", " << at.Y;
		EXPECT_EQ(0, px[1]) << at.X << ", " << at.Y;
	}
	EXPECT_EQ(20, test::framePixel(*frame, above.X, above.Y)[0]) << "above the square";
	EXPECT_FALSE(Log->contains("OpenGL Error"));
}

} // namespace resourceparticlesonmesa
} // namespace
