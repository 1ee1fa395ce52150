// A static scene of 2,000 nodes, made by kvmodel from an OBJ file, compiled into batches on
// the headless GLES2 context: the same pixels in a tenth of the draw calls, and again from
// its baked batch file loaded in a fresh process.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "batch/CBatchMesh.h"
#include "batch/CBatchSceneNode.h"
#include "batch/CGenericBaker.h"
#include "batch/CSceneCompiler.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/io/CReadFile.h"
#include "core/io/CWriteFile.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "tests/support/GLCallCounter.h"
#include "tests/support/GLContext.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/RunFolderOnMesa.h"
#include "video/texture/CImage.h"

using namespace pelune;

namespace
{

std::string compileFolder()
{
	return test::ownName("compilegl");
}

// The same folder that the driver reaches as compileFolder(), seen from the shell. An empty name
// gives the folder itself, as used to create and remove it. Callers put the path in single quotes.
std::string compileOnDisk(const std::string& name)
{
	return test::runFolder() + "/data/" + compileFolder() + "/" + name;
}

// Gives back the status of std::system, which is 0 when the shell command succeeded.
int compileRun(const std::string& command)
{
	return std::system(command.c_str());
}

//! Pixels whose channels differ by more than 8 anywhere in the frame.
u32 compileDifferentPixels(const video::CImage& a, const video::CImage& b)
{
	// Both images are walked as one run of three-byte pixels sized by the first, so they must
	// share format and dimensions.
	const u8* pa = static_cast<const u8*>(a.getData());
	const u8* pb = static_cast<const u8*>(b.getData());
	const u32 bytes = a.getPitch() * a.getDimension().Height;
	u32 different = 0;
	for (u32 i = 0; i + 3 <= bytes; i += 3)
		if (std::abs(pa[i] - pb[i]) > 8 || std::abs(pa[i + 1] - pb[i + 1]) > 8 || std::abs(pa[i + 2] - pb[i + 2]) > 8)
			++different;
	return different;
}

// Counts pixels with any channel above zero. Frames are cleared to black, so these are the pixels
// something was drawn on.
u32 compileLitPixels(const video::CImage& a)
{
	const u8* p = static_cast<const u8*>(a.getData());
	const u32 bytes = a.getPitch() * a.getDimension().Height;
	u32 lit = 0;
	for (u32 i = 0; i + 3 <= bytes; i += 3)
		lit += (p[i] | p[i + 1] | p[i + 2]) != 0 ? 1 : 0;
	return lit;
}

class SceneCompileOnMesa : public test::RunFolderOnMesa
{
protected:
	// Prepares the scene once for the whole suite. Each command reads what the one before wrote,
	// from OBJ to XML to the edited XML to the binary file, so the first failure ends the chain.
	static void SetUpTestSuite()
	{
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, compileRun("mkdir -p '" + compileOnDisk("") + "'"));
		// The arguments 50 and 40 give the 2,000 nodes the tests count on.
		ASSERT_EQ(0, compileRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/compile_scene.py '" +
			compileOnDisk("scene.obj") + "' 50 40"));
		ASSERT_EQ(0, compileRun(kvmodel + " import '" + compileOnDisk("scene.obj") + "' '" + compileOnDisk("scene.xml") +
			"' > /dev/null"));
		// Static scenery is opaque: the built-in effect of vertex colours without blending.
		ASSERT_EQ(0, compileRun("sed -i 's/#Unlit Non Textured Blend Material Color/#Unlit Non Textured/' '" +
			compileOnDisk("scene.xml") + "'"));
		ASSERT_EQ(0, compileRun(kvmodel + " build '" + compileOnDisk("scene.xml") + "' '" + compileOnDisk("scene.bdae") +
			"' > /dev/null"));
	}
	static void TearDownTestSuite() { compileRun("rm -rf '" + compileOnDisk("") + "'"); }

	void SetUp() override
	{
		// Registered ahead of the base SetUp, so the baker is in place before the scene's
		// materials load their shaders.
		video::CGenericBaker::registerAsShaderBaker();
		RunFolderOnMesa::SetUp();
		// Manager, Compiler and Scene stay null on this way out, which releaseScene has to allow
		// for.
		if (!staged())
			return;
		io::IFileSystem* files = FileSystem;
		Manager = new scene::CSceneManager(Driver, files, nullptr, nullptr, nullptr);
		Compiler.reset(new scene::CSceneCompiler(Manager));
		Scene = collada::CColladaDatabase::constructScene(Driver, (compileFolder() + "/scene.bdae").c_str(),
			&collada::CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, Scene) << Log->text();
		Manager->getRootSceneNode()->addChild(Scene);
		// Looks straight along z at (25, 20), half of the 50 and 40 given to the scene script.
		scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3d<f32>(25, 20, -48),
			core::vector3d<f32>(25, 20, 0), false);
		Manager->getRootSceneNode()->addChild(camera);
		Manager->setActiveCamera(camera);
		// The tree holds its own reference by now, so the one from new is given up.
		camera->drop();
		Manager->update(0.0f, false);
	}
	void releaseScene() override
	{
		if (Scene)
		{
			// After compileScene the node is already out of the tree, so this second remove has to
			// be harmless; the drop gives up the reference the fixture kept.
			Scene->remove();
			Scene->drop();
		}
		// The compiler was built on the manager and therefore goes first.
		Compiler.reset();
		if (Manager)
			Manager->drop();
	}
	boost::intrusive_ptr<video::CImage> drawFrame(u32& drawCalls)
	{
		Driver->beginScene();
		Driver->setClearColor(video::SColor(255, 0, 0, 0));
		// GL ignores a depth clear while depth writes are off, and drawing can leave them off, so
		// the mask is set before clearing.
		Driver->setDepthMask(true);
		Driver->clearBuffers(7);
		// Created after the clear and read right after drawAll, so the count covers the scene and
		// not the rest of the frame.
		test::GLCallCounter calls;
		Manager->drawAll();
		drawCalls = calls.count("DrawElements") + calls.count("DrawArrays");
		Driver->endScene();
		return Driver->createScreenShot();
	}
	//! The compiled scene in the tree instead of its nodes.
	scene::CBatchSceneNode* compileScene()
	{
		scene::CBatchSceneNode* batch =
			Compiler->compile(Scene, nullptr, false, nullptr, nullptr, core::vector3d<f32>(10, 10, 10));
		// Left in the tree, the nodes would be drawn along with the batch and the call count would
		// not fall. The fixture's reference keeps the scene alive for releaseScene.
		Scene->remove();
		Manager->getRootSceneNode()->addChild(batch);
		// The returned pointer stays valid through the tree's reference, for as long as the node
		// remains a child.
		batch->drop();
		return batch;
	}

	scene::CSceneManager* Manager = nullptr;
	std::unique_ptr<scene::CSceneCompiler> Compiler;
	collada::CRootSceneNode* Scene = nullptr;
};

} // namespace

