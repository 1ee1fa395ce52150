#ifndef KV_TESTS_COLLADA_RESOURCE_MODELSCENEFIXTURE_H
#define KV_TESTS_COLLADA_RESOURCE_MODELSCENEFIXTURE_H

// A null driver, a file system and a model-file manager in the build tree, and the scene of a
// model built from its text form with plain materials.

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

namespace modeltest
{

class ModelSceneFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = pelune::io::createFileSystem();
		Driver = pelune::video::createNullDriver(nullptr);
		Manager = new pelune::collada::CResFileManager(FileSystem, Driver);
	}
	void TearDown() override
	{
		if (Root)
			Root->drop();
		Manager->drop();
		pelune::collada::CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	//! Builds the text form under this process's name and constructs its scene into Root;
	//! null when either step fails.
	pelune::collada::CRootSceneNode* loadScene(const std::string& name, const std::string& xml)
	{
		if (!buildModel(pelune::scenetest::ownName(name), xml))
			return nullptr;
		Root = pelune::collada::CColladaDatabase::constructScene(
			Driver, enginePath(pelune::scenetest::ownName(name) + ".bdae").c_str(), &Factory);
		return Root;
	}

	pelune::scenetest::CPlainMaterialFactory Factory;
	pelune::io::IFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Manager = nullptr;
	pelune::collada::CRootSceneNode* Root = nullptr;
};

} // namespace modeltest

#endif
