/*
 * Tags names with the process id and keeps a folder under such a name, cleared before use because
 * an earlier process with the same id may have left one behind.
 */
#include "tests/support/OwnFiles.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace pelune
{
namespace test
{

std::string ownName(const std::string& name) { return name + "_" + std::to_string(getpid()); }

OwnFolder::OwnFolder(const std::string& path) : Path(ownName(path))
{
	// Errors are dropped here, so a folder that could not be made shows only when a test uses it.
	std::error_code ignored;
	std::filesystem::remove_all(Path, ignored);
	std::filesystem::create_directories(Path, ignored);
}

OwnFolder::~OwnFolder()
{
	std::error_code ignored;
	std::filesystem::remove_all(Path, ignored);
}

} // namespace test
} // namespace pelune
