#ifndef KV_TESTS_SUPPORT_OWNFILES_H
#define KV_TESTS_SUPPORT_OWNFILES_H

// Test processes run side by side: a file or folder a test writes carries the id of its own
// process, so that no test reads what another process is writing.

#include <string>

namespace pelune
{
namespace test
{

//! The name with this test process's id.
std::string ownName(const std::string& name);

//! An empty folder of this process only, made on construction and removed with all it holds
//! on destruction.
class OwnFolder
{
public:
	//! The folder path/name_<pid> (path relative to the working directory or absolute).
	explicit OwnFolder(const std::string& path);
	~OwnFolder();

	OwnFolder(const OwnFolder&) = delete;
	OwnFolder& operator=(const OwnFolder&) = delete;

	const std::string& path() const { return Path; }
	//! A file in the folder.
	std::string file(const std::string& name) const { return Path + "/" + name; }

private:
	std::string Path;
};

} // namespace test
} // namespace pelune

#endif
