#ifndef KV_TESTS_COLLADA_RESOURCE_MODELOBJECTFIXTURE_H
#define KV_TESTS_COLLADA_RESOURCE_MODELOBJECTFIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "collada/resource/CColladaDatabase.h"

namespace pelune
{
namespace io
{
class IFileSystem;
} // namespace io
namespace video
{
class CNullDriver;
} // namespace video
namespace collada
{
class CResFileManager;
} // namespace collada
} // namespace pelune

namespace modeltest
{

//! Builds models with kvmodel (one file per process, as tests run in parallel) and opens
//! them through the model-file cache over a null driver.
class ModelObjectFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	//! False (with a test failure) when the model does not build or load.
	bool load(const std::string& name, const std::string& xml);

	pelune::io::IFileSystem* FileSystem = nullptr;
	pelune::video::CNullDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Manager = nullptr;
	pelune::collada::CColladaDatabase Db;
};

} // namespace modeltest

#endif