TEST_F(SceneCompileOnMesa, TwoThousandNodesDrawTheSamePixelsInATenthOfTheCalls)
{
	u32 before = 0;
	boost::intrusive_ptr<video::CImage> uncompiled = drawFrame(before);
	ASSERT_GE(before, 2000u) << "one call a node";
	// Without this, two black frames would compare as equal and the test would prove nothing.
	ASSERT_GT(compileLitPixels(*uncompiled), 10000u) << "the scene fills much of the frame";
	compileScene();
	u32 after = 0;
	boost::intrusive_ptr<video::CImage> compiled = drawFrame(after);
	// With 2,000 calls before, at most 199 may remain: 200 * 10 is not below 2,000.
	EXPECT_LT(after * 10, before) << before << " calls before compiling, " << after << " after";
	EXPECT_GT(after, 0u);
	// A few pixels may differ by more than the channel tolerance; 64 or more count as another
	// picture.
	EXPECT_LT(compileDifferentPixels(*uncompiled, *compiled), 64u);
}

TEST_F(SceneCompileOnMesa, TheBakedFileDrawsTheSamePixelsInAFreshProcess)
{
	u32 calls = 0;
	scene::CBatchSceneNode* batch = compileScene();
	boost::intrusive_ptr<video::CImage> compiled = drawFrame(calls);
	const std::string baked = compileOnDisk("scene.batch");
	{
		// The block ends the writer's life before unzip and the child process open the file.
		io::CWriteFile file(baked.c_str(), false);
		ASSERT_TRUE(file.isOpen());
		ASSERT_TRUE(batch->getBatchMesh()->save(&file, Driver, 0, false, true));
	}
	const std::string frame = compileOnDisk("compiled.rgb");
	{
		// Raw pixels without a header: the reader takes format and dimensions from a frame of its
		// own.
		FILE* out = std::fopen(frame.c_str(), "wb");
		ASSERT_NE(nullptr, out);
		std::fwrite(compiled->getData(), 1, compiled->getPitch() * compiled->getDimension().Height, out);
		std::fclose(out);
	}
	// The baked file is a zip archive, so unzip can test its integrity before anything loads it.
	ASSERT_EQ(0, compileRun("unzip -tq '" + baked + "' > /dev/null"));
	// Runs this same test program again with the filter set to the one loading test. Both
	// variables must be passed, because without them that test skips, and a skipped run also exits
	// with 0.
	const std::string child = "KV_BAKED_BATCH='" + baked + "' KV_BAKED_FRAME='" + frame + "' '" KV_BINARY_DIR
		"/scene_tests' --gtest_filter=SceneCompileOnMesa.LoadedBakedFileDrawsTheFrameItWasGiven > /dev/null 2>&1";
	EXPECT_EQ(0, compileRun(child)) << "the fresh process drew other pixels, or failed";
}

