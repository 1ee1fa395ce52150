/*
 * Gives each test a null driver, a file system and a model-file manager of its own. Its load
 * method compiles a text model and opens it into Db in place of the model held before.
 */
#include "ModelObjectFixture.h"

#include <unistd.h>

#include "ModelFixtures.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace modeltest
{

void ModelObjectFixture::SetUp()
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	pelune::init();
	FileSystem = io::createFileSystem();
	Driver = video::createNullDriver(nullptr);
	Manager = new collada::CResFileManager(FileSystem, Driver);
}

void ModelObjectFixture::TearDown()
{
	// The database lets go of its file while the manager and the driver still exist.
	Db.clear();
	Manager->drop();
	collada::CResFileManager::resetStatics();
	Driver->drop();
	FileSystem->drop();
	pelune::exit();
}

bool ModelObjectFixture::load(const std::string& name, const std::string& xml)
{
	const std::string file = ownName(name);
	EXPECT_TRUE(buildModel(file, xml)) << xml;
	Db = collada::CColladaDatabase(enginePath(file + ".bdae").c_str(), &collada::CColladaDatabase::DefaultFactory);
	// This adds the failure; the returned bool lets the caller stop with ASSERT_TRUE.
	EXPECT_NE(Db.getFile(), nullptr);
	return Db.getFile() != nullptr;
}

} // namespace modeltest
