// One frame of 50 skinned characters (the skinning fixture's bent arm, its elbow moving
// every frame) on Mesa's GLES2, with each skinning technique: bone texture, bone matrices
// and dual quaternions in the project's skinning shaders, and the CPU.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "BenchGLContext.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/COpenGLES2Driver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;

namespace
{

// Times one complete animated frame per vertex shader in this table; the benchmark argument is an
// index into it, and the chosen name also becomes the result label. Setup builds the model with
// external tools, opens a GL context, then creates driver and scene and loads the arm 50 times,
// with a factory that gives each copy's materials one shared renderer. The timed loop only turns
// the elbows, updates and draws. The renderer has to exist before the first load, and teardown
// releases scene and renderer before the driver.
const char* const SkinFrameShaders[] = {"skin_texture.vert", "skin_matrix.vert", "skin_dual_quaternion.vert",
										"skin_unskinned.vert"};

// Returns the whole file as text. A file that cannot be opened gives an empty string here, not an
// error.
std::string skinFrameSource(const char* name)
{
	std::ifstream in(std::string(KV_SOURCE_DIR) + "/content/effects/shaders/" + name);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

//! The arm, made once per build tree.
std::string skinFrameModel()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/benchskinframe";
	// Leak reports would make a sanitized kvmodel exit with an error and break the && chain below.
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel'";
	// An arm.bdae that exists and is not empty ends the command at once, so after a change to the
	// fixture script the old file must be deleted. Otherwise glTF, XML and binary are made in
	// turn, each step running only if the one before succeeded.
	const std::string command = "test -s '" + dir + "/arm.bdae' || (/usr/bin/python3 " + KV_SOURCE_DIR +
								"/tests/fixtures/gltf_skinned_arm.py '" + dir + "' && " + kvmodel + " import '" + dir +
								"/arm.gltf' '" + dir + "/arm.xml' && " + kvmodel + " build '" + dir + "/arm.xml' '" +
								dir + "/arm.bdae')";
	if (std::system(command.c_str()) != 0)
		std::abort();
	return "benchskinframe/arm.bdae";
}

//! Every material becomes one of the technique's renderer.
class CSkinFrameMaterials : public collada::CColladaFactory
{
public:
	// What the model file says about its material is ignored, so the copies differ in nothing but
	// position.
	boost::intrusive_ptr<video::CMaterial> createMaterial(const collada::CColladaDatabase&, video::IVideoDriver*,
														  const collada::SMaterial*, collada::CRootSceneNode*) override
	{
		return video::CMaterial::allocate(Renderer);
	}
	// Set this before loading a scene, and reset it before the driver is dropped.
	boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
};

// Builds a renderer with a single technique of a single pass, registered under the vertex shader's
// file name. Gives null when the shader is not valid or the manager refuses a step.
boost::intrusive_ptr<video::CMaterialRenderer> skinFrameRenderer(video::IVideoDriver* driver, const char* vertexFile)
{
	auto* shaders = static_cast<video::CGLSLShaderManager*>(driver->getShaderManager());
	const std::string vertex = skinFrameSource(vertexFile), fragment = skinFrameSource("skin_flat.frag");
	boost::intrusive_ptr<video::IShader> shader = shaders->createShader(vertexFile, vertex.c_str(), "", fragment.c_str(), "");
	if (!shader || !shader->isValid())
		return nullptr;
	video::detail::renderpass::SRenderState state;
	// With culling off, triangles are drawn whichever way they face.
	state.CullFaceEnable = 0;
	video::CMaterialRendererManager* renderers = driver->getMaterialRendererManager();
	// The calls nest as renderer, technique, pass; the || chain stops at the first refusal, so no
	// later call runs on a half-begun one.
	if (!renderers->beginMaterialRenderer(vertexFile, false) || !renderers->beginTechnique("Main", false) ||
		!renderers->addRenderPass(shader, state))
		return nullptr;
	renderers->endTechnique(true, 0);
	const u16 id = renderers->endMaterialRenderer();
	return id == 0xFFFF ? nullptr : renderers->get(id);
}

void FrameOf50SkinnedCharacters(benchmark::State& state)
{
	if (::chdir(KV_BINARY_DIR) != 0)
		std::abort();
	const std::string path = skinFrameModel();
	BenchGLContext context;
	if (!context.valid())
	{
		state.SkipWithError("no GLES2 context");
		return;
	}
	pelune::init();
	video::COpenGLES2Driver* driver = video::createOpenGLES2Driver(nullptr);
	io::IFileSystem* files = io::createFileSystem();
	collada::CResFileManager* manager = new collada::CResFileManager(files, driver);
	scene::CSceneManager* scene = new scene::CSceneManager(driver, files, nullptr, nullptr, nullptr);
	CSkinFrameMaterials materials;
	materials.Renderer = skinFrameRenderer(driver, SkinFrameShaders[state.range(0)]);
	std::vector<scene::ISceneNode*> elbows;
	// Without a renderer the loop never runs, elbows stays empty, and the size check below reports
	// the failure.
	for (int i = 0; materials.Renderer && i < 50; ++i)
	{
		collada::CRootSceneNode* root = collada::CColladaDatabase::constructScene(driver, path.c_str(), &materials);
		if (!root)
			break;
		// A grid of ten columns and five rows: i = 0 lands at (-7, -4) and i = 49 at (9 * 1.5 - 7,
		// 4 * 1.6 - 4) = (6.5, 2.4).
		root->setPosition(core::vector3d<f32>(static_cast<f32>(i % 10) * 1.5f - 7.0f, static_cast<f32>(i / 10) * 1.6f - 4.0f, 0.0f));
		scene->getRootSceneNode()->addChild(root);
		// These pointers own nothing. They are usable in the timed loop because the scene graph
		// holds the roots after the drop below.
		elbows.push_back(root->getSceneNodeFromUID("elbow"));
		root->drop();
	}
	if (elbows.size() != 50)
	{
		state.SkipWithError("the characters did not load");
		return;
	}
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3d<f32>(0, 0, -14),
																  core::vector3d<f32>(0, 0, 0), false);
	scene->getRootSceneNode()->addChild(camera);
	scene->setActiveCamera(camera);
	camera->drop();
	f32 angle = 0.0f;
	for (auto _ : state)
	{
		// A new angle each iteration means no frame can reuse the pose of the last one.
		angle += 0.05f;
		for (scene::ISceneNode* elbow : elbows)
			elbow->setRotation(core::quaternion(0.0f, 0.0f, angle));
		driver->beginScene();
		driver->clearBuffers(3);
		scene->update(16.0f, false);
		scene->drawAll();
		driver->endScene();
		// Waits until GL has carried out the frame; without it the time could cover little more
		// than queuing commands.
		glFinish();
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 50);
	state.SetLabel(SkinFrameShaders[state.range(0)]);
	scene->drop();
	materials.Renderer.reset();
	manager->drop();
	// Takes the current material away from the driver before its own reference is dropped.
	driver->setMaterial(nullptr, 0);
	driver->drop();
	files->drop();
	pelune::exit();
}

// Both ends are included, so the arguments 0 to 3 cover the shader table; a new entry there needs
// a higher end here.
BENCHMARK(FrameOf50SkinnedCharacters)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
