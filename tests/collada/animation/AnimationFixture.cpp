/*
 * Writes small models as XML text, has the kvmodel program build them into binary files and loads
 * those into a database for the tests. The text helpers nest: key vectors, samplers and channels
 * go into animations, and model() wraps these with a single segment. SetUp creates the file
 * system, driver and manager that load() depends on, and TearDown releases them in the reverse
 * order. Samplers name key vectors by position, so the order in which the vectors are joined
 * matters.
 */
#include "AnimationFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace animtest
{

std::string fileText(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream all;
	all << in.rdbuf();
	return all.str();
}

std::string keys(unsigned count, const char* type, const std::string& values)
{
	// The count is of single values, not of keys: two keys of a three-component position need 6.
	return "<SDataVector count=\"" + std::to_string(count) + "\"><values><blob type=\"" + type + "\">" + values +
		   "</blob></values></SDataVector>";
}

std::string sampler(int timeEncoding, int timeVector, int valueVector, int interpolation, int valueKind, int components)
{
	return "<SAnimationSampler interpolation=\"" + std::to_string(interpolation) + "\" timeEncoding=\"" +
		   std::to_string(timeEncoding) + "\" keyTimes=\"" + std::to_string(timeVector) + "\" valueKind=\"" +
		   std::to_string(valueKind) + "\" componentCount=\"" + std::to_string(components) + "\" keyValues=\"" +
		   std::to_string(valueVector) + "\"/>";
}

std::string animation(const std::string& id, const std::string& samplers, const std::string& channels,
					  const std::string& extra)
{
	return "<SAnimation id=\"" + id + "\"><samplers>" + samplers + "</samplers><channels>" + channels + "</channels>" +
		   extra + "</SAnimation>";
}

std::string channel(const char* target, unsigned kind, const std::string& subTarget)
{
	return std::string("<SChannel target=\"") + target + "\" kind=\"" + std::to_string(kind) + "\"" +
		   (subTarget.empty() ? "" : " subTarget=\"" + subTarget + "\"") + "/>";
}

std::string model(const std::string& animations, const std::string& vectors, const std::string& extra)
{
	return "<bdae><SCollada version=\"0,0,0,773\"><animations>" + animations +
		   "</animations><segments><SSegmentList><segments><SAnimationSegment start=\"0\" end=\"1000000\" "
		   "dataCount=\"1\"><data><SAnimationData><vectors>" +
		   vectors + "</vectors></SAnimationData></data></SAnimationSegment></segments></SSegmentList></segments>" +
		   extra + "</SCollada></bdae>";
}

void AnimationFixture::SetUp()
{
	ASSERT_EQ(0, chdir(KV_BINARY_DIR));
	pelune::init();
	FileSystem = io::createFileSystem();
	Driver = video::createNullDriver(nullptr);
	Manager = new CResFileManager(FileSystem, Driver);
}

void AnimationFixture::TearDown()
{
	// The database lets go of its file while the manager and the file system still exist.
	Db.clear();
	Manager->drop();
	CResFileManager::resetStatics();
	Driver->drop();
	FileSystem->drop();
	pelune::exit();
}

bool AnimationFixture::load(const std::string& name, const std::string& xml)
{
	// One file per process: tests run in parallel.
	const std::string file = name + "_" + std::to_string(getpid());
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/animtest/";
	std::system(("mkdir -p '" + dir + "'").c_str());
	{
		// The inner scope closes the stream, so the whole text is on disk before kvmodel reads it.
		std::ofstream out(dir + file + ".xml");
		out << xml;
	}
	// Leak detection is turned off for the tool, since a leak report would make its exit status
	// non-zero and fail the check below.
	const std::string build = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' build '" + dir +
							  file + ".xml' '" + dir + file + ".bdae'";
	EXPECT_EQ(0, std::system(build.c_str())) << xml;
	Db = CColladaDatabase(("animtest/" + file + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
	EXPECT_NE(Db.getFile(), nullptr);
	return Db.getFile() != nullptr;
}

SAnimationAccessor AnimationFixture::accessor(int i, SKeyLookupCache* cache) const
{
	// Data comes from segment 0, the one segment model() writes.
	return SAnimationAccessor{Db.getResolvedAnimation(i), Db.getResidentAnimationData(Db.getAnimationSegment(0)), cache};
}

} // namespace animtest