TEST_F(SceneCompileOnMesa, LoadedBakedFileDrawsTheFrameItWasGiven)
{
	// In an ordinary run of the suite neither variable is set and the test skips.
	const char* baked = std::getenv("KV_BAKED_BATCH");
	const char* frame = std::getenv("KV_BAKED_FRAME");
	if (!baked || !frame)
		GTEST_SKIP() << "run by the test above, in a process of its own";
	// The scene's materials loaded their shaders; the baked mesh takes them by name.
	Scene->remove();
	// The scene is out of the tree but still referenced by the fixture, so its materials stay
	// loaded while the mesh looks up their shaders.
	io::CReadFile file(baked, false);
	ASSERT_TRUE(file.isOpen());
	boost::intrusive_ptr<scene::CBatchMesh> mesh(new scene::CBatchMesh());
	ASSERT_TRUE(mesh->load(&file, Driver)) << Log->text();
	scene::CBatchSceneNode* node = new scene::CBatchSceneNode(-1, mesh, Manager);
	node->postCompile();
	Manager->getRootSceneNode()->addChild(node);
	node->drop();
	u32 calls = 0;
	boost::intrusive_ptr<video::CImage> loaded = drawFrame(calls);
	// Takes its format and size from the frame just drawn, which makes the byte count below the
	// size the file must supply.
	boost::intrusive_ptr<video::CImage> expected(new video::CImage(loaded->getPixelFormat(), loaded->getDimension()));
	FILE* in = std::fopen(frame, "rb");
	ASSERT_NE(nullptr, in);
	const size_t size = expected->getPitch() * expected->getDimension().Height;
	// A file from a smaller frame gives fewer bytes and fails here, before any pixel is compared.
	ASSERT_EQ(size, std::fread(expected->getData(), 1, size, in));
	std::fclose(in);
	EXPECT_LT(compileDifferentPixels(*expected, *loaded), 64u);
	// Shows that the loaded batch really drew something, since two empty frames would also match.
	EXPECT_GT(compileLitPixels(*loaded), 10000u);
}
