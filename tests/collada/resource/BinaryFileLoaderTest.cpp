// The mesh path's ".bdae" loader: a model file adds its scene under the manager's root and
// gives no mesh.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CColladaBinaryFileLoader.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

// Counts by walking the child list; the cast only quiets the warning about the unused variable.
size_t binaryLoaderChildCount(const scene::ISceneNode* node)
{
	size_t n = 0;
	for (const scene::ISceneNode* child : node->getChildren())
	{
		(void)child;
		++n;
	}
	return n;
}

// Gives each test a fresh engine, null driver, file manager and scene manager.
class BinaryFileLoading : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new collada::CResFileManager(FileSystem, Driver);
		Scene = new scenetest::CRecordingSceneManager(Driver, FileSystem);
	}
	// The two managers were created from the driver and the file system, so they are dropped
	// before them. The engine is shut down last.
	void TearDown() override
	{
		Scene->drop();
		Manager->drop();
		collada::CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	collada::CResFileManager* Manager = nullptr;
	scenetest::CRecordingSceneManager* Scene = nullptr;
};

} // namespace

// The extension is searched for as text anywhere in the name and with exact case, so a backup name
// passes and an upper-case one does not. A null name or file is answered, not followed.
TEST_F(BinaryFileLoading, NamesHoldingTheExtensionAnywhereAreAccepted)
{
	CColladaBinaryFileLoader loader(Scene, FileSystem);
	EXPECT_TRUE(loader.isALoadableFileExtension("levels/town.bdae"));
	EXPECT_TRUE(loader.isALoadableFileExtension("levels/town.bdae.bak"));
	EXPECT_FALSE(loader.isALoadableFileExtension("levels/town.BDAE")) << "callers lower-case the name first";
	EXPECT_FALSE(loader.isALoadableFileExtension("town.obj"));
	EXPECT_FALSE(loader.isALoadableFileExtension(nullptr));
	EXPECT_EQ(nullptr, loader.createScene(nullptr));
}

TEST_F(BinaryFileLoading, EachLoadAddsASubtreeAndGivesNoMesh)
{
	const std::string name = scenetest::ownName("loaded");
	ASSERT_TRUE(modeltest::buildModel(
		name, scenetest::modelXml("<geometries>" + scenetest::geometryXml("ground", 1) + "</geometries>",
								  "<SNode id=\"a\" rotation=\"0 0 0 1\" scale=\"1 1 1\">" +
									  scenetest::geometryInstanceXml("ground", {}) + "</SNode>")));
	CColladaBinaryFileLoader loader(Scene, FileSystem);
	scene::ISceneNode* root = Scene->getRootSceneNode();
	// The root may already have children, so the checks count from this number.
	const size_t before = binaryLoaderChildCount(root);
	// Loading the same file again must add a second subtree instead of reusing the first: the
	// count goes from before + 1 to before + 2.
	for (int i = 1; i <= 2; ++i)
	{
		io::IReadFile* file = FileSystem->createAndOpenFile(modeltest::enginePath(name + ".bdae").c_str());
		ASSERT_NE(file, nullptr);
		EXPECT_EQ(nullptr, loader.createMesh(file));
		// The loader does not take over the file; the test drops its own reference.
		file->drop();
		ASSERT_EQ(before + static_cast<size_t>(i), binaryLoaderChildCount(root));
	}
	// The walk ends on the last child, where the newest subtree is expected.
	const scene::ISceneNode* last = nullptr;
	for (const scene::ISceneNode* child : root->getChildren())
		last = child;
	EXPECT_NE(nullptr, dynamic_cast<const collada::CRootSceneNode*>(last));
	// A count above 1 would mean that the loader kept its own reference, and the subtree would
	// outlive its removal from the scene.
	EXPECT_EQ(1, last->getReferenceCount()) << "the tree is its only holder";

	io::IReadFile* junk = FileSystem->createAndOpenFile(modeltest::enginePath(name + ".xml").c_str());
	// The XML source may not be there to open, in which case this part is skipped.
	if (junk)
	{
		EXPECT_EQ(nullptr, loader.createMesh(junk));
		junk->drop();
		EXPECT_EQ(before + 2, binaryLoaderChildCount(root)) << "an invalid file adds nothing";
	}
}
