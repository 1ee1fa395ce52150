// Loads fuzzed bytes as a scene file into a scene manager on the null driver, then saves it.

#include <cstdint>

#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static video::IVideoDriver* driver = [] {
		pelune::init();
		return static_cast<video::IVideoDriver*>(video::createNullDriver(nullptr));
	}();
	static io::IFileSystem* files = new io::CFileSystem();
	scene::CSceneManager* manager = new scene::CSceneManager(driver, files, nullptr, nullptr, nullptr);
	io::CMemoryReadFile file(const_cast<uint8_t*>(data), static_cast<long>(size), "fuzz.xml", false);
	manager->loadScene(&file);
	io::CMemoryWriteFile out;
	manager->saveScene(&out);
	manager->drop();
	return 0;
}
