// Loads fuzzed bytes as a baked batch file into a fresh batch mesh on the null driver.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "batch/CBatchMesh.h"
#include "core/Initialization.h"
#include "core/io/CMemoryReadFile.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static video::IVideoDriver* driver = [] {
		pelune::init();
		return static_cast<video::IVideoDriver*>(video::createNullDriver(nullptr));
	}();
	io::CMemoryReadFile file(const_cast<uint8_t*>(data), static_cast<long>(size), "fuzz.batch", false);
	boost::intrusive_ptr<scene::CBatchMesh> mesh(new scene::CBatchMesh());
	if (mesh->load(&file, driver))
		mesh->getBoundingBox();
	return 0;
}
