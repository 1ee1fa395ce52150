#ifndef KV_TESTS_COLLADA_RESOURCE_MODELFIXTURES_H
#define KV_TESTS_COLLADA_RESOURCE_MODELFIXTURES_H

#include <string>
#include <vector>

namespace modeltest
{

//! Folder of the fixtures on disk (under the writable data folder of the build tree).
std::string onDisk(const std::string& name);
//! The same file as the engine names it.
std::string enginePath(const std::string& name);
//! Writes the text form and compiles it with kvmodel into name.bdae; false when kvmodel fails.
bool buildModel(const std::string& name, const std::string& xml);
//! The name with this test process's id (pelune::test::ownName): test processes run side by side.
std::string ownName(const std::string& name);
//! Removes the text form and the compiled file that buildModel wrote for name.
void removeModel(const std::string& name);
//! Runs a shell command; its exit status.
int run(const std::string& command);
std::vector<unsigned char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::string kvmodel();
//! kvmodel with these arguments (leaks unchecked: the tool is built with the sanitizers); its status.
int runKvmodel(const std::string& arguments);

//! A model naming one record of most kinds; ids as the tests below expect.
std::string sampleModel(const std::string& rootAttributes = "", const std::string& extraRecords = "");

} // namespace modeltest

#endif
