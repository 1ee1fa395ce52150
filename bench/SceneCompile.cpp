// A static scene of 2,000 nodes made by kvmodel: compiling it into batches, and drawing it
// on Mesa uncompiled and compiled, in one run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <GLES2/gl2.h>

#include "batch/CBatchSceneNode.h"
#include "batch/CGenericBaker.h"
#include "batch/CSceneCompiler.h"
#include "bench/BenchGLContext.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/COpenGLES2Driver.h"

using namespace pelune;

namespace
{

// The file is written under run/data/benchcompile, while build() makes run the working directory
// and asks for benchcompile/scene.bdae, without the data part. Changing one of these paths means
// changing the others.
const std::string SceneRunFolder = KV_BINARY_DIR "/run";
const std::string SceneFolder = "benchcompile";

// An empty name gives the folder itself with a trailing slash, which is what the mkdir command
// uses.
std::string sceneOnDisk(const std::string& name)
{
	return SceneRunFolder + "/data/" + SceneFolder + "/" + name;
}

//! The scene file, made once per run (kvmodel and the built-in effects come with the build).
bool makeSceneFile()
{
	// -1 means not tried yet, 0 made, 1 failed. A failure is remembered as well, so later
	// benchmarks give up at once instead of running the commands again.
	static int made = -1;
	if (made >= 0)
		return made == 0;
	const std::string kvmodel = "'" KV_BINARY_DIR "/kvmodel'";
	// Joined by && so that the first failing step gives the whole command a non-zero status. The
	// arguments 50 and 40 account for the 2,000 nodes. The sed step has to sit between import and
	// build, because it changes the material type in the XML that build then turns into the .bdae
	// file.
	const std::string commands = "mkdir -p '" + sceneOnDisk("") + "' && /usr/bin/python3 " KV_SOURCE_DIR
		"/tests/fixtures/compile_scene.py '" + sceneOnDisk("scene.obj") + "' 50 40 && " + kvmodel + " import '" +
		sceneOnDisk("scene.obj") + "' '" + sceneOnDisk("scene.xml") + "' > /dev/null && sed -i "
		"'s/#Unlit Non Textured Blend Material Color/#Unlit Non Textured/' '" + sceneOnDisk("scene.xml") + "' && " +
		kvmodel + " build '" + sceneOnDisk("scene.xml") + "' '" + sceneOnDisk("scene.bdae") + "' > /dev/null";
	made = std::system(commands.c_str()) == 0 ? 0 : 1;
	return made == 0;
}

//! The scene on a driver of a headless context, with a camera that sees all of it.
struct SCompileBenchScene
{
	// Stops at the first failure and leaves the later pointers null, which is why the destructor
	// tests them. A caller must not use compile() or frame() after a false result.
	bool build()
	{
		if (!Context.valid() || !makeSceneFile())
			return false;
		pelune::init();
		video::CGenericBaker::registerAsShaderBaker();
		FileSystem = new io::CFileSystem();
		if (!FileSystem->changeWorkingDirectoryTo(SceneRunFolder.c_str()))
			return false;
		Driver = video::createOpenGLES2Driver(nullptr);
		if (!Driver)
			return false;
		Resources = new collada::CResFileManager(FileSystem, Driver);
		io::IFileSystem* files = FileSystem;
		Manager = new scene::CSceneManager(Driver, files, nullptr, nullptr, nullptr);
		Compiler = new scene::CSceneCompiler(Manager);
		Scene = collada::CColladaDatabase::constructScene(Driver, (SceneFolder + "/scene.bdae").c_str(),
			&collada::CColladaDatabase::DefaultFactory);
		if (!Scene)
			return false;
		// The tree takes its own reference; the one from constructScene stays with Scene until the
		// destructor. The benchmarks can therefore detach the scene without losing it.
		Manager->getRootSceneNode()->addChild(Scene);
		scene::CCameraSceneNode* camera =
			new scene::CCameraSceneNode(-1, core::vector3d<f32>(25, 20, -48), core::vector3d<f32>(25, 20, 0), false);
		Manager->getRootSceneNode()->addChild(camera);
		Manager->setActiveCamera(camera);
		camera->drop();
		Manager->update(0.0f, false);
		return true;
	}
	// Takes things down from the users to what they use: scene, compiler, manager, resources,
	// driver, file system. Context is a member, so it is destroyed after this body and the GL
	// context outlives the driver.
	~SCompileBenchScene()
	{
		if (Scene)
		{
			Scene->remove();
			Scene->drop();
		}
		delete Compiler;
		if (Manager)
			Manager->drop();
		// Unsets the driver's current material while the resources and the driver both still
		// exist.
		if (Driver)
			Driver->setMaterial(nullptr, 0);
		if (Resources)
		{
			Resources->drop();
			collada::CResFileManager::resetStatics();
		}
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		// The driver has been dropped by now; the pointer is only tested, to see whether one was
		// created.
		if (Driver)
			pelune::exit();
		(void)::chdir(KV_BINARY_DIR);
	}
	// The caller owns a reference to the returned batch and has to drop it.
	scene::CBatchSceneNode* compile()
	{
		return Compiler->compile(Scene, nullptr, false, nullptr, nullptr, core::vector3d<f32>(10, 10, 10));
	}
	void frame()
	{
		Driver->beginScene();
		Driver->clearBuffers(7);
		Manager->drawAll();
		Driver->endScene();
		// GL may queue commands and return early. Waiting here puts the drawing itself into the
		// measured time, not just the submission.
		glFinish();
	}

	BenchGLContext Context;
	io::CFileSystem* FileSystem = nullptr;
	video::COpenGLES2Driver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	scene::CSceneManager* Manager = nullptr;
	scene::CSceneCompiler* Compiler = nullptr;
	collada::CRootSceneNode* Scene = nullptr;
};

void BM_CompileTwoThousandNodes(benchmark::State& state)
{
	SCompileBenchScene s;
	if (!s.build())
	{
		state.SkipWithError("no context, scene file or driver");
		return;
	}
	// The batch is dropped inside the loop, so a round's time covers building and releasing it.
	// The source scene stays attached throughout.
	for (auto _ : state)
		s.compile()->drop();
	state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_CompileTwoThousandNodes)->Unit(benchmark::kMillisecond);

void BM_DrawTwoThousandNodes(benchmark::State& state)
{
	SCompileBenchScene s;
	if (!s.build())
	{
		state.SkipWithError("no context, scene file or driver");
		return;
	}
	const bool compiled = state.range(0) != 0;
	// The batch takes the place of the source scene under the root; leaving both there would draw
	// the content twice. Once addChild has taken its reference, the one from compile() is dropped.
	if (compiled)
	{
		scene::CBatchSceneNode* batch = s.compile();
		s.Scene->remove();
		s.Manager->getRootSceneNode()->addChild(batch);
		batch->drop();
	}
	state.SetLabel(compiled ? "compiled" : "uncompiled");
	for (auto _ : state)
		s.frame();
}
// Argument 0 draws the source nodes and 1 draws the batch, giving two rows to compare.
BENCHMARK(BM_DrawTwoThousandNodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
