#ifndef KV_TESTS_COLLADA_ANIMATION_ANIMATIONFIXTURE_H
#define KV_TESTS_COLLADA_ANIMATION_ANIMATIONFIXTURE_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/animation/SAnimationAccessor.h"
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

namespace animtest
{

//! One key vector of the data block in the text form: its element count and its values.
std::string keys(unsigned count, const char* type, const std::string& values);
//! A sampler naming key vectors timeVector and valueVector.
std::string sampler(int timeEncoding, int timeVector, int valueVector, int interpolation = 1, int valueKind = 6,
					int components = 1);
//! An animation of one or more channels (SChannel elements) and samplers; extra holds
//! default-value and offset/scale elements.
std::string animation(const std::string& id, const std::string& samplers, const std::string& channels,
					  const std::string& extra = "");
std::string channel(const char* target, unsigned kind, const std::string& subTarget = "");
//! The whole text of a file (empty when it cannot be read).
std::string fileText(const std::string& path);
//! A model: the animations, one resident segment holding the vectors, and more records.
std::string model(const std::string& animations, const std::string& vectors, const std::string& extra = "");

//! Builds models with kvmodel, loads them through the model-file cache and reads their
//! animations through accessors over the segment's resident data.
class AnimationFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	//! Builds and loads the model; false (with a test failure) when it does not load.
	bool load(const std::string& name, const std::string& xml);
	const pelune::collada::SResolvedAnimation* animation(int i) const { return Db.getResolvedAnimation(i); }
	pelune::collada::SAnimationAccessor accessor(int i, pelune::collada::SKeyLookupCache* cache = nullptr) const;

	pelune::io::IFileSystem* FileSystem = nullptr;
	pelune::video::CNullDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Manager = nullptr;
	pelune::collada::CColladaDatabase Db;
};

} // namespace animtest

#endif
