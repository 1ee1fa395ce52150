#ifndef KV_TESTS_TOOLS_SWFWRITE_SWFWRITERTESTSUPPORT_H
#define KV_TESTS_TOOLS_SWFWRITE_SWFWRITERTESTSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace swfwritetest
{

std::string readFile(const std::string& path);
//! Runs swfwrite on the text, in a folder of this process; its exit status, the .swf path in `out`.
int writeSwf(const std::string& name, const std::string& text, std::string* out = nullptr);
//! Runs swfwrite on the text; what it printed on its error stream (empty when it wrote the movie).
std::string writerMessage(const std::string& name, const std::string& text);
//! Runs swfwrite on each text at once, in parallel processes; their exit statuses in order.
std::vector<int> writeSwfs(const std::string& name, const std::vector<std::string>& texts);
//! The body of the first tag of the given type in an uncompressed movie (empty when none).
std::vector<uint8_t> tagBody(const std::string& swf, int type);
//! The bodies of every tag of the given type, in file order.
std::vector<std::vector<uint8_t>> tagBodies(const std::string& swf, int type);
//! Upper-case hex digits of the bytes.
std::string hex(const std::vector<uint8_t>& bytes);
//! The output lines of tests/fixtures/swfwrite/<script> run with Debian's python3 on the file,
//! with any further arguments.
std::vector<std::string> scriptLines(const std::string& script, const std::string& path, const std::string& args = "");

} // namespace swfwritetest

#endif
